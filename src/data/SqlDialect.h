#pragma once

#include <QString>

// Rewrites an Access-style statement for SQLite: [name] and bare day-table or non-ASCII names become "name",
// #mm/dd/yyyy# becomes 'yyyy-MM-dd'. String literals, quoted names and comments are left alone.
// Throws EDatabaseError when a date literal is not a real date.
QString TranslateAccessSql(const QString& accessSql);
