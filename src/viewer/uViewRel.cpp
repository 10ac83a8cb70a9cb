/*
 * The report preview window. It wraps a ReportPrinter that it shares with a TQRPreview page
 * control and reads page counts and pages from it. The build's PageAvailable and Progress signals
 * grow the thumbnail rows, switch the navigation actions on and off, and update the status panels,
 * while a zero-delay timer recomputes which actions are enabled. Keys, the wheel and the toolbar
 * all end in the same actions and scroll helpers. Saving, loading and printing go through
 * ViewerDialogs and the report writers. The window deletes itself when closed, and also when the
 * printer is destroyed.
 */
#include "uViewRel.h"

#include "Accessibility.h"
#include "Dialogs.h"
#include "Fonts.h"
#include "QRPreview.h"
#include "ReportEngine.h"
#include "ReportPreviewSettings.h"
#include "ReportPrinter.h"
#include "ReportWriters.h"
#include "ThumbDelegate.h"
#include "ViewerDialogs.h"
#include "ViewerStatusBar.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// Indexes into JvStrHolder(); entries 7 and 10 of that list have no name here.
enum Text {
    TextPage = 0,
    TextOf = 1,
    TextFilterQrp = 2,
    TextFilterPdf = 3,
    TextFilterXls = 4,
    TextFilterHtml = 5,
    TextFilterTxt = 6,
    TextGotoCaption = 8,
    TextGotoPrompt = 9,
    TextSaveTitle = 11,
    TextNoResults = 12,
    TextNoFile = 13,
    TextUntitled = 14,
};

QString T(int index)
{
    // QStringList::value gives an empty string for an index outside the list.
    return TViewRel::JvStrHolder().value(index);
}

constexpr int toolButtonWidth = 39;
constexpr int toolButtonHeight = 38;
constexpr int separatorWidth = 5;
constexpr double mmPerInch = 25.4;

QIcon ViewerIcon(const QString& name)
{
    return QIcon(QStringLiteral(":/viewer/") + name + QStringLiteral(".svg"));
}

QString DocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// The first top-level widget named "dlgMain", or nullptr if there is none, in which case Show
// leaves the window where it is.
QWidget* MainWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->objectName() == QLatin1String("dlgMain"))
            return window;
    }
    return nullptr;
}

} // namespace

// The viewer's user-visible texts, in the order the Text enum indexes them; the filters use the
// "Description|*.ext" form of FileDialogRequest.
const QStringList& TViewRel::JvStrHolder()
{
    static const QStringList texts{
        QStringLiteral("Página"),
        QStringLiteral("de"),
        QStringLiteral("Ficheiros QuickRep (*.qrp)|*.qrp"),
        QStringLiteral("Ficheiros Adobe PDF(*.pdf)|*.pdf"),
        QStringLiteral("Ficheiros Microsoft Excel(*.xls)|*.xls"),
        QStringLiteral("Ficheiros HTML(*.html)|*.html"),
        QStringLiteral("Ficheiros TXT(*.txt)|*.txt"),
        QStringLiteral("Atenção"),
        QStringLiteral("Selecção da página: de 1 até"),
        QStringLiteral("Digite o número da página:"),
        QStringLiteral("Cancelar"),
        QStringLiteral("Guardar como"),
        QStringLiteral("Sem resultados."),
        QStringLiteral("O ficheiro não existe."),
        QStringLiteral("Sem título"),
    };
    return texts;
}

QString TViewRel::WebAddress()
{
    return QStringLiteral("www.quorvane.pt");
}

// The system uses the low four bits of move and size commands, so they are masked off: 0xF012 and
// 0xF010 both count as a move.
bool TViewRel::IsIgnoredSystemCommand(quint32 command)
{
    constexpr quint32 scSize = 0xF000;
    constexpr quint32 scMove = 0xF010;
    const quint32 base = command & 0xFFF0;
    return base == scSize || base == scMove;
}

TViewRel* TViewRel::CreatePreview(QWidget* owner, ReportPrinter& printer)
{
    // Heap-allocated and not owned by the caller: WA_DeleteOnClose, or the printer's destruction,
    // deletes the window.
    return new TViewRel(owner, printer);
}

TViewRel::TViewRel(QWidget* owner, ReportPrinter& printer)
    : QWidget(owner, Qt::Window)
{
    // 1. The window from its layout.
    buildWindow();
    // The window opens on the thumbnails tab.
    Tabs->setCurrentWidget(TabThumbs);

    // 2. The printer, shared with the preview control.
    m_printer = &printer;
    // The preview control reads its pages from this same printer; m_printer is what every later
    // null check in this class tests.
    m_preview->setQRPrinter(&printer);
    // Using the window as context drops this connection if the window goes first.
    connect(&printer, &QObject::destroyed, this, [this] {
        // The report went away under the window: nothing is left to show.
        hide();
        deleteLater();
    });

    // 3. A banded report brings its preview settings.
    if (auto* report = qobject_cast<ReportEngine*>(printer.parent())) {
        // The printer counts as a banded report's only when its parent is a ReportEngine;
        // otherwise the else branch sets fixed defaults.
        m_currentReport = report;
        const ReportPreviewSettings* settings = ReportPreviewSettings::find(report);
        const ReportPreviewSettings::InitialZoom initialZoom
            = settings ? settings->PrevInitialZoom : ReportPreviewSettings::InitialZoom::FitPage;
        m_showThumbs = settings ? settings->PrevShowThumbs : true;
        m_showSearch = settings ? settings->PrevShowSearch : true;
        // Kept as an int and compared against the enum's values in step 8.
        m_initZoom = int(initialZoom);
        m_startZoom = settings ? settings->Zoom : 100;
        m_reportOrientation = report->definition.pageSetup.orientation;
        // 4. Until the build starts the printer has no page set-up of its own: the report's stands in.
        m_preview->setDefaultPageSetup(report->definition.pageSetup);
    } else {
        // Without a report, the window opens maximised.
        m_maximised = true;
        m_showThumbs = true;
        m_showSearch = true;
        m_startZoom = 100;
        m_initZoom = int(ReportPreviewSettings::InitialZoom::FitPage);
        m_reportOrientation = printer.orientation();
    }

    // 5. The caption. Before the build starts the printer has no title yet: the report's is the one it will get.
    const QString title = printer.status() == ReportPrinter::Status::Ready && m_currentReport
        ? m_currentReport->definition.title
        : printer.title();
    // An empty title keeps the caption set in buildWindow.
    if (!title.isEmpty())
        setWindowTitle(QStringLiteral("Report Preview : ") + title);

    // 6, 7. Progress, thumbnail rows and tabs.
    m_lastProgress = 0;
    // One row before any page exists, since setThumbRows never goes below one.
    setThumbRows(1);
    // With both thumbnails and search turned off, the whole tab area is hidden.
    Tabs->setVisible(m_showThumbs || m_showSearch);
    if (!Tabs->isHidden()) {
        if (printer.pageCount() > 0)
            setThumbRows(printer.pageCount());
        Tabs->setTabVisible(Tabs->indexOf(TabThumbs), m_showThumbs);
        tbSearchText->setVisible(m_showSearch);
        if (!m_showSearch) {
            Tabs->setTabVisible(Tabs->indexOf(TabSearchResult), false);
            tbSearchText->setVisible(false);
        }
    }

    // 8. Initial zoom, laid out at the window's own size.
    if (m_maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
    // Lays the window out now, so the fit zooms below measure the preview's real size before the
    // window is ever shown.
    layout()->activate();
    if (m_initZoom == int(ReportPreviewSettings::InitialZoom::FitPage)) {
        m_preview->ZoomToFit();
    } else if (m_initZoom == int(ReportPreviewSettings::InitialZoom::FitWidth)) {
        m_preview->ZoomToWidth();
    } else {
        m_preview->setZoom(m_startZoom);
        m_preview->UpdateZoom();
    }

    // 9.
    if (printer.status() == ReportPrinter::Status::Finished)
        ActionPrint->setEnabled(true);

    // 10. Thumbnails follow the grid's size from now on; panel 0 shows the zoom.
    ThumbGrid->installEventFilter(this);
    // First sizing, done explicitly because no resize event has passed through the filter yet.
    ResizeThumb();
    setStatusText(0, QString::number(m_preview->Zoom()) + QLatin1Char('%'));

    // Kind 0 tells the report's OnPreview handler that the viewer has been created.
    RaisePreviewEvent(0, QString());
    // Action states are worked out once the event loop runs, from the page number and page count
    // at that point.
    scheduleIdleUpdate();
}

TViewRel::~TViewRel() = default;

void TViewRel::buildWindow()
{
    setObjectName(QStringLiteral("ViewRel"));
    InstallAccessibleInterfaces();
    // Closing deletes the window, so a pointer returned by Show or ShowModal is invalid after
    // close.
    setAttribute(Qt::WA_DeleteOnClose);
    // No minimise button is offered.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Pré-visualizar o relatório"));
    const QIcon appIcon = QApplication::windowIcon();
    setWindowIcon(appIcon.isNull() ? QIcon(QStringLiteral(":/about/icon.svg")) : appIcon);
    InstallFontSubstitutes();
    // Where Segoe UI is not installed, Qt falls back to DejaVu Sans and then to Liberation Sans.
    QFont::insertSubstitutions(QStringLiteral("Segoe UI"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    QFont windowFont(QStringLiteral("Segoe UI"));
    windowFont.setPixelSize(12);
    setFont(windowFont);
    resize(954, 721);

    // Each toolbar button, and the search button, is built on one of these actions; makeButton
    // uses them as the buttons' default actions.
    ActionPrint = makeAction("ActionPrint", QStringLiteral("imprimir"), QStringLiteral("imprime o relatório"),
                             QStringLiteral("print"), &TViewRel::ActionPrintExecute);
    ActionLoadReport = makeAction("ActionLoadReport", QStringLiteral("abrir(QRP)"),
                                  QStringLiteral("abre um relatório no formato quick report (qrp)"),
                                  QStringLiteral("open"), &TViewRel::ActionLoadReportExecute);
    ActionSaveQRP = makeAction("ActionSaveQRP", QStringLiteral("guardar(QRP)"),
                               QStringLiteral("guardar no formato quick report (qrp)"), QStringLiteral("save-qrp"),
                               &TViewRel::ActionSaveQRPExecute);
    ActionSavePDF = makeAction("ActionSavePDF", QStringLiteral("guardar(PDF)"),
                               QStringLiteral("guardar no formato acrobat reader (pdf)"), QStringLiteral("save-pdf"),
                               &TViewRel::ActionSavePDFExecute);
    ActionSaveXLS = makeAction("ActionSaveXLS", QStringLiteral("guardar(XLS)"),
                               QStringLiteral("guardar no formato Microsoft Excel (xls)"), QStringLiteral("save-xls"),
                               &TViewRel::ActionSaveXLSExecute);
    ActionSaveHTML
        = makeAction("ActionSaveHTML", QStringLiteral("guardar(HTML)"), QStringLiteral("guardar no formato html"),
                     QStringLiteral("save-html"), &TViewRel::ActionSaveHTMLExecute);
    ActionSaveTXT
        = makeAction("ActionSaveTXT", QStringLiteral("guardar(TXT)"), QStringLiteral("guardar no formato txt"),
                     QStringLiteral("save-txt"), &TViewRel::ActionSaveTXTExecute);
    ActionFirstPage
        = makeAction("ActionFirstPage", QStringLiteral("primeira página"), QStringLiteral("ir para a primeira página"),
                     QStringLiteral("first"), &TViewRel::ActionFirstPageExecute);
    ActionPriorPage
        = makeAction("ActionPriorPage", QStringLiteral("página anterior"), QStringLiteral("ir para a página anterior"),
                     QStringLiteral("prior"), &TViewRel::ActionPriorPageExecute);
    ActionNextPage
        = makeAction("ActionNextPage", QStringLiteral("página seguinte"), QStringLiteral("ir para a página seguinte"),
                     QStringLiteral("next"), &TViewRel::ActionNextPageExecute);
    ActionLastPage
        = makeAction("ActionLastPage", QStringLiteral("última página"), QStringLiteral("ir para a última página"),
                     QStringLiteral("last"), &TViewRel::ActionLastPageExecute);
    ActionThumbnails
        = makeAction("ActionThumbnails", QStringLiteral("miniaturas"), QStringLiteral("esconder ou mostrar miniaturas"),
                     QStringLiteral("thumbs-on"), &TViewRel::ActionThumbnailsExecute);
    ActionGotoPage = makeAction("ActionGotoPage", QStringLiteral("ir para"), QStringLiteral("procurar outra página"),
                                QStringLiteral("goto"), &TViewRel::ActionGotoPageExecute);
    ActionZoomToFit
        = makeAction("ActionZoomToFit", QStringLiteral("altura"), QStringLiteral("mostra a página em altura"),
                     QStringLiteral("zoom-fit"), &TViewRel::ActionZoomToFitExecute);
    ActionZoomToWidth
        = makeAction("ActionZoomToWidth", QStringLiteral("largura"), QStringLiteral("mostra a página à largura"),
                     QStringLiteral("zoom-width"), &TViewRel::ActionZoomToWidthExecute);
    ActionZoomTo100 = makeAction("ActionZoomTo100", QStringLiteral("100%"), QStringLiteral("zoom a 100%"),
                                 QStringLiteral("zoom-100"), &TViewRel::ActionZoomTo100Execute);
    // Checkable so that the 100% button can show the zoom being in force; the zoom commands set
    // and clear the check themselves.
    ActionZoomTo100->setCheckable(true);
    ActionLessZoom = makeAction("ActionLessZoom", QStringLiteral("zoom(-)"), QStringLiteral("diminui o zoom da página"),
                                QStringLiteral("zoom-out"), &TViewRel::ActionLessZoomExecute);
    ActionMoreZoom = makeAction("ActionMoreZoom", QStringLiteral("zoom(+)"), QStringLiteral("aumenta o zoom da página"),
                                QStringLiteral("zoom-in"), &TViewRel::ActionMoreZoomExecute);
    ActionExit = makeAction("ActionExit", QStringLiteral("sair"), QStringLiteral("fechar esta janela"),
                            QStringLiteral("exit"), &TViewRel::ActionExitExecute);
    ActionSearchText = makeAction("ActionSearchText", QStringLiteral("procurar"), QStringLiteral("procurar"),
                                  QStringLiteral("search"), &TViewRel::ActionSearchTextExecute);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(buildToolBar());

    auto* pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setFixedHeight(6);
    root->addWidget(pnlTop);

    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(buildTabs());
    m_preview = new TQRPreview(splitter);
    m_preview->setObjectName(QStringLiteral("QRPreview"));
    m_preview->setZoom(100);
    m_preview->setAccessibleName(QStringLiteral("Página do relatório"));
    // The page area takes the focus when the thumbnails go, so the window's keys still turn the pages.
    m_preview->setFocusPolicy(Qt::StrongFocus);
    // Key presses on the page area are routed through eventFilter.
    m_preview->installEventFilter(this);
    splitter->addWidget(m_preview);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    // The thumbnails start 233 pixels wide; the page area gets the rest of the window's starting
    // width of 954.
    splitter->setSizes({233, 954 - 233});
    root->addWidget(splitter, 1);

    // Panel 0 shows the zoom or build progress, panel 1 status tips, panel 2 the page position and
    // the last panel the web address.
    JvStatusBar = new ViewerStatusBar(
        {{40, Qt::AlignHCenter, {}}, {300, Qt::AlignLeft, {}}, {120, Qt::AlignLeft, {}}, {50, Qt::AlignLeft, {}}},
        this);
    JvStatusBar->setObjectName(QStringLiteral("JvStatusBar"));
    JvStatusBar->setFixedHeight(22);
    JvStatusBar->setWebAddress(WebAddress());
    root->addWidget(JvStatusBar);

    // The build's signals drive the thumbnail rows, action states and progress text; a page change
    // reschedules the action update.
    connect(m_preview, &TQRPreview::PageAvailable, this, &TViewRel::QRPreviewPageAvailable);
    connect(m_preview, &TQRPreview::Progress, this, &TViewRel::QRPreviewProgress);
    connect(m_preview, &TQRPreview::pageChanged, this, &TViewRel::scheduleIdleUpdate);
    connect(m_preview, &TQRPreview::zoomChanged, this,
            [this](int zoom) { setStatusText(0, QString::number(zoom) + QLatin1Char('%')); });
    // The wheel over the page scrolls as the arrow keys do, across page tops as well.
    m_preview->setWheelHandler([this](bool forward) { return FormKeyDown(forward ? Qt::Key_Up : Qt::Key_Down, {}); });
}

// The tooltip is also the action's text. The status tip reaches status panel 1 through event(),
// and the action is added to the window as well as to its button.
QAction* TViewRel::makeAction(const char* name, const QString& toolTip, const QString& statusTip, const QString& icon,
                              void (TViewRel::*execute)())
{
    auto* action = new QAction(ViewerIcon(icon), toolTip, this);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(toolTip);
    action->setStatusTip(statusTip);
    connect(action, &QAction::triggered, this, execute);
    addAction(action);
    return action;
}

QToolButton* TViewRel::makeButton(const char* name, QAction* action, int iconSize)
{
    // "100%" looks pressed while in force, yet it is a command: pressing it zooms.
    QToolButton* button = action == ActionZoomTo100 ? new TCommandButton(this) : new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setIconSize(QSize(iconSize, iconSize));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Tool buttons never take the keys from the window.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QWidget* TViewRel::buildToolBar()
{
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("JvToolBar"));
    bar->setFixedHeight(40);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 1, 0, 1);
    row->setSpacing(0);

    pnlPage = new QLabel(bar);
    pnlPage->setObjectName(QStringLiteral("pnlPage"));
    pnlPage->setFixedSize(108, toolButtonHeight);
    pnlPage->setAlignment(Qt::AlignCenter);
    pnlPage->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    // The null entry marks where the page label goes, between the prior-page and next-page
    // buttons; toolbar order follows this list.
    const QList<std::pair<const char*, QAction*>> buttons{
        {"tbPrint", ActionPrint},           {"tbLoadReport", ActionLoadReport},
        {"tbSaveQRP", ActionSaveQRP},       {"tbSavePDF", ActionSavePDF},
        {"tbSaveXLS", ActionSaveXLS},       {"tbSaveHTML", ActionSaveHTML},
        {"tbSaveTXT", ActionSaveTXT},       {"tbFirstPage", ActionFirstPage},
        {"tbPriorPage", ActionPriorPage},   {"pnlPage", nullptr},
        {"tbNextPage", ActionNextPage},     {"tbLastPage", ActionLastPage},
        {"tbThumbnails", ActionThumbnails}, {"tbGotoPage", ActionGotoPage},
        {"tbZoomToFit", ActionZoomToFit},   {"tbZoomToWidth", ActionZoomToWidth},
        {"tbZoomTo100", ActionZoomTo100},   {"tbLessZoom", ActionLessZoom},
        {"tbMoreZoom", ActionMoreZoom},     {"tbExit", ActionExit},
    };
    bool first = true;
    for (const auto& [name, action] : buttons) {
        // A fixed gap goes between neighbouring items, none before the first.
        if (!first)
            row->addSpacing(separatorWidth);
        first = false;
        if (!action) {
            row->addWidget(pnlPage);
            continue;
        }
        QToolButton* button = makeButton(name, action, 32);
        button->setFixedSize(toolButtonWidth, toolButtonHeight);
        row->addWidget(button);
    }
    // The stretch keeps the buttons packed to the left.
    row->addStretch(1);
    return bar;
}

QWidget* TViewRel::buildTabs()
{
    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    Tabs->setMinimumWidth(120);

    TabThumbs = new QWidget(Tabs);
    TabThumbs->setObjectName(QStringLiteral("TabThumbs"));
    auto* thumbsLayout = new QVBoxLayout(TabThumbs);
    thumbsLayout->setContentsMargins(0, 0, 0, 0);
    ThumbGrid = new QTableWidget(TabThumbs);
    ThumbGrid->setObjectName(QStringLiteral("ThumbGrid"));
    // One column, no headers and fixed row heights: ResizeThumb sets every row to the same height,
    // which can be as small as 1.
    ThumbGrid->setColumnCount(1);
    ThumbGrid->horizontalHeader()->hide();
    ThumbGrid->verticalHeader()->hide();
    ThumbGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ThumbGrid->verticalHeader()->setMinimumSectionSize(1);
    ThumbGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ThumbGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ThumbGrid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ThumbGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ThumbGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    ThumbGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ThumbGrid->setShowGrid(false);
    ThumbGrid->setCornerButtonEnabled(false);
    ThumbGrid->setAccessibleName(QStringLiteral("Miniaturas"));
    // Tab moves on to the next control; the arrows and page keys move between the thumbnails.
    ThumbGrid->setTabKeyNavigation(false);
    QFont thumbFont(QStringLiteral("Tahoma"));
    thumbFont.setPixelSize(11);
    ThumbGrid->setFont(thumbFont);
    // Cells carry no content of their own; the delegate asks ThumbGridDrawCell to paint each
    // visible row.
    ThumbGrid->setItemDelegate(new ThumbDelegate(
        [this](QPainter& painter, const QRect& cell, int row) { ThumbGridDrawCell(painter, cell, row); }, ThumbGrid));
    // Only the new current row is used; moving to a thumbnail moves the preview to that page.
    connect(ThumbGrid, &QTableWidget::currentCellChanged, this, [this](int row) { ThumbGridSelectCell(row); });
    thumbsLayout->addWidget(ThumbGrid);
    Tabs->addTab(TabThumbs, QStringLiteral("Miniaturas"));

    TabSearchResult = new QWidget(Tabs);
    TabSearchResult->setObjectName(QStringLiteral("TabSearchResult"));
    auto* searchLayout = new QVBoxLayout(TabSearchResult);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->setSpacing(2);
    auto* group = new QGroupBox(QStringLiteral("Digite o texto: "), TabSearchResult);
    group->setObjectName(QStringLiteral("gbSearch"));
    group->setFixedHeight(47);
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->setContentsMargins(6, 2, 6, 4);
    groupLayout->setSpacing(4);
    edSearch = new QLineEdit(group);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setFixedWidth(160);
    edSearch->setAccessibleName(QStringLiteral("Digite o texto:"));
    QPalette yellow = edSearch->palette();
    yellow.setColor(QPalette::Base, QColor(255, 255, 225));
    edSearch->setPalette(yellow);
    // Typing only reschedules the action update, which enables the search button once there is
    // text and at least two pages.
    connect(edSearch, &QLineEdit::textChanged, this, &TViewRel::scheduleIdleUpdate);
    groupLayout->addWidget(edSearch);
    auto* searchBar = new QFrame(group);
    searchBar->setObjectName(QStringLiteral("SearchToolBar"));
    auto* searchBarLayout = new QHBoxLayout(searchBar);
    searchBarLayout->setContentsMargins(0, 0, 0, 0);
    tbSearchText = makeButton("tbSearchText", ActionSearchText, 16);
    tbSearchText->setParent(searchBar);
    tbSearchText->setFixedSize(23, 22);
    searchBarLayout->addWidget(tbSearchText);
    groupLayout->addWidget(searchBar);
    groupLayout->addStretch(1);
    searchLayout->addWidget(group);
    SearchResultBox = new QListWidget(TabSearchResult);
    SearchResultBox->setObjectName(QStringLiteral("SearchResultBox"));
    // Stays disabled until a search finds at least one page.
    SearchResultBox->setEnabled(false);
    SearchResultBox->setAccessibleName(QStringLiteral("Resultados da procura"));
    connect(SearchResultBox, &QListWidget::itemClicked, this, &TViewRel::SearchResultBoxClick);
    searchLayout->addWidget(SearchResultBox, 1);
    Tabs->addTab(TabSearchResult, QStringLiteral("Procurar texto"));
    return Tabs;
}

void TViewRel::Show()
{
    // Placed at the main window's position when there is one.
    if (QWidget* main = MainWindow())
        move(main->pos());
    if (m_maximised)
        showMaximized();
    else
        show();
    // The page label needs the window's printer and page number, so it is filled in once the
    // window is shown.
    UpdateInfo();
}

void TViewRel::UpdateInfo()
{
    if (!m_printer)
        return;
    // With page 3 of 12: "Página 3 de 12", put in the toolbar label, status panel 2 and the page
    // area's accessible description.
    const QString text = T(TextPage) + QLatin1Char(' ') + QString::number(m_preview->PageNumber()) + QLatin1Char(' ')
        + T(TextOf) + QLatin1Char(' ') + QString::number(m_printer->pageCount());
    pnlPage->setText(text);
    setStatusText(2, text);
    m_preview->setAccessibleDescription(text);
}

void TViewRel::SelectPage(int pageNumber)
{
    if (!m_printer)
        return;
    // The page number goes to the preview unchecked; only the thumbnail selection below is
    // restricted to pages that exist and have a row.
    m_preview->setPageNumber(pageNumber);
    UpdateInfo();
    if (pageNumber >= 1 && pageNumber <= m_printer->pageCount() && pageNumber <= ThumbGrid->rowCount()) {
        // The guard stops the resulting currentCellChanged from coming back through
        // ThumbGridSelectCell.
        m_selectingRow = true;
        ThumbGrid->setCurrentCell(pageNumber - 1, 0);
        m_selectingRow = false;
    }
}

void TViewRel::ThumbGridSelectCell(int row)
{
    // Row -1 arrives when the grid has no current cell. m_inSelectCell stops re-entry while the
    // preview changes page.
    if (m_selectingRow || m_inSelectCell || row < 0)
        return;
    m_inSelectCell = true;
    if (row + 1 != m_preview->PageNumber())
        m_preview->setPageNumber(row + 1);
    UpdateInfo();
    m_inSelectCell = false;
}

// The paper size to use for the thumbnails: the printer's document once a build has begun, the
// report's definition before that, and the printer's document again when there is no report.
QSizeF TViewRel::paperPortraitMm() const
{
    ReportPageSetup setup;
    if (m_printer && m_printer->status() != ReportPrinter::Status::Ready)
        setup = m_printer->document().pageSetup;
    else if (m_currentReport)
        setup = m_currentReport->definition.pageSetup;
    else if (m_printer)
        setup = m_printer->document().pageSetup;
    // QPageSize gives the portrait size, so width is the short side; ResizeThumb applies the
    // orientation itself.
    return QPageSize(setup.paper).size(QPageSize::Millimeter);
}

void TViewRel::ResizeThumb()
{
    m_thumb.ThumbFontHeight = QFontMetrics(ThumbGrid->font()).height();
    // Grid width 224 gives a column of 220 and a drawing width of 200.
    const int columnWidth = ThumbGrid->width() - 4;
    m_thumb.ThumbDrawWidth = columnWidth - 20;
    const QSizeF paper = paperPortraitMm();
    double pageHeight = 0;
    if (paper.width() > 0 && paper.height() > 0) {
        // A4 (210 by 297 mm) in portrait at width 200 gives 200 / 210 * 297, about 282.9; in
        // landscape, 200 / 297 * 210, about 141.4.
        pageHeight = m_reportOrientation == QPageLayout::Landscape
            ? m_thumb.ThumbDrawWidth / paper.height() * paper.width()
            : m_thumb.ThumbDrawWidth / paper.width() * paper.height();
    }
    // The font height is taken off: with 282.9 and a 14-pixel font the drawing height is 269. An
    // unknown paper size gives 0 here and a negative result.
    m_thumb.ThumbDrawHeight = qRound(pageHeight - m_thumb.ThumbFontHeight);
    // At least 1 pixel, since the grid takes no zero-height rows.
    const int rowHeight = qMax(1, m_thumb.ThumbDrawHeight);
    // (220 - 200) / 2 = 10 pixels each side. The top margin is 0 unless the drawing height was
    // clamped.
    m_thumb.ThumbLeftMargin = qRound((columnWidth - m_thumb.ThumbDrawWidth) / 2.0);
    m_thumb.ThumbTopMargin = qRound((rowHeight - m_thumb.ThumbDrawHeight) / 2.0);
    ThumbGrid->setColumnWidth(0, qMax(1, columnWidth));
    ThumbGrid->verticalHeader()->setDefaultSectionSize(rowHeight);
    // Existing rows take the new height too; the default section size only covers rows added
    // later.
    for (int row = 0; row < ThumbGrid->rowCount(); ++row)
        ThumbGrid->setRowHeight(row, rowHeight);
}

void TViewRel::setThumbRows(int rows)
{
    // Zero or negative page counts still leave one row.
    rows = qMax(1, rows);
    if (ThumbGrid->rowCount() == rows)
        return;
    // Rows come and go while pages arrive; that is no choice of the user.
    m_selectingRow = true;
    ThumbGrid->setRowCount(rows);
    // The thumbnail is drawn; its page is told to a screen reader.
    for (int row = 0; row < rows; ++row) {
        // Rows that survive a resize keep their item; only new rows get one.
        if (ThumbGrid->item(row, 0))
            continue;
        auto* item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // The row's accessible text names its page, e.g. "Página 4".
        item->setData(Qt::AccessibleTextRole, T(TextPage) + QLatin1Char(' ') + QString::number(row + 1));
        ThumbGrid->setItem(row, 0, item);
    }
    m_selectingRow = false;
}

void TViewRel::ThumbGridDrawCell(QPainter& painter, const QRect& cell, int row) const
{
    const int pageNumber = row + 1;
    // Pages still being built are left blank; only the page number is drawn.
    if (m_printer && m_printer->isPageAvailable(pageNumber)) {
        // The page is drawn 10 pixels below the cell top and 20 pixels shorter than the cell,
        // starting at the left margin and ending 30 pixels short of the right edge; DrawPage takes
        // the row as a 0-based page index.
        const QRect target(cell.left() + m_thumb.ThumbLeftMargin, cell.top() + 10,
                           cell.width() - 30 - m_thumb.ThumbLeftMargin, cell.height() - 20);
        if (target.width() > 0 && target.height() > 0)
            DrawPage(painter, &m_printer->document(), row, target);
    }
    painter.setBrush(palette().button());
    painter.setPen(Qt::black);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setFont(ThumbGrid->font());
    // Drawn last so the page number sits over the thumbnail in the top-left corner.
    painter.drawText(cell, Qt::AlignLeft | Qt::AlignTop, QString::number(pageNumber));
}

QString TViewRel::statusText(int panel) const
{
    return JvStatusBar->panelText(panel);
}

void TViewRel::setStatusText(int panel, const QString& text)
{
    JvStatusBar->setPanelText(panel, text);
}

QPrinter& TViewRel::systemPrinter()
{
    // Made on first print and kept for the window's lifetime, so the choices made in the print
    // dialog carry over to the next print.
    if (!m_systemPrinter)
        m_systemPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_systemPrinter;
}

bool TViewRel::RaisePreviewEvent(int kind, const QString& text)
{
    const ReportPreviewSettings* settings = ReportPreviewSettings::find(m_currentReport);
    // With no report, no settings or no handler, the event counts as not handled and the viewer's
    // own behaviour runs.
    if (!m_currentReport || !settings || !settings->OnPreview)
        return false;
    // Reset before each call, so a handler that never touches the flag leaves the event unhandled.
    m_previewEventHandled = false;
    settings->OnPreview(this, kind, m_previewEventHandled, text);
    return m_previewEventHandled;
}

void TViewRel::setNavigationEnabled(bool enabled)
{
    // While pages are still being built these are all off; UpdateActions later narrows the
    // page-navigation ones to the current page and count.
    for (QAction* action : {ActionPrint, ActionSaveQRP, ActionLoadReport, ActionSearchText, ActionGotoPage,
                            ActionFirstPage, ActionNextPage, ActionPriorPage, ActionLastPage})
        action->setEnabled(enabled);
}

void TViewRel::scheduleIdleUpdate()
{
    // Any number of calls before the event loop runs lead to one UpdateActions.
    if (m_idlePending)
        return;
    m_idlePending = true;
    // The window is the timer's context, so nothing runs once it is deleted.
    QTimer::singleShot(0, this, [this] {
        m_idlePending = false;
        UpdateActions();
    });
}

void TViewRel::UpdateActions()
{
    if (!m_printer)
        return;
    // Page 1 of 1 leaves first, prior, next, last, go-to and search all disabled; page 2 of 5
    // enables them all, search needing non-empty text as well.
    const int page = m_preview->PageNumber();
    const int count = m_printer->pageCount();
    ActionFirstPage->setEnabled(page > 1);
    ActionPriorPage->setEnabled(page > 1);
    ActionNextPage->setEnabled(page < count);
    ActionLastPage->setEnabled(page < count);
    ActionGotoPage->setEnabled(count > 1);
    ActionSearchText->setEnabled(count >= 2 && !edSearch->text().isEmpty());
}

void TViewRel::QRPreviewPageAvailable(int)
{
    if (!m_printer)
        return;
    UpdateInfo();
    const int count = m_printer->pageCount();
    // A finished build has every page, so every page gets a row and navigation comes back.
    if (m_printer->status() == ReportPrinter::Status::Finished) {
        setNavigationEnabled(true);
        setThumbRows(count);
        ThumbGrid->viewport()->update();
        QThread::msleep(100);
    } else {
        // The page being built gets no row yet.
        setThumbRows(count - 1);
        ThumbGrid->viewport()->update();
        setNavigationEnabled(false);
        const ReportPreviewSettings* settings = ReportPreviewSettings::find(m_currentReport);
        // Applies only with a positive PagesInPreview, counting pages already available.
        if (settings && settings->PagesInPreview > 0 && m_printer->availablePageCount() >= settings->PagesInPreview) {
            // Enough pages for this preview: the build stops with the pages finished so far.
            m_printer->setDocument(m_printer->document());
            QRPreviewPageAvailable(m_printer->pageCount());
            QRPreviewProgress(100);
        }
    }
    scheduleIdleUpdate();
}

void TViewRel::QRPreviewProgress(int percent)
{
    // The text changes only once progress has moved by at least 5 points: starting from 0, 3 is
    // skipped, 5 is shown, 8 is skipped and 10 is shown.
    if (percent >= m_lastProgress + 5) {
        setStatusText(0, QString::number(percent) + QLatin1Char('%'));
        m_lastProgress = percent;
    }
    // Both ends of the build leave panel 0 empty.
    if (percent == 0 || percent == 100)
        setStatusText(0, QString());
}

bool TViewRel::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Ctrl with nothing else but the keypad flag; Ctrl+PageUp goes to the first page and
    // Ctrl+PageDown to the last.
    const bool ctrlAlone = (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier;
    QAction* action = nullptr;
    switch (key) {
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_PageUp:
        action = ctrlAlone ? ActionFirstPage : ActionPriorPage;
        break;
    case Qt::Key_PageDown:
        action = ctrlAlone ? ActionLastPage : ActionNextPage;
        break;
    case Qt::Key_Home:
        action = ActionFirstPage;
        break;
    case Qt::Key_End:
        action = ActionLastPage;
        break;
    case Qt::Key_Up:
        ScrollUp();
        return true;
    case Qt::Key_Down:
        ScrollDown();
        return true;
    default:
        return false;
    }
    // The action states are refreshed from the current page and count before the action fires.
    UpdateActions();
    action->trigger();
    return true;
}

void TViewRel::ScrollDown()
{
    QScrollBar* bar = m_preview->verticalScrollBar();
    const int bottom = bar->maximum();
    // Never reaches the very bottom and never turns the page: with maximum 500 and step 20, value
    // 490 stays put.
    if (bar->value() + bar->singleStep() < bottom)
        bar->setValue(bar->value() + bar->singleStep());
}

void TViewRel::ScrollUp()
{
    QScrollBar* bar = m_preview->verticalScrollBar();
    // Steps up while the new value stays above 0; otherwise either page 1 goes back to its top, or
    // the previous page is shown scrolled near its bottom.
    if (bar->value() - bar->singleStep() > 0) {
        bar->setValue(bar->value() - bar->singleStep());
        return;
    }
    const int page = m_preview->PageNumber();
    if (page <= 1) {
        bar->setValue(0);
        return;
    }
    // Scrolling up past the top of a page carries on at the bottom of the page before.
    SelectPage(page - 1);
    // One step above the bottom, so the next Up keeps moving upward.
    bar->setValue(qMax(0, bar->maximum() - bar->singleStep()));
}

void TViewRel::keyPressEvent(QKeyEvent* event)
{
    // Keys of a focused child stay with the child; only keys addressed to the window itself are handled.
    QWidget* focus = QApplication::focusWidget();
    // The page area is excluded here because its keys already come through eventFilter.
    if (focus && focus != this && focus != m_preview && isAncestorOf(focus)) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (FormKeyDown(event->key(), event->modifiers()))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void TViewRel::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    // A purely horizontal wheel (y delta 0) gets the default handling.
    if (delta == 0) {
        QWidget::wheelEvent(event);
        return;
    }
    // Wheel forward scrolls up, the same as the Up arrow.
    FormKeyDown(delta > 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
    event->accept();
}

bool TViewRel::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        // Status tips from the actions and other children go to panel 1 and are consumed here.
        setStatusText(1, static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QWidget::event(event);
}

bool TViewRel::eventFilter(QObject* watched, QEvent* event)
{
    // Every resize of the grid resizes the thumbnails to the new column width.
    if (watched == ThumbGrid && event->type() == QEvent::Resize)
        ResizeThumb();
    // The page area passes the window's keys on to the window, before its scroll bars use them.
    if (watched == m_preview && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (FormKeyDown(key->key(), key->modifiers()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool TViewRel::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
#ifdef Q_OS_WIN
    const MSG* msg = static_cast<const MSG*>(message);
    // Move and size system commands are reported as handled without being carried out.
    if (msg->message == WM_SYSCOMMAND && IsIgnoredSystemCommand(quint32(msg->wParam))) {
        *result = 0;
        return true;
    }
#endif
    return QWidget::nativeEvent(eventType, message, result);
}

void TViewRel::closeEvent(QCloseEvent* event)
{
    // The window refuses to close while the printer is building pages.
    if (m_printer && m_printer->status() == ReportPrinter::Status::Busy) {
        event->ignore();
        return;
    }
    // Kind 1 tells the report's OnPreview handler that the viewer is closing; its handled flag is
    // not consulted here.
    RaisePreviewEvent(1, QString());
    if (m_printer)
        m_printer->ClosePreview();
    // Pending events are processed before the close is accepted and the window deleted.
    QCoreApplication::processEvents();
    event->accept();
}

void TViewRel::SaveAs(int filterIndex, const QString& extension,
                      const std::function<bool(const QString& path, QString* error)>& write)
{
    if (!m_printer)
        return;
    // Example for PDF: the title "Guardar como", the PDF filter, the name "Sem título.pdf" and the
    // user's documents folder.
    const FileDialogRequest request{T(TextSaveTitle), T(filterIndex), T(TextUntitled) + extension, DocumentsFolder()};
    // An empty path means the user cancelled or declined to replace an existing file; nothing is
    // written then.
    const QString path = ViewerDialogs::chooseSaveFile(nullptr, request, {extension});
    if (path.isEmpty())
        return;
    QString error;
    // The writer fills in the error text that is shown.
    if (!write(path, &error))
        Dialogs::current().error(error);
}

void TViewRel::ActionSavePDFExecute()
{
    SaveAs(TextFilterPdf, QStringLiteral(".pdf"),
           [this](const QString& path, QString* error) { return WritePdf(m_printer->document(), path, error); });
}

void TViewRel::ActionSaveXLSExecute()
{
    SaveAs(TextFilterXls, QStringLiteral(".xls"),
           [this](const QString& path, QString* error) { return WriteXls(m_printer->document(), path, error); });
}

void TViewRel::ActionSaveHTMLExecute()
{
    SaveAs(TextFilterHtml, QStringLiteral(".html"),
           [this](const QString& path, QString* error) { return WriteHtml(m_printer->document(), path, error); });
}

void TViewRel::ActionSaveTXTExecute()
{
    // The text format is written by WriteCsv.
    SaveAs(TextFilterTxt, QStringLiteral(".txt"),
           [this](const QString& path, QString* error) { return WriteCsv(m_printer->document(), path, error); });
}

void TViewRel::ActionSaveQRPExecute()
{
    SaveAs(TextFilterQrp, QStringLiteral(".qrp"),
           [this](const QString& path, QString* error) { return m_printer->Save(path, error); });
}

void TViewRel::ActionLoadReportExecute()
{
    // If the report's OnPreview handler takes kind 5 with "Load", the viewer does nothing more.
    if (!m_printer || RaisePreviewEvent(5, QStringLiteral("Load")))
        return;
    // The filter concatenates to "QuickReport file (*.QRP)|*.QRP".
    const FileDialogRequest request{QStringLiteral("Load report"),
                                    QStringLiteral("QuickReport file") + QStringLiteral(" (*.") + QStringLiteral("QRP")
                                        + QStringLiteral(")|*.") + QStringLiteral("QRP"),
                                    QString(), QString()};
    const QString path = ViewerDialogs::current().getOpenFileName(nullptr, request);
    if (path.isEmpty())
        return;
    // The open dialog accepts any name, so a file that does not exist is caught here.
    if (!QFileInfo::exists(path)) {
        // A plain box, centred on the screen.
        Dialogs::current().message(QString(), T(TextNoFile), Dialogs::Icon::None);
        return;
    }
    QString error;
    // On failure the error is shown and the current pages are left as they were.
    if (!m_printer->Load(path, &error)) {
        Dialogs::current().error(error);
        return;
    }
    m_preview->setPageNumber(1);

    // The page set-up stored in the file replaces the report's own.
    m_reportOrientation = m_printer->orientation();
    // The report's definition gets the file's paper and orientation, so later thumbnail sizing and
    // zooms use them.
    if (m_currentReport) {
        m_currentReport->definition.pageSetup.paper = m_printer->paperSize();
        m_currentReport->definition.pageSetup.orientation = m_reportOrientation;
    }
    m_preview->setDefaultPageSetup(m_printer->document().pageSetup);
    // The zoom mode in force is kept and recomputed for the loaded page size.
    if (m_preview->zoomMode() == TQRPreview::ZoomMode::FitPage)
        m_preview->ZoomToFit();
    else if (m_preview->zoomMode() == TQRPreview::ZoomMode::FitWidth)
        m_preview->ZoomToWidth();
    else
        m_preview->UpdateZoom();
    ResizeThumb();
    // Goes through the same path as a page arriving, which sets the thumbnail rows and navigation
    // from the printer's status.
    QRPreviewPageAvailable(1);
    ThumbGrid->setCurrentCell(0, 0);
    UpdateInfo();
    ActionPrint->setEnabled(true);
}

void TViewRel::ActionPrintExecute()
{
    if (!m_printer)
        return;
    const int count = m_printer->pageCount();
    QPrinter& printer = systemPrinter();
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    // The dialog allows pages 1 to count and starts on all pages.
    dialog.setMinMax(1, count);
    printer.setFromTo(1, count);
    printer.setPrintRange(QPrinter::AllPages);
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange);
    if (!ViewerDialogs::current().print(dialog))
        return;
    // Each page then prints in the orientation of the report's own page set-up.
    printer.setPageOrientation(QPageLayout::Landscape);
    int firstPage = 1;
    int lastPage = count;
    // Only an explicit page range narrows the printed pages; any other choice prints them all.
    if (printer.printRange() == QPrinter::PageRange) {
        firstPage = printer.fromPage();
        lastPage = printer.toPage();
    }
    const int copies = printer.copyCount();
    QString error;
    if (!m_printer->Print(printer, firstPage, lastPage, copies, &error))
        Dialogs::current().error(error);
}

void TViewRel::ActionFirstPageExecute()
{
    SelectPage(1);
}

void TViewRel::ActionPriorPageExecute()
{
    SelectPage(m_preview->PageNumber() - 1);
}

void TViewRel::ActionNextPageExecute()
{
    SelectPage(m_preview->PageNumber() + 1);
}

void TViewRel::ActionLastPageExecute()
{
    if (!m_printer)
        return;
    // While busy the last page is still being built.
    const int count = m_printer->pageCount();
    // Example: 7 pages counted while building shows page 6.
    SelectPage(m_printer->status() == ReportPrinter::Status::Busy ? count - 1 : count);
}

void TViewRel::ActionThumbnailsExecute()
{
    // Hiding the tabs hides both thumbnails and search; the icon shows which state the tabs are
    // in.
    if (Tabs->isVisible()) {
        // The focus must not stay behind on a hidden thumbnail grid.
        QWidget* focus = QApplication::focusWidget();
        if (focus && Tabs->isAncestorOf(focus))
            m_preview->setFocus(Qt::OtherFocusReason);
        Tabs->hide();
        ActionThumbnails->setIcon(ViewerIcon(QStringLiteral("thumbs-off")));
    } else {
        Tabs->show();
        ActionThumbnails->setIcon(ViewerIcon(QStringLiteral("thumbs-on")));
    }
}

void TViewRel::ActionGotoPageExecute()
{
    if (!m_printer)
        return;
    const int count = m_printer->pageCount();
    const QString value
        = ViewerDialogs::current().getText(this, T(TextGotoCaption) + QLatin1Char(' ') + QString::number(count),
                                           T(TextGotoPrompt), QString::number(m_preview->PageNumber()));
    // Cancel returns the starting value, the current page, so the page is selected again; empty
    // text does nothing.
    if (value.isEmpty())
        return;
    // Any character other than 0 to 9, signs and spaces included, ends the command without
    // changing page.
    for (const QChar c : value) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return;
    }
    // However many digits: a number past the last page shows page 1.
    qsizetype firstDigit = 0;
    // Leading zeros are dropped but one character is always kept: "0007" gives "7" and "000" gives
    // "0".
    while (firstDigit < value.size() - 1 && value[firstDigit] == QLatin1Char('0'))
        ++firstDigit;
    const QString digits = value.mid(firstDigit);
    // More than nine digits count as 0, so toInt never overflows; with 12 pages, "7" shows page 7
    // while "0" or "15" shows page 1.
    int pageNumber = digits.size() > 9 ? 0 : digits.toInt();
    if (pageNumber == 0 || pageNumber > count)
        pageNumber = 1;
    SelectPage(pageNumber);
}

void TViewRel::ActionZoomToFitExecute()
{
    // Pending events run before the zoom is computed.
    QCoreApplication::processEvents();
    m_preview->ZoomToFit();
    ActionZoomTo100->setChecked(false);
    setStatusText(0, QString::number(m_preview->Zoom()) + QLatin1Char('%'));
}

void TViewRel::ActionZoomToWidthExecute()
{
    QCoreApplication::processEvents();
    m_preview->ZoomToWidth();
    ActionZoomTo100->setChecked(false);
    setStatusText(0, QString::number(m_preview->Zoom()) + QLatin1Char('%'));
}

void TViewRel::ActionZoomTo100Execute()
{
    QCoreApplication::processEvents();
    m_preview->setZoom(100);
    m_preview->UpdateZoom();
    setStatusText(0, QStringLiteral("100%"));
    ActionZoomTo100->setChecked(true);
}

void TViewRel::ActionLessZoomExecute()
{
    QCoreApplication::processEvents();
    ActionZoomTo100->setChecked(false);
    // Steps down by 20 while the zoom is 47 or more: 67 goes to 47, then 27; below 47 the next
    // step fits the page instead.
    if (m_preview->Zoom() < 47) {
        ActionZoomToFitExecute();
        return;
    }
    m_preview->setZoom(m_preview->Zoom() - 20);
    setStatusText(0, QString::number(m_preview->Zoom()) + QLatin1Char('%'));
}

void TViewRel::ActionMoreZoomExecute()
{
    QCoreApplication::processEvents();
    // Steps up by 20 until the zoom passes 200: 100, 120 and so on to 200, then 220, after which
    // it stays.
    if (m_preview->Zoom() > 200)
        return;
    ActionZoomTo100->setChecked(false);
    m_preview->setZoom(m_preview->Zoom() + 20);
    setStatusText(0, QString::number(m_preview->Zoom()) + QLatin1Char('%'));
}

void TViewRel::ActionExitExecute()
{
    close();
}

void TViewRel::ActionSearchTextExecute()
{
    // Nothing happens while pages are still being built.
    if (!m_printer || m_printer->status() == ReportPrinter::Status::Busy)
        return;
    SearchResultBox->setEnabled(true);
    SearchResultBox->clear();
    const QString wanted = edSearch->text();
    const ReportDocument& document = m_printer->document();
    // Only pages that both the printer and its document count are searched.
    for (int i = 1; i <= m_printer->pageCount(); ++i) {
        if (i > document.pageCount())
            break;
        // A match lies within one piece of text drawn at once.
        const QList<ReportTextItem>& texts = document.pages[i - 1].texts;
        const bool found = std::any_of(texts.cbegin(), texts.cend(), [&wanted](const ReportTextItem& item) {
            // Case-sensitive: "Total" does not match "total".
            return item.text.contains(wanted, Qt::CaseSensitive);
        });
        if (found) {
            auto* item = new QListWidgetItem(T(TextPage) + QLatin1Char(' ') + QString::number(i), SearchResultBox);
            // The page number is stored with the entry for SearchResultBoxClick.
            item->setData(Qt::UserRole, i);
        }
    }
    if (SearchResultBox->count() == 0) {
        // The "no results" entry goes into a disabled list, so it cannot be clicked.
        SearchResultBox->addItem(T(TextNoResults));
        SearchResultBox->setEnabled(false);
    }
}

void TViewRel::SearchResultBoxClick()
{
    if (!m_printer)
        return;
    const QListWidgetItem* item = SearchResultBox->currentItem();
    // An entry that is not selected, or that holds no page number, leads to page 1, as does any
    // number outside the page count.
    int pageNumber = item && item->isSelected() ? item->data(Qt::UserRole).toInt() : 1;
    if (pageNumber < 1 || pageNumber > m_printer->pageCount())
        pageNumber = 1;
    SelectPage(pageNumber);
}
