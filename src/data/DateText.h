#pragma once

#include <QDate>
#include <QString>

// A date in the user's regional short form, always with a four-digit year (dd/MM/yyyy under Portuguese settings).
QString ShortDateText(const QDate& date);
// The date such a text stands for; invalid when it is none.
QDate ShortDateFromText(const QString& text);
