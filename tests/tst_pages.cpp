/*
 * Drives the register, marking and map pages of the main window through clicks, keys and actions,
 * over a fresh database for each test. It checks the data set state, the stored rows, the labels
 * and what screen readers get. init builds and shows a new window and opens the register page, and
 * cleanup tears it down, so no test sees another test's rows. Helpers at the end add employees
 * through the real New and Save actions, switch pages by clicking the tab bar, and read stored
 * counts and day slots straight from the database. Dialogs are scripted: m_dialogs records each
 * question in asked and can answer from answers or from an onExec hook.
 */
#include "DataControls.h"
#include "DateEdit.h"
#include "DateTreeView.h"
#include "DayTable.h"
#include "MainWindowFixture.h"
#include "MapPage.h"
#include "MarkingPage.h"
#include "PageStyle.h"
#include "PlannerCalendarGroup.h"
#include "RegisterPage.h"
#include "TestFolder.h"
#include "TipOfDay.h"
#include "udlgDM1.h"
#include "udlgMain.h"

#include <QAccessible>
#include <QComboBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

// The register and marking pages driven through their widgets, over a fresh copy of the delivered database.
class TestPages : public QObject
{
    Q_OBJECT

private slots:
    // Set once for the whole run, so locale-formatted texts match the Portuguese strings expected
    // below.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal)); }

    void init()
    {
        f.setUp(QStringLiteral(KELVOD_PATH));
        f.createWindow();
        f.showWindow();
        // Borrowed pointers that are valid only until cleanup tears the window down; the next init
        // sets them again.
        m_main = f.main.get();
        m_dm = f.dm.get();
        m_dialogs = f.dialogs.get();
        m_folder = f.folder.get();
        m_main->LMDExplorerBarStorage1Sections1Items0Click(); // "Registo"
        m_page = m_main->RegisterPage;
        // Questions asked while the window was being opened are cleared, so each test counts only
        // its own.
        m_dialogs->asked.clear();
    }

    void cleanup() { f.tearDown(); }

    void existingServiceIsNotEdited()
    {
        // The service row is written directly and tblServico is closed, so that visiting the page
        // again has to reopen it from the database.
        m_dm->FDConnection.exec(QStringLiteral("INSERT INTO \"SERVIÇO\" (CONCELHO, TRIBUNAL) VALUES (5, 'T')"));
        m_dm->tblServico.close();
        m_main->LMDExplorerBarStorage1Sections0Items0Click();
        m_main->LMDExplorerBarStorage1Sections1Items0Click();
        // A service that already exists is browsed, not put into edit mode.
        QCOMPARE(m_dm->tblServico.state(), Dataset::State::Browse);
        QCOMPARE(m_page->DBEdit6->text(), QStringLiteral("T"));
        // Concelho id 5 is shown through the lookup as its name.
        QCOMPARE(m_page->JvDBLookupComboConc->currentText(), QStringLiteral("Albergaria-a-Velha"));
    }

    void registerControls()
    {
        QCOMPARE(m_page->DBEdit1->maxLength(), 22);
        QCOMPARE(m_page->DBEdit2->maxLength(), 6);
        QCOMPARE(m_page->DBEdit4->maxLength(), 2);
        QCOMPARE(m_page->DBEdit6->maxLength(), 100);
        QCOMPARE(m_page->DBEdit1->accessibleName(), QStringLiteral("Nome:"));
        // 8 categories and 308 municipalities come from the delivered database.
        QCOMPARE(m_page->JvDBLookupComboCat->count(), 8);
        QCOMPARE(m_page->JvDBLookupComboConc->count(), 308);
        QCOMPARE(m_page->LMDSLAno->text(), QStringLiteral("2024"));
        QCOMPARE(m_page->JvlblNumFunc->text(), QStringLiteral("Número de funcionários: 0"));
        QStringList titles;
        QList<int> widths;
        for (int i = 0; i < m_page->JvDBGrid->model()->columnCount(); ++i) {
            titles << m_page->JvDBGrid->model()->headerData(i, Qt::Horizontal).toString();
            widths << m_page->JvDBGrid->columnWidth(i);
        }
        QCOMPARE(titles,
                 (QStringList{"Nome", "Categoria", "T. de Serviço (a)", "Tem Direito (d)", "Ano Anterior (d)",
                              "Pode Marcar (d)"}));
        QCOMPARE(widths, (QList<int>{152, 152, 90, 90, 90, 90}));
        // Integer fields take digits and a sign only.
        m_page->DBEdit2->setFocus();
        // Traced: 1 and 2 are accepted, "a" is dropped, "-" is refused after digits, then 3, 4, 5
        // and 6 are accepted; "x" is dropped, and 7 is cut off by the maximum length of 6.
        QTest::keyClicks(m_page->DBEdit2, QStringLiteral("12a-3x4567"));
        QCOMPARE(m_page->DBEdit2->text(), QStringLiteral("123456"));
    }

    void saveComputesEntitlement()
    {
        // Swaps in the fake Kelvod.dll from KELVOD_FAKE_PATH before the save that computes
        // entitlement.
        QFile::remove(m_folder->file(QStringLiteral("Kelvod.dll")));
        QVERIFY(QFile::copy(QStringLiteral(KELVOD_FAKE_PATH), m_folder->file(QStringLiteral("Kelvod.dll"))));
        // 12 years of service and 3 days from the previous year give DIREITO 25 and MARCAR 22.
        addEmployee(QStringLiteral("Ana"), QStringLiteral("12"), QStringLiteral("3"));
        QCOMPARE(m_dm->tblFunc.intValue(QStringLiteral("DIREITO")), 25);
        QCOMPARE(m_dm->tblFunc.intValue(QStringLiteral("MARCAR")), 22);
        QCOMPARE(m_page->DBText1->text(), QStringLiteral("25"));
        QCOMPARE(m_page->DBText2->text(), QStringLiteral("22"));
        QCOMPARE(m_page->JvlblNumFunc->text(), QStringLiteral("Número de funcionários: 1"));
        // Column 5 is "Pode Marcar (d)", so the grid shows the stored MARCAR.
        QCOMPARE(m_page->JvDBGrid->model()->index(0, 5).data().toString(), QStringLiteral("22"));
    }

    void tenthEmployeeRefused()
    {
        for (int i = 1; i <= 9; ++i) {
            addEmployee(QStringLiteral("Oficial %1").arg(i));
        }
        QCOMPARE(m_dm->tblFunc.recordCount(), 9);
        // Action enabled states are refreshed by queued events, so the loop is run before checking
        // them.
        idle();
        QVERIFY(m_main->ActionNewFunc->isEnabled());
        // Nine is the limit: the tenth New is refused with one warning that offers a single
        // button.
        m_main->ActionNewFunc->trigger();
        QCOMPARE(m_dialogs->asked.size(), 1);
        QCOMPARE(
            m_dialogs->asked[0].text,
            QStringLiteral("Não pode registar mais de 9 funcionários numa Unidade Orgânica.\r\rPor favor, contacte o "
                           "Administrador\rde Sistemas para mais informações."));
        QCOMPARE(m_dialogs->asked[0].buttons, QList<Dialogs::Button>{Dialogs::Button::Entendido});
        QCOMPARE(m_dialogs->asked[0].icon, Dialogs::Icon::Warning);
        // No new record is opened after the refusal.
        QVERIFY(!m_dm->tblFunc.isEditing());
    }

    void duplicateNameRefused()
    {
        addEmployee(QStringLiteral("Ana"));
        idle();
        m_main->ActionNewFunc->trigger();
        typeInto(m_page->DBEdit1, QStringLiteral("Ana"));
        idle();
        m_main->ActionSaveFunc->trigger();
        QCOMPARE(m_dialogs->asked.size(), 1);
        // The warning names the duplicate in quotes.
        QVERIFY(m_dialogs->asked[0].text.contains(QStringLiteral("\"Ana\"")));
        QCOMPARE(storedCount(), 1);
        QVERIFY(m_dm->tblFunc.isEditing()); // the typed record stays for the user to correct
    }

    // Renaming on save carries the marked days; moving in the grid stores without computing.
    void renameAndGridMove()
    {
        // Two employees with 5 years each; Ana is then placed on 1 August.
        addEmployee(QStringLiteral("Ana"), QStringLiteral("5"));
        addEmployee(QStringLiteral("Bruno"), QStringLiteral("5"));
        MarkDay(*m_dm, QStringLiteral("Ana"), QDate(2024, 8, 1));
        m_dm->tblFunc.first();
        typeInto(m_page->DBEdit1, QStringLiteral("Ana Maria"));
        m_main->ActionSaveFunc->trigger();
        // After renaming, the name slot of the marked day holds the new name, so marks follow the
        // rename.
        QCOMPARE(slot(QDate(2024, 8, 1), 1), QStringLiteral("Ana Maria"));

        // Years of service changed, then a move in the grid: stored, but no new entitlement.
        const int direito = m_dm->tblFunc.intValue(QStringLiteral("DIREITO"));
        typeInto(m_page->DBEdit4, QStringLiteral("40"));
        m_page->JvDBGrid->selectRow(1);
        // recNo counts from 1, so grid row 1 is record 2.
        QCOMPARE(m_dm->tblFunc.recNo(), 2);
        m_dm->tblFunc.first();
        // The move stored the typed 40, but DIREITO was not recomputed.
        QCOMPARE(m_dm->tblFunc.intValue(QStringLiteral("SERVICO")), 40);
        QCOMPARE(m_dm->tblFunc.intValue(QStringLiteral("DIREITO")), direito);
    }

    void deleteEmployee_data()
    {
        QTest::addColumn<int>("answer");
        // The enum travels through the test data as an int.
        QTest::newRow("Sim") << int(Dialogs::Button::Sim);
        QTest::newRow("Não") << int(Dialogs::Button::Nao);
    }

    void deleteEmployee()
    {
        QFETCH(int, answer);
        addEmployee(QStringLiteral("Ana"));
        addEmployee(QStringLiteral("Bruno"));
        MarkDay(*m_dm, QStringLiteral("Ana"), QDate(2024, 3, 4));
        MarkDay(*m_dm, QStringLiteral("Bruno"), QDate(2024, 3, 5));
        m_dm->tblFunc.first();
        // Queues the answer the scripted dialog gives to the confirmation.
        m_dialogs->answers.push_back(Dialogs::Button(answer));
        m_main->ActionDeleteFunc->trigger();
        QCOMPARE(m_dialogs->asked[0].text, QStringLiteral("Confirma a eliminação deste registo?"));
        // The confirmation's default is its second button.
        QCOMPARE(m_dialogs->asked[0].defaultIndex, 1);
        if (answer == int(Dialogs::Button::Sim)) {
            QCOMPARE(storedCount(), 1);
            // After deleting Ana, her 4 March mark is gone, and Bruno's 5 March mark moves from
            // slot 2 to slot 1, so the remaining names shift down one slot.
            QCOMPARE(slot(QDate(2024, 3, 4), 1), QString());
            QCOMPARE(slot(QDate(2024, 3, 5), 1), QStringLiteral("Bruno")); // moved with its position
            QCOMPARE(slot(QDate(2024, 3, 5), 2), QString());
            QCOMPARE(m_page->JvlblNumFunc->text(), QStringLiteral("Número de funcionários: 1"));
        } else {
            // Answering Não leaves both rows and Ana's mark untouched.
            QCOMPARE(storedCount(), 2);
            QCOMPARE(slot(QDate(2024, 3, 4), 1), QStringLiteral("Ana"));
        }
    }

    void serviceSaveAndCancel()
    {
        idle();
        // Before any service record exists, Save is disabled.
        QVERIFY(!m_main->ActionSaveServico->isEnabled());
        // Choosing a municipality alone starts the first record.
        m_page->JvDBLookupComboConc->setCurrentIndex(2);
        // setCurrentIndex does not emit activated, so the signal is emitted by hand to act like a
        // user's choice.
        emit m_page->JvDBLookupComboConc->activated(2);
        idle();
        QVERIFY(m_main->ActionSaveServico->isEnabled());
        QVERIFY(m_main->ActionCancelServico->isEnabled());
        typeInto(m_page->DBEdit6, QStringLiteral("Tribunal Judicial da Comarca de Aveiro"));
        m_main->ActionSaveServico->trigger();
        QCOMPARE(m_dm->tblServico.recordCount(), 1);
        // Item 2 of the list is Aguiar da Beira, and that is what the saved record's lookup shows.
        QCOMPARE(m_dm->tblServico.text(QStringLiteral("NomeConcelho")), QStringLiteral("Aguiar da Beira"));

        typeInto(m_page->DBEdit6, QStringLiteral("Outro"));
        m_main->ActionCancelServico->trigger();
        // Cancel brings back the saved court name.
        QCOMPARE(m_page->DBEdit6->text(), QStringLiteral("Tribunal Judicial da Comarca de Aveiro"));
        const QString hundred(100, QLatin1Char('x'));
        // 101 characters are typed and the maximum length of 100 refuses the last one.
        typeInto(m_page->DBEdit7, hundred + QStringLiteral("y"));
        QCOMPARE(m_page->DBEdit7->text(), hundred);
    }

    // The marking page: counters, colours, the list, the details and the calendar bounds.
    void marking()
    {
        addEmployee(QStringLiteral("Ana"));
        addEmployee(QStringLiteral("Bruno"));
        m_dm->tblFunc.first();
        m_dm->tblFunc.edit();
        m_dm->tblFunc.setValue(QStringLiteral("MARCAR"), 2);
        // MARCAR is set to 2 directly, so two marked days use the whole allowance.
        m_dm->tblFunc.post();
        TMarkingPage* page = showMarking();
        QCOMPARE(page->cbFuncionarios->currentText(), QStringLiteral("[seleccione o nome]"));
        QCOMPARE(page->JvlblTotFunc->text(), QStringLiteral("2"));
        // With nobody picked, a day click does nothing.
        page->PlannerCalendarGroupDaySelect(QDate(2024, 3, 12)); // nobody picked: nothing
        QCOMPARE(page->lbDatas->count(), 0);

        page->cbFuncionarios->setCurrentIndex(0);
        page->PlannerCalendarGroupDaySelect(QDate(2024, 3, 12));
        page->PlannerCalendarGroupDaySelect(QDate(2024, 3, 13));
        QCOMPARE(page->JvlblEscolheNum->text(), QStringLiteral("2"));
        QCOMPARE(page->Jvlbl20->text(), QStringLiteral("Faltam escolher"));
        // 2 allowed minus 2 chosen leaves 0, shown in green under "Faltam escolher".
        QCOMPARE(page->JvlblFaltaEscolherNum->text(), QStringLiteral("0"));
        QVERIFY(page->JvlblFaltaEscolherNum->styleSheet().contains(QStringLiteral("green")));
        page->PlannerCalendarGroupDaySelect(QDate(2024, 3, 14));
        QCOMPARE(page->Jvlbl20->text(), QStringLiteral("A escolher"));
        // A third day goes one over: the label turns to "A escolher", the count to -1, and both
        // turn red.
        QCOMPARE(page->JvlblFaltaEscolherNum->text(), QStringLiteral("-1"));
        QCOMPARE(QAccessible::queryAccessibleInterface(page->JvlblFaltaEscolherNum)->text(QAccessible::Name),
                 QStringLiteral("A escolher: -1 dias"));
        QVERIFY(page->JvlblFaltaEscolherNum->styleSheet().contains(QStringLiteral("red")));
        QVERIFY(page->Jvlbl20->styleSheet().contains(QStringLiteral("red")));
        QCOMPARE(page->lbDatas->count(), 3);
        // A 2025 date is not kept, because only the planning year has rows.
        page->PlannerCalendarGroupDaySelect(QDate(2025, 1, 3)); // no row for the next year: not kept
        QCOMPARE(page->lbDatas->count(), 3);

        idle();
        // Delete Day stays disabled until a date in the list is selected.
        QVERIFY(!m_main->ActionDeleteDay->isEnabled());
        QListWidgetItem* item = page->lbDatas->item(0);
        QTest::mouseClick(page->lbDatas->viewport(), Qt::LeftButton, {}, page->lbDatas->visualItemRect(item).center());
        QCOMPARE(page->JvlblDetalhes->text(), QStringLiteral("Detalhes sobre o dia 12/03/2024 :"));
        QVERIFY(page->JvlblDetalhes->isVisible());
        // Of the two employees, one is away on that date and one is present.
        QCOMPARE(page->JvlblEmFerias->text(), QStringLiteral("1"));
        QCOMPARE(page->JvlblPresentes->text(), QStringLiteral("1"));
        idle();
        QVERIFY(m_main->ActionDeleteDay->isEnabled());
        m_main->ActionDeleteDay->trigger();
        QCOMPARE(page->lbDatas->count(), 2);
        QVERIFY(!page->JvlblDetalhes->isVisible());
        idle();
        QVERIFY(!m_main->ActionDeleteDay->isEnabled()); // the rebuilt list has no selection
        QCOMPARE(slot(QDate(2024, 3, 12), 1), QString());

        // Leaving and entering again resets the page.
        clickTab(0);
        // Leaving the page and coming back resets the picker and the list.
        clickTab(1);
        QCOMPARE(page->cbFuncionarios->currentText(), QStringLiteral("[seleccione o nome]"));
        QCOMPARE(page->lbDatas->count(), 0);

        // Once nobody is picked, the third counter no longer speaks of the last one's excess.
        page->cbFuncionarios->setCurrentIndex(0);
        page->PlannerCalendarGroupDaySelect(QDate(2024, 3, 20));
        QCOMPARE(page->Jvlbl20->text(), QStringLiteral("A escolher"));
        // Typing a name that is no entry clears the pick: the list empties and the third counter
        // goes back to "Faltam escolher: 0" in black.
        page->cbFuncionarios->setEditText(QStringLiteral("Zeca"));
        QCOMPARE(page->lbDatas->count(), 0);
        QCOMPARE(page->Jvlbl20->text(), QStringLiteral("Faltam escolher"));
        QVERIFY(page->Jvlbl20->styleSheet().contains(QStringLiteral("black")));
        QCOMPARE(QAccessible::queryAccessibleInterface(page->JvlblFaltaEscolherNum)->text(QAccessible::Name),
                 QStringLiteral("Faltam escolher: 0 dias"));
    }

    // The calendar shows the picked employee's days and follows every mark and unmark at once.
    void markingCalendarFollowsMarks()
    {
        addEmployee(QStringLiteral("Ana"));
        addEmployee(QStringLiteral("Bruno"));
        TMarkingPage* page = showMarking();
        TPlannerCalendarGroup* calendar = page->PlannerCalendarGroup;
        QVERIFY(calendar->calendarFactsShown());
        QCOMPARE(page->lblDiasUteis->text(), QStringLiteral("Dias úteis escolhidos: 0"));
        page->cbFuncionarios->setCurrentIndex(0);
        // These five days are a Wednesday, the 25 April holiday, a Saturday, 14 August, and the 15
        // August holiday.
        const QList<QDate> days{QDate(2024, 4, 24), QDate(2024, 4, 25), QDate(2024, 4, 27), QDate(2024, 8, 14),
                                QDate(2024, 8, 15)};
        for (const QDate& day : days) {
            page->PlannerCalendarGroupDaySelect(day);
            QVERIFY(calendar->dayMarks(day).marked);
        }
        QCOMPARE(calendar->markedDays(), days);
        // A day's tooltip puts its calendar fact, if any, above the line naming who it is marked
        // for.
        QCOMPARE(calendar->dayToolTip(QDate(2024, 4, 25)), QStringLiteral("Dia da Liberdade\nMarcado para Ana"));
        QCOMPARE(calendar->dayToolTip(QDate(2024, 8, 14)), QStringLiteral("Férias judiciais\nMarcado para Ana"));
        // An unmarked working day has no tooltip.
        QCOMPARE(calendar->dayToolTip(QDate(2024, 4, 26)), QString());
        // 24 April and 14 August; a holiday and a Saturday are not working days. The counters stay as they are.
        QCOMPARE(page->lblDiasUteis->text(), QStringLiteral("Dias úteis escolhidos: 2"));
        QCOMPARE(QAccessible::queryAccessibleInterface(page->lblDiasUteis)->text(QAccessible::Name),
                 QStringLiteral("Dias úteis escolhidos: 2"));
        // The chosen-days counter counts all five days, not only working days.
        QCOMPARE(page->JvlblEscolheNum->text(), QStringLiteral("5"));

        // Unmarking the working day 24 April.
        QListWidgetItem* item = page->lbDatas->findItems(QStringLiteral("24/04/2024"), Qt::MatchExactly).value(0);
        QVERIFY(item);
        QTest::mouseClick(page->lbDatas->viewport(), Qt::LeftButton, {}, page->lbDatas->visualItemRect(item).center());
        idle();
        m_main->ActionDeleteDay->trigger();
        QCOMPARE(slot(QDate(2024, 4, 24), 1), QString());
        // Unmarking one day leaves its neighbour 25 April marked.
        QVERIFY(!calendar->dayMarks(QDate(2024, 4, 24)).marked);
        QVERIFY(calendar->dayMarks(QDate(2024, 4, 25)).marked);
        QCOMPARE(calendar->dayToolTip(QDate(2024, 4, 24)), QString());
        QCOMPARE(page->lblDiasUteis->text(), QStringLiteral("Dias úteis escolhidos: 1"));

        // Another employee's days replace them; Ana's days are not shown as Bruno's.
        page->cbFuncionarios->setCurrentIndex(1);
        // Picking Bruno shows only his days, which are none at first.
        QCOMPARE(calendar->markedDays(), QList<QDate>());
        page->PlannerCalendarGroupDaySelect(QDate(2024, 4, 24));
        QCOMPARE(calendar->markedDays(), QList<QDate>{QDate(2024, 4, 24)});
        // A working day has no fact line, so the tooltip is only the mark line.
        QCOMPARE(calendar->dayToolTip(QDate(2024, 4, 24)), QStringLiteral("Marcado para Bruno"));
        QCOMPARE(page->lblDiasUteis->text(), QStringLiteral("Dias úteis escolhidos: 1"));

        // Entering the page again: nobody picked, nothing marked.
        clickTab(0);
        clickTab(1);
        // Entering the page again clears the calendar marks along with the pick.
        QCOMPARE(calendar->markedDays(), QList<QDate>());
        QCOMPARE(page->lblDiasUteis->text(), QStringLiteral("Dias úteis escolhidos: 0"));
    }

    // Dates that are not working days carry a marker and say why, to the eye and to a screen reader.
    void dateListMarkers_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("reason");
        // A working day has an empty reason, so it gets neither a red marker nor extra text.
        QTest::newRow("Saturday") << QDate(2024, 4, 27) << QStringLiteral("sábado");
        QTest::newRow("Sunday") << QDate(2024, 4, 28) << QStringLiteral("domingo");
        QTest::newRow("holiday") << QDate(2024, 4, 25) << QStringLiteral("feriado: Dia da Liberdade");
        QTest::newRow("working day") << QDate(2024, 4, 24) << QString();
    }

    void dateListMarkers()
    {
        QFETCH(QDate, date);
        QFETCH(QString, reason);
        addEmployee(QStringLiteral("Ana"));
        TMarkingPage* page = showMarking();
        page->cbFuncionarios->setCurrentIndex(0);
        page->PlannerCalendarGroupDaySelect(date);
        QCOMPARE(page->lbDatas->count(), 1);
        QListWidgetItem* item = page->lbDatas->item(0);
        const QString text = date.toString(QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(item->text(), text);
        QCOMPARE(item->toolTip(), reason);
        // The marker is painted: some red in the icon of a day off, none for a working day.
        const QImage icon = item->icon().pixmap(12, 12).toImage();
        bool red = false;
        for (int x = 0; x < icon.width(); ++x) {
            for (int y = 0; y < icon.height(); ++y) {
                const QColor c = icon.pixelColor(x, y);
                red = red || (c.alpha() > 128 && c.red() > 200 && c.green() < 80);
            }
        }
        QCOMPARE(red, !reason.isEmpty());
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(page->lbDatas);
        QAccessibleInterface* entry = list->child(0);
        QVERIFY(entry);
        // A screen reader hears the date followed by the reason, joined by ", ".
        QCOMPARE(entry->text(QAccessible::Name), reason.isEmpty() ? text : text + QStringLiteral(", ") + reason);
        QCOMPARE(entry->text(QAccessible::Description), reason);
        // The entry's details still name the date alone.
        QTest::mouseClick(page->lbDatas->viewport(), Qt::LeftButton, {}, page->lbDatas->visualItemRect(item).center());
        QCOMPARE(page->JvlblDetalhes->text(), QStringLiteral("Detalhes sobre o dia ") + text + QStringLiteral(" :"));
    }

    void calendarBounds_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("shownYear");
        QTest::addColumn<int>("shownMonth");
        // The planning year and the next year are kept as set. The year after next and the
        // previous year go back to the planning year; 2023 December becomes 2024 January.
        QTest::newRow("planning year") << 2024 << 6 << 2024 << 6;
        QTest::newRow("next year") << 2025 << 11 << 2025 << 11;
        QTest::newRow("year after next") << 2026 << 1 << 2024 << 1;
        QTest::newRow("previous year") << 2023 << 12 << 2024 << 1;
    }

    void calendarBounds()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, shownYear);
        QFETCH(int, shownMonth);
        TMarkingPage* page = showMarking();
        page->PlannerCalendarGroup->setYear(year);
        page->PlannerCalendarGroup->setStartMonth(month);
        // Setting year and month does not run the page's bounds check; the dateChange signal does.
        emit page->PlannerCalendarGroup->dateChange();
        QCOMPARE(page->PlannerCalendarGroup->year(), shownYear);
        QCOMPARE(page->PlannerCalendarGroup->startMonth(), shownMonth);
    }

    // The general map: one node per day, names under the days someone is away, the report inputs.
    void mapPage()
    {
        addEmployee(QStringLiteral("Ana"));
        addEmployee(QStringLiteral("Bruno"));
        // Names are written straight into slots 2 and 5 of 2 May; Eva is not registered, so the
        // map shows whatever the slots hold.
        m_dm->FDConnection.exec(QStringLiteral("UPDATE \"2024\" SET NOME2 = 'Bruno', NOME5 = 'Eva' "
                                               "WHERE DATA = '2024-05-02'"));
        clickTab(2);
        TMapPage* page = m_main->MapPage;
        QCOMPARE(m_main->windowTitle(), QStringLiteral("Quorvane - Ano de 2024"));
        // 2024 is a leap year, so there are 366 date nodes.
        QCOMPARE(page->JvTreeView->topLevelItemCount(), 366);
        // 31 + 29 + 31 + 30 = 121 days come before 1 May, so 2 May is node 122.
        QTreeWidgetItem* may2 = page->JvTreeView->topLevelItem(122);
        QCOMPARE(may2->text(0), QStringLiteral("02/05/2024"));
        QCOMPARE(may2->childCount(), 2);
        QCOMPARE(may2->child(0)->text(0), QStringLiteral("Bruno"));
        QCOMPARE(may2->child(1)->text(0), QStringLiteral("Eva"));
        // Date nodes start collapsed.
        QVERIFY(!may2->isExpanded());
        QCOMPARE(page->JvTreeView->topLevelItem(0)->childCount(), 0);
        // The report range starts as the whole planning year.
        QCOMPARE(page->JvDateEdit1->date(), QDate(2024, 1, 1));
        QCOMPARE(page->JvDateEdit2->date(), QDate(2024, 12, 31));

        // The colour rule, as painted: a date with someone away is drawn in red.
        page->JvTreeView->scrollToItem(may2);
        const QImage red = page->JvTreeView->grab(page->JvTreeView->visualItemRect(may2)).toImage();
        bool hasRed = false;
        for (int x = 0; x < red.width() && !hasRed; ++x) {
            for (int y = 0; y < red.height() && !hasRed; ++y) {
                const QColor c = red.pixelColor(x, y);
                hasRed = c.red() > 200 && c.green() < 80 && c.blue() < 80;
            }
        }
        QVERIFY(hasRed);

        idle();
        // Printing one employee's map needs a picked employee; the general map can always be
        // printed.
        QVERIFY(!m_main->ActionPrintFunc->isEnabled());
        QVERIFY(m_main->ActionPrintMapa->isEnabled());
        page->cbFuncMapa->setCurrentIndex(1);
        idle();
        QVERIFY(m_main->ActionPrintFunc->isEnabled());
        // Partial typed text selects nothing, so printing one employee's map is disabled again.
        page->cbFuncMapa->setEditText(QStringLiteral("Brun")); // typed text that selects nothing
        idle();
        QVERIFY(!m_main->ActionPrintFunc->isEnabled());
        clickTab(0);
        clickTab(2);
        // Entering the page again resets the picker to the placeholder with no index.
        QCOMPARE(page->cbFuncMapa->currentIndex(), -1);
        QCOMPARE(page->cbFuncMapa->currentText(), QStringLiteral("[seleccione o nome]"));
    }

    // Holidays and judicial periods on the map's date nodes, as hover text and accessible description.
    void mapTreeDayFacts_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("facts");
        // One date can hold both a holiday and a judicial period, joined by ", ".
        QTest::newRow("New Year") << QDate(2024, 1, 1) << QStringLiteral("feriado: Ano Novo, férias judiciais");
        QTest::newRow("25 April") << QDate(2024, 4, 25) << QStringLiteral("feriado: Dia da Liberdade");
        QTest::newRow("Corpus Christi") << QDate(2024, 5, 30) << QStringLiteral("feriado: Corpo de Deus");
        QTest::newRow("summer period") << QDate(2024, 7, 16) << QStringLiteral("férias judiciais");
        QTest::newRow("ordinary day") << QDate(2024, 5, 15) << QString();
    }

    void mapTreeDayFacts()
    {
        QFETCH(QDate, date);
        QFETCH(QString, facts);
        clickTab(2);
        QTreeWidget* tree = m_main->MapPage->JvTreeView;
        // A node's row is its distance in days from 1 January; 30 May, for example, is row 150.
        const int row = int(QDate(2024, 1, 1).daysTo(date));
        QTreeWidgetItem* node = tree->topLevelItem(row);
        QCOMPARE(node->text(0), date.toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(node->toolTip(0), facts);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(tree)->child(row);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), node->text(0));
        QCOMPARE(accessible->text(QAccessible::Description), facts);
        // The judicial periods also show as an icon.
        const QImage icon = node->icon(0).pixmap(12, 12).toImage();
        // Pixel (5,5) of the icon is opaque only on judicial-period dates.
        QCOMPARE(icon.pixelColor(5, 5).alpha() > 0, facts.contains(QStringLiteral("férias judiciais")));
    }

    // The map as a screen reader meets it: a tree of dates with the names under them, opened by its action.
    void mapTreeAccessible()
    {
        addEmployee(QStringLiteral("Ana"));
        addEmployee(QStringLiteral("Bruno"));
        m_dm->FDConnection.exec(QStringLiteral("UPDATE \"2024\" SET NOME1 = 'Ana', NOME2 = 'Bruno' "
                                               "WHERE DATA = '2024-05-02'"));
        clickTab(2);
        QTreeWidget* tree = m_main->MapPage->JvTreeView;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(tree);
        QCOMPARE(accessible->role(), QAccessible::Tree);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Mapa geral de férias"));
        const QString hint = QStringLiteral("As datas a encarnado indicam que há, pelo menos, um funcionário em "
                                            "férias nesse dia. Clique no sinal > para saber quem está de férias no "
                                            "dia assinalado.");
        QCOMPARE(accessible->text(QAccessible::Description), hint);
        QCOMPARE(tree->toolTip(), hint);
        QCOMPARE(accessible->childCount(), 366);

        QAccessibleInterface* may2 = accessible->child(122);
        QCOMPARE(may2->role(), QAccessible::TreeItem);
        QCOMPARE(may2->text(QAccessible::Name), QStringLiteral("02/05/2024"));
        // Date nodes are direct children of the tree's accessible interface.
        QCOMPARE(may2->parent(), accessible); // level 1
        QCOMPARE(accessible->indexOfChild(may2), 122);
        QVERIFY(may2->state().expandable);
        QVERIFY(may2->state().collapsed);
        QVERIFY(!may2->state().expanded);
        QCOMPARE(may2->childCount(), 2);
        QAccessibleInterface* bruno = may2->child(1);
        QCOMPARE(bruno->text(QAccessible::Name), QStringLiteral("Bruno"));
        QCOMPARE(bruno->role(), QAccessible::TreeItem);
        QCOMPARE(bruno->parent(), may2); // level 2
        QCOMPARE(bruno->parent()->parent(), accessible);
        QCOMPARE(may2->indexOfChild(bruno), 1);
        QCOMPARE(bruno->childCount(), 0);
        // The names of a collapsed date are reported as invisible.
        QVERIFY(bruno->state().invisible);

        // The toggle action opens and closes the date, as its expand sign does.
        QVERIFY(may2->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        may2->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(tree->topLevelItem(122)->isExpanded());
        QVERIFY(may2->state().expanded);
        QVERIFY(!may2->state().collapsed);
        QVERIFY(!bruno->state().invisible);
        QVERIFY(!bruno->rect().isEmpty());
        // Hit-testing from the tree reaches a second-level node once it is shown.
        QCOMPARE(accessible->childAt(bruno->rect().center().x(), bruno->rect().center().y()), bruno);
        may2->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(!tree->topLevelItem(122)->isExpanded());
        QVERIFY(may2->state().collapsed);

        // A date nobody is away has nothing to open.
        QAccessibleInterface* may3 = accessible->child(123);
        // 3 May has nobody away, so it has no children and offers no toggle.
        QVERIFY(!may3->state().expandable);
        QVERIFY(!may3->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        may3->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        // Focus arrives through the event loop, hence QTRY.
        QTRY_VERIFY(tree->hasFocus());
        QCOMPARE(tree->currentItem(), tree->topLevelItem(123));
        QCOMPARE(accessible->focusChild(), may3);
        QVERIFY(may3->state().focused);
        // The keys move the focused node the same way.
        QTest::keyClick(tree, Qt::Key_Up);
        QCOMPARE(accessible->focusChild(), may2);
        QTest::keyClick(tree, Qt::Key_Right);
        QVERIFY(may2->state().expanded);
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(accessible->focusChild(), may2->child(0));
    }

    // The connecting lines are drawn in light grey.
    void mapTreeLines()
    {
        clickTab(2);
        QTreeWidget* tree = m_main->MapPage->JvTreeView;
        // Grabs the viewport so the indentation strip of the first two rows can be scanned.
        const QImage image = tree->viewport()->grab().toImage();
        const QRect first = tree->visualItemRect(tree->topLevelItem(0));
        const QRect second = tree->visualItemRect(tree->topLevelItem(1));
        int grey = 0;
        int other = 0;
        // Every pixel in the strip must be either the line colour or white; at least 8 line pixels
        // must show.
        for (int y = first.top(); y <= second.bottom(); ++y) {
            for (int x = 0; x < tree->indentation(); ++x) {
                const QColor colour = image.pixelColor(x, y);
                if (colour == TDateTreeView::LineColour) {
                    ++grey;
                } else if (colour != QColor(Qt::white)) {
                    ++other;
                }
            }
        }
        QVERIFY2(grey >= 8, qPrintable(QString::number(grey)));
        QCOMPARE(other, 0);
        QCOMPARE(TDateTreeView::LineColour, QColor(200, 200, 200));
    }

    void dateInputsRefuseTyping_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        // A digit and Backspace are refused with an information dialog. A letter gets no dialog,
        // and the date stays unchanged in every case.
        QTest::newRow("7") << int(Qt::Key_7) << QStringLiteral("7") << true;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << QString() << true;
        QTest::newRow("letter") << int(Qt::Key_A) << QStringLiteral("a") << false;
    }

    void dateInputsRefuseTyping()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(bool, refused);
        clickTab(2);
        TDateEdit* edit = m_main->MapPage->JvDateEdit2;
        edit->editor()->setFocus();
        QTest::keyClick(edit->editor(), Qt::Key(key), Qt::NoModifier);
        QCOMPARE(m_dialogs->asked.size(), refused ? 1 : 0);
        if (refused) {
            QCOMPARE(m_dialogs->asked[0].text, QStringLiteral("Por favor, use o calendário disponível."));
            QCOMPARE(m_dialogs->asked[0].icon, Dialogs::Icon::Information);
        }
        QCOMPARE(edit->date(), QDate(2024, 12, 31));
        // The calendar sets the date.
        m_dialogs->onExec = [](QDialog& dialog) {
            auto* calendar = dialog.findChild<TPlannerCalendarGroup*>();
            emit calendar->daySelect(QDate(2024, 8, 31));
        };
        edit->dropDown();
        QCOMPARE(edit->date(), QDate(2024, 8, 31));
        // dialogsRun records the name of each dialog that was run.
        QCOMPARE(m_dialogs->dialogsRun.last(), QStringLiteral("dateDialog"));
    }

    // The grid shows a record being added as its current row; leaving that row stores or drops it.
    void gridFollowsPendingRecord_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("clickedRow");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("current");
        // Leaving an untouched new record drops it. Leaving one with a typed name stores it, and
        // the click target becomes current.
        QTest::newRow("untouched, back to the row current before") << QString() << 1 << 2 << 2;
        QTest::newRow("untouched, first row") << QString() << 0 << 2 << 1;
        QTest::newRow("named, first row") << QStringLiteral("Carla") << 0 << 3 << 1;
    }

    void gridFollowsPendingRecord()
    {
        QFETCH(QString, typed);
        QFETCH(int, clickedRow);
        QFETCH(int, stored);
        QFETCH(int, current);
        addEmployee(QStringLiteral("Ana"));
        addEmployee(QStringLiteral("Bruno"));
        TDBGrid* grid = m_page->JvDBGrid;
        // After two additions, the last one, on grid row 1, is current.
        QCOMPARE(grid->currentIndex().row(), 1);
        idle();
        m_main->ActionNewFunc->trigger();
        // The pending record appears as an extra row, marked "*" in the vertical header.
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(grid->currentIndex().row(), 2);
        QVERIFY(grid->selectionModel()->isRowSelected(2, {}));
        QCOMPARE(grid->model()->headerData(2, Qt::Vertical).toString(), QStringLiteral("*"));
        QCOMPARE(grid->model()->headerData(1, Qt::Vertical).toString(), QString());
        if (!typed.isEmpty()) {
            typeInto(m_page->DBEdit1, typed);
            // The grid row shows the typed name before anything is saved.
            QCOMPARE(grid->model()->index(2, 0).data().toString(), typed); // the row follows the fields
        }
        const QModelIndex target = grid->model()->index(clickedRow, 0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(target).center());
        // Clicking another row ends the edit one way or the other.
        QVERIFY(!m_dm->tblFunc.isEditing());
        QCOMPARE(storedCount(), stored);
        QCOMPARE(grid->model()->rowCount(), stored);
        QCOMPARE(m_dm->tblFunc.recNo(), current);
        // recNo counts from 1 and grid rows from 0.
        QCOMPARE(grid->currentIndex().row(), current - 1);
        QCOMPARE(m_page->DBEdit1->text(), m_dm->tblFunc.text(QStringLiteral("NOME")));
    }

    // The titles keep the column widths and still fit them; Tab leaves the read-only grid.
    void gridTitlesAndTab()
    {
        TDBGrid* grid = m_page->JvDBGrid;
        QHeaderView* header = grid->horizontalHeader();
        // The header margin applies on both sides of the title.
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const QFontMetrics metrics(header->font());
        for (int i = 0; i < grid->model()->columnCount(); ++i) {
            const QString title = grid->model()->headerData(i, Qt::Horizontal).toString();
            QVERIFY2(metrics.horizontalAdvance(title) + margins <= grid->columnWidth(i), qPrintable(title));
            // Each title's tooltip repeats the title in full.
            QCOMPARE(grid->model()->headerData(i, Qt::Horizontal, Qt::ToolTipRole).toString(), title);
        }
        addEmployee(QStringLiteral("Ana"));
        addEmployee(QStringLiteral("Bruno"));
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        // Tab moves focus out of the grid without changing the current record, which stays record
        // 2, the last one added.
        QTest::keyClick(grid, Qt::Key_Tab);
        QVERIFY(!grid->hasFocus());
        QCOMPARE(m_dm->tblFunc.recNo(), 2);
    }

    // The selector: typed text picks an employee only when it is an entry, on Enter or when the focus leaves.
    void selector_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key"); // 0: none
        QTest::addColumn<int>("picked"); // entry index, -1 for nobody
        QTest::addColumn<int>("listed");
        QTest::addColumn<QString>("chosen");
        // Ana has two marked days and Bruno one, so listed and chosen show whose days are on
        // screen. Typed text alone picks nobody unless it retypes the current pick, and matching
        // is case-sensitive.
        QTest::newRow("non-entry") << QStringLiteral("Zeca") << 0 << -1 << 0 << QStringLiteral("0");
        QTest::newRow("non-entry, Enter")
            << QStringLiteral("Zeca") << int(Qt::Key_Return) << -1 << 0 << QStringLiteral("0");
        QTest::newRow("entry not yet taken") << QStringLiteral("Bruno") << 0 << -1 << 0 << QStringLiteral("0");
        QTest::newRow("entry, Enter") << QStringLiteral("Bruno") << int(Qt::Key_Return) << 1 << 1
                                      << QStringLiteral("1");
        QTest::newRow("entry, keypad Enter")
            << QStringLiteral("Bruno") << int(Qt::Key_Enter) << 1 << 1 << QStringLiteral("1");
        QTest::newRow("entry, focus leaves")
            << QStringLiteral("Bruno") << int(Qt::Key_Tab) << 1 << 1 << QStringLiteral("1");
        QTest::newRow("other letter case, Enter")
            << QStringLiteral("bruno") << int(Qt::Key_Return) << -1 << 0 << QStringLiteral("0");
        QTest::newRow("the picked one again, Enter")
            << QStringLiteral("Ana") << int(Qt::Key_Return) << 0 << 2 << QStringLiteral("2");
        // Typed back to the name still picked: that employee's days and counters are on screen again.
        QTest::newRow("the picked one retyped") << QStringLiteral("Ana") << 0 << 0 << 2 << QStringLiteral("2");
    }

    void selector()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(int, picked);
        QFETCH(int, listed);
        QFETCH(QString, chosen);
        addEmployee(QStringLiteral("Ana"));
        addEmployee(QStringLiteral("Bruno"));
        MarkDay(*m_dm, QStringLiteral("Ana"), QDate(2024, 7, 1));
        MarkDay(*m_dm, QStringLiteral("Ana"), QDate(2024, 7, 2));
        MarkDay(*m_dm, QStringLiteral("Bruno"), QDate(2024, 7, 3));
        TMarkingPage* page = showMarking();
        QComboBox* selector = page->cbFuncionarios;
        // Ana is picked first, so her two dates are listed before anything is typed.
        selector->setCurrentIndex(0);
        QCOMPARE(page->lbDatas->count(), 2);

        selector->setFocus();
        QTRY_VERIFY(selector->hasFocus());
        // Select-all plus Backspace empties the field before typing.
        selector->lineEdit()->selectAll();
        QTest::keyClick(selector, Qt::Key_Backspace);
        QTest::keyClicks(selector, typed);
        QCOMPARE(selector->currentText(), typed);
        if (key != 0) {
            QTest::keyClick(selector, Qt::Key(key));
        }
        if (key == Qt::Key_Tab) {
            // Focus leaves through the event loop, hence QTRY.
            QTRY_VERIFY(!selector->hasFocus());
        }
        // ChosenEntry gives the picked entry, or -1 for nobody.
        QCOMPARE(ChosenEntry(selector), picked);
        QCOMPARE(page->lbDatas->count(), listed);
        QCOMPARE(page->JvlblEscolheNum->text(), chosen);
        QCOMPARE(page->PlannerCalendarGroup->markedDays().size(), listed); // the calendar marks what is listed
        if (picked < 0) {
            // With nobody picked, the allowance and remaining counters read 0.
            QCOMPARE(page->JvlblPodeMarcarNum->text(), QStringLiteral("0"));
            QCOMPARE(page->JvlblFaltaEscolherNum->text(), QStringLiteral("0"));
        }
        // A date click marks for the picked employee only.
        page->PlannerCalendarGroupDaySelect(QDate(2024, 7, 10));
        const QString expected = picked < 0 ? QString() : selector->itemText(picked);
        // The mark lands in slot 1 or slot 2. With the other one empty, the concatenation equals
        // the picked name, or is empty when nobody is picked.
        QCOMPARE(slot(QDate(2024, 7, 10), 1) + slot(QDate(2024, 7, 10), 2), expected);
    }

    // Every value and field of the register reads as its label and value, before and after a save.
    void registerAccessible_data()
    {
        accessibleColumns();
        const QString days = QStringLiteral(" dias de férias (d)");
        // The read-only totals include their value in the name only after the save computes it.
        QTest::newRow("DBText1") << "DBText1"
                                 << "Tem direito a"
                                 << ""
                                 << "Tem direito a: 25" + days << "25";
        QTest::newRow("DBText2") << "DBText2"
                                 << "PODE MARCAR"
                                 << ""
                                 << "PODE MARCAR: 22" + days << "22";
        QTest::newRow("DBEdit1") << "DBEdit1"
                                 << "Nome:"
                                 << ""
                                 << "Nome:"
                                 << "Ana";
        QTest::newRow("DBEdit2") << "DBEdit2"
                                 << "Número Mecanográfico:"
                                 << ""
                                 << "Número Mecanográfico:"
                                 << "";
        QTest::newRow("DBEdit3") << "DBEdit3"
                                 << "Número SRH:"
                                 << ""
                                 << "Número SRH:"
                                 << "";
        QTest::newRow("DBEdit6") << "DBEdit6"
                                 << "Nome do Tribunal:"
                                 << ""
                                 << "Nome do Tribunal:"
                                 << "";
        QTest::newRow("DBEdit7") << "DBEdit7"
                                 << "Unidade orgânica:"
                                 << ""
                                 << "Unidade orgânica:"
                                 << "";
        QTest::newRow("DBEdit4") << "DBEdit4"
                                 << "Tempo de serviço (em anos) (a):"
                                 << ""
                                 << "Tempo de serviço (em anos) (a):"
                                 << "12";
        QTest::newRow("DBEdit5") << "DBEdit5"
                                 << "Do ano anterior (em dias) (d):"
                                 << ""
                                 << "Do ano anterior (em dias) (d):"
                                 << "3";
        QTest::newRow("JvDBLookupComboCat") << "JvDBLookupComboCat"
                                            << "Categoria:"
                                            << ""
                                            << "Categoria:"
                                            << "Secretário de justiça";
        QTest::newRow("JvDBLookupComboConc") << "JvDBLookupComboConc"
                                             << "Concelho/Comarca:"
                                             << ""
                                             << "Concelho/Comarca:"
                                             << "";
        QTest::newRow("JvlblNumFunc") << "JvlblNumFunc"
                                      << "Número de funcionários: 0"
                                      << ""
                                      << "Número de funcionários: 1"
                                      << "";
        QTest::newRow("gbNomes") << "gbNomes"
                                 << "Manutenção do registo de Funcionários:"
                                 << ""
                                 << "Manutenção do registo de Funcionários:"
                                 << "";
    }

    // The fake Kelvod.dll gives the same 12 and 3 → 25 and 22 entitlement as in
    // saveComputesEntitlement.
    void registerAccessible()
    {
        QFile::remove(m_folder->file(QStringLiteral("Kelvod.dll")));
        QVERIFY(QFile::copy(QStringLiteral(KELVOD_FAKE_PATH), m_folder->file(QStringLiteral("Kelvod.dll"))));
        checkAccessible(m_page);
        idle();
        m_main->ActionNewFunc->trigger();
        typeInto(m_page->DBEdit1, QStringLiteral("Ana"));
        m_page->JvDBLookupComboCat->setCurrentIndex(1);
        // activated is emitted by hand, as setCurrentIndex does not emit it; index 1 is
        // "Secretário de justiça".
        emit m_page->JvDBLookupComboCat->activated(1);
        typeInto(m_page->DBEdit4, QStringLiteral("12"));
        typeInto(m_page->DBEdit5, QStringLiteral("3"));
        idle();
        m_main->ActionSaveFunc->trigger();
        checkAccessible(m_page, true);
    }

    void markingAccessible_data()
    {
        accessibleColumns();
        // After the pick, 22 allowed minus 2 chosen leaves 20. The clicked 1 July has the only
        // employee away, so nobody is present.
        QTest::newRow("Pode marcar") << "JvlblPodeMarcarNum"
                                     << "Pode marcar: 0 dias"
                                     << "0"
                                     << "Pode marcar: 22 dias"
                                     << "22";
        QTest::newRow("Escolhidos") << "JvlblEscolheNum"
                                    << "Escolhidos: 0 dias"
                                    << "0"
                                    << "Escolhidos: 2 dias"
                                    << "2";
        QTest::newRow("Faltam escolher") << "JvlblFaltaEscolherNum"
                                         << "Faltam escolher: 0 dias"
                                         << "0"
                                         << "Faltam escolher: 20 dias"
                                         << "20";
        QTest::newRow("Estão registados") << "JvlblTotFunc"
                                          << "Estão registados: 1 funcionários"
                                          << "1"
                                          << "Estão registados: 1 funcionários"
                                          << "1";
        QTest::newRow("Em férias") << "JvlblEmFerias"
                                   << "Em férias: 0 funcionários"
                                   << "0"
                                   << "Em férias: 1 funcionários"
                                   << "1";
        QTest::newRow("Presentes") << "JvlblPresentes"
                                   << "Presentes: 0 funcionários"
                                   << "0"
                                   << "Presentes: 0 funcionários"
                                   << "0";
        QTest::newRow("cbFuncionarios") << "cbFuncionarios"
                                        << "Funcionário"
                                        << "[seleccione o nome]"
                                        << "Funcionário"
                                        << "Ana";
        QTest::newRow("gbFerFunc") << "gbFerFunc"
                                   << "Marcação de férias de um Funcionário:"
                                   << ""
                                   << "Marcação de férias de um Funcionário:"
                                   << "";
    }

    void markingAccessible()
    {
        addEmployee(QStringLiteral("Ana"));
        m_dm->tblFunc.edit();
        m_dm->tblFunc.setValue(QStringLiteral("MARCAR"), 22);
        m_dm->tblFunc.post();
        MarkDay(*m_dm, QStringLiteral("Ana"), QDate(2024, 7, 1));
        MarkDay(*m_dm, QStringLiteral("Ana"), QDate(2024, 7, 2));
        TMarkingPage* page = showMarking();
        checkAccessible(page);
        // Picking Ana fills the counters, and clicking her first date fills the day details.
        page->cbFuncionarios->setCurrentIndex(0);
        QListWidgetItem* item = page->lbDatas->item(0);
        QTest::mouseClick(page->lbDatas->viewport(), Qt::LeftButton, {}, page->lbDatas->visualItemRect(item).center());
        checkAccessible(page, true);
    }

    void mapAccessible_data()
    {
        accessibleColumns();
        QTest::newRow("gbPrtGeral") << "gbPrtGeral"
                                    << "Imprimir o mapa geral de férias:"
                                    << ""
                                    << "Imprimir o mapa geral de férias:"
                                    << "";
        QTest::newRow("gbPrtFunc") << "gbPrtFunc"
                                   << "Imprimir o mapa de férias de um Funcionário:"
                                   << ""
                                   << "Imprimir o mapa de férias de um Funcionário:"
                                   << "";
        QTest::newRow("JvDateEdit1") << "JvDateEdit1"
                                     << "De:"
                                     << "01/01/2024"
                                     << "De:"
                                     << "01/01/2024";
        // After the calendar pick, the end date reads 31/08/2024; date inputs are read through
        // their text field.
        QTest::newRow("JvDateEdit2") << "JvDateEdit2"
                                     << "Até:"
                                     << "31/12/2024"
                                     << "Até:"
                                     << "31/08/2024";
        QTest::newRow("cbFuncMapa") << "cbFuncMapa"
                                    << "Funcionário"
                                    << "[seleccione o nome]"
                                    << "Funcionário"
                                    << "Bruno";
        QTest::newRow("LMDsbPrintMap") << "LMDsbPrintMap"
                                       << "Pré-visualizar o mapa geral de férias"
                                       << ""
                                       << "Pré-visualizar o mapa geral de férias"
                                       << "";
        QTest::newRow("LMDsbPrintFunc") << "LMDsbPrintFunc"
                                        << "Pré-visualizar o mapa de férias de um Funcionário"
                                        << ""
                                        << "Pré-visualizar o mapa de férias de um Funcionário"
                                        << "";
    }

    void mapAccessible()
    {
        addEmployee(QStringLiteral("Ana"));
        addEmployee(QStringLiteral("Bruno"));
        clickTab(2);
        TMapPage* page = m_main->MapPage;
        checkAccessible(page);
        // Index 1 is Bruno, as Ana was added first.
        page->cbFuncMapa->setCurrentIndex(1);
        // The hook picks 31 August inside the date dialog that dropDown runs.
        m_dialogs->onExec
            = [](QDialog& dialog) { emit dialog.findChild<TPlannerCalendarGroup*>()->daySelect(QDate(2024, 8, 31)); };
        page->JvDateEdit2->dropDown();
        checkAccessible(page, true);
    }

    // The inputs of the map page: sizes, captions, and the calendar dropping down under its input.
    void mapInputs()
    {
        clickTab(2);
        TMapPage* page = m_main->MapPage;
        for (TDateEdit* edit : {page->JvDateEdit1, page->JvDateEdit2}) {
            QCOMPARE(edit->size(), QSize(89, 19));
            // The whole date is seen: the text fits inside the field's frame and margins.
            QLineEdit* text = edit->editor();
            // Allows 8 pixels for the frame and margins of the text field.
            QVERIFY(QFontMetrics(text->font()).horizontalAdvance(text->text()) <= text->width() - 8);
        }
        QCOMPARE(page->JvDateEdit1->pos(), QPoint(32, 25));
        QCOMPARE(page->JvDateEdit2->pos(), QPoint(184, 25));
        for (QGroupBox* group : {page->gbPrtGeral, page->gbPrtFunc}) {
            QVERIFY(group->font().italic());
            QVERIFY(!group->font().bold());
            QCOMPARE(group->font().pixelSize(), 12);
            // Group captions are italic, not bold, 12 px, in dark red.
            QCOMPARE(group->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));
        }
        for (const char* name : {"LMDsbPrintMap", "LMDsbPrintFunc"}) {
            auto* button = page->findChild<QToolButton*>(QLatin1String(name));
            QCOMPARE(button->text(), QStringLiteral("Pré-visualizar ..."));
            QCOMPARE(button->size(), QSize(128, 25));
        }
        QPoint opened;
        QPoint under;
        // Records where the dialog opened and the bottom-left corner of the date input in global
        // coordinates; the two must match.
        m_dialogs->onExec = [&](QDialog& dialog) {
            opened = dialog.pos();
            under = page->JvDateEdit1->mapToGlobal(QPoint(0, page->JvDateEdit1->height()));
        };
        page->JvDateEdit1->dropDown();
        // A null point would mean the hook never ran.
        QVERIFY(!under.isNull());
        QCOMPARE(opened, under);
    }

    // Text set through the accessibility interface, as dictation and on-screen keyboards do, is stored as typed.
    void editableTextReachesRecord_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::newRow("name") << "DBEdit1"
                              << "Ana Maria"
                              << "NOME"
                              << "Ana Maria";
        QTest::newRow("years of service") << "DBEdit4"
                                          << "12"
                                          << "SERVICO"
                                          << "12";
        // Letters in a number field leave it empty, and text over the length is cut to what fits.
        QTest::newRow("letters in a number") << "DBEdit4"
                                             << "1x"
                                             << "SERVICO"
                                             << "";
        QTest::newRow("over the length") << "DBEdit5"
                                         << "123"
                                         << "ANO_ANTERIOR"
                                         << "12";
    }

    void editableTextReachesRecord()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        idle();
        m_main->ActionNewFunc->trigger();
        auto setText = [](QLineEdit* edit, const QString& value) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(edit);
            QVERIFY(accessible && accessible->editableTextInterface());
            // Replaces the whole current text at once, as dictation does, without key events.
            accessible->editableTextInterface()->replaceText(0, int(edit->text().size()), value);
        };
        if (field != QLatin1String("DBEdit1")) {
            // The name is filled in first whenever another field is under test, so every saved
            // record has one.
            setText(m_page->DBEdit1, QStringLiteral("Ana"));
        }
        setText(m_page->findChild<QLineEdit*>(field), text);
        idle();
        QVERIFY(m_main->ActionSaveFunc->isEnabled());
        m_main->ActionSaveFunc->trigger();
        QVERIFY(!m_dm->tblFunc.isEditing());
        QSqlQuery query = m_dm->FDConnection.exec(QStringLiteral("SELECT %1 FROM OFICIAIS_2024").arg(column));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), stored);
        // Exactly one row is stored.
        QVERIFY(!query.next());
    }

private:
    // Called before reading an action's enabled state.
    static void idle() { MainWindowFixture::idle(); }

    // The five columns shared by the three accessibility _data functions: the widget's object
    // name, then name and value before and after the change.
    static void accessibleColumns()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("nameAfter");
        QTest::addColumn<QString>("valueAfter");
    }

    // Reads the row's widget as a screen reader does. A date input is read through its text.
    void checkAccessible(QWidget* page, bool after = false)
    {
        QFETCH(QString, widget);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, nameAfter);
        QFETCH(QString, valueAfter);
        QWidget* target = page->findChild<QWidget*>(widget);
        QVERIFY2(target, qPrintable(widget));
        // A date input's own accessible name is checked, then its inner text field is read like
        // any other widget.
        if (auto* date = qobject_cast<TDateEdit*>(target)) {
            QCOMPARE(date->accessibleName(), after ? nameAfter : name);
            target = date->editor();
        }
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(target);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), after ? nameAfter : name);
        QCOMPARE(accessible->text(QAccessible::Value), after ? valueAfter : value);
        if (qobject_cast<QLabel*>(target)) {
            // A value is read, not visited.
            QCOMPARE(target->focusPolicy(), Qt::NoFocus);
            QVERIFY(!accessible->state().focusable);
        }
        if (auto* combo = qobject_cast<QComboBox*>(target)) {
            QCOMPARE(accessible->role(), QAccessible::ComboBox);
            // The visible text of a combo must equal the value read out.
            QCOMPARE(combo->currentText(), after ? valueAfter : value);
            // The text part of an editable one, where the caret is, carries the label too.
            if (combo->isEditable()) {
                QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(combo->lineEdit());
                QCOMPARE(edit->text(QAccessible::Name), after ? nameAfter : name);
                QCOMPARE(edit->text(QAccessible::Value), after ? valueAfter : value);
            }
        }
    }

    static void typeInto(QLineEdit* edit, const QString& text)
    {
        // Selecting all and pressing Delete clears the field. The text is then typed key by key,
        // so validators and length limits apply as they would for a user.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // Adds a record through the New and Save actions. It fails if Save is disabled or if the
    // record is still being edited afterwards.
    void addEmployee(const QString& name, const QString& years = QString(), const QString& previous = QString())
    {
        idle();
        m_main->ActionNewFunc->trigger();
        typeInto(m_page->DBEdit1, name);
        if (!years.isEmpty()) {
            typeInto(m_page->DBEdit4, years);
        }
        if (!previous.isEmpty()) {
            typeInto(m_page->DBEdit5, previous);
        }
        idle();
        QVERIFY(m_main->ActionSaveFunc->isEnabled());
        m_main->ActionSaveFunc->trigger();
        QVERIFY(!m_dm->tblFunc.isEditing());
    }

    TMarkingPage* showMarking()
    {
        clickTab(1);
        return m_main->MarkingPage;
    }

    void clickTab(int index)
    {
        QTabBar* bar = m_main->PageControl->tabBar();
        // Clicks the tab's centre, so page-change handlers run as they would for a user.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }

    int storedCount() const
    {
        QSqlQuery query = m_dm->FDConnection.exec(QStringLiteral("SELECT count(*) FROM OFICIAIS_2024"));
        // -1 when the count query returns no row.
        return query.next() ? query.value(0).toInt() : -1;
    }

    // Reads a numbered name slot of one day's row through daySlot.
    QString slot(const QDate& day, int slot) const { return f.daySlot(day, slot); }

    MainWindowFixture f;
    // Pointers borrowed in init, valid only between init and cleanup.
    ScriptedDialogs* m_dialogs = nullptr;
    TestFolder* m_folder = nullptr;
    TdlgDM1* m_dm = nullptr;
    TdlgMain* m_main = nullptr;
    TRegisterPage* m_page = nullptr;
};

// Generates main() with a QApplication and runs the slots, each between init and cleanup.
QTEST_MAIN(TestPages)
#include "tst_pages.moc"
