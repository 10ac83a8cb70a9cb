#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class Connection;

// One employee away on one date.
struct VacationMark
{
    QDate date;
    QString name;
    QString category; // the category's name; empty when the name is not in the register or has none
};

// Every marked day of the year's day table, in date order and, within a date, in slot order.
QList<VacationMark> ListVacationMarks(Connection& connection, const QString& year);

// Spreadsheet text: the header "Data;Nome;Categoria", then one line per mark (date as yyyy-MM-dd), ';' between
// fields, CRLF line ends, UTF-8 with a byte-order mark so spreadsheet programs read the accents right.
QByteArray VacationCsv(const QList<VacationMark>& marks);

// An iCalendar file: one all-day event per employee per run of consecutive calendar days marked. Each event's UID
// depends only on the employee's name and the run's first day, so importing the file again updates the events
// instead of duplicating them. stamp is the moment of the export (DTSTAMP).
QByteArray VacationICalendar(const QList<VacationMark>& marks, const QString& year, const QDateTime& stamp);

// The two formats of the export, picked by the file name's extension.
enum class VacationExportFormat {
    Csv,
    ICalendar,
};

// Writes the year's marks in the format to path (beside it first, renamed at the end); false with a message.
bool WriteVacationExport(Connection& connection, const QString& year, VacationExportFormat format, const QString& path,
                         QString* error = nullptr);
