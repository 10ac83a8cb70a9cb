#pragma once

#include <QColor>
#include <QDate>
#include <QFont>
#include <QList>
#include <QRect>
#include <QStringList>
#include <QWidget>

class QIcon;
class QToolButton;

// A column of month calendars drawn by hand, with one selected date and navigation buttons in the first month's
// heading. Days of the neighbouring months fill the first and last weeks in grey; clicking one selects that date
// like any other, without scrolling the shown months.
class TPlannerCalendarGroup : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MonthWidth = 180;
    static constexpr int MonthHeight = 160;
    static constexpr int Border = 1;
    static constexpr int WeeksShown = 6;

    // The colours the dates are drawn in.
    static const QColor NormalColour;
    static const QColor WeekendColour;
    static const QColor OtherMonthColour;
    static const QColor SelectedColour;
    static const QColor SelectedBackground;
    // With the calendar facts shown: holidays in bold, judicial holiday periods on a pale band, marked days
    // outlined.
    static const QColor HolidayColour;
    static const QColor JudicialBackground;
    static const QColor MarkedOutline;

    // What the calendar says about a date besides its place.
    struct DayMarks
    {
        bool weekend = false;
        QString holiday; // the holiday's name, empty when none
        bool judicial = false;
        bool marked = false;
    };

    explicit TPlannerCalendarGroup(QWidget* parent = nullptr);

    // The year of the first month shown.
    void setYear(int year);
    int year() const;
    // The first month shown, 1..12; values outside are clamped.
    void setStartMonth(int month);
    int startMonth() const;
    void setRows(int rows);
    int rows() const;
    void setFirstDayOfWeek(Qt::DayOfWeek day);
    Qt::DayOfWeek firstDayOfWeek() const;
    // Twelve headings, January first; the year is appended when drawn.
    void setMonthNames(const QStringList& names);
    QStringList monthNames() const;

    // An invalid date clears the selection.
    void setSelectedDate(const QDate& date);
    QDate selectedDate() const;
    // The date the keyboard acts on.
    QDate focusDate() const;

    // Moves the shown months without emitting a signal; the buttons and keys emit after calling it.
    void moveMonths(int delta);

    // The first day of the month shown at index, 0 on top.
    QDate monthDate(int index) const;
    QRect monthRect(int index) const;
    QRect cellRect(int index, int week, int column) const;
    QDate cellDate(int index, int week, int column) const;
    // The cell in the date's own month when that month is shown, else its grey cell; null when not shown at all.
    QRect dateRect(const QDate& date) const;
    QDate dateAt(const QPoint& pos) const;
    // The heading above a column, following the first day of the week.
    QString dayHeading(int column) const;
    QRect headingRect(int index, int column) const;
    // "12 de Março de 2024", with the month headings set.
    QString longDateText(const QDate& date) const;

    // Holidays and judicial holiday periods drawn, described and shown on hover; off by default.
    void setCalendarFactsShown(bool shown);
    bool calendarFactsShown() const;
    // The days marked for one person, outlined and described as "Marcado para <owner>"; an empty list clears.
    void setMarkedDays(const QList<QDate>& dates, const QString& owner);
    QList<QDate> markedDays() const;
    QString markedOwner() const;
    // Only what the calendar shows: facts when they are shown, marks when set.
    DayMarks dayMarks(const QDate& date) const;
    // The hover text of a day: the holiday's name, "Férias judiciais", "Marcado para <nome>", one a line.
    QString dayToolTip(const QDate& date) const;

    // The day cells, counted month by month and week by week from the top; what the accessible children are.
    int cellCount() const;
    QDate cellDate(int cell) const;
    QRect cellRect(int cell) const;
    // Whether the cell's date belongs to the month the cell is drawn in.
    bool cellInMonth(int cell) const;
    // The cell standing for the date (see dateRect), or -1.
    int cellOf(const QDate& date) const;
    // What a click on the date does: select it and emit daySelect.
    void activateDate(const QDate& date);
    // Moves the keyboard's date to a shown date and takes the focus.
    void focusOnDate(const QDate& date);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void daySelect(const QDate& date);
    // The shown months moved by a month (button or keyboard).
    void dateChange();
    // The shown months moved by a year button or Shift+PageUp/PageDown.
    void yearChange();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    void navigate(int delta, bool byYear);
    void moveFocusDate(const QDate& date, bool byYear);
    void ensureFocusDateShown();
    void setFocusDate(const QDate& date);
    void shownChanged();
    void placeButtons();
    void updateAccessibleName();
    void paintMonth(QPainter& painter, int index) const;
    bool isDateCell(int index, const QDate& date) const;
    QDate lastShownDate() const;
    int leadingDays(const QDate& monthStart) const;
    int columnDay(int column) const; // Qt::DayOfWeek of a column
    QToolButton* makeButton(const QString& name, const QIcon& icon, const QString& hint);

    QDate m_first; // first day of the first month shown
    int m_rows = 4;
    Qt::DayOfWeek m_firstDay = Qt::Monday;
    QStringList m_monthNames;
    QDate m_selected;
    QDate m_focus;
    QDate m_pressed;
    bool m_factsShown = false;
    QList<QDate> m_marked; // sorted
    QString m_markedOwner;
    QFont m_font;
    QToolButton* m_prevYear = nullptr;
    QToolButton* m_prevMonth = nullptr;
    QToolButton* m_nextMonth = nullptr;
    QToolButton* m_nextYear = nullptr;
};
