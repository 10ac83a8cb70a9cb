/*
 * Draws a vertical stack of month grids by hand and keeps painting, mouse, keyboard, tooltips and
 * accessibility agreeing on which cell stands for which date. m_first and m_rows fix the shown
 * range, and monthDate, leadingDays and cellDate derive each 6-week grid from them. isDateCell
 * decides which of the cells showing a date owns it: the cell in its own month, or a grey cell
 * when that month is not shown. The selected date and the keyboard's focus date are kept apart.
 * Every change to the shown range goes through shownChanged, which keeps the focus on a shown
 * cell, tells accessibility the cells changed and repaints.
 */
#include "PlannerCalendarGroup.h"

#include "CalendarFacts.h"
#include "PlannerCalendarAccessible.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>

namespace {

constexpr int HeaderHeight = 22;
constexpr int DayHeadingHeight = 18;
constexpr int GridLeft = 6; // 7 columns of 24 px centred in 180
constexpr int CellWidth = 24;
constexpr int CellHeight = 20; // 22 + 18 + 6 * 20 = 160
constexpr int ButtonSize = 16;
// 42 cells per month grid; a flat cell index divided by this gives the month index, and the
// remainder gives the week and column.
constexpr int DaysInGrid = 7 * TPlannerCalendarGroup::WeeksShown;

const QColor FrameColour(160, 160, 160);
const QColor RuleColour(208, 208, 208);
const QColor TitleColour(0, 64, 96);
const QColor HeadingColour(64, 64, 64);
const QColor FocusColour(0, 0, 0);

// Monday first, indexed by Qt::DayOfWeek - 1.
const QStringList DayHeadings{QStringLiteral("seg"), QStringLiteral("ter"), QStringLiteral("qua"),
                              QStringLiteral("qui"), QStringLiteral("sex"), QStringLiteral("sáb"),
                              QStringLiteral("dom")};

// Counts months from year 0, so a plain difference gives the distance in months across year ends:
// February 2025 is 24301, November 2024 is 24298, so they are 3 apart.
int monthIndex(const QDate& date)
{
    return date.year() * 12 + date.month() - 1;
}

// One or two small triangles pointing left or right; glyph arrows differ too much between fonts.
QIcon arrowIcon(bool left, int count)
{
    QPixmap pixmap(ButtonSize, ButtonSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(TitleColour);
    const qreal width = 4.5;
    // Centres the triangles in the 16 px square: with count 2 they span 9 px, so the first starts
    // at (16 - 9) / 2 = 3.5 and the last ends at 12.5.
    const qreal start = (ButtonSize - count * width) / 2.0;
    for (int i = 0; i < count; ++i) {
        const qreal x0 = start + i * width;
        const qreal tip = left ? x0 : x0 + width;
        const qreal base = left ? x0 + width : x0;
        // The tip sits at y 8, halfway between the base corners at 3.5 and 12.5, so the triangle
        // is symmetric about the middle row.
        painter.drawPolygon(QPolygonF{QPointF(tip, 8), QPointF(base, 3.5), QPointF(base, 12.5)});
    }
    return QIcon(pixmap);
}

bool isWeekend(int dayOfWeek)
{
    // Qt numbers the days Monday 1 to Sunday 7, so this matches 6 and 7.
    return dayOfWeek == Qt::Saturday || dayOfWeek == Qt::Sunday;
}

} // namespace

const QColor TPlannerCalendarGroup::NormalColour(0, 0, 0);
const QColor TPlannerCalendarGroup::WeekendColour(255, 0, 0);
const QColor TPlannerCalendarGroup::OtherMonthColour(128, 128, 128);
const QColor TPlannerCalendarGroup::SelectedColour(255, 255, 255);
const QColor TPlannerCalendarGroup::SelectedBackground(0, 128, 128);
const QColor TPlannerCalendarGroup::HolidayColour(255, 0, 0);
const QColor TPlannerCalendarGroup::JudicialBackground(255, 241, 204);
const QColor TPlannerCalendarGroup::MarkedOutline(0, 150, 136);

TPlannerCalendarGroup::TPlannerCalendarGroup(QWidget* parent)
    : QWidget(parent)
    , m_first(QDate::currentDate().year(), 1, 1)
    , m_monthNames{QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
                   QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
                   QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
                   QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro")}
    , m_font(QStringLiteral("Tahoma"))
{
    InstallPlannerCalendarAccessible();
    m_font.setStyleHint(QFont::SansSerif);
    m_font.setPixelSize(11);
    setFont(m_font);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // 2 * 1 + 180 = 182 px; months are only stacked downwards, so the width never changes with the
    // rows.
    setFixedWidth(2 * Border + MonthWidth);
    // With the default 4 rows this is 2 + 4 * 160 = 642 px.
    setMinimumHeight(minimumSizeHint().height());

    m_prevYear = makeButton(QStringLiteral("btnPrevYear"), arrowIcon(true, 2), QStringLiteral("Ano ANTERIOR"));
    m_prevMonth = makeButton(QStringLiteral("btnPrevMonth"), arrowIcon(true, 1), QStringLiteral("Mês ANTERIOR"));
    m_nextMonth = makeButton(QStringLiteral("btnNextMonth"), arrowIcon(false, 1), QStringLiteral("Mês SEGUINTE"));
    m_nextYear = makeButton(QStringLiteral("btnNextYear"), arrowIcon(false, 2), QStringLiteral("Ano SEGUINTE"));
    // The year buttons move 12 months and report yearChange; the month buttons move one month and
    // report dateChange.
    connect(m_prevYear, &QToolButton::clicked, this, [this] { navigate(-12, true); });
    connect(m_prevMonth, &QToolButton::clicked, this, [this] { navigate(-1, false); });
    connect(m_nextMonth, &QToolButton::clicked, this, [this] { navigate(1, false); });
    connect(m_nextYear, &QToolButton::clicked, this, [this] { navigate(12, true); });
    // Needs the buttons already created and given their fixed 18 px size, because placeButtons
    // reads the width of one of them.
    placeButtons();
    // At this point no focus date and no selection are set, so the focus falls back to 1 January
    // of the current year.
    ensureFocusDateShown();
}

QToolButton* TPlannerCalendarGroup::makeButton(const QString& name, const QIcon& icon, const QString& hint)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setIcon(icon);
    button->setIconSize(QSize(ButtonSize, ButtonSize));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setAutoRaise(true);
    button->setFixedSize(ButtonSize + 2, ButtonSize + 2);
    return button;
}

void TPlannerCalendarGroup::placeButtons()
{
    // monthRect(0) runs from x 1 to 180; shrunk by 2 on each side it runs from 3 to 178. With 18
    // px buttons, top is 1 + (22 - 18) / 2 = 3, and the buttons land at x 3, 21, 143 and 161.
    const QRect header = monthRect(0).adjusted(2, 0, -2, 0);
    const int size = m_prevYear->width();
    const int top = header.top() + (HeaderHeight - size) / 2;
    m_prevYear->move(header.left(), top);
    m_prevMonth->move(header.left() + size, top);
    m_nextMonth->move(header.right() + 1 - 2 * size, top);
    m_nextYear->move(header.right() + 1 - size, top);
}

void TPlannerCalendarGroup::setYear(int year)
{
    const QDate first(year, m_first.month(), 1);
    // An invalid year leaves the shown months unchanged. The month is kept, so only the year
    // moves.
    if (first.isValid() && first != m_first) {
        m_first = first;
        shownChanged();
    }
}

int TPlannerCalendarGroup::year() const
{
    return m_first.year();
}

void TPlannerCalendarGroup::setStartMonth(int month)
{
    // Out-of-range months are clamped, so 0 shows January and 13 shows December.
    const QDate first(m_first.year(), std::clamp(month, 1, 12), 1);
    if (first != m_first) {
        m_first = first;
        shownChanged();
    }
}

int TPlannerCalendarGroup::startMonth() const
{
    return m_first.month();
}

void TPlannerCalendarGroup::setRows(int rows)
{
    // At least one month is always shown; cellCount, lastShownDate and the loops over m_rows
    // depend on this.
    rows = std::max(1, rows);
    if (rows == m_rows) {
        return;
    }
    m_rows = rows;
    setMinimumHeight(minimumSizeHint().height());
    updateGeometry();
    shownChanged();
}

int TPlannerCalendarGroup::rows() const
{
    return m_rows;
}

void TPlannerCalendarGroup::setFirstDayOfWeek(Qt::DayOfWeek day)
{
    if (day != m_firstDay) {
        m_firstDay = day;
        // Columns and leading days are worked out from m_firstDay on every call, so nothing stored
        // needs refreshing; a repaint is enough for the drawing.
        update();
    }
}

Qt::DayOfWeek TPlannerCalendarGroup::firstDayOfWeek() const
{
    return m_firstDay;
}

void TPlannerCalendarGroup::setMonthNames(const QStringList& names)
{
    // A list of any other length is ignored, because month numbers index the list directly as
    // month - 1.
    if (names.size() != 12) {
        return;
    }
    m_monthNames = names;
    update();
}

QStringList TPlannerCalendarGroup::monthNames() const
{
    return m_monthNames;
}

void TPlannerCalendarGroup::setSelectedDate(const QDate& date)
{
    m_selected = date;
    // Clearing the selection leaves the keyboard's date where it was. A valid date also becomes
    // the focus date, even if it is not shown.
    setFocusDate(date.isValid() ? date : m_focus);
    update();
}

QDate TPlannerCalendarGroup::selectedDate() const
{
    return m_selected;
}

QDate TPlannerCalendarGroup::focusDate() const
{
    return m_focus;
}

void TPlannerCalendarGroup::moveMonths(int delta)
{
    const QDate first = m_first.addMonths(delta);
    // A delta of 0 does nothing. A move that would leave QDate's range is dropped, and the shown
    // months stay as they were.
    if (delta != 0 && first.isValid()) {
        m_first = first;
        shownChanged();
    }
}

void TPlannerCalendarGroup::navigate(int delta, bool byYear)
{
    // The months move before the signal, so handlers see the new range.
    moveMonths(delta);
    // The handlers may set the shown months again; nothing after the emit relies on the state before it.
    if (byYear) {
        emit yearChange();
    } else {
        emit dateChange();
    }
    // Runs after the emit because handlers may have moved the months again, which can leave the
    // focus date off screen.
    ensureFocusDateShown();
    update();
}

void TPlannerCalendarGroup::shownChanged()
{
    // Must come first so that the accessible update and the repaint already see a focus date that
    // is shown.
    ensureFocusDateShown();
    // The day cells now stand for other dates.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::VisibleDataChanged);
        QAccessible::updateAccessibility(&event);
    }
    update();
}

QDate TPlannerCalendarGroup::lastShownDate() const
{
    // With m_first on 1 January 2024 and 4 rows, this is 1 May 2024 minus one day, that is 30
    // April 2024.
    return m_first.addMonths(m_rows).addDays(-1);
}

void TPlannerCalendarGroup::ensureFocusDateShown()
{
    // A grey cell of a month not shown may keep the focus, as after clicking it.
    if (m_focus.isValid() && dateRect(m_focus).isValid()) {
        return;
    }
    // The selection is preferred when it has a cell; otherwise the focus goes to the first day of
    // the top month.
    setFocusDate(m_selected.isValid() && dateRect(m_selected).isValid() ? m_selected : m_first);
}

void TPlannerCalendarGroup::setFocusDate(const QDate& date)
{
    if (!date.isValid()) {
        return;
    }
    // Worked out before the assignment; afterwards the comparison would always be false.
    const bool moved = date != m_focus;
    m_focus = date;
    updateAccessibleName();
    // The Focus event names the child cell, so a screen reader announces the new day. It is raised
    // only while the widget holds keyboard focus and the date really changed.
    if (moved && hasFocus() && QAccessible::isActive()) {
        const int cell = cellOf(date);
        if (cell >= 0) {
            QAccessibleEvent event(this, QAccessible::Focus);
            event.setChild(cell);
            QAccessible::updateAccessibility(&event);
        }
    }
    update();
}

void TPlannerCalendarGroup::updateAccessibleName()
{
    if (!m_focus.isValid()) {
        return;
    }
    // Setting the name raises the NameChanged event a screen reader listens to.
    QStringList parts{longDateText(m_focus)};
    // Builds a name such as "12 de Março de 2024, seleccionada, feriado: <name>", adding a part
    // only for each mark that applies.
    if (m_focus == m_selected) {
        parts << QStringLiteral("seleccionada");
    }
    const DayMarks marks = dayMarks(m_focus);
    if (!marks.holiday.isEmpty()) {
        parts << QStringLiteral("feriado: ") + marks.holiday;
    }
    if (marks.judicial) {
        parts << QStringLiteral("férias judiciais");
    }
    if (marks.marked) {
        parts << QStringLiteral("marcado para ") + m_markedOwner;
    }
    const QString name = parts.join(QStringLiteral(", "));
    // Skipping an unchanged name avoids a repeated NameChanged announcement.
    if (name != accessibleName()) {
        setAccessibleName(name);
    }
}

QString TPlannerCalendarGroup::longDateText(const QDate& date) const
{
    if (!date.isValid()) {
        return {};
    }
    // Uses the current month headings, so setMonthNames changes this text too.
    return QStringLiteral("%1 de %2 de %3").arg(date.day()).arg(m_monthNames.at(date.month() - 1)).arg(date.year());
}

void TPlannerCalendarGroup::setCalendarFactsShown(bool shown)
{
    if (shown != m_factsShown) {
        m_factsShown = shown;
        updateAccessibleName();
        update();
    }
}

bool TPlannerCalendarGroup::calendarFactsShown() const
{
    return m_factsShown;
}

void TPlannerCalendarGroup::setMarkedDays(const QList<QDate>& dates, const QString& owner)
{
    QList<QDate> marked = dates;
    // Sorting and removing duplicates keeps m_marked ordered for the binary_search in dayMarks. It
    // also makes two lists with the same dates compare equal below.
    std::sort(marked.begin(), marked.end());
    marked.erase(std::unique(marked.begin(), marked.end()), marked.end());
    // An owner without any marked days is dropped, so the stored owner and the list are both empty
    // together.
    const QString markedOwner = marked.isEmpty() ? QString() : owner;
    if (marked == m_marked && markedOwner == m_markedOwner) {
        return;
    }
    m_marked = marked;
    m_markedOwner = markedOwner;
    updateAccessibleName();
    update();
}

QList<QDate> TPlannerCalendarGroup::markedDays() const
{
    return m_marked;
}

QString TPlannerCalendarGroup::markedOwner() const
{
    return m_markedOwner;
}

TPlannerCalendarGroup::DayMarks TPlannerCalendarGroup::dayMarks(const QDate& date) const
{
    DayMarks marks;
    if (!date.isValid()) {
        return marks;
    }
    marks.weekend = isWeekend(date.dayOfWeek());
    // Holidays and judicial periods count only while the facts are shown; weekend and marked days
    // are always reported.
    if (m_factsShown) {
        if (const Holiday* holiday = HolidayOn(date)) {
            marks.holiday = holiday->name;
        }
        marks.judicial = InJudicialHolidays(date);
    }
    marks.marked = std::binary_search(m_marked.cbegin(), m_marked.cend(), date);
    return marks;
}

QString TPlannerCalendarGroup::dayToolTip(const QDate& date) const
{
    const DayMarks marks = dayMarks(date);
    QStringList lines;
    if (!marks.holiday.isEmpty()) {
        lines << marks.holiday;
    }
    if (marks.judicial) {
        lines << QStringLiteral("Férias judiciais");
    }
    if (marks.marked) {
        lines << QStringLiteral("Marcado para ") + m_markedOwner;
    }
    // When the date has no marks this is empty, and event() then falls back to the widget's own
    // tooltip.
    return lines.join(QLatin1Char('\n'));
}

int TPlannerCalendarGroup::cellCount() const
{
    // With 4 rows there are 4 * 42 = 168 cells, numbered 0 to 167.
    return m_rows * DaysInGrid;
}

QDate TPlannerCalendarGroup::cellDate(int cell) const
{
    if (cell < 0 || cell >= cellCount()) {
        return {};
    }
    // Cell 50 is month index 1, week (50 % 42) / 7 = 1, column 50 % 7 = 1. Because 42 is a
    // multiple of 7, cell % 7 gives the same column as (cell % 42) % 7.
    return cellDate(cell / DaysInGrid, cell % DaysInGrid / 7, cell % 7);
}

QRect TPlannerCalendarGroup::cellRect(int cell) const
{
    if (cell < 0 || cell >= cellCount()) {
        return {};
    }
    return cellRect(cell / DaysInGrid, cell % DaysInGrid / 7, cell % 7);
}

bool TPlannerCalendarGroup::cellInMonth(int cell) const
{
    const QDate date = cellDate(cell);
    // Grey cells of neighbouring months give false, even when they stand for their date.
    return date.isValid() && monthIndex(date) == monthIndex(monthDate(cell / DaysInGrid));
}

int TPlannerCalendarGroup::cellOf(const QDate& date) const
{
    for (int index = 0; index < m_rows; ++index) {
        if (isDateCell(index, date)) {
            // In March 2024, which starts on a Friday, a Monday-first week gives 4 leading days.
            // The 12th is then at offset 11 + 4 = 15, so as the third month it is cell 2 * 42 + 15
            // = 99.
            return index * DaysInGrid + int(monthDate(index).daysTo(date) + leadingDays(monthDate(index)));
        }
    }
    return -1;
}

void TPlannerCalendarGroup::activateDate(const QDate& date)
{
    if (!date.isValid()) {
        return;
    }
    // Does exactly what a click or Enter does, so accessible actions and input behave alike.
    setSelectedDate(date);
    emit daySelect(date);
}

void TPlannerCalendarGroup::focusOnDate(const QDate& date)
{
    // Dates without a cell are refused, so the focus date always stays on something drawn.
    if (!date.isValid() || cellOf(date) < 0) {
        return;
    }
    // Takes the focus first so that setFocusDate sees hasFocus() and raises the accessible Focus
    // event for the cell.
    setFocus(Qt::OtherFocusReason);
    setFocusDate(date);
}

QDate TPlannerCalendarGroup::monthDate(int index) const
{
    return m_first.addMonths(index);
}

QRect TPlannerCalendarGroup::monthRect(int index) const
{
    // Months are stacked inside the 1 px border; the month at index 2 starts at y 1 + 2 * 160 =
    // 321.
    return QRect(Border, Border + index * MonthHeight, MonthWidth, MonthHeight);
}

int TPlannerCalendarGroup::leadingDays(const QDate& monthStart) const
{
    // 1 March 2024 is a Friday (5). Monday first gives (5 - 1 + 7) % 7 = 4 leading days; Sunday
    // first gives (5 - 7 + 7) % 7 = 5.
    return (monthStart.dayOfWeek() - m_firstDay + 7) % 7;
}

QRect TPlannerCalendarGroup::cellRect(int index, int week, int column) const
{
    const QRect month = monthRect(index);
    return QRect(month.left() + GridLeft + column * CellWidth,
                 month.top() + HeaderHeight + DayHeadingHeight + week * CellHeight, CellWidth, CellHeight);
}

QDate TPlannerCalendarGroup::cellDate(int index, int week, int column) const
{
    const QDate start = monthDate(index);
    // Week 0, column 0 is the month start minus its leading days, so early cells fall in the
    // previous month and late ones in the next.
    return start.addDays(week * 7 + column - leadingDays(start));
}

bool TPlannerCalendarGroup::isDateCell(int index, const QDate& date) const
{
    const QDate start = monthDate(index);
    // The date's position in this grid, valid from 0 to 41 inclusive.
    const qint64 offset = start.daysTo(date) + leadingDays(start);
    if (offset < 0 || offset >= DaysInGrid) {
        return false;
    }
    if (monthIndex(date) == monthIndex(start)) {
        return true;
    }
    // A grey cell stands for its date only while the date's own month is not shown.
    return date < m_first || date > lastShownDate();
}

QRect TPlannerCalendarGroup::dateRect(const QDate& date) const
{
    // isDateCell accepts at most one grid for any date, so the first match is the only one.
    for (int index = 0; index < m_rows; ++index) {
        if (isDateCell(index, date)) {
            const QDate start = monthDate(index);
            const qint64 offset = start.daysTo(date) + leadingDays(start);
            return cellRect(index, int(offset / 7), int(offset % 7));
        }
    }
    return {};
}

QDate TPlannerCalendarGroup::dateAt(const QPoint& pos) const
{
    for (int index = 0; index < m_rows; ++index) {
        // The grid of one month is 7 * 24 by 6 * 20 px; points in the heading or the margins match
        // no cell.
        const QRect grid = cellRect(index, 0, 0).united(cellRect(index, WeeksShown - 1, 6));
        if (grid.contains(pos)) {
            // For the top month the grid starts at x 1 + 6 = 7, so x 60 gives (60 - 7) / 24 =
            // column 2.
            const int column = (pos.x() - grid.left()) / CellWidth;
            const int week = (pos.y() - grid.top()) / CellHeight;
            // This can be a grey date whose own month is shown; callers that need the owning cell
            // check cellOf.
            return cellDate(index, week, column);
        }
    }
    return {};
}

int TPlannerCalendarGroup::columnDay(int column) const
{
    // With Sunday first (7), column 0 gives (6 + 0) % 7 + 1 = 7 and column 1 gives 1, Monday.
    return (m_firstDay - 1 + column) % 7 + 1;
}

QString TPlannerCalendarGroup::dayHeading(int column) const
{
    return DayHeadings.at(columnDay(column) - 1);
}

QRect TPlannerCalendarGroup::headingRect(int index, int column) const
{
    return QRect(cellRect(index, 0, column).left(), monthRect(index).top() + HeaderHeight, CellWidth, DayHeadingHeight);
}

QSize TPlannerCalendarGroup::sizeHint() const
{
    return minimumSizeHint();
}

QSize TPlannerCalendarGroup::minimumSizeHint() const
{
    return QSize(2 * Border + MonthWidth, 2 * Border + m_rows * MonthHeight);
}

void TPlannerCalendarGroup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // WA_OpaquePaintEvent tells Qt the widget paints all of itself, so the whole area must be
    // filled here.
    painter.fillRect(rect(), Qt::white);
    for (int index = 0; index < m_rows; ++index) {
        paintMonth(painter, index);
    }
    painter.setPen(FrameColour);
    painter.drawRect(QRect(0, 0, 2 * Border + MonthWidth, 2 * Border + m_rows * MonthHeight).adjusted(0, 0, -1, -1));
}

void TPlannerCalendarGroup::paintMonth(QPainter& painter, int index) const
{
    const QRect month = monthRect(index);
    const QDate start = monthDate(index);

    QFont bold = m_font;
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(TitleColour);
    const QString title = m_monthNames.at(start.month() - 1) + QLatin1Char(' ') + QString::number(start.year());
    painter.drawText(QRect(month.left(), month.top(), month.width(), HeaderHeight), Qt::AlignCenter, title);

    painter.setFont(m_font);
    for (int column = 0; column < 7; ++column) {
        // The headings of Saturday and Sunday are drawn in the weekend colour, wherever the first
        // day of the week puts them.
        painter.setPen(isWeekend(columnDay(column)) ? WeekendColour : HeadingColour);
        painter.drawText(headingRect(index, column), Qt::AlignCenter, dayHeading(column));
    }
    painter.setPen(RuleColour);
    const int ruleY = headingRect(index, 0).bottom();
    painter.drawLine(month.left() + GridLeft, ruleY, month.left() + GridLeft + 7 * CellWidth - 1, ruleY);

    for (int week = 0; week < WeeksShown; ++week) {
        for (int column = 0; column < 7; ++column) {
            const QDate date = cellDate(index, week, column);
            const QRect cell = cellRect(index, week, column);
            // A grey cell whose date has its own cell in a shown month is not the owner. Such a
            // cell gets no marks, selection or focus, so nothing is drawn twice.
            const bool own = isDateCell(index, date);
            // Comparing only month numbers is enough, because a 42-day grid covers at most three
            // neighbouring months, and those always have different numbers.
            const bool inMonth = date.month() == start.month();
            QColor colour = !inMonth ? OtherMonthColour : isWeekend(date.dayOfWeek()) ? WeekendColour : NormalColour;
            const DayMarks marks = own ? dayMarks(date) : DayMarks();
            bool strong = false;
            // The judicial band and the holiday colour go only on days of the grid's own month;
            // grey cells keep their grey digits.
            if (inMonth && marks.judicial) {
                painter.fillRect(cell, JudicialBackground);
            }
            if (inMonth && !marks.holiday.isEmpty()) {
                colour = HolidayColour;
                strong = true;
            }
            if (own && date == m_selected) {
                painter.fillRect(cell.adjusted(1, 1, -1, -1), SelectedBackground);
                colour = SelectedColour;
                // Thin white digits on teal read poorly at 11 px.
                strong = true;
            }
            // The outline is drawn after the backgrounds, so it stays visible on a selected or
            // judicial cell, and the digits go on top of it.
            if (marks.marked) {
                painter.setPen(QPen(MarkedOutline, 2));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(QRectF(cell).adjusted(1.5, 1.5, -1.5, -1.5));
            }
            painter.setPen(colour);
            painter.setFont(strong ? bold : m_font);
            painter.drawText(cell, Qt::AlignCenter, QString::number(date.day()));
            // The dotted focus frame appears only while the widget has keyboard focus;
            // focusOutEvent repaints to remove it.
            if (own && hasFocus() && date == m_focus) {
                painter.setPen(QPen(FocusColour, 1, Qt::DotLine));
                painter.drawRect(cell.adjusted(0, 0, -1, -1));
            }
        }
    }

    // The rule goes between months only, never under the last one.
    if (index + 1 < m_rows) {
        painter.setPen(RuleColour);
        painter.drawLine(month.left(), month.bottom(), month.right(), month.bottom());
    }
}

void TPlannerCalendarGroup::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // A press outside every grid stores an invalid date, so the release then selects nothing.
        m_pressed = dateAt(event->position().toPoint());
    }
    QWidget::mousePressEvent(event);
}

void TPlannerCalendarGroup::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QDate pressed = m_pressed;
    m_pressed = QDate();
    const QDate date = dateAt(event->position().toPoint());
    // The date is selected only when the button is released over the same date it was pressed on,
    // so dragging off a day cancels the click.
    if (date.isValid() && date == pressed) {
        setSelectedDate(date);
        emit daySelect(date);
    }
}

void TPlannerCalendarGroup::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        moveFocusDate(m_focus.addDays(-1), false);
        break;
    case Qt::Key_Right:
        moveFocusDate(m_focus.addDays(1), false);
        break;
    case Qt::Key_Up:
        moveFocusDate(m_focus.addDays(-7), false);
        break;
    case Qt::Key_Down:
        moveFocusDate(m_focus.addDays(7), false);
        break;
    case Qt::Key_PageUp:
        // Shift+PageUp moves a whole year and is reported as a year change, just like the year
        // buttons.
        moveFocusDate(m_focus.addMonths(shift ? -12 : -1), shift);
        break;
    case Qt::Key_PageDown:
        moveFocusDate(m_focus.addMonths(shift ? 12 : 1), shift);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: {
        // Enter and Space select the focus date exactly as a click would.
        const QDate date = m_focus;
        setSelectedDate(date);
        emit daySelect(date);
        break;
    }
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Only the keys handled above are accepted; the others go to QWidget, and from there up to the
    // parent.
    event->accept();
}

void TPlannerCalendarGroup::moveFocusDate(const QDate& date, bool byYear)
{
    if (!date.isValid()) {
        return;
    }
    // The focus is set before any scrolling, so the ensureFocusDateShown inside navigate finds it
    // already shown and keeps it.
    setFocusDate(date);
    int delta = 0;
    if (date < m_first) {
        // The range scrolls back just far enough to show the date at the top: with March 2024
        // first, 28 February gives -1.
        delta = monthIndex(date) - monthIndex(m_first);
    } else if (date > lastShownDate()) {
        // The range scrolls forward just far enough to show the date at the bottom: with January
        // 2024 first and 4 rows, 3 May gives 4 - 0 - 3 = 1, so February to May are shown.
        delta = monthIndex(date) - monthIndex(m_first) - (m_rows - 1);
    }
    if (delta != 0) {
        navigate(delta, byYear);
    }
}

void TPlannerCalendarGroup::focusInEvent(QFocusEvent* event)
{
    // Puts the focus date back on a shown cell, in case it was left off screen, and repaints so
    // the focus frame appears.
    ensureFocusDateShown();
    update();
    QWidget::focusInEvent(event);
}

void TPlannerCalendarGroup::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

bool TPlannerCalendarGroup::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QDate date = dateAt(help->pos());
        // Only dates with a cell get day tooltips, so a grey cell of a shown month falls through
        // to the widget's own hint.
        const QString text = date.isValid() && cellOf(date) >= 0 ? dayToolTip(date) : QString();
        if (!text.isEmpty()) {
            // Passing the cell's rect keeps the tooltip up while the pointer stays in that cell,
            // and hides it once the pointer leaves.
            QToolTip::showText(help->globalPos(), text, this, dateRect(date));
            return true;
        }
        // Elsewhere the calendar's own hint.
    }
    return QWidget::event(event);
}
