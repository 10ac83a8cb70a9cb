/*
 * Builds the vacation-marking page and keeps three views in step: the employee chooser, the list
 * of that employee's chosen dates, and the calendar's marks. Picking an employee runs
 * cbFuncionariosChange, whether the pick comes from the list, from Enter or from leaving the
 * field. That method reads the employee's days from the data module, rebuilds the date list and
 * counters, and then pushes the list's dates to the calendar through showChosenDays. Calendar
 * clicks and the delete command change the stored days and then rerun that same rebuild.
 * LMDTabSheet2Enter reopens the year's tables and fills the chooser, leaving nobody picked. Typed
 * text that names no entry blanks the employee's data until an entry is picked again.
 */
#include "MarkingPage.h"

#include "Accessibility.h"
#include "CalendarFacts.h"
#include "DateText.h"
#include "DayMarkIcons.h"
#include "DayTable.h"
#include "PageStyle.h"
#include "PlannerCalendarGroup.h"
#include "Schema.h"
#include "ValueLabel.h"
#include "udlgDM1.h"
#include "udlgMain.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

namespace {

// Shown in the chooser when the page is entered. No entry has this text, so ChosenEntry gives -1
// and nobody counts as picked.
const QString Prompt = QStringLiteral("[seleccione o nome]");
// Units the number labels announce after their value.
const QString Days = QStringLiteral("dias");
const QString Employees = QStringLiteral("funcionários");

// A plain caption label. With no colour it keeps the group's style; otherwise it gets that colour
// in bold.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QString& colour = {})
{
    auto* result = new QLabel(text, parent);
    result->setObjectName(QString::fromLatin1(name));
    if (!colour.isEmpty()) {
        SetLabelLook(result, colour, true);
    }
    return result;
}

// A number a screen reader announces with its caption and unit.
TValueLabel* number(QWidget* parent, const char* name, const QString& caption, const QString& unit,
                    const QString& colour)
{
    auto* result = new TValueLabel(caption, unit, parent);
    result->setObjectName(QString::fromLatin1(name));
    // Every counter starts at 0 until an employee or a day is chosen.
    result->setValue(QStringLiteral("0"));
    SetLabelLook(result, colour, true);
    return result;
}

// Makes a screen reader read the label again by raising a name-change event for it.
void announce(QLabel* label)
{
    QAccessibleEvent event(label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

} // namespace

// Month captions handed to the calendar in LMDTabSheet2Enter, January first, to match its start
// month 1.
QStringList TMarkingPage::monthNames()
{
    return {QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
            QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
            QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
            QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};
}

TMarkingPage::TMarkingPage(TdlgMain& main, QWidget* parent)
    : QWidget(parent)
    , m_main(main)
{
    setObjectName(QStringLiteral("MarkingPage"));
    InstallAccessibleInterfaces();
    PlannerCalendarGroup = new TPlannerCalendarGroup(this);
    PlannerCalendarGroup->setObjectName(QStringLiteral("PlannerCalendarGroup"));
    PlannerCalendarGroup->setToolTip(
        QStringLiteral("selecione o nome do funcionário e clique na(s) data(s) em que o mesmo estará de férias"));
    // A day click marks that day for the picked employee. Moving to another month or year runs
    // applyYearBounds, which keeps the calendar within the planning year and the next.
    connect(PlannerCalendarGroup, &TPlannerCalendarGroup::daySelect, this,
            &TMarkingPage::PlannerCalendarGroupDaySelect);
    connect(PlannerCalendarGroup, &TPlannerCalendarGroup::dateChange, this, &TMarkingPage::applyYearBounds);
    connect(PlannerCalendarGroup, &TPlannerCalendarGroup::yearChange, this, &TMarkingPage::applyYearBounds);
    PlannerCalendarGroup->setCalendarFactsShown(true);

    gbFerFunc
        = MaroonGroupBox(QStringLiteral("gbFerFunc"), QStringLiteral("Marcação de férias de um Funcionário:"), this);
    cbFuncionarios = new TLabelledCombo(gbFerFunc);
    cbFuncionarios->setObjectName(QStringLiteral("cbFuncionarios"));
    // Editable so a name can be typed, but with NoInsert typed text never becomes a new entry:
    // only names loaded from the employee table can be picked.
    cbFuncionarios->setEditable(true);
    cbFuncionarios->setInsertPolicy(QComboBox::NoInsert);
    cbFuncionarios->setMinimumWidth(200);
    cbFuncionarios->setToolTip(
        QStringLiteral("selecione o funcionário e clique na(s) data(s) em que o mesmo estará de férias"));
    cbFuncionarios->setAccessibleName(QStringLiteral("Funcionário"));
    cbFuncionarios->lineEdit()->setAccessibleName(QStringLiteral("Funcionário"));
    // Names are compared exactly: completion and Enter pick only an entry of the same letter case.
    cbFuncionarios->completer()->setCaseSensitivity(Qt::CaseSensitive);
    // Index -1 comes from clearing the chooser or from setting no entry, and lists nothing.
    connect(cbFuncionarios, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) {
            cbFuncionariosChange();
        }
    });
    // Every keystroke is checked, so text that stops matching the picked entry blanks the page at
    // once.
    connect(cbFuncionarios, &QComboBox::editTextChanged, this, &TMarkingPage::selectorTextChanged);
    // Enter, and leaving the field through the event filter, turn typed text that equals an entry
    // into a pick.
    connect(cbFuncionarios->lineEdit(), &QLineEdit::returnPressed, this, &TMarkingPage::pickTypedEntry);
    cbFuncionarios->installEventFilter(this);

    auto* counters = new QGridLayout;
    counters->addWidget(label(gbFerFunc, "Jvlbl18", QStringLiteral("Pode marcar")), 0, 0);
    JvlblPodeMarcarNum = number(gbFerFunc, "JvlblPodeMarcarNum", QStringLiteral("Pode marcar"), Days, "blue");
    counters->addWidget(JvlblPodeMarcarNum, 0, 1, Qt::AlignRight);
    counters->addWidget(label(gbFerFunc, "JvlblFuncDias4", QStringLiteral("dias")), 0, 2);
    counters->addWidget(label(gbFerFunc, "Jvlbl19", QStringLiteral("Escolhidos")), 1, 0);
    JvlblEscolheNum = number(gbFerFunc, "JvlblEscolheNum", QStringLiteral("Escolhidos"), Days, "red");
    counters->addWidget(JvlblEscolheNum, 1, 1, Qt::AlignRight);
    counters->addWidget(label(gbFerFunc, "JvlblFuncDias5", QStringLiteral("dias")), 1, 2);
    Jvlbl20 = label(gbFerFunc, "Jvlbl20", QStringLiteral("Faltam escolher"));
    counters->addWidget(Jvlbl20, 2, 0);
    JvlblFaltaEscolherNum
        = number(gbFerFunc, "JvlblFaltaEscolherNum", QStringLiteral("Faltam escolher"), Days, "green");
    counters->addWidget(JvlblFaltaEscolherNum, 2, 1, Qt::AlignRight);
    counters->addWidget(label(gbFerFunc, "JvlblFuncDias6", QStringLiteral("dias")), 2, 2);
    lblDiasUteis = label(gbFerFunc, "lblDiasUteis", QString());
    lblDiasUteis->setToolTip(QStringLiteral("dias escolhidos de segunda a sexta-feira que não são feriados"));
    counters->addWidget(lblDiasUteis, 3, 0, 1, 3);

    auto* gbFerEsc = MaroonGroupBox(QStringLiteral("gbFerEsc"), QStringLiteral("Férias escolhidas:"), gbFerFunc);
    lbDatas = new QListWidget(gbFerEsc);
    lbDatas->setObjectName(QStringLiteral("lbDatas"));
    lbDatas->setToolTip(
        QStringLiteral("ao clicar numa data, fica a saber o número de funcionários presentes e em férias nesse dia"));
    lbDatas->setAccessibleName(QStringLiteral("Férias escolhidas"));
    lbDatas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lbDatas->setFixedWidth(130);
    // Mouse clicks and keyboard activation both show the day's details.
    connect(lbDatas, &QListWidget::itemClicked, this, &TMarkingPage::lbDatasClick);
    connect(lbDatas, &QListWidget::itemActivated, this, &TMarkingPage::lbDatasClick);
    // Whoever empties the list also clears the calendar's marks.
    connect(lbDatas->model(), &QAbstractItemModel::modelReset, this, &TMarkingPage::showChosenDays);
    // Row insertion is not watched, so code that adds rows calls showChosenDays itself once the
    // list is complete.
    connect(lbDatas->model(), &QAbstractItemModel::rowsRemoved, this, &TMarkingPage::showChosenDays);

    // The button shows the command's caption and state. Its click reaches ActionDeleteDayExecute
    // through the connection at the end of the constructor.
    QToolButton* deleteDate = ActionButton("LMDsbDeleteDate", m_main.ActionDeleteDay, gbFerEsc);

    JvlblTotFunc = number(gbFerEsc, "JvlblTotFunc", QStringLiteral("Estão registados"), Employees, "blue");
    JvlblDetalhes = label(gbFerEsc, "JvlblDetalhes", QString());
    JvlblDetalhes->setStyleSheet(QStringLiteral("font: 11px \"Tahoma\"; text-decoration: underline;"));
    JvlblEmFerias = number(gbFerEsc, "JvlblEmFerias", QStringLiteral("Em férias"), Employees, "red");
    JvlblPresentes = number(gbFerEsc, "JvlblPresentes", QStringLiteral("Presentes"), Employees, "green");
    QLabel* onVacation = label(gbFerEsc, "JvlblFerias", QStringLiteral("Em férias:"));
    QLabel* onVacationUnit = label(gbFerEsc, "JvlblFunc2", QStringLiteral("funcionários"));
    QLabel* present = label(gbFerEsc, "JvlblPresent", QStringLiteral("Presentes:"));
    QLabel* presentUnit = label(gbFerEsc, "JvlblFunc3", QStringLiteral("funcionários"));
    // The details area stays hidden until a date in the list is clicked, and hides again after a
    // day is removed.
    m_details = {JvlblDetalhes, onVacation, JvlblEmFerias, present, JvlblPresentes, onVacationUnit, presentUnit};
    setDetailsVisible(false);

    auto* registered = new QHBoxLayout;
    registered->addWidget(label(gbFerEsc, "JvlblRegistados", QStringLiteral("Estão registados")));
    registered->addWidget(JvlblTotFunc);
    registered->addWidget(label(gbFerEsc, "JvlblFunc1", QStringLiteral("funcionários")));
    registered->addStretch();
    auto* details = new QGridLayout;
    details->addWidget(JvlblDetalhes, 0, 0, 1, 3);
    details->addWidget(onVacation, 1, 0);
    details->addWidget(JvlblEmFerias, 1, 1, Qt::AlignRight);
    details->addWidget(onVacationUnit, 1, 2);
    details->addWidget(present, 2, 0);
    details->addWidget(JvlblPresentes, 2, 1, Qt::AlignRight);
    details->addWidget(presentUnit, 2, 2);
    details->setColumnStretch(3, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(deleteDate, 0, Qt::AlignLeft);
    right->addSpacing(12);
    right->addLayout(registered);
    right->addSpacing(12);
    right->addLayout(details);
    right->addStretch();
    auto* chosen = new QHBoxLayout(gbFerEsc);
    chosen->addWidget(lbDatas);
    chosen->addSpacing(12);
    chosen->addLayout(right, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(cbFuncionarios, 0, Qt::AlignTop);
    top->addStretch();
    top->addLayout(counters);
    auto* groupLayout = new QVBoxLayout(gbFerFunc);
    groupLayout->addLayout(top);
    groupLayout->addSpacing(16);
    groupLayout->addWidget(gbFerEsc, 1);

    // Calendar on the left and the employee group on the right, which takes the extra width.
    // Neither side can be collapsed to nothing.
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(PlannerCalendarGroup);
    splitter->addWidget(gbFerFunc);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);

    connect(m_main.ActionDeleteDay, &QAction::triggered, this, &TMarkingPage::ActionDeleteDayExecute);
    // Sets the calendar marks and the working-days line from the still empty list.
    showChosenDays();
}

TMarkingPage::~TMarkingPage()
{
    // The list empties itself while it is destroyed, after the labels it would update.
    disconnect(lbDatas->model(), nullptr, this, nullptr);
}

// Each list entry keeps its QDate under Qt::UserRole, which showChosenDays and lbDatasClick read
// back; the text is only for display. A day with a not-working reason gets the other icon and
// carries the reason in its tooltip and spoken text.
void TMarkingPage::addDateEntry(const QDate& date)
{
    auto* item = new QListWidgetItem(ShortDateText(date), lbDatas);
    item->setData(Qt::UserRole, date);
    const QString reason = NotWorkingReason(date);
    item->setIcon(reason.isEmpty() ? NoMarkIcon() : NotWorkingDayIcon());
    if (!reason.isEmpty()) {
        item->setToolTip(reason);
        item->setData(Qt::AccessibleTextRole, item->text() + QStringLiteral(", ") + reason);
        item->setData(Qt::AccessibleDescriptionRole, reason);
    }
}

// m_listing skips the calls raised while cbFuncionariosChange clears and refills the list, so the
// calendar gets one update with the full list rather than an empty one first. Rows without a valid
// date, such as a row added as plain text, are left out.
void TMarkingPage::showChosenDays()
{
    if (m_listing) {
        return;
    }
    QList<QDate> dates;
    for (int row = 0; row < lbDatas->count(); ++row) {
        const QDate date = lbDatas->item(row)->data(Qt::UserRole).toDate();
        if (date.isValid()) {
            dates << date;
        }
    }
    // The marks get the picked employee's name, or an empty name when nobody is picked.
    PlannerCalendarGroup->setMarkedDays(dates, pickedEmployee());
    const QString text = QStringLiteral("Dias úteis escolhidos: %1").arg(CountWorkingDays(dates));
    // The label raises the name change a screen reader announces.
    lblDiasUteis->setText(text);
}

void TMarkingPage::setDetailsVisible(bool visible)
{
    for (QLabel* detail : std::as_const(m_details)) {
        detail->setVisible(visible);
    }
}

// Empty whenever the chooser's text differs from the entry at its index, so every action that
// needs an employee stops on typed text that names nobody.
QString TMarkingPage::pickedEmployee() const
{
    const int index = ChosenEntry(cbFuncionarios);
    return index >= 0 ? cbFuncionarios->itemText(index) : QString();
}

void TMarkingPage::LMDTabSheet2Enter()
{
    // The hourglass is held in an optional so it can end before the window title changes, not at
    // the end of the scope.
    std::optional<WaitCursor> hourglass(std::in_place);
    TdlgDM1& dm = m_main.dm();
    const QString year = m_main.planningYear();
    // Both tables are reopened for the planning year before anything below reads them.
    dm.tblFerias.reopenOn(year);
    dm.tblFunc.reopenOn(Schema::employeeTable(year));
    // Counters go back to 0 because nobody is picked after the refill.
    for (TValueLabel* counter : {JvlblPodeMarcarNum, JvlblEscolheNum, JvlblFaltaEscolherNum}) {
        counter->setValue(QStringLiteral("0"));
    }
    JvlblTotFunc->setValue(QString::number(dm.tblFunc.recordCount()));
    {
        // Signals are blocked while the chooser is refilled. Otherwise adding the first name would
        // make it current and list that employee's days, and the prompt text would run
        // selectorTextChanged.
        const QSignalBlocker blocker(cbFuncionarios);
        cbFuncionarios->clear();
        // The employee table is walked by 1-based row, from 1 through recordCount, and then left
        // on its first record.
        for (int row = 1; row <= dm.tblFunc.recordCount(); ++row) {
            dm.tblFunc.moveTo(row);
            cbFuncionarios->addItem(dm.tblFunc.text(QStringLiteral("NOME")));
        }
        dm.tblFunc.first();
        // No entry is current and the prompt is shown. ChosenEntry then returns -1, so calendar
        // clicks mark nothing until a name is picked.
        cbFuncionarios->setCurrentIndex(-1);
        cbFuncionarios->setEditText(Prompt);
    }
    // Not blocked: emptying the list also clears the calendar marks left by the previous pick.
    lbDatas->clear();
    // The calendar is reset to the planning year from January, with four rows of months and weeks
    // starting on Monday.
    PlannerCalendarGroup->setRows(4);
    PlannerCalendarGroup->setMonthNames(monthNames());
    PlannerCalendarGroup->setFirstDayOfWeek(Qt::Monday);
    PlannerCalendarGroup->setYear(year.toInt());
    PlannerCalendarGroup->setStartMonth(1);
    hourglass.reset();
    m_main.setWindowTitle(WorkCaption(year));
}

// Lists the picked employee's days from the data module and fills the counters; every change to
// the stored days ends here. It also ends the blanked state that selectorTextChanged sets.
void TMarkingPage::cbFuncionariosChange()
{
    const QString name = pickedEmployee();
    if (name.isEmpty()) {
        return;
    }
    m_nobodyShown = false;
    const FuncDays days = ListFuncDays(m_main.dm(), name);
    JvlblPodeMarcarNum->setValue(QString::number(days.marcar));
    // m_listing makes showChosenDays ignore the clear, so it runs once below with the full list.
    m_listing = true;
    lbDatas->clear();
    for (const QDate& date : days.dates) {
        addDateEntry(date);
    }
    m_listing = false;
    showChosenDays();
    JvlblEscolheNum->setValue(QString::number(days.count));
    showRemainder(days.remainder());
}

// The number label takes the same caption so a screen reader says what is shown. For example,
// remainder -2 reads "A escolher" with -2 in red, and remainder 3 reads "Faltam escolher" with 3
// in green; 0 counts as green.
void TMarkingPage::showRemainder(int remainder)
{
    if (remainder < 0) {
        Jvlbl20->setText(QStringLiteral("A escolher"));
        SetLabelLook(Jvlbl20, QStringLiteral("red"), false);
        SetLabelLook(JvlblFaltaEscolherNum, QStringLiteral("red"), true);
    } else {
        Jvlbl20->setText(QStringLiteral("Faltam escolher"));
        SetLabelLook(Jvlbl20, QStringLiteral("black"), false);
        SetLabelLook(JvlblFaltaEscolherNum, QStringLiteral("green"), true);
    }
    JvlblFaltaEscolherNum->setCaption(Jvlbl20->text());
    JvlblFaltaEscolherNum->setValue(QString::number(remainder));
}

// Clicks are taken only while the calendar shows the planning year Y or Y+1, and only with an
// employee picked. MarkDay stores the day and the list is then rebuilt from the store.
void TMarkingPage::PlannerCalendarGroupDaySelect(const QDate& date)
{
    const int shownYear = PlannerCalendarGroup->year();
    const int planningYear = m_main.planningYear().toInt();
    if (shownYear < planningYear || shownYear > planningYear + 1) {
        return;
    }
    const QString name = pickedEmployee();
    if (name.isEmpty()) {
        return;
    }
    const QString text = ShortDateText(date);
    // A date already in the list is not added twice. The plain-text row added here has no date and
    // is replaced when cbFuncionariosChange rebuilds the list.
    if (lbDatas->findItems(text, Qt::MatchExactly).isEmpty()) {
        lbDatas->addItem(text);
    }
    MarkDay(m_main.dm(), name, date);
    cbFuncionariosChange();
}

// Moving the calendar outside the planning year Y and Y+1 puts it back on Y from January, so days
// can be clicked only where PlannerCalendarGroupDaySelect accepts them.
void TMarkingPage::applyYearBounds()
{
    const int shownYear = PlannerCalendarGroup->year();
    const int planningYear = m_main.planningYear().toInt();
    if (shownYear < planningYear || shownYear > planningYear + 1) {
        PlannerCalendarGroup->setYear(planningYear);
        PlannerCalendarGroup->setStartMonth(1);
        PlannerCalendarGroup->setFirstDayOfWeek(Qt::Monday);
    }
}

// Runs on click and on activation; an item that is current but no longer selected shows nothing.
void TMarkingPage::lbDatasClick()
{
    QListWidgetItem* item = lbDatas->currentItem();
    if (!item || !item->isSelected()) {
        return;
    }
    JvlblDetalhes->setText(QStringLiteral("Detalhes sobre o dia ") + item->text() + QStringLiteral(" :"));
    setDetailsVisible(true);
    const DayAbsences absences = CountDayAbsences(m_main.dm(), item->data(Qt::UserRole).toDate());
    // Raised before the two numbers are set.
    announce(JvlblDetalhes);
    JvlblEmFerias->setValue(QString::number(absences.away));
    JvlblPresentes->setValue(QString::number(absences.present));
}

// Runs on every edit of the chooser's text. While the text still equals the picked entry nothing
// changes, except that a page blanked earlier is filled again. Otherwise the list and the counters
// are cleared, and the list's reset also clears the calendar marks. For example, with entry X
// picked, typing one more letter blanks the page, and deleting that letter lists X's days again.
void TMarkingPage::selectorTextChanged()
{
    if (ChosenEntry(cbFuncionarios) >= 0) {
        // Typed back to the name still picked: what a calendar click would mark for is shown again.
        if (m_nobodyShown) {
            cbFuncionariosChange();
        }
        return;
    }
    // Nobody is picked: nothing of the employee shown before stays on screen.
    m_nobodyShown = true;
    lbDatas->clear();
    for (TValueLabel* counter : {JvlblPodeMarcarNum, JvlblEscolheNum}) {
        counter->setValue(QStringLiteral("0"));
    }
    // Remainder 0 restores the green "Faltam escolher" caption.
    showRemainder(0);
}

// Compared exactly and with case; with duplicate names the first matching entry is picked. When
// the entry is already current, setCurrentIndex would emit nothing, so the days are listed
// directly. Text that matches no entry does nothing here, because selectorTextChanged has already
// blanked the page.
void TMarkingPage::pickTypedEntry()
{
    const QString typed = cbFuncionarios->currentText();
    for (int index = 0; index < cbFuncionarios->count(); ++index) {
        if (cbFuncionarios->itemText(index) != typed) {
            continue;
        }
        if (index != cbFuncionarios->currentIndex()) {
            cbFuncionarios->setCurrentIndex(index); // lists the employee's days
        } else {
            cbFuncionariosChange();
        }
        return;
    }
}

// Leaving the chooser commits typed text the same way Enter does. The event is passed on, not
// consumed.
bool TMarkingPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cbFuncionarios && event->type() == QEvent::FocusOut) {
        pickTypedEntry();
    }
    return QWidget::eventFilter(watched, event);
}

// Removes only the first selected date, and only with an employee picked. After the list is
// rebuilt the details are hidden, since the day they described may no longer be listed.
void TMarkingPage::ActionDeleteDayExecute()
{
    const QList<QListWidgetItem*> selected = lbDatas->selectedItems();
    const QString name = pickedEmployee();
    if (selected.isEmpty() || name.isEmpty()) {
        return;
    }
    UnmarkDay(m_main.dm(), name, selected.first()->data(Qt::UserRole).toDate());
    cbFuncionariosChange();
    setDetailsVisible(false);
}
