/*
 * Builds the main window: a splitter with the navigation bar and a content area where either one
 * single page (presentation or about) or a tab widget with the three work pages fills the same
 * grid cell. Navigation clicks are dispatched by section and item. ShowFormPage builds a new
 * single page each time, while showTabbedArea and onTabChanged enter a tab only after
 * ConfirmPendingEdits has settled open edits. The planning year is the register page's label text.
 * Action states are recomputed whenever the event loop is about to block, and an application-wide
 * filter turns Enter into a focus move.
 */
#include "udlgMain.h"

#include "BackupCommands.h"
#include "DataError.h"
#include "DataErrorBox.h"
#include "Dialogs.h"
#include "Entitlement.h"
#include "ExplorerBar.h"
#include "MapPage.h"
#include "MarkingPage.h"
#include "PropertyStore.h"
#include "RegisterPage.h"
#include "TipOfDay.h"
#include "udlgAbout.h"
#include "udlgApresenta.h"
#include "udlgDM1.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The title shared by the questions this window asks.
const QString Caption = QStringLiteral("Atenção");
// Background of a data text field while it has the focus.
const QColor FocusColour(255, 254, 236);

// Listed in the order the sections are added in the constructor. The itemClicked dispatch compares
// the bar's section number with these values, so the two orders have to stay alike.
enum Section {
    Apresenta,
    Oficiais,
    Marcar,
    Mapa,
    Informa,
    Sair,
};

// True only for a QLineEdit whose object name is one of the seven listed; any other widget is
// never tinted.
bool isDataTextField(const QObject* object)
{
    static const QStringList names{QStringLiteral("DBEdit1"), QStringLiteral("DBEdit2"), QStringLiteral("DBEdit3"),
                                   QStringLiteral("DBEdit4"), QStringLiteral("DBEdit5"), QStringLiteral("DBEdit6"),
                                   QStringLiteral("DBEdit7")};
    return qobject_cast<const QLineEdit*>(object) && names.contains(object->objectName());
}

// Only the Base role changes, in a copy of the widget's palette.
void setBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
}

} // namespace

// For example, "2025" gives a caption ending in "Ano de 2025".
QString WorkCaption(const QString& year)
{
    return QStringLiteral("Quorvane - Ano de ") + year;
}

TdlgMain::TdlgMain(TdlgDM1& dataModule, const Folders& folders, QWidget* parent)
    : QWidget(parent)
    , m_dm(dataModule)
    , m_folders(folders)
{
    setObjectName(QStringLiteral("dlgMain"));
    setWindowTitle(QStringLiteral("Quorvane"));
    setWindowIcon(QIcon(QStringLiteral(":/about/icon.svg")));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    // A fixed size: the window cannot be resized, so the layout sizes set below stay as given.
    setFixedSize(856, 683);

    LMDExplorerBar1 = new TLMDExplorerBar(this);
    LMDExplorerBar1->setObjectName(QStringLiteral("LMDExplorerBar1"));
    // addSection returns the section number, which the addItem calls use.
    const int home = LMDExplorerBar1->addSection(QStringLiteral("Apresenta"), QStringLiteral("Apresentação"));
    LMDExplorerBar1->addItem(home, QStringLiteral("Início do programa"), TLMDExplorerBar::navigationIcon(3));
    const int staff = LMDExplorerBar1->addSection(QStringLiteral("Oficiais"), QStringLiteral("Funcionários"));
    LMDExplorerBar1->addItem(staff, QStringLiteral("Registo"), TLMDExplorerBar::navigationIcon(0));
    const int mark = LMDExplorerBar1->addSection(QStringLiteral("Marcar"), QStringLiteral("Férias"));
    LMDExplorerBar1->addItem(mark, QStringLiteral("Marcação"), TLMDExplorerBar::navigationIcon(1));
    const int map = LMDExplorerBar1->addSection(QStringLiteral("Mapa"), QStringLiteral("Calendário"));
    LMDExplorerBar1->addItem(map, QStringLiteral("Mapa geral"), TLMDExplorerBar::navigationIcon(2));
    const int info = LMDExplorerBar1->addSection(QStringLiteral("Informa"), QStringLiteral("Informação"));
    LMDExplorerBar1->addItem(info, QStringLiteral("Acerca ..."), TLMDExplorerBar::navigationIcon(7));
    LMDExplorerBar1->addItem(info, QStringLiteral("Actualização ..."), TLMDExplorerBar::navigationIcon(8));
    // The item numbers of backup and restore are kept so that their entries can be found for the
    // tooltips.
    const int backup
        = LMDExplorerBar1->addItem(info, QStringLiteral("Cópia de segurança..."), TLMDExplorerBar::navigationIcon(9));
    const int restore
        = LMDExplorerBar1->addItem(info, QStringLiteral("Restaurar cópia..."), TLMDExplorerBar::navigationIcon(10));
    // The narrowest bar cuts the longer captions short; the whole command is said on hover.
    const QList<QPair<int, QString>> hints{
        {backup, QStringLiteral("Guarda uma cópia de segurança cifrada de todos os dados num ficheiro à sua escolha.")},
        {restore,
         QStringLiteral("Repõe os dados de uma cópia de segurança ou de uma versão anterior do ficheiro de "
                        "dados (qvo.dll.1 a qvo.dll.5).")}};
    // Entries are found by the object name item_<section>_<item>. When no entry has that name, the
    // tooltip is simply not set.
    for (const auto& [item, hint] : hints) {
        if (auto* entry = LMDExplorerBar1->findChild<QWidget*>(QStringLiteral("item_%1_%2").arg(info).arg(item))) {
            entry->setToolTip(hint);
        }
    }
    const int quit = LMDExplorerBar1->addSection(QStringLiteral("Sair"), QStringLiteral("Sair"));
    LMDExplorerBar1->addItem(quit, QStringLiteral("Fechar o programa"), TLMDExplorerBar::navigationIcon(4));
    LMDExplorerBar1->setThemeController(QStringLiteral("LMDEBCBlue"));
    // Sections other than Informa use a single item, so the item number is ignored for them. Under
    // Informa, items 0–2 are matched and any other item runs the restore.
    connect(LMDExplorerBar1, &TLMDExplorerBar::itemClicked, this, [this](int section, int item) {
        switch (section) {
        case Apresenta:
            LMDExplorerBarStorage1Sections0Items0Click();
            break;
        case Oficiais:
            LMDExplorerBarStorage1Sections1Items0Click();
            break;
        case Marcar:
            LMDExplorerBarStorage1Sections2Items0Click();
            break;
        case Mapa:
            LMDExplorerBarStorage1Sections3Items0Click();
            break;
        case Informa:
            if (item == 0) {
                LMDExplorerBarStorage1Sections4Items0Click();
            } else if (item == 1) {
                LMDExplorerBarStorage1Sections4Items1Click();
            } else if (item == 2) {
                ActionBackupExecute(*this);
            } else {
                ActionRestoreExecute(*this);
            }
            break;
        case Sair:
            LMDExplorerBarStorage1Sections5Items0Click();
            break;
        }
    });

    // formDisplay and PageControl share grid cell 0,0. The code shows one and hides the other, and
    // PageControl starts hidden.
    auto* content = new QWidget(this);
    auto* contentLayout = new QGridLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    formDisplay = new QWidget(content);
    formDisplay->setObjectName(QStringLiteral("formDisplay"));
    m_displayLayout = new QVBoxLayout(formDisplay);
    m_displayLayout->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(content);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setStyleSheet(QStringLiteral("QTabBar::tab { width: 150px; }"));
    LMDTabSheet1 = new QWidget;
    LMDTabSheet1->setObjectName(QStringLiteral("LMDTabSheet1"));
    LMDTabSheet2 = new QWidget;
    LMDTabSheet2->setObjectName(QStringLiteral("LMDTabSheet2"));
    LMDTabSheet3 = new QWidget;
    LMDTabSheet3->setObjectName(QStringLiteral("LMDTabSheet3"));
    PageControl->addTab(LMDTabSheet1, QStringLiteral("Registo de funcionários"));
    PageControl->addTab(LMDTabSheet2, QStringLiteral("Marcação de férias"));
    PageControl->addTab(LMDTabSheet3, QStringLiteral("Mapa geral de férias"));
    PageControl->hide();
    connect(PageControl, &QTabWidget::currentChanged, this, &TdlgMain::onTabChanged);
    contentLayout->addWidget(formDisplay, 0, 0);
    contentLayout->addWidget(PageControl, 0, 0);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(3);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(LMDExplorerBar1);
    Splitter1->addWidget(content);
    Splitter1->setStretchFactor(1, 1);
    // The bar gets 158 pixels, the handle 3 and the content 856 − 158 − 3 = 695, the width the
    // single pages are built for.
    Splitter1->setSizes({158, 856 - 158 - 3});
    auto* windowLayout = new QHBoxLayout(this);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(Splitter1);

    // The actions are parented to this object, so they are deleted with the window.
    ActionManager1 = new QObject(this);
    ActionManager1->setObjectName(QStringLiteral("ActionManager1"));
    ActionSaveServico = makeAction("ActionSaveServico", QStringLiteral("Guardar"));
    ActionCancelServico = makeAction("ActionCancelServico", QStringLiteral("Cancelar"));
    ActionSaveFunc = makeAction("ActionSaveFunc", QStringLiteral("Guardar"));
    ActionCancelFunc = makeAction("ActionCancelFunc", QStringLiteral("Cancelar"));
    ActionNewFunc = makeAction("ActionNewFunc", QStringLiteral("Novo"));
    ActionDeleteFunc = makeAction("ActionDeleteFunc", QStringLiteral("Eliminar"));
    ActionTipOfDay = makeAction("ActionTipOfDay", QStringLiteral("Dica do dia"));
    ActionDeleteDay = makeAction("ActionDeleteDay", QStringLiteral("Eliminar data"));
    ActionPrintFunc = makeAction("ActionPrintFunc", QStringLiteral("Pré-visualizar ..."));
    ActionPrintMapa = makeAction("ActionPrintMapa", QStringLiteral("Pré-visualizar ..."));
    ActionExportMapa = makeAction("ActionExportMapa", QStringLiteral("Exportar..."));
    ActionExportMapa->setIconText(ActionExportMapa->text()); // its button shows the dots too
    // The work pages; the planning year lives in the register page's label after "Ano de".
    RegisterPage = new TRegisterPage(*this, LMDTabSheet1);
    // planningYear and setPlanningYear read and write this label, which the register page owns.
    LMDSLAno = RegisterPage->LMDSLAno;
    auto* sheet1Layout = new QVBoxLayout(LMDTabSheet1);
    sheet1Layout->setContentsMargins(0, 0, 0, 0);
    sheet1Layout->addWidget(RegisterPage);
    connect(ActionNewFunc, &QAction::triggered, RegisterPage, &TRegisterPage::ActionNewFuncExecute);
    connect(ActionSaveFunc, &QAction::triggered, RegisterPage, &TRegisterPage::ActionSaveFuncExecute);
    connect(ActionCancelFunc, &QAction::triggered, RegisterPage, &TRegisterPage::ActionCancelFuncExecute);
    connect(ActionDeleteFunc, &QAction::triggered, RegisterPage, &TRegisterPage::ActionDeleteFuncExecute);
    MarkingPage = new TMarkingPage(*this, LMDTabSheet2);
    auto* sheet2Layout = new QVBoxLayout(LMDTabSheet2);
    sheet2Layout->setContentsMargins(0, 0, 0, 0);
    sheet2Layout->addWidget(MarkingPage);
    MapPage = new TMapPage(*this, LMDTabSheet3);
    auto* sheet3Layout = new QVBoxLayout(LMDTabSheet3);
    sheet3Layout->setContentsMargins(0, 0, 0, 0);
    sheet3Layout->addWidget(MapPage);
    // Index 0 is the register, 1 the marking page, and any other index the map.
    connect(this, &TdlgMain::workPageEntered, this, [this](int index) {
        if (index == 0) {
            RegisterPage->LMDTabSheet1Enter();
        } else if (index == 1) {
            MarkingPage->LMDTabSheet2Enter();
        } else {
            MapPage->LMDTabSheet3Enter();
        }
    });
    connect(ActionSaveServico, &QAction::triggered, this, &TdlgMain::ActionSaveServicoExecute);
    connect(ActionCancelServico, &QAction::triggered, this, &TdlgMain::ActionCancelServicoExecute);
    connect(ActionTipOfDay, &QAction::triggered, this, &TdlgMain::ActionTipOfDayExecute);
    // The enabled rules run whenever the event loop is about to wait, as idle handlers do.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &TdlgMain::updateActions);

    JvTipOfDay = new TJvTipOfDay(this);
    // The settings file sits in the data folder taken from the Folders passed in.
    storProp = new TPropertyStore(*this, m_folders.data + QStringLiteral("Quorvane.ini"), this);

    // The data module gets the planning year through this callback. The destructor replaces it
    // with one that no longer touches this window.
    m_dm.planningYear = [this] { return planningYear(); };
    // The filter sees events for every widget in the application; eventFilter itself keeps only
    // those inside this window.
    qApp->installEventFilter(this);

    // The update check runs before the stored settings are loaded.
    FormCreate();
    storProp->load();
}

TdlgMain::~TdlgMain()
{
    // The filter goes first, so no event reaches the window while it is being destroyed.
    qApp->removeEventFilter(this);
    // The settings reach their file before anything else of the shutdown.
    storProp->save();
    m_dm.planningYear = [] { return QStringLiteral("2024"); };
}

QAction* TdlgMain::makeAction(const char* name, const QString& caption)
{
    auto* action = new QAction(caption, ActionManager1);
    action->setObjectName(QString::fromLatin1(name));
    addAction(action);
    return action;
}

QString TdlgMain::planningYear() const
{
    // The year is whatever text the label holds; nothing here checks that it is a year.
    return LMDSLAno->text();
}

void TdlgMain::setPlanningYear(const QString& year)
{
    LMDSLAno->setText(year);
}

// A static hook, empty until set; FormCreate calls it only when it holds a function.
std::function<void(TdlgMain&)> TdlgMain::updateCheck;

void TdlgMain::FormCreate()
{
    if (updateCheck) {
        updateCheck(*this);
    }
}

void TdlgMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Later show events, such as after the window is minimised and restored, neither re-centre the
    // window nor reopen the table.
    if (m_shown) {
        return;
    }
    m_shown = true;
    if (QScreen* screen = this->screen()) {
        // Centring: the offset of the window's own centre is subtracted from the screen's
        // available centre, giving its top-left corner.
        move(screen->availableGeometry().center() - rect().center());
    }
    FormShow();
    // The tips open once, when the program first becomes active, if the user wants them.
    QTimer::singleShot(0, this, [this] {
        // m_tipsShown keeps the tips from opening a second time.
        if (!m_tipsShown && JvTipOfDay->options().testFlag(TJvTipOfDay::ShowAtStartUp)) {
            m_tipsShown = true;
            JvTipOfDay->execute(this);
        }
    });
}

void TdlgMain::FormShow()
{
    if (!m_dm.connected()) {
        return; // the user has been told already; the content area stays empty
    }
    try {
        // The employee table is opened on the planning year's table. If that fails, the content
        // area stays empty.
        m_dm.tblFunc.reopenOn(QStringLiteral("OFICIAIS_") + planningYear());
    } catch (const EDatabaseError& e) {
        Dialogs::current().error(e.message());
        return;
    }
    // The program starts on the presentation page.
    LMDExplorerBarStorage1Sections0Items0Click();
}

void TdlgMain::ShowFormPage(PageClass pageClass)
{
    // The tabs are hidden first, because both areas share one grid cell.
    PageControl->hide();
    if (m_page) {
        // A page that was shown once is never shown again.
        m_page->hide();
        // deleteLater rather than delete, since this call can come from inside the old page's own
        // event handling.
        m_page->deleteLater();
    }
    QWidget* page = nullptr;
    switch (pageClass) {
    case PageClass::TdlgApresenta:
        // A new page each time, so nothing from an earlier visit carries over; the presentation's
        // ii, for one, is computed again.
        page = new TdlgApresenta(*this, formDisplay);
        break;
    case PageClass::TdlgAbout:
        page = new TdlgAbout(formDisplay);
        break;
    }
    m_page = page;
    m_displayLayout->addWidget(page);
    formDisplay->show();
    page->show();
    page->setFocus();
    if (auto* presentation = qobject_cast<TdlgApresenta*>(page)) {
        // FormActivate runs after the page has been shown and focused.
        presentation->FormActivate();
    }
}

void TdlgMain::setNavigationHandlers(bool home, bool about, bool workPages)
{
    // Each flag sets the handler of item 0 in its sections. The callers turn off the shown page's
    // own entry, while "Acerca" and the work pages stay on otherwise.
    LMDExplorerBar1->setItemHandlerEnabled(Apresenta, 0, home);
    LMDExplorerBar1->setItemHandlerEnabled(Informa, 0, about);
    LMDExplorerBar1->setItemHandlerEnabled(Oficiais, 0, workPages);
    LMDExplorerBar1->setItemHandlerEnabled(Marcar, 0, workPages);
    LMDExplorerBar1->setItemHandlerEnabled(Mapa, 0, workPages);
}

void TdlgMain::LMDExplorerBarStorage1Sections0Items0Click()
{
    ShowFormPage(PageClass::TdlgApresenta);
    setWindowTitle(QStringLiteral("Quorvane - Apresentação"));
    setNavigationHandlers(false, true, true);
}

void TdlgMain::showTabbedArea(QWidget* page)
{
    // The tabs are switched only when they are hidden; when they already show, only the handlers
    // are set.
    if (PageControl->isHidden()) {
        const int index = PageControl->indexOf(page);
        // Asked before anything changes, so a save that fails leaves the user where they were.
        if ((index == 1 || index == 2) && !ConfirmPendingEdits()) {
            return;
        }
        formDisplay->hide();
        if (m_page) {
            m_page->hide();
            m_page->deleteLater();
            m_page = nullptr;
        }
        {
            // Signals are blocked so currentChanged does not run onTabChanged, which would ask
            // about edits again. enterWorkPage is called directly afterwards.
            const QSignalBlocker blocker(PageControl);
            PageControl->setCurrentIndex(index);
        }
        PageControl->show();
        enterWorkPage(index);
    }
    setNavigationHandlers(true, true, true);
}

void TdlgMain::LMDExplorerBarStorage1Sections1Items0Click()
{
    showTabbedArea(LMDTabSheet1);
}

void TdlgMain::LMDExplorerBarStorage1Sections2Items0Click()
{
    showTabbedArea(LMDTabSheet2);
}

void TdlgMain::LMDExplorerBarStorage1Sections3Items0Click()
{
    showTabbedArea(LMDTabSheet3);
}

void TdlgMain::LMDExplorerBarStorage1Sections4Items0Click()
{
    ShowFormPage(PageClass::TdlgAbout);
    setWindowTitle(QStringLiteral("Quorvane - Acerca do programa"));
    setNavigationHandlers(true, false, true);
}

void TdlgMain::LMDExplorerBarStorage1Sections4Items1Click()
{
    emit updateWizardRequested();
}

void TdlgMain::LMDExplorerBarStorage1Sections5Items0Click()
{
    // close runs closeEvent, which may refuse the close.
    close();
}

void TdlgMain::onTabChanged(int index)
{
    // While the tabs are hidden, a change only records the index.
    if (PageControl->isHidden()) {
        m_lastTab = index;
        return;
    }
    if ((index == 1 || index == 2) && !ConfirmPendingEdits()) {
        // The save failed and its message has been shown: back to the page the record is open on.
        const QSignalBlocker blocker(PageControl);
        // The blocker stops this return to the earlier tab from running onTabChanged again.
        PageControl->setCurrentIndex(m_lastTab);
        return;
    }
    enterWorkPage(index);
}

void TdlgMain::enterWorkPage(int index)
{
    // m_lastTab is where a refused change goes back to.
    m_lastTab = index;
    setWindowTitle(WorkCaption(planningYear()));
    emit workPageEntered(index);
}

bool TdlgMain::employeeEditPending() const
{
    // An untouched new record is no edit; a name cleared or typed as blanks is, so it is not dropped unasked.
    return m_dm.tblFunc.isEditing() && (employeeNameTyped() || m_dm.tblFunc.modified());
}

bool TdlgMain::employeeNameTyped() const
{
    // The name field's text is used when the field exists; otherwise the dataset's NOME field is
    // read.
    if (const auto* name = findChild<QLineEdit*>(QStringLiteral("DBEdit1"))) {
        return !name->text().isEmpty();
    }
    return !m_dm.tblFunc.text(QStringLiteral("NOME")).isEmpty();
}

// Employee edits are handled first, then court edits. False comes back only when a requested save
// fails. Não cancels the edit. Any other answer, such as a box closed without a button, leaves the
// edit open and still returns true.
bool TdlgMain::ConfirmPendingEdits()
{
    const QList<Dialogs::Button> yesNo{Dialogs::Button::Sim, Dialogs::Button::Nao};
    if (employeeEditPending()) {
        const auto answer = Dialogs::current().ask(
            Caption, QStringLiteral("O registo dos Oficiais de Justiça foi alterado.\r\rGuardar as alterações?"),
            Dialogs::Icon::Question, yesNo, 0, this);
        if (answer == Dialogs::Button::Sim) {
            if (!RegisterPage->ActionSaveFuncExecute()) {
                return false;
            }
        } else if (answer == Dialogs::Button::Nao) {
            // Triggering the action runs the register page's cancel, which is connected to it.
            ActionCancelFunc->trigger();
        }
    }
    if (m_dm.tblServico.isEditing()) {
        const auto answer = Dialogs::current().ask(
            Caption, QStringLiteral("As informações sobre o Tribunal foram alteradas.\r\rGuardar as alterações?"),
            Dialogs::Icon::Question, yesNo, 0, this);
        if (answer == Dialogs::Button::Sim) {
            if (!saveService()) {
                return false;
            }
        } else if (answer == Dialogs::Button::Nao) {
            ActionCancelServico->trigger();
        }
    }
    return true;
}

bool TdlgMain::hasPendingEdits() const
{
    return employeeEditPending() || m_dm.tblServico.isEditing();
}

void TdlgMain::terminateProgram()
{
    // The flag makes closeEvent skip the unsaved-edits question.
    m_closingDirectly = true;
    emit terminateRequested();
}

void TdlgMain::closeEvent(QCloseEvent* event)
{
    // The default button is index 1, Não, so Enter keeps the program open.
    if (!m_closingDirectly && hasPendingEdits()) {
        const auto answer = Dialogs::current().ask(
            Caption, QStringLiteral("Há alterações que não foram guardadas.\r\rQuer mesmo fechar o programa?"),
            Dialogs::Icon::Question, {Dialogs::Button::Sim, Dialogs::Button::Nao}, 1, this);
        if (answer == Dialogs::Button::Nao) {
            event->ignore();
            return;
        }
        // When the user chooses to close anyway, the open edits are cancelled before the close is
        // accepted.
        m_dm.cancelPendingEdits();
    }
    event->accept();
}

bool TdlgMain::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only widgets inside this window are handled; other windows, such as message boxes, keep
    // their Enter.
    if (!widget || widget->window() != this) {
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Enter moves on to the next control, as Tab does; no control receives it.
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift with Enter still moves the focus on; Ctrl or Alt with Enter passes through to the
        // control.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            QWidget* focus = QApplication::focusWidget();
            if (auto* combo = qobject_cast<QComboBox*>(focus);
                combo && (combo->isEditable() || (combo->view() && combo->view()->isVisible()))) {
                return false; // Enter picks the entry of an open list, or the typed entry
            }
            // Focus moves in the window's tab order.
            focusNextChild();
            // Returning true consumes the key, so no control receives it.
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        if (isDataTextField(watched)) {
            setBackground(widget, FocusColour);
        }
        break;
    case QEvent::FocusOut:
        if (isDataTextField(watched)) {
            setBackground(widget, Qt::white);
        }
        break;
    default:
        break;
    }
    // Every other event, and every event the filter has handled, goes on to its widget.
    return false;
}

void TdlgMain::updateActions()
{
    const bool funcEditing = m_dm.tblFunc.isEditing();
    // Saving needs both an open edit and a typed name.
    ActionSaveFunc->setEnabled(funcEditing && employeeNameTyped());
    ActionCancelFunc->setEnabled(funcEditing);
    // Novo is enabled exactly when Guardar is not.
    ActionNewFunc->setEnabled(!ActionSaveFunc->isEnabled());
    ActionDeleteFunc->setEnabled(m_dm.tblFunc.isOpen() && !m_dm.tblFunc.isEmpty());
    const bool servicoEditing = m_dm.tblServico.isEditing();
    ActionSaveServico->setEnabled(servicoEditing);
    ActionCancelServico->setEnabled(servicoEditing);
    // The dates list is looked up by name on every pass; when it is absent, the action is
    // disabled.
    const auto* dates = findChild<QListWidget*>(QStringLiteral("lbDatas"));
    ActionDeleteDay->setEnabled(dates && !dates->selectedItems().isEmpty());
    // A chosen employee index of 0 or more enables the preview.
    ActionPrintFunc->setEnabled(MapPage->chosenEmployee() >= 0);
}

void TdlgMain::ActionSaveServicoExecute()
{
    saveService();
}

bool TdlgMain::saveService()
{
    try {
        Dataset& service = m_dm.tblServico;
        // open, edit and post run in this order, so a post happens whether or not the table was
        // already in edit state.
        service.open();
        service.edit();
        service.post();
    } catch (const EDatabaseError& e) {
        // The error is shown here, and false lets ConfirmPendingEdits stop the page change.
        ShowDataError(e, this);
        return false;
    }
    return true;
}

void TdlgMain::ActionCancelServicoExecute()
{
    m_dm.tblServico.cancel();
}

void TdlgMain::ActionTipOfDayExecute()
{
    // The tips open here on demand, whatever their ShowAtStartUp option.
    JvTipOfDay->execute(this);
}
