#include "DataControls.h"
#include "DayTable.h"
#include "MainWindowFixture.h"
#include "MarkingPage.h"
#include "RegisterPage.h"
#include "udlgApresenta.h"
#include "udlgDM1.h"
#include "udlgMain.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Every path by which an edit of the register reaches the database.
enum class Path {
    Guardar,
    Novo,
    GridMove,
    NavigatorMove,
    TabChangeSim,
    CloseSim,
    YearSwitch,
};

enum class Name {
    Duplicate, // another employee's name
    Empty,
    Blanks,
    Valid, // a new name nobody has: the path goes ahead
};

const QDate AnaDay(2024, 3, 4);
const QDate DuarteDay(2024, 3, 5);
const QDate HelenaDay(2024, 3, 6);

} // namespace

Q_DECLARE_METATYPE(Path)
Q_DECLARE_METATYPE(Name)

// The register's rules hold on every path that stores a record, and "Eliminar" deletes only what it should.
class TestRegister : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal)); }

    void init()
    {
        f.setUp(QStringLiteral(KELVOD_PATH));
        m_dm = f.dm.get();
        m_dialogs = f.dialogs.get();
        for (const QString& name : {QStringLiteral("Ana"), QStringLiteral("Duarte"), QStringLiteral("Helena")}) {
            m_dm->FDConnection.exec(
                QStringLiteral("INSERT INTO OFICIAIS_2024 (NOME, CATEGORIA, SERVICO) VALUES (?, 2, 10)"), {name});
        }
        f.createWindow();
        f.showWindow();
        m_main = f.main.get();
        m_page = m_main->RegisterPage;
        MarkDay(*m_dm, QStringLiteral("Ana"), AnaDay);
        MarkDay(*m_dm, QStringLiteral("Duarte"), DuarteDay);
        MarkDay(*m_dm, QStringLiteral("Helena"), HelenaDay);
        clickNav(1, 0); // "Registo"
        clickGridRow(1); // Duarte
        QCOMPARE(m_page->DBEdit1->text(), QStringLiteral("Duarte"));
        m_dialogs->asked.clear();
    }

    void cleanup() { f.tearDown(); }

    void rulesOnEveryPath_data()
    {
        QTest::addColumn<Path>("path");
        QTest::addColumn<bool>("adding"); // a new record instead of Duarte's
        QTest::addColumn<Name>("name");
        const QList<QPair<const char*, Path>> paths{{"Guardar", Path::Guardar},
                                                    {"Novo", Path::Novo},
                                                    {"grid move", Path::GridMove},
                                                    {"navigator move", Path::NavigatorMove},
                                                    {"tab change, Sim", Path::TabChangeSim},
                                                    {"close, Sim", Path::CloseSim},
                                                    {"year switch", Path::YearSwitch}};
        const QList<QPair<const char*, Name>> names{{"duplicate", Name::Duplicate},
                                                    {"empty", Name::Empty},
                                                    {"blanks only", Name::Blanks},
                                                    {"valid", Name::Valid}};
        for (const auto& [pathName, path] : paths) {
            for (const bool adding : {false, true}) {
                for (const auto& [nameName, name] : names) {
                    QTest::addRow("%s, %s, %s", pathName, adding ? "new record" : "Duarte", nameName)
                        << path << adding << name;
                }
            }
        }
    }

    // Nothing is stored, the other employees' days stay theirs and the record stays open with what was typed;
    // the move, page change or year switch that asked for the store does not happen.
    void rulesOnEveryPath()
    {
        QFETCH(Path, path);
        QFETCH(bool, adding);
        QFETCH(Name, name);
        const QString typed = name == Name::Duplicate ? QStringLiteral("Ana")
            : name == Name::Empty                     ? QString()
            : name == Name::Blanks                    ? QStringLiteral("   ")
                                                      : QStringLiteral("Zé");
        if (adding) {
            idle();
            QTest::mouseClick(button("LMDsbNewFunc"), Qt::LeftButton);
            QCOMPARE(m_dm->tblFunc.state(), Dataset::State::Insert);
            typeInto(m_page->DBEdit4, QStringLiteral("7")); // an empty name still leaves a changed record
        }
        typeInto(m_page->DBEdit1, typed);
        const bool refused = name != Name::Valid;

        bool pathTaken = true; // false when the path cannot be taken at all
        switch (path) {
        case Path::Guardar:
            idle();
            pathTaken = button("LMDsbSaveFunc")->isEnabled();
            // "Guardar" cannot be pressed while the name field is empty.
            QCOMPARE(pathTaken, name != Name::Empty);
            QTest::mouseClick(button("LMDsbSaveFunc"), Qt::LeftButton);
            break;
        case Path::Novo:
            idle();
            // "Novo" is there only while "Guardar" is not: with an empty name.
            pathTaken = button("LMDsbNewFunc")->isEnabled();
            QCOMPARE(pathTaken, name == Name::Empty);
            QTest::mouseClick(button("LMDsbNewFunc"), Qt::LeftButton);
            break;
        case Path::GridMove:
            clickGridRow(0);
            break;
        case Path::NavigatorMove:
            QTest::mouseClick(button("navFirst"), Qt::LeftButton);
            break;
        case Path::TabChangeSim:
            m_dialogs->answers.push_back(Dialogs::Button::Sim);
            clickTab(1);
            break;
        case Path::CloseSim:
            m_dialogs->answers.push_back(Dialogs::Button::Sim);
            clickNav(5, 0); // "Fechar o programa"
            break;
        case Path::YearSwitch: {
            clickNav(0, 0); // "Início do programa": the edit stays pending
            auto* presentation = qobject_cast<TdlgApresenta*>(m_main->currentPage());
            QVERIFY(presentation);
            const int index = presentation->LMDComboBox->findText(QStringLiteral("2025"));
            presentation->LMDComboBox->setCurrentIndex(index);
            emit presentation->LMDComboBox->activated(index);
            break;
        }
        }

        // The days of everyone else are where they were in every case.
        QCOMPARE(slot(AnaDay, 1), QStringLiteral("Ana"));
        QCOMPARE(slot(HelenaDay, 3), QStringLiteral("Helena"));

        if (path == Path::CloseSim) {
            // "Sim" to the close question abandons the edit: nothing typed is stored.
            QCOMPARE(m_dialogs->asked.size(), 1);
            QCOMPARE(m_dialogs->asked[0].text,
                     QStringLiteral("Há alterações que não foram guardadas.\r\rQuer mesmo fechar o programa?"));
            QVERIFY(!m_main->isVisible());
            QVERIFY(!m_dm->tblFunc.isEditing());
            QCOMPARE(storedNames(), (QStringList{"Ana", "Duarte", "Helena"}));
            QCOMPARE(slot(DuarteDay, 2), QStringLiteral("Duarte"));
            return;
        }

        QList<Asked> warnings;
        for (const Asked& asked : std::as_const(m_dialogs->asked)) {
            if (asked.icon == Dialogs::Icon::Warning || asked.icon == Dialogs::Icon::Error) {
                warnings << asked;
            }
        }
        if (!refused && pathTaken) {
            QVERIFY(warnings.isEmpty());
            const QStringList stored
                = adding ? QStringList{"Ana", "Duarte", "Helena", "Zé"} : QStringList{"Ana", "Zé", "Helena"};
            QCOMPARE(storedNames(), stored);
            // A rename carries the marked days along, whatever path stored it.
            QCOMPARE(slot(DuarteDay, 2), adding ? QStringLiteral("Duarte") : QStringLiteral("Zé"));
            QVERIFY(!m_dm->tblFunc.isEditing());
            return;
        }

        QCOMPARE(storedNames(), (QStringList{"Ana", "Duarte", "Helena"}));
        QCOMPARE(slot(DuarteDay, 2), QStringLiteral("Duarte"));
        QCOMPARE(m_dm->tblFunc.state(), adding ? Dataset::State::Insert : Dataset::State::Edit);
        QCOMPARE(m_dm->tblFunc.text(QStringLiteral("NOME")), name == Name::Empty ? QString() : typed);
        QCOMPARE(m_page->DBEdit1->text(), typed);
        if (!adding) {
            QCOMPARE(m_dm->tblFunc.recNo(), 2); // still Duarte's record
        }
        if (!pathTaken) {
            QVERIFY(warnings.isEmpty());
            return;
        }
        // The same warning, once, whatever the path.
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(warnings[0].caption, QStringLiteral("Atenção"));
        QCOMPARE(warnings[0].icon, Dialogs::Icon::Warning);
        QCOMPARE(warnings[0].buttons, QList<Dialogs::Button>{Dialogs::Button::Entendido});
        QCOMPARE(warnings[0].text,
                 name == Name::Duplicate
                     ? QStringLiteral(
                         "Já está registado um funcionário com o nome \"Ana\".\r\rPor favor, escolha outro nome.")
                     : QStringLiteral(
                         "Não pode registar um funcionário sem nome.\r\rPor favor, escreva o nome do funcionário."));

        switch (path) {
        case Path::GridMove: {
            // The selection went back to the record still open: Duarte's, or the new one shown after the others.
            QCOMPARE(m_page->JvDBGrid->currentIndex().row(), adding ? 3 : 1);
            // Also once the click that was refused has been handled to its end: no other row stays highlighted.
            idle();
            const QModelIndexList highlighted = m_page->JvDBGrid->selectionModel()->selectedRows();
            QCOMPARE(highlighted.size(), 1);
            QCOMPARE(highlighted[0].row(), adding ? 3 : 1);
            QCOMPARE(m_page->JvDBGrid->currentIndex().row(), adding ? 3 : 1);
            break;
        }
        case Path::TabChangeSim:
            QCOMPARE(m_dialogs->asked[0].text,
                     QStringLiteral("O registo dos Oficiais de Justiça foi alterado.\r\rGuardar as alterações?"));
            QCOMPARE(m_main->PageControl->currentWidget(), m_main->LMDTabSheet1);
            QVERIFY(m_page->DBEdit1->isVisible());
            break;
        case Path::YearSwitch:
            QCOMPARE(m_main->planningYear(), QStringLiteral("2024"));
            QCOMPARE(m_dm->tblFunc.tableName(), QStringLiteral("OFICIAIS_2024"));
            break;
        default:
            break;
        }

        // Corrected, the same record is stored and the days follow the new name.
        if (path == Path::YearSwitch) {
            clickNav(1, 0);
        }
        typeInto(m_page->DBEdit1, QStringLiteral("Duarte Silva"));
        idle();
        QTest::mouseClick(button("LMDsbSaveFunc"), Qt::LeftButton);
        QVERIFY(!m_dm->tblFunc.isEditing());
        const QStringList corrected = adding ? QStringList{"Ana", "Duarte", "Helena", "Duarte Silva"}
                                             : QStringList{"Ana", "Duarte Silva", "Helena"};
        QCOMPARE(storedNames(), corrected);
        QCOMPARE(slot(DuarteDay, 2), adding ? QStringLiteral("Duarte") : QStringLiteral("Duarte Silva"));
    }

    // Names that differ only by case or by a trailing blank are other names.
    void exactComparison_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("other case") << QStringLiteral("ana");
        QTest::newRow("trailing blank") << QStringLiteral("Ana ");
        QTest::newRow("accent") << QStringLiteral("Aná");
    }

    void exactComparison()
    {
        QFETCH(QString, typed);
        typeInto(m_page->DBEdit1, typed);
        clickGridRow(0);
        QCOMPARE(storedNames(), (QStringList{"Ana", typed, "Helena"}));
        QCOMPARE(slot(DuarteDay, 2), typed);
        QVERIFY(m_dialogs->asked.isEmpty());
    }

    void deleteInEachState_data()
    {
        QTest::addColumn<Dataset::State>("state");
        QTest::addColumn<int>("answer");
        for (const auto& [stateName, state] :
             QList<QPair<const char*, Dataset::State>>{{"browse", Dataset::State::Browse},
                                                       {"edit", Dataset::State::Edit},
                                                       {"insert", Dataset::State::Insert}}) {
            QTest::addRow("%s, Sim", stateName) << state << int(Dialogs::Button::Sim);
            QTest::addRow("%s, Não", stateName) << state << int(Dialogs::Button::Nao);
        }
    }

    // "Eliminar" deletes Duarte only when Duarte's stored record is what the user is looking at; a record being
    // added is abandoned and nothing stored changes.
    void deleteInEachState()
    {
        QFETCH(Dataset::State, state);
        QFETCH(int, answer);
        if (state == Dataset::State::Edit) {
            typeInto(m_page->DBEdit1, QStringLiteral("Duarte Costa"));
        } else if (state == Dataset::State::Insert) {
            idle();
            QTest::mouseClick(button("LMDsbNewFunc"), Qt::LeftButton);
            typeInto(m_page->DBEdit1, QStringLiteral("Zé"));
        }
        QCOMPARE(m_dm->tblFunc.state(), state);
        idle();
        m_dialogs->answers.push_back(Dialogs::Button(answer));
        QTest::mouseClick(button("LMDsbDeleteFunc"), Qt::LeftButton);

        QCOMPARE(m_dialogs->asked.size(), 1);
        QCOMPARE(m_dialogs->asked[0].text, QStringLiteral("Confirma a eliminação deste registo?"));
        QVERIFY(!m_dm->tblFunc.isEditing());
        QCOMPARE(slot(AnaDay, 1), QStringLiteral("Ana"));
        const bool deleted = answer == int(Dialogs::Button::Sim) && state != Dataset::State::Insert;
        if (deleted) {
            QCOMPARE(storedNames(), (QStringList{"Ana", "Helena"}));
            QCOMPARE(slot(DuarteDay, 2), QString());
            QCOMPARE(slot(HelenaDay, 2), QStringLiteral("Helena")); // moved up with her position
            QCOMPARE(slot(HelenaDay, 3), QString());
            QCOMPARE(m_page->JvlblNumFunc->text(), QStringLiteral("Número de funcionários: 2"));
        } else {
            QCOMPARE(storedNames(), (QStringList{"Ana", "Duarte", "Helena"}));
            QCOMPARE(slot(DuarteDay, 2), QStringLiteral("Duarte"));
            QCOMPARE(slot(HelenaDay, 3), QStringLiteral("Helena"));
            QCOMPARE(m_page->JvlblNumFunc->text(), QStringLiteral("Número de funcionários: 3"));
            QCOMPARE(m_page->DBEdit1->text(), QStringLiteral("Duarte"));
        }
    }

    void failedSaveKeepsPage_data()
    {
        QTest::addColumn<bool>("fromNavigation"); // the marking item of the bar, from the presentation page
        QTest::addColumn<bool>("libraryMissing"); // else a duplicate name
        QTest::newRow("tab, duplicate") << false << false;
        QTest::newRow("tab, library missing") << false << true;
        QTest::newRow("navigation, duplicate") << true << false;
        QTest::newRow("navigation, library missing") << true << true;
    }

    // "Sim" to the pending-edit question and the save fails: the user stays where they were with the record
    // open; "Não" on the next try abandons it and the marking page is set up in full.
    void failedSaveKeepsPage()
    {
        QFETCH(bool, fromNavigation);
        QFETCH(bool, libraryMissing);
        const QString typed = libraryMissing ? QStringLiteral("Duarte Costa") : QStringLiteral("Helena");
        typeInto(m_page->DBEdit1, typed);
        if (libraryMissing) {
            QVERIFY(QFile::remove(f.folder->file(QStringLiteral("Kelvod.dll"))));
        }
        QWidget* pageBefore = nullptr;
        if (fromNavigation) {
            clickNav(0, 0);
            pageBefore = m_main->currentPage();
        }
        m_dialogs->answers.push_back(Dialogs::Button::Sim);
        fromNavigation ? clickNav(2, 0) : clickTab(1);

        QCOMPARE(m_dialogs->asked.size(), 2);
        QCOMPARE(m_dialogs->asked[1].icon, libraryMissing ? Dialogs::Icon::Error : Dialogs::Icon::Warning);
        if (libraryMissing) {
            QVERIFY(m_dialogs->asked[1].text.contains(QStringLiteral("Kelvod.dll")));
        }
        if (fromNavigation) {
            QVERIFY(m_main->PageControl->isHidden());
            QCOMPARE(m_main->currentPage(), pageBefore);
            QVERIFY(pageBefore->isVisible());
        } else {
            QCOMPARE(m_main->PageControl->currentWidget(), m_main->LMDTabSheet1);
        }
        QCOMPARE(m_dm->tblFunc.state(), Dataset::State::Edit);
        QCOMPARE(m_page->DBEdit1->text(), typed);
        QCOMPARE(storedNames(), (QStringList{"Ana", "Duarte", "Helena"}));
        QCOMPARE(slot(DuarteDay, 2), QStringLiteral("Duarte"));

        m_dialogs->answers.push_back(Dialogs::Button::Nao);
        fromNavigation ? clickNav(2, 0) : clickTab(1);
        QCOMPARE(m_main->PageControl->currentWidget(), m_main->LMDTabSheet2);
        QVERIFY(!m_dm->tblFunc.isEditing());
        QCOMPARE(m_main->MarkingPage->JvlblTotFunc->text(), QStringLiteral("3"));
        QCOMPARE(m_main->MarkingPage->cbFuncionarios->count(), 3);
        QCOMPARE(storedNames(), (QStringList{"Ana", "Duarte", "Helena"}));
    }

private:
    static void idle() { MainWindowFixture::idle(); }

    QAbstractButton* button(const char* name) const
    {
        auto* found = m_main->findChild<QAbstractButton*>(QString::fromLatin1(name));
        if (!found) {
            qFatal("no button %s", name);
        }
        return found;
    }

    static void typeInto(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        // Key by key, with the typed character as the event's text, so accented letters arrive as typed.
        for (const QChar c : text) {
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    void clickGridRow(int row)
    {
        TDBGrid* grid = m_page->JvDBGrid;
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    void clickTab(int index)
    {
        QTabBar* bar = m_main->PageControl->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }

    void clickNav(int section, int item)
    {
        auto* navItem = m_main->findChild<QAbstractButton*>(QStringLiteral("item_%1_%2").arg(section).arg(item));
        QVERIFY(navItem);
        QTest::mouseClick(navItem, Qt::LeftButton);
    }

    QStringList storedNames() const
    {
        QSqlQuery query = m_dm->FDConnection.exec(QStringLiteral("SELECT NOME FROM OFICIAIS_2024 ORDER BY ID"));
        QStringList names;
        while (query.next()) {
            names << query.value(0).toString();
        }
        return names;
    }

    QString slot(const QDate& day, int slot) const { return f.daySlot(day, slot); }

    MainWindowFixture f;
    ScriptedDialogs* m_dialogs = nullptr;
    TdlgDM1* m_dm = nullptr;
    TdlgMain* m_main = nullptr;
    TRegisterPage* m_page = nullptr;
};

QTEST_MAIN(TestRegister)
#include "tst_register.moc"
