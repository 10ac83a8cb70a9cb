/*
 * Tests the employee holiday report and the general holiday map by driving the main window. Each
 * test seeds the database through the fixture, picks an employee or a date range on the map page,
 * triggers a print action and keeps the ReportDocument that the viewer showed once its printer
 * reports Finished. init fixes the report clock and inserts one service row so that header and
 * footer lines can be compared word for word, and cleanup undoes both. The helpers pageLines,
 * textsAt and itemAt read the captured pages back, either as joined lines or as items that start
 * at a given left edge.
 */
#include "DateEdit.h"
#include "DateText.h"
#include "DayTable.h"
#include "MainWindowFixture.h"
#include "MapPage.h"
#include "ReportCommands.h"
#include "ReportConventions.h"
#include "ReportTextLines.h"
#include "ReportWriters.h"
#include "TestFolder.h"
#include "TipOfDay.h"
#include "uImpMapaFerias.h"
#include "uViewRel.h"
#include "udlgDM1.h"
#include "udlgMain.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

// The two reports run through their commands on the main window, read back from the pages the viewer shows.
class TestPrintReports : public QObject
{
    Q_OBJECT

private slots:
    // The Portuguese (Portugal) default locale makes weekday and month names and short dates come
    // out as the expected strings, such as "Sábado" and "Março".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal)); }

    void init()
    {
        // The clock is fixed before the window is built, so every footer reads Saturday, 1 March
        // 2025; cleanup sets it back to nullptr.
        SetReportClock([] { return Today; });
        f.setUp(QStringLiteral(KELVOD_PATH));
        f.createWindow();
        m_main = f.main.get();
        m_dm = f.dm.get();
        m_dialogs = f.dialogs.get();
        m_folder = f.folder.get();
        // This needs the window that createWindow built, so it must come after that call.
        ConnectReportCommands(*m_main);
        // The header checks expect the concelho name for 5 followed by "Tribunal T Unidade U" from
        // this single row.
        m_dm->FDConnection.exec(QStringLiteral(
            "INSERT INTO \"SERVIÇO\" (CONCELHO, TRIBUNAL, UNIDADE) VALUES (5, 'Tribunal T', 'Unidade U')"));
        // Dialogs raised during setup are dropped so that tests counting asked dialogs see only
        // their own, and mapReversedRangeWarns expects exactly one.
        m_dialogs->asked.clear();
    }

    void cleanup()
    {
        f.tearDown();
        SetReportClock(nullptr);
    }

    // The rows cover weekends and a Friday with its hyphenated name, and single-digit days, which
    // are printed without a leading zero.
    void printDateLine_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("line");
        QTest::newRow("Sunday") << QDate(2024, 3, 3) << "Impresso em: Domingo, 3 de Março de 2024";
        QTest::newRow("Saturday") << QDate(2024, 8, 31) << "Impresso em: Sábado, 31 de Agosto de 2024";
        QTest::newRow("1 March 2025") << QDate(2025, 3, 1) << "Impresso em: Sábado, 1 de Março de 2025";
        QTest::newRow("5 January 2024") << QDate(2024, 1, 5) << "Impresso em: Sexta-feira, 5 de Janeiro de 2024";
    }

    void printDateLine()
    {
        QFETCH(QDate, date);
        QFETCH(QString, line);
        SetReportClock([date] { return date; });
        // PrintDateLine reads the clock set just above, so the line follows the row's date and not
        // Today.
        QCOMPARE(PrintDateLine(), line);
    }

    void funcReportLists22Days()
    {
        // Bruno's one marked day is there to show that another employee's days stay out of Ana's
        // report.
        addEmployees({"Ana", "Bruno"});
        QList<QDate> days;
        // The loop stops by count, not by date, so the 22 days run from 1 to 22 July 2024.
        for (QDate d(2024, 7, 1); days.size() < 22; d = d.addDays(1)) {
            MarkDay(*m_dm, QStringLiteral("Ana"), d);
            days << d;
        }
        MarkDay(*m_dm, QStringLiteral("Bruno"), QDate(2024, 7, 1));
        const ReportDocument doc = runFunc(QStringLiteral("Ana"));
        QCOMPARE(doc.pageCount(), 1);
        QStringList expected;
        for (const QDate& d : days)
            expected << ReportDate(d);
        // All 22 dates fit on a single page and must appear in date order.
        QCOMPARE(textsAt(doc, 10 + 97.4, DatePattern), expected);
        const QStringList lines = pageLines(doc.pages.first());
        QVERIFY(lines.contains(QStringLiteral("Total de dias escolhidos: 22")));
        QVERIFY(lines.contains(QStringLiteral("Oficial de Justiça: Ana Categoria: ") + m_category));
        // addEmployees gives the n-th name 100+n and 200+n, so Ana, added first, shows 101 and
        // 201.
        QVERIFY(lines.contains(QStringLiteral("Nº Mecanográfico: 101 Nº SRH: 201")));
        QVERIFY(lines.contains(QStringLiteral("Pode marcar: 22 dias Datas marcadas para férias:")));
        QVERIFY(lines.contains(QStringLiteral("Albergaria-a-Velha Tribunal T Unidade U")));
        QCOMPARE(lines.last(), QStringLiteral("Impresso em: Sábado, 1 de Março de 2025 Página 1 de 1"));
    }

    void funcReportWithoutDays()
    {
        addEmployees({"Ana", "Bruno"});
        MarkDay(*m_dm, QStringLiteral("Ana"), QDate(2024, 7, 1));
        const ReportDocument doc = runFunc(QStringLiteral("Bruno"));
        QCOMPARE(doc.pageCount(), 1);
        QVERIFY(textsAt(doc, 10 + 97.4, DatePattern).isEmpty());
        const QStringList lines = pageLines(doc.pages.first());
        // With no marked days the name, category, numbers and allowance are all blank, even though
        // Bruno has them stored; only the total shows 0.
        QVERIFY(lines.contains(QStringLiteral("Oficial de Justiça: Categoria:")));
        QVERIFY(lines.contains(QStringLiteral("Nº Mecanográfico: Nº SRH:")));
        QVERIFY(lines.contains(QStringLiteral("Pode marcar: dias Datas marcadas para férias:")));
        QVERIFY(lines.contains(QStringLiteral("Total de dias escolhidos: 0")));
        QVERIFY(lines.contains(QStringLiteral("Albergaria-a-Velha Tribunal T Unidade U")));
        // One empty detail band: its two ruled lines, then the summary's shared top line.
        QCOMPARE(doc.pages.first().lines.size(), 2);
    }

    void funcReportCategory_data()
    {
        QTest::addColumn<QVariant>("category"); // CATEGORIA of the employee; the first category when true
        QTest::addColumn<bool>("named");
        QTest::newRow("with a category") << QVariant(true) << true;
        QTest::newRow("without a category") << QVariant() << false;
        QTest::newRow("category not in the table") << QVariant(999) << false;
    }

    // The employee's days and fields are listed whether or not its category is known; the category stays empty.
    void funcReportCategory()
    {
        QFETCH(QVariant, category);
        QFETCH(bool, named);
        addEmployees({"Bruno"});
        // A true row becomes the first category's id, which addEmployees has just read, so
        // addEmployees must run before this line.
        const QVariant stored = category.typeId() == QMetaType::Bool ? QVariant(m_categoryId) : category;
        // Gil is inserted here rather than through addEmployees so that CATEGORIA can be null or
        // an id with no matching row.
        m_dm->FDConnection.exec(
            QStringLiteral("INSERT INTO \"OFICIAIS_2024\" (NOME, CATEGORIA, MECANOGRAFICO, SRH, MARCAR) "
                           "VALUES ('Gil', ?, 555, 666, 22)"),
            {stored});
        // The days span August and December, which checks that dates from different months are
        // listed in order on one page.
        const QList<QDate> days{{2024, 8, 5}, {2024, 8, 6}, {2024, 12, 23}};
        for (const QDate& day : days)
            MarkDay(*m_dm, QStringLiteral("Gil"), day);
        const ReportDocument doc = runFunc(QStringLiteral("Gil"));
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(textsAt(doc, 10 + 97.4, DatePattern),
                 QStringList({ReportDate(days[0]), ReportDate(days[1]), ReportDate(days[2])}));
        const QStringList lines = pageLines(doc.pages.first());
        QVERIFY(lines.contains(QStringLiteral("Total de dias escolhidos: 3")));
        QVERIFY(lines.contains(named ? QStringLiteral("Oficial de Justiça: Gil Categoria: ") + m_category
                                     : QStringLiteral("Oficial de Justiça: Gil Categoria:")));
        QVERIFY(lines.contains(QStringLiteral("Nº Mecanográfico: 555 Nº SRH: 666")));
        QVERIFY(lines.contains(QStringLiteral("Pode marcar: 22 dias Datas marcadas para férias:")));
    }

    void funcReportReadsOwnSlotOnly()
    {
        addEmployees({"Ana", "Bruno", "Carla"});
        MarkDay(*m_dm, QStringLiteral("Carla"), QDate(2024, 8, 5));
        MarkDay(*m_dm, QStringLiteral("Carla"), QDate(2024, 8, 6));
        MarkDay(*m_dm, QStringLiteral("Ana"), QDate(2024, 8, 7));
        // Carla's name in another slot is not one of her days.
        m_dm->FDConnection.exec(
            QStringLiteral("UPDATE \"2024\" SET NOME1 = 'Carla', NOME5 = 'Carla' WHERE DATA = '2024-08-08'"));
        const ReportDocument doc = runFunc(QStringLiteral("Carla"));
        // Only 5 and 6 August are expected, and the 8 August row must not appear.
        QCOMPARE(textsAt(doc, 10 + 97.4, DatePattern),
                 QStringList({ReportDate({2024, 8, 5}), ReportDate({2024, 8, 6})}));
    }

    void funcReportNameIsPrefix_data()
    {
        QTest::addColumn<QStringList>("names");
        // Both insertion orders are run, so neither finding the first match nor relying on
        // position can pass for both names.
        QTest::newRow("shorter first") << QStringList{"Ana", "Ana Maria"};
        QTest::newRow("longer first") << QStringList{"Ana Maria", "Ana"};
    }

    void funcReportNameIsPrefix()
    {
        QFETCH(QStringList, names);
        addEmployees(names);
        MarkDay(*m_dm, QStringLiteral("Ana"), QDate(2024, 9, 2));
        MarkDay(*m_dm, QStringLiteral("Ana Maria"), QDate(2024, 9, 3));
        MarkDay(*m_dm, QStringLiteral("Ana Maria"), QDate(2024, 9, 4));
        // Each runFunc runs the whole command and closes its viewer before the next one starts.
        QCOMPARE(textsAt(runFunc(QStringLiteral("Ana")), 10 + 97.4, DatePattern),
                 QStringList({ReportDate({2024, 9, 2})}));
        QCOMPARE(textsAt(runFunc(QStringLiteral("Ana Maria")), 10 + 97.4, DatePattern),
                 QStringList({ReportDate({2024, 9, 3}), ReportDate({2024, 9, 4})}));
    }

    void mapRange_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("1 to 12 March") << QDate(2024, 3, 1) << QDate(2024, 3, 12);
        // A single-day range, where from equals to, must still print that one date.
        QTest::newRow("equal dates") << QDate(2024, 5, 20) << QDate(2024, 5, 20);
    }

    void mapRange()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const ReportDocument doc = runMap(from, to);
        QCOMPARE(doc.pageCount(), 1);
        QStringList expected;
        // Both ends are included: 1 to 12 March gives 12 dates, and equal dates give one.
        for (QDate d = from; d <= to; d = d.addDays(1))
            expected << ReportDate(d);
        QCOMPARE(textsAt(doc, 10 + 2.1, DatePattern), expected);
        const QStringList lines = pageLines(doc.pages.first());
        // The title, the service header and the column captions are the first three lines of the
        // page.
        QCOMPARE(lines.first(), QStringLiteral("Mapa geral de férias"));
        QCOMPARE(lines.value(1), QStringLiteral("Albergaria-a-Velha Tribunal T Unidade U"));
        QCOMPARE(lines.value(2), QStringLiteral("Data Oficiais de Justiça em férias:"));
        QCOMPARE(lines.last(), QStringLiteral("Impresso em: Sábado, 1 de Março de 2025 Página 1 de 1"));
    }

    void mapStatement_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("sql");
        QTest::newRow("slash") << "/"
                               << QStringList{"select * from 2024", "where DATA between #08/05/2024#",
                                              "and #08/31/2024#"};
        QTest::newRow("dash") << "-"
                              << QStringList{"select * from 2024", "where DATA between #08-05-2024#",
                                             "and #08-31-2024#"};
    }

    void mapStatement()
    {
        QFETCH(QString, separator);
        QFETCH(QStringList, sql);
        // The form is built straight on the connection, so only the statement is prepared and no
        // viewer opens.
        TfrmImpMapaFerias form(m_dm->FDConnection);
        QString warning;
        try {
            // The dd/mm/yyyy inputs are written month first with the given separator, so
            // "05/08/2024" with "-" becomes #08-05-2024#; the year string names the table.
            PrepareMapReport(form, QStringLiteral("05/08/2024"), QStringLiteral("31/08/2024"), QStringLiteral("2024"),
                             separator, &warning);
        } catch (const std::exception&) {
            // The database reads only the slash; the statement is built all the same.
        }
        // The statement is compared even when running it threw.
        QCOMPARE(form.QueryMapaFerias.sql, sql);
        // No warning is expected, since 5 August precedes 31 August.
        QVERIFY(warning.isEmpty());
    }

    void mapReversedRangeWarns()
    {
        bool viewerSeen = false;
        // 13 March to 12 March puts the second date before the first.
        runMap(QDate(2024, 3, 13), QDate(2024, 3, 12), &viewerSeen);
        QVERIFY(!viewerSeen);
        QCOMPARE(m_dialogs->asked.size(), 1);
        const Asked& a = m_dialogs->asked.first();
        QCOMPARE(a.caption, QStringLiteral("Atenção"));
        QCOMPARE(a.icon, Dialogs::Icon::Warning);
        QCOMPARE(a.buttons, QList<Dialogs::Button>({Dialogs::Button::Entendido}));
        // Both dates are quoted in dd/MM/yyyy with the second date first, and each pair of \r is a
        // line break.
        QCOMPARE(a.text,
                 QStringLiteral("Não é possível mostrar o relatório:\r\ra 2ª data --\"12/03/2024\"\r\ré "
                                "anterior à 1ª --\"13/03/2024\" ."));
        // The inputs keep the user's dates.
        QCOMPARE(m_main->MapPage->JvDateEdit1->date(), QDate(2024, 3, 13));
    }

    void mapOf60DaysNumbersEveryPage()
    {
        const QDate from(2024, 3, 1);
        // Adding 59 days to 1 March 2024 gives 29 April, so the range holds 60 dates, which must
        // spread over more than one page.
        const ReportDocument doc = runMap(from, from.addDays(59));
        QVERIFY(doc.pageCount() > 1);
        QCOMPARE(textsAt(doc, 10 + 2.1, DatePattern).size(), 60);
        // The total page count is needed for the "Página i de m" footer on every page.
        const QString m = QString::number(doc.pageCount());
        for (int i = 0; i < doc.pageCount(); ++i) {
            const QStringList lines = pageLines(doc.pages[i]);
            QCOMPARE(lines.first(), QStringLiteral("Mapa geral de férias"));
            QCOMPARE(lines.last(),
                     QStringLiteral("Impresso em: Sábado, 1 de Março de 2025 Página %1 de %2").arg(i + 1).arg(m));
        }
    }

    void mapNameColumns()
    {
        // Five employees are added in this order, and only the first and the fourth are marked on
        // 3 June.
        addEmployees({"Ana", "Bruno", "Carla", "Duarte", "Eva"});
        MarkDay(*m_dm, QStringLiteral("Ana"), QDate(2024, 6, 3));
        MarkDay(*m_dm, QStringLiteral("Duarte"), QDate(2024, 6, 3));
        const ReportDocument doc = runMap(QDate(2024, 6, 3), QDate(2024, 6, 3));
        const QRegularExpression any(QStringLiteral(".+"));
        // Each name column starts at a fixed edge: Ana is in the first, Duarte in the fourth, and
        // the second, third and fifth stay empty, so names are not packed to the left.
        QCOMPARE(textsAt(doc, 10 + 16.9, any), QStringList({"Ana"}));
        QVERIFY(textsAt(doc, 10 + 43.1, any).isEmpty());
        QVERIFY(textsAt(doc, 10 + 69.6, any).isEmpty());
        QCOMPARE(textsAt(doc, 10 + 96.0, any), QStringList({"Duarte"}));
        QVERIFY(textsAt(doc, 10 + 122.5, any).isEmpty());
    }

    void mapCutsLongNameAtColumnEdge()
    {
        // Twenty-two W's are wider than one name column.
        const QString wide = QStringLiteral("WWWWWWWWWWWWWWWWWWWWWW");
        addEmployees({wide, "Bruno"});
        MarkDay(*m_dm, wide, QDate(2024, 6, 3));
        MarkDay(*m_dm, QStringLiteral("Bruno"), QDate(2024, 6, 3));
        const ReportDocument doc = runMap(QDate(2024, 6, 3), QDate(2024, 6, 3));
        const ReportTextItem* first = itemAt(doc, 10 + 16.9);
        QVERIFY(first);
        QVERIFY(first->text.size() < wide.size());
        QVERIFY(wide.startsWith(first->text));
        // The cut text must end at or before the edge where the next column starts.
        QVERIFY(first->rectMm.right() <= 10 + 43.1);
        QVERIFY(itemAt(doc, 10 + 43.1));
        // The QVERIFY above guards this dereference against a null item.
        QCOMPARE(itemAt(doc, 10 + 43.1)->text, QStringLiteral("Bruno"));
    }

    void secondReportWhileViewerOpen()
    {
        addEmployees({"Ana"});
        MarkDay(*m_dm, QStringLiteral("Ana"), QDate(2024, 7, 1));
        // LMDTabSheet3Enter fills the employee combo; index 0 is Ana, the only employee.
        m_main->MapPage->LMDTabSheet3Enter();
        m_main->MapPage->cbFuncMapa->setCurrentIndex(0);
        m_main->MapPage->JvDateEdit1->setDate(QDate(2024, 3, 1));
        m_main->MapPage->JvDateEdit2->setDate(QDate(2024, 3, 3));
        // QPointer turns null if the viewer is destroyed, so the later check never touches a
        // deleted widget.
        QPointer<TViewRel> first;
        ReportDocument firstShown;
        ReportDocument second;
        bool firstIntact = false;
        QTimer poll;
        // This polls for the employee report's viewer until its pages are finished, then captures
        // a copy of them.
        connect(&poll, &QTimer::timeout, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* viewer = qobject_cast<TViewRel*>(w);
                if (!viewer || !viewer->isVisible() || !viewer->QRPrinter()
                    || viewer->QRPrinter()->status() != ReportPrinter::Status::Finished)
                    continue;
                poll.stop();
                first = viewer;
                firstShown = viewer->QRPrinter()->document();
                // The map runs, is shown and destroyed while the employee report's viewer stays open.
                QTimer::singleShot(0, this, [&] {
                    // This is deferred until the timeout handler returns; runCommand then opens
                    // and closes the map's viewer on its own.
                    second = runCommand(m_main->ActionPrintMapa);
                    // The first viewer's document is compared with the copy taken before the map
                    // ran.
                    firstIntact = first && first->QRPrinter() && first->QRPrinter()->document() == firstShown;
                    if (first)
                        first->close();
                });
                return;
            }
        });
        // The timer is started before trigger so that it can fire while the employee command is
        // still running.
        poll.start(0);
        m_main->ActionPrintFunc->trigger();
        QVERIFY(firstIntact);
        QCOMPARE(pageLines(firstShown.pages.first()).first(), QStringLiteral("Férias Judiciais de funcionário"));
        QCOMPARE(pageLines(second.pages.first()).first(), QStringLiteral("Mapa geral de férias"));
        // The map range from 1 to 3 March gives three dates.
        QCOMPARE(textsAt(second, 10 + 2.1, DatePattern).size(), 3);
    }

private:
    // 1 March 2025 is a Saturday, which matches every expected footer.
    inline static const QDate Today{2025, 3, 1};
    // The pattern matches a whole dd/mm/yy or dd/mm/yyyy text, so names and captions that start at
    // the same edge are skipped.
    inline static const QRegularExpression DatePattern{QStringLiteral("^\\d\\d/\\d\\d/\\d\\d(\\d\\d)?$")};

    // A date as the report engine prints a date field: the regional short format.
    static QString ReportDate(const QDate& date) { return ShortDateText(date); }

    // The first category by ID is kept as m_categoryId and m_category for later checks, and
    // QVERIFY fails the test if the table is empty; every name is stored with MARCAR 22.
    void addEmployees(const QStringList& names)
    {
        QSqlQuery category
            = m_dm->FDConnection.exec(QStringLiteral("SELECT ID, DESCRICAO FROM CATEGORIAS ORDER BY ID"));
        QVERIFY(category.next());
        m_categoryId = category.value(0).toInt();
        m_category = category.value(1).toString();
        int n = 0;
        for (const QString& name : names) {
            ++n;
            m_dm->FDConnection.exec(QStringLiteral("INSERT INTO \"OFICIAIS_2024\" (NOME, CATEGORIA, MECANOGRAFICO, "
                                                   "SRH, MARCAR) VALUES (?, ?, ?, ?, 22)"),
                                    {name, category.value(0), 100 + n, 200 + n});
        }
    }

    // Runs the command and returns the pages the viewer showed; the viewer is closed once they are all built.
    ReportDocument runCommand(QAction* action, bool* viewerSeen = nullptr)
    {
        ReportDocument shown;
        bool seen = false;
        // Viewers already open belong to other commands.
        const QWidgetList before = QApplication::topLevelWidgets();
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* viewer = qobject_cast<TViewRel*>(w);
                // Widgets that existed before the trigger, hidden ones and those without a printer
                // are not this command's viewer.
                if (!viewer || before.contains(w) || !viewer->isVisible() || !viewer->QRPrinter())
                    continue;
                // seen is set as soon as a new viewer shows, even before its pages are finished.
                seen = true;
                // A visible viewer may still be building pages, so the document is taken only at
                // Finished, and closing the viewer then lets the command end.
                if (viewer->QRPrinter()->status() == ReportPrinter::Status::Finished) {
                    shown = viewer->QRPrinter()->document();
                    viewer->close();
                }
            }
        });
        poll.start(0);
        action->trigger();
        // The poll is stopped once trigger returns, so it cannot fire during a later command.
        poll.stop();
        if (viewerSeen)
            *viewerSeen = seen;
        // An empty document is returned when no viewer reached Finished, as in the reversed range
        // test.
        return shown;
    }

    ReportDocument runFunc(const QString& name)
    {
        m_main->MapPage->LMDTabSheet3Enter();
        // findText returns -1 for a name not in the combo, which leaves no employee selected.
        m_main->MapPage->cbFuncMapa->setCurrentIndex(m_main->MapPage->cbFuncMapa->findText(name));
        return runCommand(m_main->ActionPrintFunc);
    }

    ReportDocument runMap(const QDate& from, const QDate& to, bool* viewerSeen = nullptr)
    {
        m_main->MapPage->LMDTabSheet3Enter();
        m_main->MapPage->JvDateEdit1->setDate(from);
        m_main->MapPage->JvDateEdit2->setDate(to);
        return runCommand(m_main->ActionPrintMapa, viewerSeen);
    }

    // Every page's lines in reading order, the items of a line joined by a blank.
    static QStringList pageLines(const ReportPage& page)
    {
        QStringList lines;
        // ReportTextLines groups the page's items into lines, which are then joined with blanks.
        for (const ReportTextLine& line : ReportTextLines(page)) {
            QStringList texts;
            for (const ReportTextItem* item : line.items)
                texts << item->text;
            lines << texts.join(QLatin1Char(' '));
        }
        return lines;
    }

    // The texts of every page whose box starts at leftMm and match pattern, in page order.
    static QStringList textsAt(const ReportDocument& doc, double leftMm, const QRegularExpression& pattern)
    {
        QStringList texts;
        for (const ReportPage& page : doc.pages)
            for (const ReportTextItem& item : page.texts)
                if (qAbs(item.rectMm.left() - leftMm) < 0.01 && pattern.match(item.text).hasMatch())
                    texts << item.text;
        return texts;
    }

    static const ReportTextItem* itemAt(const ReportDocument& doc, double leftMm)
    {
        // The first item at that edge lying more than 30 mm from the top, across pages in order,
        // is returned, and nullptr when there is none.
        for (const ReportPage& page : doc.pages)
            for (const ReportTextItem& item : page.texts)
                if (qAbs(item.rectMm.left() - leftMm) < 0.01 && item.rectMm.top() > 30)
                    return &item;
        return nullptr;
    }

    // The fixture owns the window, data module, dialogs and folder; the raw pointers below are
    // borrowed in init and are valid only until tearDown.
    MainWindowFixture f;
    ScriptedDialogs* m_dialogs = nullptr;
    TestFolder* m_folder = nullptr;
    TdlgDM1* m_dm = nullptr;
    TdlgMain* m_main = nullptr;
    // These are set by addEmployees and read by the category checks.
    QString m_category;
    int m_categoryId = 0;
};

QTEST_MAIN(TestPrintReports)
#include "tst_printreports.moc"
