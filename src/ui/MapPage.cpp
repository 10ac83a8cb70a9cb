/*
 * Builds the page of the general holiday map and refills it each time the page is entered. The
 * left pane is a tree with one top-level row per holiday date and, under it, the names found in
 * that date's slots; a delegate colours the rows by that shape. The right pane holds the date
 * range and buttons for the general map and an employee picker for the individual map, with the
 * buttons bound to the main window's actions. LMDTabSheet3Enter reopens the holiday and employee
 * tables on the planning year, refills the picker, rebuilds the tree through BuildDateTree and
 * then retitles the main window.
 */
#include "MapPage.h"

#include "Accessibility.h"
#include "CalendarFacts.h"
#include "DateEdit.h"
#include "DateText.h"
#include "DateTreeView.h"
#include "DayMarkIcons.h"
#include "PageStyle.h"
#include "Schema.h"
#include "udlgDM1.h"
#include "udlgMain.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// What's This text shared by both date editors.
const QString DateHelp = QStringLiteral(
    "<b>Mapa geral das férias</b><br><br>Neste separador, pode ver como ficou o mapa das férias, com as datas a "
    "encarnado no caso de algum funcionário ter escolhido as férias nesse dia. Clique no sinal + para saber quem está "
    "de férias no dia assinalado.<br>Em cima, à direita, pode escolher o intervalo de datas que pretende para "
    "pré-visualizar ou imprimir o mapa de férias: digite a data ou escolha no calendário pendente a que pretende.<br>"
    "Por baixo daquela opção tem a opção de pré-visualizar ou imprimir o mapa de férias individual para cada "
    "funcionário.");

// Dates with someone away are bold red on white, also when selected; names are navy.
class DateTreeDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only date rows get children, and only when some slot holds a name, so hasChildren marks
        // a date with someone away.
        const bool hasChildren = index.model()->hasChildren(index);
        QColor text = Qt::black;
        if (hasChildren) {
            option->font.setBold(true);
            text = QColor(255, 0, 0);
            // A white highlight and background keep a selected red date looking the same as an
            // unselected one.
            option->palette.setColor(QPalette::Highlight, Qt::white);
            option->backgroundBrush = Qt::white;
        }
        // Child rows are employee names and take navy, overriding the black default.
        if (index.parent().isValid()) {
            text = QColor(0, 0, 128);
        }
        option->palette.setColor(QPalette::Text, text);
        // Selected red dates and selected names keep their own colour; a date with nobody away
        // keeps the style's highlighted text.
        if (hasChildren || index.parent().isValid()) {
            option->palette.setColor(QPalette::HighlightedText, text);
        }
    }
};

// A holiday's name and the judicial holiday periods, as hover text, accessible description and an icon.
void markDateNode(QTreeWidgetItem* node, const QDate& date)
{
    const QString facts = DayFactsText(date);
    // Every date gets an icon, the no-mark one outside the judicial holidays; the tooltip and
    // description are set only when there are facts to show.
    node->setIcon(0, InJudicialHolidays(date) ? JudicialPeriodIcon() : NoMarkIcon());
    if (!facts.isEmpty()) {
        node->setToolTip(0, facts);
        node->setData(0, Qt::AccessibleDescriptionRole, facts);
    }
}

// The two buttons share their caption; the screen reader tells them apart by the report they open.
QToolButton* printButton(const char* name, QAction* action, const QString& accessibleName, QWidget* parent)
{
    // The caption keeps its dots: a tool button would drop them from the command's text.
    action->setIconText(action->text());
    QToolButton* button = ActionButton(name, action, parent);
    // A fixed 128 x 25 px so the buttons line up at their fixed positions in the group box.
    button->setFixedSize(128, 25);
    button->setAccessibleName(accessibleName);
    return button;
}

} // namespace

TMapPage::TMapPage(TdlgMain& main, QWidget* parent)
    : QWidget(parent)
    , m_main(main)
{
    setObjectName(QStringLiteral("MapPage"));
    InstallAccessibleInterfaces();
    JvTreeView = new TDateTreeView(this);
    JvTreeView->setObjectName(QStringLiteral("JvTreeView"));
    JvTreeView->setHeaderHidden(true);
    JvTreeView->setMinimumWidth(210);
    JvTreeView->setIndentation(19);
    JvTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    JvTreeView->setFrameShape(QFrame::NoFrame);
    JvTreeView->setItemDelegate(new DateTreeDelegate(JvTreeView));
    // Every row is a single line of text, so uniform heights spare the view from measuring each
    // row.
    JvTreeView->setUniformRowHeights(true);
    JvTreeView->setAccessibleName(QStringLiteral("Mapa geral de férias"));
    const QString treeHint = QStringLiteral("As datas a encarnado indicam que há, pelo menos, um funcionário em "
                                            "férias nesse dia. Clique no sinal > para saber quem está de férias no "
                                            "dia assinalado.");
    JvTreeView->setToolTip(treeHint);
    JvTreeView->setAccessibleDescription(treeHint);

    // Captions in Tahoma 9 pt italic, not bold.
    gbPrtGeral = MaroonGroupBox(QStringLiteral("gbPrtGeral"), QStringLiteral("Imprimir o mapa geral de férias: "), this,
                                false);
    gbPrtGeral->setMinimumWidth(454);
    auto* from = new QLabel(QStringLiteral("De:"), gbPrtGeral);
    from->setObjectName(QStringLiteral("Jvlbl32"));
    // Labels and editors sit at fixed pixel positions inside the group box rather than in a
    // layout; each label starts 3 px below its editor's top.
    from->move(12, 28);
    from->setAlignment(Qt::AlignLeft | Qt::AlignTop); // the text starts at the label's top, level with the date
    JvDateEdit1 = new TDateEdit(gbPrtGeral);
    JvDateEdit1->setObjectName(QStringLiteral("JvDateEdit1"));
    JvDateEdit1->setGeometry(32, 25, 89, 19);
    auto* to = new QLabel(QStringLiteral("Até:"), gbPrtGeral);
    to->setObjectName(QStringLiteral("Jvlbl33"));
    to->move(160, 28);
    to->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    JvDateEdit2 = new TDateEdit(gbPrtGeral);
    JvDateEdit2->setObjectName(QStringLiteral("JvDateEdit2"));
    JvDateEdit2->setGeometry(184, 25, 89, 19);
    for (TDateEdit* edit : {JvDateEdit1, JvDateEdit2}) {
        edit->setWhatsThis(DateHelp);
    }
    // Each label is tied to the editor's inner text field, not to the composite date widget.
    from->setBuddy(JvDateEdit1->editor());
    to->setBuddy(JvDateEdit2->editor());
    JvDateEdit1->setCaption(QStringLiteral("De:"));
    JvDateEdit2->setCaption(QStringLiteral("Até:"));
    printButton("LMDsbPrintMap", m_main.ActionPrintMapa, QStringLiteral("Pré-visualizar o mapa geral de férias"),
                gbPrtGeral)
        ->move(302, 22);
    // The whole planning year out to a spreadsheet or a calendar program.
    QToolButton* exportButton = printButton("LMDsbExportMap", m_main.ActionExportMapa,
                                            QStringLiteral("Exportar as férias do ano"), gbPrtGeral);
    exportButton->move(302, 52);
    exportButton->setToolTip(QStringLiteral("Exporta as férias marcadas no ano para uma folha de cálculo (CSV) ou "
                                            "um calendário (iCalendar)."));

    gbPrtFunc = MaroonGroupBox(QStringLiteral("gbPrtFunc"),
                               QStringLiteral("Imprimir o mapa de férias de um Funcionário: "), gbPrtGeral, false);
    // The height is fixed; the stretch in generalLayout pushes this box to the bottom of the
    // general one.
    gbPrtFunc->setFixedHeight(476);
    cbFuncMapa = new TLabelledCombo(gbPrtFunc);
    cbFuncMapa->setObjectName(QStringLiteral("cbFuncMapa"));
    // Editable so a name can be typed; NoInsert keeps typed text from becoming a new entry.
    cbFuncMapa->setEditable(true);
    cbFuncMapa->setInsertPolicy(QComboBox::NoInsert);
    cbFuncMapa->setGeometry(10, 28, 192, 22);
    cbFuncMapa->setAccessibleName(QStringLiteral("Funcionário"));
    cbFuncMapa->lineEdit()->setAccessibleName(QStringLiteral("Funcionário"));
    // Names are compared exactly, also when completing or picking with Enter.
    cbFuncMapa->completer()->setCaseSensitivity(Qt::CaseSensitive);
    printButton("LMDsbPrintFunc", m_main.ActionPrintFunc,
                QStringLiteral("Pré-visualizar o mapa de férias de um Funcionário"), gbPrtFunc)
        ->move(302, 24);
    // This layout holds only the stretch and the employee box; the other children keep their
    // absolute positions.
    auto* generalLayout = new QVBoxLayout(gbPrtGeral);
    generalLayout->setContentsMargins(0, 0, 0, 0);
    generalLayout->addStretch();
    generalLayout->addWidget(gbPrtFunc);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter5"));
    splitter->setHandleWidth(3);
    // Neither pane collapses when dragged; extra width goes to the print pane, and the panes start
    // at 210 and 470 px.
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(JvTreeView);
    splitter->addWidget(gbPrtGeral);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({210, 470});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
}

int TMapPage::chosenEmployee() const
{
    return ChosenEntry(cbFuncMapa);
}

void TMapPage::LMDTabSheet3Enter()
{
    {
        // The inner block limits hourglass's lifetime to the reload and rebuild; the window title
        // is set after it ends.
        const WaitCursor hourglass;
        TdlgDM1& dm = m_main.dm();
        const QString year = m_main.planningYear();
        dm.tblFerias.reopenOn(year);
        dm.tblFunc.reopenOn(Schema::employeeTable(year));
        cbFuncMapa->clear();
        // Names are added in the table's own order, from the reopened position to the end.
        for (; !dm.tblFunc.eof(); dm.tblFunc.next()) {
            cbFuncMapa->addItem(dm.tblFunc.text(QStringLiteral("NOME")));
        }
        // No entry is selected; the placeholder text fills the edit field instead.
        cbFuncMapa->setCurrentIndex(-1);
        cbFuncMapa->setEditText(QStringLiteral("[seleccione o nome]"));
        BuildDateTree();
    }
    m_main.setWindowTitle(WorkCaption(m_main.planningYear()));
}

void TMapPage::BuildDateTree()
{
    Dataset& days = m_main.dm().tblFerias;
    // Reopened so the loop below starts at the first record; the start date is that record's DATA.
    days.reopenOn(m_main.planningYear());
    JvDateEdit1->setDate(days.value(QStringLiteral("DATA")).toDate());
    JvTreeView->clear();
    QList<QTreeWidgetItem*> nodes;
    // Rows are collected first and added to the view in one call.
    nodes.reserve(days.recordCount());
    for (; !days.eof(); days.next()) {
        const QDate date = days.value(QStringLiteral("DATA")).toDate();
        auto* node = new QTreeWidgetItem({ShortDateText(date)});
        markDateNode(node, date);
        // Slots run from 1 to SlotCount inclusive; empty ones add no child, so a date with every
        // slot empty has no children and is drawn in black.
        for (int slot = 1; slot <= Schema::SlotCount; ++slot) {
            const QString name = days.text(Schema::slotColumn(slot));
            if (!name.isEmpty()) {
                node->addChild(new QTreeWidgetItem({name}));
            }
        }
        nodes << node;
    }
    JvTreeView->addTopLevelItems(nodes);
    // The end date is read once the loop has walked the dataset to eof.
    JvDateEdit2->setDate(days.value(QStringLiteral("DATA")).toDate());
}
