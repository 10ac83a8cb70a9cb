#pragma once

#include <QString>
#include <QStringList>

// Builds the database the program is delivered with: every year's employee and day tables, the category and
// municipality lists and an empty service table.
namespace DatabaseBuilder {

QStringList readList(const QString& path); // one entry per non-empty line, UTF-8

// Writes a plain SQLite database at path (which must not exist). Throws EDatabaseError on failure.
void buildDatabase(const QString& path, const QStringList& categories, const QStringList& municipalities);

// The same database encrypted with the program's pass phrase, the way the program keeps it between runs.
void buildDataFile(const QString& dataFilePath, const QStringList& categories, const QStringList& municipalities);

// The two lists shipped with the project.
QStringList referenceCategories();
QStringList referenceMunicipalities();

} // namespace DatabaseBuilder
