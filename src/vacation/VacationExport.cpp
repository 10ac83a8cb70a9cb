/*
 * Turns the year's day table into an export file. ListVacationMarks maps each registered name to
 * its category name, then walks every day row and slot and yields one mark per filled slot.
 * VacationCsv and VacationICalendar render that list as bytes; the calendar groups each employee's
 * dates into runs of consecutive days. WriteVacationExport reads and renders everything before
 * touching the disk and turns a database error into a message. It writes through QSaveFile, so a
 * failed write leaves any file already at the path as it was.
 */
#include "VacationExport.h"

#include "Connection.h"
#include "DataError.h"
#include "Schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <QSaveFile>
#include <QSqlQuery>
#include <QTimeZone>
#include <algorithm>

namespace {

// Both formats end every line with CRLF, the last one included.
const QByteArray CrLf = QByteArrayLiteral("\r\n");

// Quotes a field only when it holds the separator, a quote or a line break, doubling inner quotes:
// a"b becomes "a""b", while a plain name is written bare.
QByteArray CsvField(const QString& text)
{
    QByteArray field = text.toUtf8();
    if (field.contains(';') || field.contains('"') || field.contains('\r') || field.contains('\n')) {
        field.replace('"', QByteArrayLiteral("\"\""));
        field = '"' + field + '"';
    }
    return field;
}

// TEXT value escaping of iCalendar: backslash, semicolon, comma and line breaks.
QString IcsText(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    // A CR is dropped and an LF becomes the two characters \n, so a CRLF break yields a single \n.
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char(';') || c == QLatin1Char(',')) {
            escaped += QLatin1Char('\\');
            escaped += c;
        } else if (c == QLatin1Char('\n')) {
            escaped += QStringLiteral("\\n");
        } else if (c != QLatin1Char('\r')) {
            escaped += c;
        }
    }
    return escaped;
}

// A content line folded after 75 octets, never inside a UTF-8 sequence, each piece ended by CRLF.
QByteArray FoldedLine(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    QByteArray folded;
    qsizetype start = 0;
    int limit = 75;
    // Only lines longer than the limit fold, so a line of exactly 75 octets stays whole.
    while (bytes.size() - start > limit) {
        qsizetype end = start + limit;
        // If "é" occupies bytes 74 and 75 of the first piece, end steps back to 74: the piece is
        // 74 octets and the next one starts with the lead byte.
        while (end > start && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) {
            --end; // a continuation byte: break before its sequence
        }
        folded += bytes.mid(start, end - start) + CrLf + ' ';
        start = end;
        limit = 74; // the leading space counts
    }
    folded += bytes.mid(start) + CrLf;
    return folded;
}

// The basic form without separators that VALUE=DATE needs.
QString IcsDate(const QDate& date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

QString Uid(const QString& name, const QDate& first)
{
    // The name's SHA-1 cut to 16 hex digits, plus the run's first day. A run whose first day
    // changes gets a new UID, while one that only grows at its end keeps it.
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("ferias-%1-%2@quorvane").arg(IcsDate(first), QString::fromLatin1(digest));
}

// One employee's stretch of consecutive marked days, first to last inclusive, with the category of
// its first mark.
struct Run
{
    QString name;
    QString category;
    QDate first;
    QDate last;
};

} // namespace

QList<VacationMark> ListVacationMarks(Connection& connection, const QString& year)
{
    // Employee names to category names; the day rows refer to employees by name.
    QHash<QString, QString> categories;
    // The left join gives an employee without a category a null that reads back as an empty
    // string. Rows come in ID order and the first entry is kept, so a name registered twice takes
    // the category of its lowest ID.
    QSqlQuery employees = connection.exec(
        QStringLiteral("SELECT f.NOME, c.DESCRICAO FROM %1 f LEFT JOIN %2 c ON c.ID = f.CATEGORIA ORDER BY f.ID")
            .arg(Schema::quoteIdentifier(Schema::employeeTable(year)), Schema::quoteIdentifier(Schema::Categories)));
    while (employees.next()) {
        const QString name = employees.value(0).toString();
        if (!categories.contains(name)) {
            categories.insert(name, employees.value(1).toString());
        }
    }
    // Releases the result set before the day query runs on the same connection.
    employees.finish();

    QStringList slotColumns;
    for (int slot = 1; slot <= Schema::SlotCount; ++slot) {
        slotColumns << Schema::quoteIdentifier(Schema::slotColumn(slot));
    }
    // Rows come in date order, and the slot loop below then gives slot order within a date.
    QSqlQuery days = connection.exec(QStringLiteral("SELECT DATA, %1 FROM %2 ORDER BY DATA, ID")
                                         .arg(slotColumns.join(QStringLiteral(", ")), Schema::quoteIdentifier(year)));
    QList<VacationMark> marks;
    while (days.next()) {
        // Only the first 10 characters are parsed, so a stored value carrying a time after the
        // date still reads. A date that does not parse drops every mark of its row.
        const QDate date = QDate::fromString(days.value(0).toString().left(10), Qt::ISODate);
        for (int slot = 1; slot <= Schema::SlotCount; ++slot) {
            const QString name = days.value(slot).toString();
            if (!name.isEmpty() && date.isValid()) {
                // A name missing from the register gets an empty category from the hash's default.
                marks.append({date, name, categories.value(name)});
            }
        }
    }
    return marks;
}

QByteArray VacationCsv(const QList<VacationMark>& marks)
{
    QByteArray csv = QByteArrayLiteral("\xEF\xBB\xBF") + "Data;Nome;Categoria" + CrLf;
    for (const VacationMark& mark : marks) {
        csv += mark.date.toString(Qt::ISODate).toLatin1() + ';' + CsvField(mark.name) + ';' + CsvField(mark.category)
            + CrLf;
    }
    return csv;
}

QByteArray VacationICalendar(const QList<VacationMark>& marks, const QString& year, const QDateTime& stamp)
{
    // Each employee's dates, in order, then cut into runs of consecutive calendar days.
    QList<QString> names;
    QHash<QString, QList<VacationMark>> byName;
    for (const VacationMark& mark : marks) {
        // Marks arrive in date order, so names lists employees by their first marked day.
        if (!byName.contains(mark.name)) {
            names.append(mark.name);
        }
        byName[mark.name].append(mark);
    }
    QList<Run> runs;
    for (const QString& name : names) {
        QList<VacationMark> own = byName.value(name);
        std::sort(own.begin(), own.end(), [](const VacationMark& a, const VacationMark& b) { return a.date < b.date; });
        for (const VacationMark& mark : own) {
            // The dates are in order: the next day extends the run, the same day again changes nothing.
            if (!runs.isEmpty() && runs.last().name == name && mark.date <= runs.last().last.addDays(1)) {
                // Runs are appended one employee at a time, so the last run is this employee's
                // own. Dates 3, 4 and 6 give the runs 3 to 4 and 6 to 6.
                runs.last().last = std::max(runs.last().last, mark.date);
            } else {
                // A new run takes the category of the mark that opens it.
                runs.append({name, mark.category, mark.date, mark.date});
            }
        }
    }
    // The sort is stable, so runs starting on the same day keep the employees' first-appearance
    // order.
    std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.first < b.first; });

    // UTC in basic form with a trailing Z, as DTSTAMP takes it.
    const QString stampText = stamp.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QByteArray ics;
    // Every property line goes through FoldedLine, so folding and CRLF apply to all of them alike.
    auto line = [&ics](const QString& text) { ics += FoldedLine(text); };
    line(QStringLiteral("BEGIN:VCALENDAR"));
    line(QStringLiteral("VERSION:2.0"));
    line(QStringLiteral("PRODID:-//Quorvane//Mapa de férias//PT"));
    line(QStringLiteral("CALSCALE:GREGORIAN"));
    line(QStringLiteral("METHOD:PUBLISH"));
    line(QStringLiteral("X-WR-CALNAME:") + IcsText(QStringLiteral("Férias ") + year));
    for (const Run& run : runs) {
        // Inclusive count: a last day two days after the first gives 3, and first equal to last
        // gives 1.
        const qint64 days = run.first.daysTo(run.last) + 1;
        QString description = QStringLiteral("Férias de %1").arg(run.name);
        if (!run.category.isEmpty()) {
            description += QStringLiteral(" (%1)").arg(run.category);
        }
        // One day is written with a single date, longer runs with the range.
        description += days == 1 ? QStringLiteral(": 1 dia, %1.").arg(run.first.toString(Qt::ISODate))
                                 : QStringLiteral(": %1 dias, de %2 a %3.")
                                       .arg(days)
                                       .arg(run.first.toString(Qt::ISODate), run.last.toString(Qt::ISODate));
        line(QStringLiteral("BEGIN:VEVENT"));
        line(QStringLiteral("UID:") + Uid(run.name, run.first));
        line(QStringLiteral("DTSTAMP:") + stampText);
        line(QStringLiteral("DTSTART;VALUE=DATE:") + IcsDate(run.first));
        // All-day events end on the day after the last one.
        line(QStringLiteral("DTEND;VALUE=DATE:") + IcsDate(run.last.addDays(1)));
        line(QStringLiteral("SUMMARY:") + IcsText(QStringLiteral("Férias: ") + run.name));
        line(QStringLiteral("DESCRIPTION:") + IcsText(description));
        if (!run.category.isEmpty()) {
            line(QStringLiteral("CATEGORIES:") + IcsText(run.category));
        }
        // The events do not block time in busy-time lookups.
        line(QStringLiteral("TRANSP:TRANSPARENT"));
        line(QStringLiteral("END:VEVENT"));
    }
    line(QStringLiteral("END:VCALENDAR"));
    return ics;
}

bool WriteVacationExport(Connection& connection, const QString& year, VacationExportFormat format, const QString& path,
                         QString* error)
{
    // The message is stored only when the caller passed a place for it; the result is false either
    // way.
    auto fail = [error](const QString& message) {
        if (error) {
            *error = message;
        }
        return false;
    };
    QByteArray bytes;
    // Only reading and rendering are guarded: a database error returns before any file is opened.
    try {
        const QList<VacationMark> marks = ListVacationMarks(connection, year);
        bytes = format == VacationExportFormat::Csv ? VacationCsv(marks)
                                                    : VacationICalendar(marks, year, QDateTime::currentDateTimeUtc());
    } catch (const EDatabaseError& e) {
        return fail(e.message());
    }
    QSaveFile file(path);
    // A short write counts as a failure. Without commit, QSaveFile drops its temporary file, so
    // the target is replaced only when every byte went out.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return fail(
            QStringLiteral("Não é possível escrever %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    return true;
}
