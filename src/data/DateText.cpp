/*
 * Formats and parses dates with one shared pattern, the locale's short date format, so text
 * written by ShortDateText reads back through ShortDateFromText.
 */
#include "DateText.h"

#include <QLocale>

namespace {

QString shortFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy"))) {
        // For example, dd/MM/yy becomes dd/MM/yyyy, while a pattern that already holds yyyy is
        // left alone.
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    }
    return format;
}

} // namespace

QString ShortDateText(const QDate& date)
{
    return QLocale().toString(date, shortFormat());
}

QDate ShortDateFromText(const QString& text)
{
    return QLocale().toDate(text, shortFormat());
}
