/*
 * Gives screen readers a view of the planner calendar's day grid, which has no child widgets for
 * its days. A factory, installed once, wraps each TPlannerCalendarGroup in CalendarAccessible,
 * whose children are the day cells, numbered from 0, followed by the widget's own children. Cell
 * interfaces are made on first request, registered with QAccessible and kept by index until the
 * calendar's interface is destroyed. Each cell keeps only the calendar and its index, and asks the
 * calendar for its date, rectangle and marks on every query.
 */
#include "PlannerCalendarAccessible.h"

#include "CalendarFacts.h"
#include "PlannerCalendarGroup.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace {

// One day cell; it follows whatever date the cell shows, so it stays valid while the months move.
class DayCellAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    DayCellAccessible(TPlannerCalendarGroup* calendar, int cell)
        : m_calendar(calendar)
        , m_cell(cell)
    {
    }

    // Invalid once the calendar is gone, because the QPointer then reads null, or when the grid
    // now has fewer cells than this index.
    bool isValid() const override { return m_calendar && m_cell < m_calendar->cellCount(); }
    // No object of its own, which CalendarAccessible::indexOfChild uses to tell cells from the
    // widget's children.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_calendar); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Cell; }

    QString text(QAccessible::Text type) const override
    {
        if (!isValid()) {
            return {};
        }
        const QDate date = m_calendar->cellDate(m_cell);
        switch (type) {
        case QAccessible::Name:
            return m_calendar->longDateText(date);
        case QAccessible::Description:
            return description(date);
        default:
            return {};
        }
    }

    void setText(QAccessible::Text, const QString&) override { }

    // Cell rectangles are in calendar coordinates and are mapped to screen coordinates.
    QRect rect() const override
    {
        if (!isValid()) {
            return {};
        }
        const QRect local = m_calendar->cellRect(m_cell);
        return QRect(m_calendar->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const QDate date = m_calendar->cellDate(m_cell);
        // A cell stands for its date only where the date is not shown in its own month as well.
        const bool own = m_calendar->cellOf(date) == m_cell;
        state.focusable = true;
        state.selectable = true;
        state.focused = own && m_calendar->hasFocus() && date == m_calendar->focusDate();
        state.selected = own && date == m_calendar->selectedDate();
        state.invisible = !m_calendar->isVisible();
        // Checkability is reported only while the calendar has a marks owner, the name the
        // description gives after "marcado para".
        if (!m_calendar->markedOwner().isEmpty()) {
            state.checkable = true;
            state.checked = own && m_calendar->dayMarks(date).marked;
        }
        return state;
    }

    // Only the action interface is offered.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        return {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::setFocusAction()};
    }

    // Press activates the date like a click; set-focus moves the keyboard focus to it.
    void doAction(const QString& name) override
    {
        if (!isValid()) {
            return;
        }
        const QDate date = m_calendar->cellDate(m_cell);
        if (name == QAccessibleActionInterface::pressAction()) {
            m_calendar->activateDate(date);
        } else if (name == QAccessibleActionInterface::setFocusAction()) {
            m_calendar->focusOnDate(date);
        }
    }

    QStringList keyBindingsForAction(const QString& name) const override
    {
        return name == QAccessibleActionInterface::pressAction() ? QStringList{QStringLiteral("Return")}
                                                                 : QStringList();
    }

private:
    // Joins the weekday with whichever notes apply. For example, it reads weekday, "de outro mês",
    // "feriado: name" for a holiday in a cell outside its month. The marked note appears only on
    // the cell where the date is its own.
    QString description(const QDate& date) const
    {
        QStringList parts{WeekdayName(date)};
        if (!m_calendar->cellInMonth(m_cell)) {
            parts << QStringLiteral("de outro mês");
        }
        const TPlannerCalendarGroup::DayMarks marks = m_calendar->dayMarks(date);
        if (marks.weekend) {
            parts << QStringLiteral("fim de semana");
        }
        if (!marks.holiday.isEmpty()) {
            parts << QStringLiteral("feriado: ") + marks.holiday;
        }
        if (marks.judicial) {
            parts << QStringLiteral("férias judiciais");
        }
        if (marks.marked && m_calendar->cellOf(date) == m_cell) {
            parts << QStringLiteral("marcado para ") + m_calendar->markedOwner();
        }
        return parts.join(QStringLiteral(", "));
    }

    QPointer<TPlannerCalendarGroup> m_calendar;
    int m_cell;
};

// The calendar: its day cells first, then its navigation buttons.
class CalendarAccessible : public QAccessibleWidget
{
public:
    explicit CalendarAccessible(TPlannerCalendarGroup* calendar)
        : QAccessibleWidget(calendar, QAccessible::Client)
    {
    }

    ~CalendarAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_cells)) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    // With N cells, indices 0 to N-1 are cells and N onward are the widget's children, so index
    // N+1 is its child 1.
    int childCount() const override { return cellCount() + QAccessibleWidget::childCount(); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0) {
            return nullptr;
        }
        if (index >= cellCount()) {
            return QAccessibleWidget::child(index - cellCount());
        }
        // A cell's interface is reused by index, so screen readers get one stable id for it. The
        // registered interface stays alive until the destructor deletes it by that id.
        auto found = m_cells.constFind(index);
        if (found != m_cells.cend()) {
            return QAccessible::accessibleInterface(*found);
        }
        auto* cell = new DayCellAccessible(calendar(), index);
        m_cells.insert(index, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child) {
            return -1;
        }
        // Cells have no object, so their index is found by a reverse lookup of their registered
        // id. A cached cell beyond the current count gives -1.
        if (!child->object()) {
            const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
            const int cell = m_cells.key(id, -1);
            return cell >= 0 && cell < cellCount() ? cell : -1;
        }
        const int index = QAccessibleWidget::indexOfChild(child);
        return index < 0 ? -1 : cellCount() + index;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Buttons win. Otherwise the screen point is mapped into the calendar and the first cell
        // whose rectangle holds it is returned.
        if (QAccessibleInterface* button = QAccessibleWidget::childAt(x, y)) {
            return button;
        }
        const QPoint local = calendar()->mapFromGlobal(QPoint(x, y));
        for (int cell = 0; cell < cellCount(); ++cell) {
            if (calendar()->cellRect(cell).contains(local)) {
                return child(cell);
            }
        }
        return nullptr;
    }

    // Answers only while the calendar has keyboard focus, with the focus date's own cell, or none
    // when that date is not shown.
    QAccessibleInterface* focusChild() const override
    {
        if (!calendar()->hasFocus()) {
            return nullptr;
        }
        const int cell = calendar()->cellOf(calendar()->focusDate());
        return cell >= 0 ? child(cell) : nullptr;
    }

private:
    TPlannerCalendarGroup* calendar() const { return static_cast<TPlannerCalendarGroup*>(object()); }
    int cellCount() const { return calendar()->cellCount(); }

    // Mutable because the const child() creates and caches cells.
    mutable QHash<int, QAccessible::Id> m_cells;
};

QAccessibleInterface* calendarFactory(const QString& className, QObject* object)
{
    // Only a widget of that class name gets the wrapper; every other object is left to other
    // factories.
    if (className == QLatin1String("TPlannerCalendarGroup") && object && object->isWidgetType()) {
        return new CalendarAccessible(static_cast<TPlannerCalendarGroup*>(object));
    }
    return nullptr;
}

} // namespace

void InstallPlannerCalendarAccessible()
{
    // The static local runs its initializer once, so the factory is installed a single time
    // however often this is called.
    static const bool installed = [] {
        QAccessible::installFactory(calendarFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
