/*
 * Drives the main window as a user would, by clicking explorer bar items, tabs and buttons, and by
 * picking years on the presentation page, then checks titles, visible pages, enabled commands,
 * stored records, settings and the questions asked. A fixture prepares the data module, a test
 * folder and ScriptedDialogs before each test, and openWindow builds and shows a window for it.
 * Answers are queued in ScriptedDialogs::answers before the action that asks, and every question
 * shown is recorded in asked for later checks. Records are set up either through the window's own
 * datasets or, before the window exists, straight on the database connection. Destroying the
 * window through m_main is what makes it write its settings file.
 */
#include "DataControls.h"
#include "Dialogs.h"
#include "ExplorerBar.h"
#include "MainWindowFixture.h"
#include "RegisterPage.h"
#include "TestFolder.h"
#include "TipOfDay.h"
#include "udlgAbout.h"
#include "udlgApresenta.h"
#include "udlgDM1.h"
#include "udlgMain.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QLayout>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <deque>

namespace {

// Indexes NavItems, so the two lists must stay in the same order.
enum Nav {
    Home,
    Register,
    Marking,
    Map,
    About,
    Update,
    Quit,
};

// Each pair is a section and an item of the explorer bar, turned into the button name
// "item_section_item" by click(); for example Update is section 4, item 1, giving "item_4_1".
const QList<QPair<int, int>> NavItems{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {5, 0}};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        f.setUp(QStringLiteral(KELVOD_PATH));
        // Raw pointers into objects the fixture owns, valid only until tearDown.
        m_dm = f.dm.get();
        m_dialogs = f.dialogs.get();
        m_folder = f.folder.get();
    }

    void cleanup() { f.tearDown(); }

    void navigation()
    {
        openWindow();
        QCOMPARE(m_main->windowTitle(), QStringLiteral("Quorvane - Apresentação"));
        QVERIFY(m_main->PageControl->isHidden());
        QPointer<QWidget> first = m_main->currentPage();
        auto* presentation = qobject_cast<TdlgApresenta*>(first);
        QVERIFY(presentation);
        QVERIFY(presentation->RichEdit->toPlainText().startsWith(
            QStringLiteral("Com este programa pode fazer a gestão das férias judiciais")));
        QCOMPARE(presentation->RichEdit->toPlainText().count(QLatin1Char('\n')), 3); // four paragraphs
        QVERIFY(presentation->RichEdit->isReadOnly());
        QCOMPARE(presentation->RichEdit->cursorWidth(), 0); // no caret in the read-only text

        // Choosing the page already shown keeps the same widget rather than rebuilding it.
        click(Home); // the page already shown: nothing happens
        QCOMPARE(m_main->currentPage(), first.data());

        click(Map);
        QVERIFY(m_main->PageControl->isVisible());
        QCOMPARE(m_main->PageControl->currentWidget(), m_main->LMDTabSheet3);
        QCOMPARE(m_main->windowTitle(), QStringLiteral("Quorvane - Ano de 2024"));
        // The presentation page is deleted later rather than at once, hence the retrying check.
        QTRY_VERIFY(!first);

        // Register and Map are both tabs of PageControl, so while it is visible the explorer item
        // does not switch tabs; only the tab bar does.
        click(Register); // the tabbed area is shown: the active page stays
        QCOMPARE(m_main->PageControl->currentWidget(), m_main->LMDTabSheet3);
        clickTab(0);
        QCOMPARE(m_main->PageControl->currentWidget(), m_main->LMDTabSheet1);

        click(About);
        QVERIFY(qobject_cast<TdlgAbout*>(m_main->currentPage()));
        QVERIFY(m_main->PageControl->isHidden());
        QCOMPARE(m_main->windowTitle(), QStringLiteral("Quorvane - Acerca do programa"));
        QPointer<QWidget> about = m_main->currentPage();
        click(About);
        QCOMPARE(m_main->currentPage(), about.data());

        click(Home);
        QVERIFY(qobject_cast<TdlgApresenta*>(m_main->currentPage()));
        QCOMPARE(m_main->windowTitle(), QStringLiteral("Quorvane - Apresentação"));

        QSignalSpy update(m_main.get(), &TdlgMain::updateWizardRequested);
        click(Update);
        // Update only asks for the wizard through a signal and leaves the current page in place.
        QCOMPARE(update.count(), 1);
        QVERIFY(qobject_cast<TdlgApresenta*>(m_main->currentPage()));

        QCOMPARE(m_main->size(), QSize(856, 683));
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(m_main->minimumSize(), m_main->maximumSize());
        QCOMPARE(m_main->LMDExplorerBar1->minimumWidth(), 158);
        QVERIFY(m_dialogs->asked.isEmpty());
        QVERIFY(m_errors.isEmpty());
    }

    void pendingEditQuestions_data()
    {
        QTest::addColumn<bool>("service");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("stored");
        QTest::newRow("employee, Sim") << false << int(Dialogs::Button::Sim) << true;
        QTest::newRow("employee, Não") << false << int(Dialogs::Button::Nao) << false;
        QTest::newRow("service, Sim") << true << int(Dialogs::Button::Sim) << true;
        QTest::newRow("service, Não") << true << int(Dialogs::Button::Nao) << false;
    }

    // Showing the marking page with an edit under way asks whether to save it; the page opens either way.
    void pendingEditQuestions()
    {
        QFETCH(bool, service);
        QFETCH(int, answer);
        QFETCH(bool, stored);
        openWindow();
        click(Register);
        Dataset& dataset = service ? m_dm->tblServico : m_dm->tblFunc;
        dataset.open();
        dataset.append();
        dataset.setValue(service ? QStringLiteral("TRIBUNAL") : QStringLiteral("NOME"), QStringLiteral("Ana"));
        // Queued before the tab change, since leaving the register page is what asks the question.
        m_dialogs->answers.push_back(Dialogs::Button(answer));
        clickTab(1);
        QCOMPARE(m_main->PageControl->currentWidget(), m_main->LMDTabSheet2);
        QCOMPARE(m_dialogs->asked.size(), 1);
        const Asked& asked = m_dialogs->asked.first();
        QCOMPARE(asked.caption, QStringLiteral("Atenção"));
        QCOMPARE(asked.text,
                 service ? QStringLiteral("As informações sobre o Tribunal foram alteradas.\r\rGuardar as alterações?")
                         : QStringLiteral("O registo dos Oficiais de Justiça foi alterado.\r\rGuardar as alterações?"));
        QCOMPARE(asked.buttons, (QList<Dialogs::Button>{Dialogs::Button::Sim, Dialogs::Button::Nao}));
        QCOMPARE(asked.defaultIndex, 0);
        // Both answers end the edit: "Sim" posts the record and "Não" discards it.
        QVERIFY(!dataset.isEditing());
        QCOMPARE(dataset.recordCount(), stored ? 1 : 0);
        if (stored && !service) {
            // The value is filled in by the save path itself; the test never sets it.
            QCOMPARE(dataset.intValue(QStringLiteral("DIREITO")), 22); // saved through "Guardar"
        }
    }

    // A record whose name is still empty raises no question, on changing tabs or on closing.
    void emptyNameAsksNothing()
    {
        openWindow();
        click(Register);
        // The appended record stays nameless, which counts as no change worth asking about.
        m_dm->tblFunc.append();
        clickTab(2);
        QVERIFY(m_main->close());
        QVERIFY(m_dialogs->asked.isEmpty());
    }

    void closeQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::newRow("Sim") << int(Dialogs::Button::Sim) << true;
        QTest::newRow("Não") << int(Dialogs::Button::Nao) << false;
        // A dismissed question (None) closes like "Sim"; only "Não" keeps the window and its edit.
        QTest::newRow("dismissed") << int(Dialogs::Button::None) << true;
    }

    void closeQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        openWindow();
        m_dm->tblFunc.append();
        m_dm->tblFunc.setValue(QStringLiteral("NOME"), QStringLiteral("Ana"));
        m_dialogs->answers.push_back(Dialogs::Button(answer));
        click(Quit);
        QCOMPARE(m_dialogs->asked.size(), 1);
        QCOMPARE(m_dialogs->asked[0].text,
                 QStringLiteral("Há alterações que não foram guardadas.\r\rQuer mesmo fechar o programa?"));
        QCOMPARE(m_dialogs->asked[0].defaultIndex, 1); // "Não"
        QCOMPARE(m_main->isVisible(), !closed);
        QCOMPARE(m_dm->tblFunc.isEditing(), !closed); // closing abandons the edit
        // No answer saves the record: "Sim" here means close, and the edit is abandoned.
        QCOMPARE(m_dm->tblFunc.recordCount(), 0);
    }

    // "Fechar" on the presentation page ends the program at once, without the question.
    void closeButtonEndsDirectly()
    {
        openWindow();
        m_dm->tblFunc.append();
        m_dm->tblFunc.setValue(QStringLiteral("NOME"), QStringLiteral("Ana"));
        QSignalSpy terminate(m_main.get(), &TdlgMain::terminateRequested);
        // A pending edit is present, yet no question is recorded and the termination request goes
        // out directly.
        QTest::mouseClick(m_main->findChild<QAbstractButton*>(QStringLiteral("LMDsbClose")), Qt::LeftButton);
        QCOMPARE(terminate.count(), 1);
        QVERIFY(m_dialogs->asked.isEmpty());
    }

    void enterKeyAndFocusColours()
    {
        openWindow();
        click(Register);
        QLineEdit* name = m_main->RegisterPage->DBEdit1;
        QLineEdit* number = m_main->RegisterPage->DBEdit2;
        // Focus arrives only in an active window and through the event loop, hence activateWindow
        // and the retrying checks.
        m_main->activateWindow();
        name->setFocus();
        QTRY_VERIFY(name->hasFocus());
        QCOMPARE(name->palette().color(QPalette::Base), QColor(255, 254, 236));
        QTest::keyClicks(name, QStringLiteral("Ana"));
        // Return moves focus to the next field instead of confirming, and the focus tint follows
        // it.
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_VERIFY(number->hasFocus());
        QCOMPARE(name->text(), QStringLiteral("Ana"));
        QCOMPARE(name->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(number->palette().color(QPalette::Base), QColor(255, 254, 236));
    }

    // Buttons bound to a command follow its enabled rule whenever the program is idle.
    void commandsFollowTheirRules()
    {
        openWindow();
        // A button bound to the action takes its enabled state from the action, so it shows that
        // the rule reaches bound controls.
        auto* save = new QToolButton(m_main->LMDTabSheet1);
        save->setDefaultAction(m_main->ActionSaveFunc);
        // Enabled states are recomputed only when the program is idle, so each check follows an
        // idle() call.
        idle();
        QVERIFY(!m_main->ActionSaveFunc->isEnabled());
        QVERIFY(m_main->ActionNewFunc->isEnabled());
        QVERIFY(!m_main->ActionDeleteFunc->isEnabled());
        m_dm->tblFunc.append();
        idle();
        QVERIFY(m_main->ActionCancelFunc->isEnabled());
        // Cancel is already allowed, but saving waits for a name.
        QVERIFY(!save->isEnabled()); // no name yet
        m_dm->tblFunc.setValue(QStringLiteral("NOME"), QStringLiteral("Ana"));
        idle();
        QVERIFY(save->isEnabled());
        // While a record is being edited a new one cannot be started.
        QVERIFY(!m_main->ActionNewFunc->isEnabled());
        m_main->ActionSaveFunc->trigger();
        idle();
        QVERIFY(!save->isEnabled());
        QVERIFY(m_main->ActionDeleteFunc->isEnabled());
        QVERIFY(m_main->ActionTipOfDay->isEnabled());
        QVERIFY(m_main->ActionPrintMapa->isEnabled());
        QVERIFY(!m_main->ActionPrintFunc->isEnabled());
        QVERIFY(!m_main->ActionDeleteDay->isEnabled());
        const QStringList captions{m_main->ActionSaveServico->text(), m_main->ActionCancelServico->text(),
                                   m_main->ActionSaveFunc->text(),    m_main->ActionCancelFunc->text(),
                                   m_main->ActionNewFunc->text(),     m_main->ActionDeleteFunc->text(),
                                   m_main->ActionTipOfDay->text(),    m_main->ActionDeleteDay->text(),
                                   m_main->ActionPrintFunc->text(),   m_main->ActionPrintMapa->text()};
        QCOMPARE(captions,
                 (QStringList{"Guardar", "Cancelar", "Guardar", "Cancelar", "Novo", "Eliminar", "Dica do dia",
                              "Eliminar data", "Pré-visualizar ...", "Pré-visualizar ..."}));
    }

    // No settings file: the blue theme and the tips at start; the file is written when the window goes.
    void settingsRoundTrip()
    {
        openWindow();
        QCOMPARE(m_main->LMDExplorerBar1->themeController(), QStringLiteral("LMDEBCBlue"));
        // With no settings file the tips dialog runs once by itself at the first show.
        QTRY_COMPARE(m_dialogs->dialogsRun, QStringList{"JvTipOfDayDialog"});
        auto* presentation = qobject_cast<TdlgApresenta*>(m_main->currentPage());
        // The fourth colour option switches the explorer bar to the black theme at once.
        QTest::mouseClick(presentation->colourOptions->button(3), Qt::LeftButton); // "Preto"
        QCOMPARE(m_main->LMDExplorerBar1->themeController(), QStringLiteral("LMDEBCBlack"));
        m_main->JvTipOfDay->setOptions(TJvTipOfDay::ShowWhenFormShown);
        m_main->move(40, 50);
        // Destroying the window writes the settings file into the test folder.
        m_main.reset();
        const QString ini = m_folder->file(QStringLiteral("Quorvane.ini"));
        QVERIFY(QFile::exists(ini));

        m_dialogs->dialogsRun.clear();
        openWindow();
        QCOMPARE(m_main->LMDExplorerBar1->themeController(), QStringLiteral("LMDEBCBlack"));
        presentation = qobject_cast<TdlgApresenta*>(m_main->currentPage());
        QVERIFY(presentation->colourOptions->button(3)->isChecked());
        QCOMPARE(m_main->JvTipOfDay->options(), TJvTipOfDay::TipOptions(TJvTipOfDay::ShowWhenFormShown));
        // Lets any deferred start-up work run, so a tips dialog due at this show would already be
        // recorded.
        QTest::qWait(0);
        QVERIFY(m_dialogs->dialogsRun.isEmpty()); // no tips on their own
        m_main->ActionTipOfDay->trigger();
        // The command opens the tips regardless of the stored options.
        QCOMPARE(m_dialogs->dialogsRun, QStringList{"JvTipOfDayDialog"}); // "Dica do dia" always
    }

    void damagedSettings_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("binary") << QByteArray("\x00\x01\xff[\x02=\n\x7f\x80", 10);
        QTest::newRow("unknown values") << QByteArray(
            "[dlgMain]\nLeft=abc\nTop=\n[JvTipOfDay]\nOptions=999\n[LMDExplorerBar1]\nThemeController=Rosa\n");
    }

    void damagedSettings()
    {
        QFETCH(QByteArray, content);
        QFile ini(m_folder->file(QStringLiteral("Quorvane.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(content);
        ini.close();
        // Every damaged content must leave the defaults: blue theme and tips at start-up and at
        // show.
        openWindow();
        QCOMPARE(m_main->LMDExplorerBar1->themeController(), QStringLiteral("LMDEBCBlue"));
        QCOMPARE(m_main->JvTipOfDay->options(),
                 TJvTipOfDay::TipOptions(TJvTipOfDay::ShowAtStartUp | TJvTipOfDay::ShowWhenFormShown));
        // On destruction the window rewrites the file; QSettings must then read it without error
        // and find the default theme.
        m_main.reset();
        QSettings written(ini.fileName(), QSettings::IniFormat);
        QCOMPARE(written.status(), QSettings::NoError);
        QCOMPARE(written.value(QStringLiteral("LMDExplorerBar1/ThemeController")).toString(),
                 QStringLiteral("LMDEBCBlue"));
        QVERIFY(m_errors.isEmpty());
    }

    void yearSwitch_data()
    {
        QTest::addColumn<QStringList>("names2025"); // employees already in 2025
        QTest::addColumn<QStringList>("choices"); // years picked in a row on the page
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        // Only the first two rows expect the import question; the others switch years silently.
        QTest::addColumn<QStringList>("expected"); // the register of the last chosen year
        QTest::newRow("import") << QStringList() << QStringList{"2025"} << int(Dialogs::Button::Sim) << true
                                << QStringList{"Ana", "D'Almeida"};
        QTest::newRow("declined") << QStringList() << QStringList{"2025"} << int(Dialogs::Button::Nao) << true
                                  << QStringList();
        QTest::newRow("2025 has names") << QStringList{"Rui"} << QStringList{"2025"} << 0 << false
                                        << QStringList{"Rui"};
        QTest::newRow("not the next year") << QStringList() << QStringList{"2026"} << 0 << false << QStringList();
        QTest::newRow("2025 then 2026") << QStringList{"Rui"} << QStringList{"2025", "2026"} << 0 << false
                                        << QStringList();
        QTest::newRow("same year") << QStringList() << QStringList{"2024"} << 0 << false
                                   << QStringList{"Ana", "D'Almeida"};
        QTest::newRow("2030") << QStringList() << QStringList{"2030"} << 0 << false << QStringList();
    }

    void yearSwitch()
    {
        QFETCH(QStringList, names2025);
        QFETCH(QStringList, choices);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(QStringList, expected);
        // The int of each pair is stored as SERVICO; an import shows it raised by one, 4 becoming
        // 5 and 19 becoming 20.
        addEmployees(QStringLiteral("2024"), {{"Ana", 4}, {"D'Almeida", 19}});
        addEmployees(QStringLiteral("2025"),
                     names2025.isEmpty() ? QList<QPair<QString, int>>()
                                         : QList<QPair<QString, int>>{{names2025[0], 1}});
        openWindow();
        // Queued even when no question comes; rows without one pass 0.
        m_dialogs->answers.push_back(Dialogs::Button(answer));
        auto* presentation = qobject_cast<TdlgApresenta*>(m_main->currentPage());
        QCOMPARE(presentation->ii, 3);
        for (const QString& year : choices) {
            chooseYear(presentation, year);
            QCOMPARE(m_main->planningYear(), year);
        }
        // Changing the year leaves the presentation page and its title in place.
        QCOMPARE(m_main->windowTitle(), QStringLiteral("Quorvane - Apresentação"));
        // Each year has its own table, OFICIAIS_ followed by the year, and the window reopens
        // tblFunc on it.
        QCOMPARE(m_dm->tblFunc.tableName(), QStringLiteral("OFICIAIS_") + choices.last());
        QStringList names;
        for (m_dm->tblFunc.first(); !m_dm->tblFunc.eof(); m_dm->tblFunc.next()) {
            names << m_dm->tblFunc.text(QStringLiteral("NOME"));
        }
        QCOMPARE(names, expected);
        QCOMPARE(!m_dialogs->asked.isEmpty(), asked);
        if (!asked) {
            return;
        }
        QCOMPARE(
            m_dialogs->asked[0].text,
            QStringLiteral("Para o ano 2025 ainda não tem\ros nomes dos Oficiais de Justiça.\rDeseja importar do ano "
                           "anterior?"));
        QCOMPARE(m_dialogs->asked[0].defaultIndex, 0);
        QCOMPARE(m_dialogs->asked[0].icon, Dialogs::Icon::Question);
        if (answer != int(Dialogs::Button::Sim)) {
            QCOMPARE(m_dialogs->asked.size(), 1);
            return;
        }
        // After "Sim" a second, information message confirms the import.
        QCOMPARE(m_dialogs->asked.size(), 2);
        QCOMPARE(m_dialogs->asked[1].caption, QStringLiteral("Informação"));
        QCOMPARE(m_dialogs->asked[1].buttons, QList<Dialogs::Button>{Dialogs::Button::Entendido});
        QCOMPARE(
            m_dialogs->asked[1].text,
            QStringLiteral("Os nomes foram importados com sucesso.\rAgora, altere os dados registados para o ano de "
                           "2025:\rem 'Registo de funcionários', pode alterar os dados\rdos funcionários, eliminar um "
                           "nome ou inserir um novo.\r(Nota: o número MÁXIMO é de 9 registos.)"));
        m_dm->tblFunc.first();
        QCOMPARE(m_dm->tblFunc.intValue(QStringLiteral("SERVICO")), 5);
        QCOMPARE(m_dm->tblFunc.intValue(QStringLiteral("CATEGORIA")), 2);
        // The import keeps name, category and the raised SERVICO but sets DIREITO and MARCAR to 0,
        // not the 23 and 20 stored for 2024.
        QCOMPARE(m_dm->tblFunc.value(QStringLiteral("DIREITO")), QVariant(0));
        QCOMPARE(m_dm->tblFunc.value(QStringLiteral("MARCAR")), QVariant(0));
        m_dm->tblFunc.next();
        QCOMPARE(m_dm->tblFunc.intValue(QStringLiteral("SERVICO")), 20);
    }

    void yearWithoutTables()
    {
        // Removes one year's table so that choosing that year fails to open it.
        m_dm->FDConnection.exec(QStringLiteral("DROP TABLE OFICIAIS_2027"));
        openWindow();
        auto* presentation = qobject_cast<TdlgApresenta*>(m_main->currentPage());
        chooseYear(presentation, QStringLiteral("2027"));
        // The year changes even though its table is missing; the failure shows as an error message
        // and a closed tblFunc.
        QCOMPARE(m_main->planningYear(), QStringLiteral("2027"));
        QCOMPARE(m_dialogs->asked.size(), 1);
        QCOMPARE(m_dialogs->asked[0].icon, Dialogs::Icon::Error);
        QVERIFY(m_dialogs->asked[0].text.contains(QStringLiteral("OFICIAIS_2027")));
        QVERIFY(!m_dm->tblFunc.isOpen());
        chooseYear(presentation, QStringLiteral("2028"));
        // A later valid year opens its table again, so the failure leaves nothing stuck.
        QVERIFY(m_dm->tblFunc.isOpen());
    }

    void yearPromptDoesNotChangeYear()
    {
        openWindow();
        auto* presentation = qobject_cast<TdlgApresenta*>(m_main->currentPage());
        // Index 0 is the prompt entry, and picking it keeps the current year.
        presentation->LMDComboBoxChange(0);
        QCOMPARE(m_main->planningYear(), QStringLiteral("2024"));
        QCOMPARE(presentation->LMDComboBox->currentIndex(), 0);
        // Each visit starts with the prompt again.
        chooseYear(presentation, QStringLiteral("2027"));
        click(Register);
        click(Home);
        // Coming back to Home builds a new presentation page, so the pointer has to be fetched
        // again.
        presentation = qobject_cast<TdlgApresenta*>(m_main->currentPage());
        QCOMPARE(presentation->LMDComboBox->currentText(), QStringLiteral("[seleccione o ano]"));
        QCOMPARE(presentation->ii, 6);
    }

private:
    // The tips open at the first show, as in the program.
    void openWindow()
    {
        f.createWindow(true);
        f.showWindow();
    }

    // Lets the event loop wait once, as it does when the program is idle.
    static void idle() { MainWindowFixture::idle(); }

    void click(Nav nav)
    {
        // Fails to compile-time index nothing; an out-of-range Nav would read past NavItems, so
        // new entries need a pair each.
        const auto [section, item] = NavItems[nav];
        auto* button
            = m_main->LMDExplorerBar1->findChild<QAbstractButton*>(QStringLiteral("item_%1_%2").arg(section).arg(item));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Clicks the middle of the tab and then checks the index, so a refused or ignored switch fails
    // here.
    void clickTab(int index)
    {
        QTabBar* bar = m_main->PageControl->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        QCOMPARE(m_main->PageControl->currentIndex(), index);
    }

    void chooseYear(TdlgApresenta* page, const QString& year)
    {
        const int index = page->LMDComboBox->findText(year);
        // setCurrentIndex does not emit activated, which is meant for user choices, so it is
        // emitted by hand to run the page's year handling.
        page->LMDComboBox->setCurrentIndex(index);
        emit page->LMDComboBox->activated(index);
    }

    void addEmployees(const QString& year, const QList<QPair<QString, int>>& employees)
    {
        // A separate dataset on the same connection writes the rows before any window exists.
        Dataset table(m_dm->FDConnection, QStringLiteral("table"));
        table.setTableName(QStringLiteral("OFICIAIS_") + year);
        table.open();
        for (const auto& [name, years] : employees) {
            table.append();
            table.setValue(QStringLiteral("NOME"), name);
            table.setValue(QStringLiteral("SERVICO"), years);
            table.setValue(QStringLiteral("CATEGORIA"), 2);
            table.setValue(QStringLiteral("DIREITO"), 23);
            table.setValue(QStringLiteral("MARCAR"), 20);
            // Each row is posted on its own, so every employee is stored before the next append.
            table.post();
        }
    }

    MainWindowFixture f;
    ScriptedDialogs* m_dialogs = nullptr;
    TestFolder* m_folder = nullptr;
    TdlgDM1* m_dm = nullptr;
    // A reference, not a copy: resetting it in a test destroys the window itself, which is how the
    // settings tests get the file written.
    std::unique_ptr<TdlgMain>& m_main = f.main;
    QStringList& m_errors = f.errors;
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
