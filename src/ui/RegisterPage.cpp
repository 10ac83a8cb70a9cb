/*
 * Builds the register page and carries out its employee actions on the data module's tables. The
 * constructor builds the service group and the register group, whose edits, lookup combos and
 * read-only texts bind to tblServico and tblFunc. It then stacks both groups above a grid of
 * tblFunc in a vertical splitter. LMDTabSheet1Enter runs when the page is shown: it points tblFunc
 * at the planning year's employee table, opens the lookup tables and refills the combos. The
 * action handlers append, store, cancel and delete tblFunc records, show database errors in a box,
 * and refresh the employee count label after changing the table.
 */
#include "RegisterPage.h"

#include "Accessibility.h"
#include "DataControls.h"
#include "DataError.h"
#include "DataErrorBox.h"
#include "DayTable.h"
#include "Dialogs.h"
#include "Entitlement.h"
#include "PageStyle.h"
#include "Schema.h"
#include "udlgDM1.h"
#include "udlgMain.h"

#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Title of every message box this page raises.
const QString Caption = QStringLiteral("Atenção");

// The group captions of the work pages: maroon italics.

QLabel* label(const char* name, const QString& text, QWidget* parent, QWidget* buddy = nullptr)
{
    auto* result = new QLabel(text, parent);
    result->setObjectName(QString::fromLatin1(name));
    if (buddy) {
        result->setBuddy(buddy);
        buddy->setAccessibleName(text);
    }
    return result;
}

// A tool button bound to the given action, kept at least 78 pixels wide so the buttons in a row
// line up.
QToolButton* wideButton(const char* name, QAction* action, QWidget* parent)
{
    QToolButton* button = ActionButton(name, action, parent);
    button->setMinimumWidth(78);
    return button;
}

} // namespace

TRegisterPage::TRegisterPage(TdlgMain& main, QWidget* parent)
    : QWidget(parent)
    , m_main(main)
{
    setObjectName(QStringLiteral("RegisterPage"));
    InstallAccessibleInterfaces();
    // Both groups must exist before the splitter takes them and before the tab order is set, since
    // their members start as null pointers.
    buildServiceGroup();
    buildRegisterGroup();

    TdlgDM1& dm = m_main.dm();
    // Each column gives a caption, the tblFunc field it shows and its starting width in pixels.
    JvDBGrid = new TDBGrid(dm.tblFunc,
                           {{QStringLiteral("Nome"), QStringLiteral("NOME"), 152},
                            {QStringLiteral("Categoria"), QStringLiteral("Func_Categoria"), 152},
                            {QStringLiteral("T. de Serviço (a)"), QStringLiteral("SERVICO"), 90},
                            {QStringLiteral("Tem Direito (d)"), QStringLiteral("DIREITO"), 90},
                            {QStringLiteral("Ano Anterior (d)"), QStringLiteral("ANO_ANTERIOR"), 90},
                            {QStringLiteral("Pode Marcar (d)"), QStringLiteral("MARCAR"), 90}},
                           this);
    JvDBGrid->setObjectName(QStringLiteral("JvDBGrid"));
    JvDBGrid->setAccessibleName(QStringLiteral("Funcionários registados"));

    auto* splitter = new QSplitter(Qt::Vertical, this);
    // With collapsing off, no pane can be dragged down to nothing.
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(gbServico);
    splitter->addWidget(gbNomes);
    splitter->addWidget(JvDBGrid);
    // Index 2 is the grid, so extra height goes to it while the two groups keep their own size.
    splitter->setStretchFactor(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);

    // The chain runs through the service fields, then the employee fields and the navigator, and
    // ends at the category combo. Tab therefore reaches the category after the navigator rather
    // than right after the name.
    setTabOrder(DBEdit6, DBEdit7);
    setTabOrder(DBEdit7, JvDBLookupComboConc);
    setTabOrder(JvDBLookupComboConc, DBEdit1);
    setTabOrder(DBEdit1, DBEdit2);
    setTabOrder(DBEdit2, DBEdit3);
    setTabOrder(DBEdit3, DBEdit4);
    setTabOrder(DBEdit4, DBEdit5);
    setTabOrder(DBEdit5, DBNavigator);
    setTabOrder(DBNavigator, JvDBLookupComboCat);
}

void TRegisterPage::buildServiceGroup()
{
    TdlgDM1& dm = m_main.dm();
    gbServico = MaroonGroupBox(QStringLiteral("gbServico"), QStringLiteral("Informação sobre o Serviço:"), this);
    // Binds tblServico's CONCELHO to a choice from tblConcelhos: the ID column is stored and
    // DESIGNACAO is shown.
    JvDBLookupComboConc = new TDBLookupCombo(dm.tblServico, QStringLiteral("CONCELHO"), dm.tblConcelhos,
                                             QStringLiteral("ID"), QStringLiteral("DESIGNACAO"), gbServico);
    JvDBLookupComboConc->setObjectName(QStringLiteral("JvDBLookupComboConc"));
    JvDBLookupComboConc->setMinimumWidth(220);
    DBEdit6 = new TDBEdit(dm.tblServico, QStringLiteral("TRIBUNAL"), 100, false, gbServico);
    DBEdit6->setObjectName(QStringLiteral("DBEdit6"));
    DBEdit6->setToolTip(
        QStringLiteral("digite a designação completa do tribunal que será impressa no relatório final do mapa"));
    DBEdit7 = new TDBEdit(dm.tblServico, QStringLiteral("UNIDADE"), 100, false, gbServico);
    DBEdit7->setObjectName(QStringLiteral("DBEdit7"));
    DBEdit7->setToolTip(QStringLiteral("digite a unidade orgânica do tribunal que será impressa no relatório final do "
                                       "mapa: Secção Central, Ministério Público..."));

    // Column 1 holds the combo alone, while the two edits span columns 1 and 2. Column 2 takes the
    // spare width, and column 3 carries the save and cancel buttons across all three rows.
    auto* grid = new QGridLayout(gbServico);
    grid->addWidget(label("JvlblComarca", QStringLiteral("Concelho/Comarca:"), gbServico, JvDBLookupComboConc), 0, 0);
    grid->addWidget(JvDBLookupComboConc, 0, 1);
    grid->addWidget(label("JvlblNTrib", QStringLiteral("Nome do Tribunal:"), gbServico, DBEdit6), 1, 0);
    grid->addWidget(DBEdit6, 1, 1, 1, 2);
    grid->addWidget(label("JvlblUnOrg", QStringLiteral("Unidade orgânica:"), gbServico, DBEdit7), 2, 0);
    grid->addWidget(DBEdit7, 2, 1, 1, 2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(wideButton("LMDsbSaveServ", m_main.ActionSaveServico, gbServico));
    buttons->addWidget(wideButton("LMDsbCancelServ", m_main.ActionCancelServico, gbServico));
    grid->addLayout(buttons, 0, 3, 3, 1);
    grid->setColumnStretch(2, 1);
}

void TRegisterPage::buildRegisterGroup()
{
    TdlgDM1& dm = m_main.dm();
    gbNomes = MaroonGroupBox(QStringLiteral("gbNomes"), QStringLiteral("Manutenção do registo de Funcionários:"), this);

    LMDSLAnoDe = label("LMDSLAnoDe", QStringLiteral("Ano de"), gbNomes);
    LMDSLAno = label("LMDSLAno", QStringLiteral("2024"), gbNomes);
    // The year is read as it stands; what it is, the label before it says.
    LMDSLAno->setAccessibleDescription(QStringLiteral("Ano de"));
    // Both year labels share the blue italic look and a light grey shadow offset one pixel down
    // and right. Each effect is created with its label as parent.
    for (QLabel* year : {LMDSLAnoDe, LMDSLAno}) {
        year->setStyleSheet(QStringLiteral("color: #1f3f7f; font: italic bold 22px \"Tahoma\";"));
        auto* shadow = new QGraphicsDropShadowEffect(year);
        shadow->setOffset(1, 1);
        shadow->setBlurRadius(2);
        shadow->setColor(QColor(160, 160, 160));
        year->setGraphicsEffect(shadow);
    }

    // Every register edit binds a tblFunc field inside gbNomes, with a maximum length and an
    // integer-only flag.
    auto edit = [&](const char* name, const QString& field, int length, bool integer, const QString& hint) {
        auto* result = new TDBEdit(dm.tblFunc, field, length, integer, gbNomes);
        result->setObjectName(QString::fromLatin1(name));
        result->setToolTip(hint);
        return result;
    };
    // The name's length limit comes from Schema::NameSize, not from the number in the tip.
    DBEdit1 = edit("DBEdit1", QStringLiteral("NOME"), Schema::NameSize, false,
                   QStringLiteral("nome do funcionário com o máximo de 22 caracteres, incluindo espaços"));
    DBEdit2 = edit("DBEdit2", QStringLiteral("MECANOGRAFICO"), 6, true,
                   QStringLiteral("número mecanográfico do funcionário"));
    DBEdit3 = edit("DBEdit3", QStringLiteral("SRH"), 6, true,
                   QStringLiteral("número SRH que se encontra no recibo do vencimento"));
    // Two characters, integers only: service years and last year's days stay between 0 and 99 as
    // typed.
    DBEdit4 = edit("DBEdit4", QStringLiteral("SERVICO"), 2, true,
                   QStringLiteral("anos de serviço reportados a 31 de Dezembro do ano em que as férias se vencem"));
    DBEdit5 = edit("DBEdit5", QStringLiteral("ANO_ANTERIOR"), 2, true,
                   QStringLiteral("dias de férias gozados no ano anterior (a descontar)"));
    JvDBLookupComboCat = new TDBLookupCombo(dm.tblFunc, QStringLiteral("CATEGORIA"), dm.tblCategorias,
                                            QStringLiteral("ID"), QStringLiteral("DESCRICAO"), gbNomes);
    JvDBLookupComboCat->setObjectName(QStringLiteral("JvDBLookupComboCat"));
    // DBText1 and DBText2 only display DIREITO and MARCAR; nothing on this page edits those two
    // fields directly.
    DBText1 = new TDBText(dm.tblFunc, QStringLiteral("DIREITO"), gbNomes);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    SetLabelLook(DBText1, QStringLiteral("navy"), true);
    DBText1->setCaption(QStringLiteral("Tem direito a"), QStringLiteral("dias de férias (d)"));
    DBText2 = new TDBText(dm.tblFunc, QStringLiteral("MARCAR"), gbNomes);
    DBText2->setObjectName(QStringLiteral("DBText2"));
    SetLabelLook(DBText2, QStringLiteral("green"), true);
    DBText2->setCaption(QStringLiteral("PODE MARCAR"), QStringLiteral("dias de férias (d)"));
    // Starts at zero; updateCount replaces the text once the table is open.
    JvlblNumFunc = label("JvlblNumFunc", QStringLiteral("Número de funcionários: 0"), gbNomes);
    DBNavigator = new TDBNavigator(dm.tblFunc, gbNomes);
    DBNavigator->setObjectName(QStringLiteral("DBNavigator"));

    auto* fields = new QGridLayout;
    fields->addWidget(label("JvlblNomeF", QStringLiteral("Nome:"), gbNomes, DBEdit1), 0, 0);
    fields->addWidget(DBEdit1, 0, 1);
    fields->addWidget(label("JvlblCatF", QStringLiteral("Categoria:"), gbNomes, JvDBLookupComboCat), 1, 0);
    fields->addWidget(JvDBLookupComboCat, 1, 1);
    fields->addWidget(label("JvlblMecF", QStringLiteral("Número Mecanográfico:"), gbNomes, DBEdit2), 2, 0);
    fields->addWidget(DBEdit2, 2, 1);
    fields->addWidget(label("JvlblSRHF", QStringLiteral("Número SRH:"), gbNomes, DBEdit3), 3, 0);
    fields->addWidget(DBEdit3, 3, 1);
    fields->addWidget(label("JvlblServF", QStringLiteral("Tempo de serviço (em anos) (a):"), gbNomes, DBEdit4), 4, 0);
    fields->addWidget(DBEdit4, 4, 1);
    fields->addWidget(label("JvlblAntF", QStringLiteral("Do ano anterior (em dias) (d):"), gbNomes, DBEdit5), 5, 0);
    fields->addWidget(DBEdit5, 5, 1);
    // The six-digit numbers get 80 pixels and the two-digit ones 40, so the edits stay close to
    // the width of their content.
    for (QWidget* number : {static_cast<QWidget*>(DBEdit2), static_cast<QWidget*>(DBEdit3)}) {
        number->setMaximumWidth(80);
    }
    for (QWidget* number : {static_cast<QWidget*>(DBEdit4), static_cast<QWidget*>(DBEdit5)}) {
        number->setMaximumWidth(40);
    }

    // The right-hand column: the year heading, the entitlement results and the employee count.
    auto* results = new QGridLayout;
    auto* yearRow = new QHBoxLayout;
    yearRow->addStretch();
    yearRow->addWidget(LMDSLAnoDe);
    yearRow->addWidget(LMDSLAno);
    results->addLayout(yearRow, 0, 0, 1, 3);
    results->addWidget(label("JvlblCalculos", QStringLiteral("Cálculos efectuados pelo computador ->"), gbNomes), 1, 0,
                       1, 3);
    results->addWidget(label("JvlblTemDireito", QStringLiteral("Tem direito a"), gbNomes), 2, 0);
    results->addWidget(DBText1, 2, 1);
    results->addWidget(label("JvlblFuncDias2", QStringLiteral("dias de férias (d)"), gbNomes), 2, 2);
    results->addWidget(label("JvlblPodeMarcar", QStringLiteral("PODE MARCAR"), gbNomes), 3, 0);
    results->addWidget(DBText2, 3, 1);
    results->addWidget(label("JvlblFuncDias3", QStringLiteral("dias de férias (d)"), gbNomes), 3, 2);
    results->addWidget(JvlblNumFunc, 4, 0, 1, 3);

    // Actions come first, then a stretch that pushes the navigator to the right edge.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(wideButton("LMDsbNewFunc", m_main.ActionNewFunc, gbNomes));
    buttons->addWidget(wideButton("LMDsbSaveFunc", m_main.ActionSaveFunc, gbNomes));
    buttons->addWidget(wideButton("LMDsbCancelFunc", m_main.ActionCancelFunc, gbNomes));
    buttons->addWidget(wideButton("LMDsbDeleteFunc", m_main.ActionDeleteFunc, gbNomes));
    buttons->addWidget(wideButton("LMDsbTipOfDay", m_main.ActionTipOfDay, gbNomes));
    buttons->addStretch();
    buttons->addWidget(DBNavigator);

    auto* columns = new QHBoxLayout;
    // Fields and results share the width in a 3 to 2 ratio: of 500 spare pixels, 300 go to the
    // fields and 200 to the results.
    columns->addLayout(fields, 3);
    columns->addSpacing(16);
    columns->addLayout(results, 2);
    auto* layout = new QVBoxLayout(gbNomes);
    layout->addLayout(columns);
    layout->addLayout(buttons);
}

void TRegisterPage::updateCount()
{
    // Counts the records of whatever table tblFunc is open on. It must therefore run after any
    // reopen, append, store, cancel or delete, or the label shows a stale number.
    JvlblNumFunc->setText(QStringLiteral("Número de funcionários: %1").arg(m_main.dm().tblFunc.recordCount()));
}

void TRegisterPage::LMDTabSheet1Enter()
{
    TdlgDM1& dm = m_main.dm();
    // The employee table belonging to the planning year chosen in the main window.
    const QString table = Schema::employeeTable(m_main.planningYear());
    // A record left open on this year's register (the user went elsewhere, or storing it was refused) is
    // shown again as it was, not thrown away.
    const bool keepEdit = dm.tblFunc.isEditing() && dm.tblFunc.tableName() == table;
    if (!keepEdit) {
        // Otherwise tblFunc is reopened on the planning year's table, before the count is taken
        // from it.
        dm.tblFunc.reopenOn(table);
    }
    updateCount();
    // The lookup tables must be open before reloadList, so the combos fill from their rows.
    dm.tblCategorias.open();
    dm.tblServico.open();
    dm.tblConcelhos.open();
    JvDBLookupComboCat->reloadList();
    JvDBLookupComboConc->reloadList();
    m_main.setWindowTitle(WorkCaption(m_main.planningYear()));
    // dm.oldName is kept together with a kept edit and cleared only when the table was reopened.
    if (!keepEdit) {
        dm.oldName.clear();
    }
}

void TRegisterPage::ActionNewFuncExecute()
{
    Dataset& func = m_main.dm().tblFunc;
    // Nine records is the limit. With 8 stored, append goes ahead and makes the ninth; with 9,
    // recordCount is 9 > 8 and the warning shows instead.
    if (func.recordCount() > 8) {
        // Default index 0 makes the single Entendido button the default.
        Dialogs::current().ask(
            Caption,
            QStringLiteral("Não pode registar mais de 9 funcionários numa Unidade Orgânica.\r\rPor favor, contacte o "
                           "Administrador\rde Sistemas para mais informações."),
            Dialogs::Icon::Warning, {Dialogs::Button::Entendido}, 0, this);
        return;
    }
    // Focus goes to the name edit, so typing starts in the record's first field.
    DBEdit1->setFocus();
    // Appending stores a changed record first; a refused one stays open instead.
    try {
        func.append();
    } catch (const EDatabaseError& e) {
        ShowDataError(e, this);
    }
}

bool TRegisterPage::ActionSaveFuncExecute()
{
    TdlgDM1& dm = m_main.dm();
    Dataset& func = dm.tblFunc;
    try {
        // Opening and editing first leave tblFunc in edit state even when nothing was typed, so
        // post has a record to store.
        func.open();
        func.edit();
        // The entitlement, the record and the rename of its marked days are stored together or not at all. The
        // data module refuses a blank or repeated name; the record then stays open for correction.
        Transaction transaction(dm.FDConnection);
        ComputeEntitlement(func, m_main.programFolder());
        func.post();
        transaction.commit();
    } catch (const EDatabaseError& e) {
        ShowDataError(e, this);
        // The error was already shown; the count is left alone because nothing was stored.
        return false;
    }
    // Only reached after the commit, so the label counts the stored record.
    updateCount();
    return true;
}

void TRegisterPage::ActionCancelFuncExecute()
{
    m_main.dm().tblFunc.cancel();
    // Cancelling can change the number of records shown, so the label is refreshed.
    updateCount();
}

void TRegisterPage::ActionDeleteFuncExecute()
{
    Dataset& func = m_main.dm().tblFunc;
    // A closed or empty table has nothing to delete, so no question is asked.
    if (!func.isOpen() || func.isEmpty()) {
        return;
    }
    // Default index 1 makes Não the default, so pressing Enter does not delete.
    const auto answer
        = Dialogs::current().ask(Caption, QStringLiteral("Confirma a eliminação deste registo?"),
                                 Dialogs::Icon::Question, {Dialogs::Button::Sim, Dialogs::Button::Nao}, 1, this);
    // Any answer other than Sim leaves the record in place and also drops its pending edit through
    // the cancel handler.
    if (answer != Dialogs::Button::Sim) {
        ActionCancelFuncExecute();
        return;
    }
    DeleteEmployee(m_main.dm());
    // The deletion changed the table, so the label is refreshed.
    updateCount();
}
