/*
 * Tests the yearly vacation export end to end. init fills a fresh database through the fixture and
 * SampleMarks with three employees and their marked days. Each test then writes CSV or iCalendar,
 * either straight through WriteVacationExport or VacationICalendar or by clicking the export
 * button of the map page. Results are read back by C++ helpers, where UnfoldStrictly checks the
 * iCalendar line rules and Events pulls out event fields. When /usr/bin/python3 has the needed
 * module, the csv or icalendar module also reads the file and prints JSON. Save dialogs are
 * swapped through ViewerDialogs::setCurrent, and cleanup resets that before tearing the fixture
 * down.
 */
#include "Connection.h"
#include "ExplorerBar.h"
#include "MainWindowFixture.h"
#include "MapPage.h"
#include "ReportCommands.h"
#include "SampleMarks.h"
#include "TestFolder.h"
#include "VacationExport.h"
#include "ViewerDialogs.h"
#include "udlgDM1.h"
#include "udlgMain.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>
#include <memory>

namespace {

// The third name holds a semicolon and a comma, the CSV delimiter and characters iCalendar
// escapes, so it tests quoting and escaping; the others carry non-ASCII letters and an apostrophe.
const QString Joao = QStringLiteral("João D'Ávila");
const QString Ines = QStringLiteral("Inês Conceição");
const QString Rui = QStringLiteral("Rui; Sá, Filho");

// Gives an empty array when the file can't be opened, so checks on the content fail rather than
// crash.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a Python snippet on a file with Debian's interpreter; the snippet prints JSON.
QJsonArray Python(const QString& script, const QString& path)
{
    // The script goes in with -c, and the path follows it as sys.argv[1].
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    // On a 60-second timeout or a non-zero exit, stderr is logged and an empty array comes back;
    // output that is not a JSON array also gives an empty one, which the callers' comparisons then
    // reject.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning().noquote() << python.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// Lets a test QSKIP rather than fail: true only if the interpreter exists and importing the module
// exits with 0.
bool PythonHas(const QString& module)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/python3"))) {
        return false;
    }
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import ") + module});
    return python.waitForFinished(60000) && python.exitCode() == 0;
}

// The content lines of an iCalendar text, checked against its line rules on the way: every physical line ends
// with CRLF and holds at most 75 octets, a continuation line begins with one space.
QStringList UnfoldStrictly(const QByteArray& ics)
{
    // lines collects logical lines; current is the one being built and stays a null QByteArray
    // until the first one begins.
    QStringList lines;
    QByteArray current;
    qsizetype start = 0;
    while (start < ics.size()) {
        const qsizetype end = ics.indexOf("\r\n", start);
        // The last line must end in CRLF too; text after the final CRLF gives -1 here and rejects
        // the whole input.
        if (end < 0) {
            qWarning() << "a line without CRLF at" << start;
            return {};
        }
        const QByteArray physical = ics.mid(start, end - start);
        // The 75 counts bytes, so a line of 40 two-byte letters (80 bytes) fails though it shows
        // 40 characters.
        if (physical.contains('\n') || physical.contains('\r') || physical.size() > 75) {
            qWarning() << "a bad physical line:" << physical;
            return {};
        }
        // A continuation adds its text, minus the leading space, to the current line; one that
        // comes before any line rejects the input.
        if (physical.startsWith(' ')) {
            if (lines.isEmpty() && current.isEmpty()) {
                return {};
            }
            current += physical.mid(1);
        } else {
            if (!current.isNull()) {
                lines << QString::fromUtf8(current);
            }
            // An empty physical line is kept as an empty but non-null array so it is still
            // emitted; null means only that no line has begun.
            current = physical.isEmpty() ? QByteArray("") : physical;
        }
        // Steps past the two CRLF bytes.
        start = end + 2;
    }
    if (!current.isNull()) {
        lines << QString::fromUtf8(current);
    }
    // Folding never cuts a UTF-8 sequence: every unfolded line decodes cleanly.
    for (const QString& line : lines) {
        // Rejects any line holding U+FFFD, which is what invalid UTF-8 bytes decode to.
        if (line.contains(QChar::ReplacementCharacter)) {
            return {};
        }
    }
    // Any broken rule gives an empty list, which is why callers check for emptiness.
    return lines;
}

// The fields are kept as raw text with iCalendar escapes in place, so a "\;" in a summary stays as
// it is.
struct Event
{
    QString uid;
    QString summary;
    QString start;
    QString end;
};

QList<Event> Events(const QStringList& lines)
{
    QList<Event> events;
    for (const QString& line : lines) {
        // Each BEGIN:VEVENT opens a record and the following properties fill the last one; the mid
        // offsets 4, 8, 19 and 17 are the prefix lengths, and DTSTART and DTEND match only in
        // their date-valued form.
        if (line == QLatin1String("BEGIN:VEVENT")) {
            events.append(Event{});
        } else if (line.startsWith(QLatin1String("UID:"))) {
            events.last().uid = line.mid(4);
        } else if (line.startsWith(QLatin1String("SUMMARY:"))) {
            events.last().summary = line.mid(8);
        } else if (line.startsWith(QLatin1String("DTSTART;VALUE=DATE:"))) {
            events.last().start = line.mid(19);
        } else if (line.startsWith(QLatin1String("DTEND;VALUE=DATE:"))) {
            events.last().end = line.mid(17);
        }
    }
    return events;
}

// Replaces the viewer's dialogs: each save request is recorded and answered with answer, open
// requests get an empty name, text prompts return their given value unchanged and printing is
// declined.
class ScriptedSaveDialogs : public ViewerDialogs
{
public:
    QString getSaveFileName(QWidget*, const FileDialogRequest& request) override
    {
        requests << request;
        return answer;
    }
    QString getOpenFileName(QWidget*, const FileDialogRequest&) override { return {}; }
    QString getText(QWidget*, const QString&, const QString&, const QString& value) override { return value; }
    bool print(QPrintDialog&) override { return false; }

    QString answer;
    QList<FileDialogRequest> requests;
};

} // namespace

class TestExport : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // init and cleanup run around every test function and every data row, so each starts from
        // a fresh database and the same marks.
        f.setUp(QStringLiteral(KELVOD_PATH));
        SampleMarks sample{f.dm->FDConnection};
        // addEmployee returns the id that mark takes.
        const int joao = sample.addEmployee(Joao, 3);
        const int ines = sample.addEmployee(Ines, 5);
        const int rui = sample.addEmployee(Rui, 2);
        sample.mark(rui, Rui, QDate(2024, 3, 8), QDate(2024, 3, 11)); // a marked weekend inside the run
        sample.mark(joao, Joao, QDate(2024, 7, 30), QDate(2024, 8, 2)); // across a month end
        sample.mark(ines, Ines, QDate(2024, 8, 1)); // a day João is away too
        sample.mark(ines, Ines, QDate(2024, 8, 9)); // Friday ...
        sample.mark(ines, Ines, QDate(2024, 8, 12)); // ... and Monday: the weekend between breaks the run
        // The marks give 13 dated days (4 and 2 for the third employee, 4 for the first, 3 for the
        // second), grouped into 6 runs of consecutive days.
        sample.mark(rui, Rui, QDate(2024, 12, 30), QDate(2024, 12, 31)); // up to the year's last day
    }

    void cleanup()
    {
        // exportCommand's scripted dialogs are a local object; clearing the pointer keeps later
        // tests from reaching it after it is destroyed.
        ViewerDialogs::setCurrent(nullptr);
        f.tearDown();
    }

    void csvReadBack()
    {
        if (!PythonHas(QStringLiteral("csv"))) {
            QSKIP("/usr/bin/python3 is missing");
        }
        const QString path = f.folder->file(QStringLiteral("ferias.csv"));
        QString error;
        QVERIFY2(
            WriteVacationExport(f.dm->FDConnection, QStringLiteral("2024"), VacationExportFormat::Csv, path, &error),
            qPrintable(error));
        const QByteArray bytes = ReadAll(path);
        // The file starts with a UTF-8 byte-order mark and the header, and the count check proves
        // every line break is CRLF.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"
                                 "Data;Nome;Categoria\r\n"));
        QVERIFY(bytes.endsWith("\r\n"));
        QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));

        // utf-8-sig drops the byte-order mark and newline='' lets the csv module handle CRLF and
        // quoted fields itself; a name with ';' comes back as one field only if it was quoted.
        const QJsonArray rows = Python(QStringLiteral("import csv, json, sys\n"
                                                      "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                                      "    print(json.dumps(list(csv.reader(f, delimiter=';'))))\n"),
                                       path);
        const QString escrivao = QStringLiteral("Escrivão de direito");
        const QString adjunto = QStringLiteral("Escrivão-adjunto");
        const QString justica = QStringLiteral("Secretário de justiça");
        // One row per marked day, weekend days inside a run included, ordered by date; 2024-08-01
        // has a row for each of two employees.
        const QList<QStringList> expected{
            {QStringLiteral("Data"), QStringLiteral("Nome"), QStringLiteral("Categoria")},
            {QStringLiteral("2024-03-08"), Rui, justica},
            {QStringLiteral("2024-03-09"), Rui, justica},
            {QStringLiteral("2024-03-10"), Rui, justica},
            {QStringLiteral("2024-03-11"), Rui, justica},
            {QStringLiteral("2024-07-30"), Joao, escrivao},
            {QStringLiteral("2024-07-31"), Joao, escrivao},
            {QStringLiteral("2024-08-01"), Joao, escrivao},
            {QStringLiteral("2024-08-01"), Ines, adjunto},
            {QStringLiteral("2024-08-02"), Joao, escrivao},
            {QStringLiteral("2024-08-09"), Ines, adjunto},
            {QStringLiteral("2024-08-12"), Ines, adjunto},
            {QStringLiteral("2024-12-30"), Rui, justica},
            {QStringLiteral("2024-12-31"), Rui, justica},
        };
        QList<QStringList> read;
        for (const QJsonValue& row : rows) {
            QStringList fields;
            for (const QJsonValue& field : row.toArray()) {
                fields << field.toString();
            }
            read << fields;
        }
        QCOMPARE(read, expected);
    }

    void icsLines()
    {
        const QList<VacationMark> marks = ListVacationMarks(f.dm->FDConnection, QStringLiteral("2024"));
        // A fixed stamp makes DTSTAMP predictable: 20240901T100000Z, once in each of the six
        // events.
        const QByteArray ics = VacationICalendar(marks, QStringLiteral("2024"),
                                                 QDateTime(QDate(2024, 9, 1), QTime(10, 0), QTimeZone::utc()));
        const QStringList lines = UnfoldStrictly(ics);
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.first(), QStringLiteral("BEGIN:VCALENDAR"));
        QCOMPARE(lines.last(), QStringLiteral("END:VCALENDAR"));
        QVERIFY(lines.contains(QStringLiteral("VERSION:2.0")));
        // Exactly one PRODID, with a non-empty value.
        QVERIFY(lines.filter(QRegularExpression(QStringLiteral("^PRODID:."))).size() == 1);
        QCOMPARE(lines.filter(QStringLiteral("DTSTAMP:20240901T100000Z")).size(), 6);
        // Long descriptions are folded; unfolded they read whole.
        QVERIFY(ics.contains("\r\n "));
        // In text values ';' and ',' come out escaped with a backslash.
        QVERIFY(
            lines.contains(QStringLiteral("DESCRIPTION:Férias de Rui\\; Sá\\, Filho (Secretário de justiça): 4 dias\\, "
                                          "de 2024-03-08 a 2024-03-11.")));

        const QList<Event> events = Events(lines);
        // DTEND is the day after the last marked day, so 2024-03-08 to 2024-03-11 ends at 20240312
        // and the December run ends at 20250101, in the next year.
        const QList<QStringList> expected{
            {QStringLiteral("Férias: Rui\\; Sá\\, Filho"), QStringLiteral("20240308"), QStringLiteral("20240312")},
            {QStringLiteral("Férias: ") + Joao, QStringLiteral("20240730"), QStringLiteral("20240803")},
            {QStringLiteral("Férias: ") + Ines, QStringLiteral("20240801"), QStringLiteral("20240802")},
            {QStringLiteral("Férias: ") + Ines, QStringLiteral("20240809"), QStringLiteral("20240810")},
            {QStringLiteral("Férias: ") + Ines, QStringLiteral("20240812"), QStringLiteral("20240813")},
            {QStringLiteral("Férias: Rui\\; Sá\\, Filho"), QStringLiteral("20241230"), QStringLiteral("20250101")},
        };
        QList<QStringList> read;
        QSet<QString> uids;
        for (const Event& event : events) {
            read << QStringList{event.summary, event.start, event.end};
            uids.insert(event.uid);
        }
        QCOMPARE(read, expected);
        // No two events share a UID.
        QCOMPARE(uids.size(), events.size());

        // A later export of the same days gives the same UIDs; a changed run keeps its UID when its first day stays.
        SampleMarks{f.dm->FDConnection}.mark(1, Joao, QDate(2024, 8, 3));
        const QList<Event> again
            = Events(UnfoldStrictly(VacationICalendar(ListVacationMarks(f.dm->FDConnection, QStringLiteral("2024")),
                                                      QStringLiteral("2024"), QDateTime::currentDateTimeUtc())));
        QCOMPARE(again.size(), events.size());
        for (int i = 0; i < events.size(); ++i) {
            QCOMPARE(again[i].uid, events[i].uid);
        }
        QCOMPARE(again[1].end, QStringLiteral("20240804"));
    }

    void icsReadByICalendar()
    {
        if (!PythonHas(QStringLiteral("icalendar"))) {
            QSKIP("python3-icalendar is missing");
        }
        const QString path = f.folder->file(QStringLiteral("ferias.ics"));
        QString error;
        QVERIFY2(WriteVacationExport(f.dm->FDConnection, QStringLiteral("2024"), VacationExportFormat::ICalendar, path,
                                     &error),
                 qPrintable(error));
        // The script decodes DTSTART and DTEND, and reads SUMMARY with its escapes undone, so the
        // expected summaries use plain names; the type name tells a date from a datetime.
        const QString script
            = QStringLiteral("import icalendar, json, sys\n"
                             "cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
                             "assert str(cal['VERSION']) == '2.0'\n"
                             "out = []\n"
                             "for ev in cal.walk('VEVENT'):\n"
                             "    out.append([str(ev['UID']), str(ev['SUMMARY']), ev.decoded('DTSTART').isoformat(),\n"
                             "                ev.decoded('DTEND').isoformat(), type(ev.decoded('DTSTART')).__name__])\n"
                             "print(json.dumps(out))\n");
        const QJsonArray events = Python(script, path);
        QCOMPARE(events.size(), 6);
        const QList<QStringList> expected{
            {QStringLiteral("Férias: ") + Rui, QStringLiteral("2024-03-08"), QStringLiteral("2024-03-12")},
            {QStringLiteral("Férias: ") + Joao, QStringLiteral("2024-07-30"), QStringLiteral("2024-08-03")},
            {QStringLiteral("Férias: ") + Ines, QStringLiteral("2024-08-01"), QStringLiteral("2024-08-02")},
            {QStringLiteral("Férias: ") + Ines, QStringLiteral("2024-08-09"), QStringLiteral("2024-08-10")},
            {QStringLiteral("Férias: ") + Ines, QStringLiteral("2024-08-12"), QStringLiteral("2024-08-13")},
            {QStringLiteral("Férias: ") + Rui, QStringLiteral("2024-12-30"), QStringLiteral("2025-01-01")},
        };
        QSet<QString> uids;
        // Events are compared in file order against the rows below.
        for (int i = 0; i < events.size(); ++i) {
            const QJsonArray event = events[i].toArray();
            QCOMPARE((QStringList{event[1].toString(), event[2].toString(), event[3].toString()}), expected[i]);
            QCOMPARE(event[4].toString(), QStringLiteral("date")); // all-day
            uids.insert(event[0].toString());
        }
        QCOMPARE(uids.size(), 6);

        // Exported again to another file: the same UIDs, so a calendar program updates its events.
        const QString second = f.folder->file(QStringLiteral("again.ics"));
        QVERIFY(
            WriteVacationExport(f.dm->FDConnection, QStringLiteral("2024"), VacationExportFormat::ICalendar, second));
        const QJsonArray reread = Python(script, second);
        QSet<QString> again;
        for (const QJsonValue& event : reread) {
            again.insert(event.toArray()[0].toString());
        }
        QCOMPARE(again, uids);
    }

    // The button on the general map, the viewer's save dialog, and the name's extension picking the format.
    void exportCommand_data()
    {
        // typed is the name the save dialog returns, written the name expected on disk, and
        // calendar says which format the content must have.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("calendar");
        QTest::newRow("no extension: CSV") << QStringLiteral("mapa") << QStringLiteral("mapa.csv") << false;
        QTest::newRow("csv") << QStringLiteral("mapa.csv") << QStringLiteral("mapa.csv") << false;
        QTest::newRow("ics") << QStringLiteral("mapa.ics") << QStringLiteral("mapa.ics") << true;
        // Only lower-case .ics picks iCalendar; any other name gets .csv appended.
        QTest::newRow("capitals are no extension")
            << QStringLiteral("mapa.ICS") << QStringLiteral("mapa.ICS.csv") << false;
        QTest::newRow("the last extension decides")
            << QStringLiteral("mapa.csv.ics") << QStringLiteral("mapa.csv.ics") << true;
    }

    void exportCommand()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(bool, calendar);
        ScriptedSaveDialogs saveDialogs;
        // Every save dialog the export opens now goes to saveDialogs, which answers with a path
        // inside the temporary directory.
        ViewerDialogs::setCurrent(&saveDialogs);
        QTemporaryDir target;
        saveDialogs.answer = target.filePath(typed);
        f.createWindow();
        ConnectReportCommands(*f.main);
        f.showWindow();
        // item_3_0 is the first item of the main bar's fourth section; clicking it shows the map
        // page holding the export button.
        auto* map = f.main->LMDExplorerBar1->findChild<QAbstractButton*>(QStringLiteral("item_3_0"));
        QTest::mouseClick(map, Qt::LeftButton);
        auto* button = f.main->MapPage->findChild<QToolButton*>(QStringLiteral("LMDsbExportMap"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Exportar..."));
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);

        QCOMPARE(saveDialogs.requests.size(), 1);
        const FileDialogRequest& request = saveDialogs.requests[0];
        // nameFilters splits the request's filter into one label per format; the suggested name
        // carries the year and a csv extension.
        QCOMPARE(ViewerDialogs::nameFilters(request.filter),
                 (QStringList{QStringLiteral("Folha de cálculo CSV (*.csv)"),
                              QStringLiteral("Calendário iCalendar (*.ics)")}));
        QCOMPARE(request.fileName, QStringLiteral("Férias 2024.csv"));
        // Exactly one file was written, under the name the row expects.
        QCOMPARE(QDir(target.path()).entryList(QDir::Files), QStringList{written});
        const QByteArray bytes = ReadAll(target.filePath(written));
        if (calendar) {
            QVERIFY(bytes.startsWith("BEGIN:VCALENDAR\r\n"));
            QCOMPARE(bytes.count("BEGIN:VEVENT"), 6);
        } else {
            QVERIFY(bytes.startsWith("\xEF\xBB\xBF"
                                     "Data;Nome;Categoria\r\n"));
            // 14 CRLFs: the header plus the 13 marked days.
            QCOMPARE(bytes.count("\r\n"), 14);
        }
        // The fixture's dialogs recorded no other question during the export.
        QVERIFY(f.dialogs->asked.isEmpty());
    }

    // On screen, a name typed without extension takes the one of the filter the user picked.
    void saveDialogFollowsTheChosenFilter()
    {
        // The filter string pairs each label with its pattern, all separated by '|'.
        const FileDialogRequest request{QStringLiteral("Guardar como"),
                                        QStringLiteral("Folha de cálculo CSV (*.csv)|*.csv|Calendário iCalendar "
                                                       "(*.ics)|*.ics"),
                                        QStringLiteral("Férias 2024.csv"), QDir::tempPath()};
        const std::unique_ptr<QFileDialog> dialog = ViewerDialogs::makeSaveDialog(nullptr, request);
        QCOMPARE(dialog->nameFilters(),
                 (QStringList{QStringLiteral("Folha de cálculo CSV (*.csv)"),
                              QStringLiteral("Calendário iCalendar (*.ics)")}));
        // The default suffix follows the chosen filter: csv at first, then ics once Key_Down moves
        // the file type combo to the next entry.
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("csv"));
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        QTest::keyClick(types, Qt::Key_Down);
        QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("Calendário iCalendar (*.ics)"));
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("ics"));

        // The viewer's own one-format dialogs are left as they were.
        const std::unique_ptr<QFileDialog> single = ViewerDialogs::makeSaveDialog(
            nullptr,
            {QStringLiteral("Guardar como"), QStringLiteral("Ficheiros Adobe PDF(*.pdf)|*.pdf"),
             QStringLiteral("Sem título.pdf"), QDir::tempPath()});
        // A single-format request gets no default suffix.
        QCOMPARE(single->nameFilters(), QStringList{QStringLiteral("Ficheiros Adobe PDF(*.pdf)")});
        QCOMPARE(single->defaultSuffix(), QString());
    }

    void exportButtonIsReachable()
    {
        f.createWindow();
        f.showWindow();
        auto* button = f.main->MapPage->findChild<QToolButton*>(QStringLiteral("LMDsbExportMap"));
        QVERIFY(button);
        // Tab can reach the button, and assistive tools get a name and a non-empty description.
        QVERIFY(button->focusPolicy() & Qt::TabFocus);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Exportar as férias do ano"));
        QVERIFY(!accessible->text(QAccessible::Description).isEmpty());
    }

private:
    // Shared by all tests; init and cleanup call its setUp and tearDown, so its state is rebuilt
    // for each test.
    MainWindowFixture f;
};

QTEST_MAIN(TestExport)
#include "tst_export.moc"
