/*
 * Tests for TPlannerCalendarGroup, the stacked month calendar used on the marking page. They cover
 * its geometry, its colours, mouse and keyboard selection and focus, the navigation buttons and
 * their signals, holidays and judicial periods, marked days, tooltips and the accessibility tree.
 * init builds a new window for every test, with a line edit before the calendar so that Tab moves
 * focus into it, and cleanup deletes the window. Colours are checked on a grabbed image through
 * the helpers in the anonymous namespace. These helpers sample a cell's corner for its background
 * and its pixel furthest from that corner for its text.
 */
#include "Fonts.h"
#include "PlannerCalendarGroup.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Passed to setMonthNames; the accessible names below, such as "9 de Janeiro de 2024", are built
// from these names.
const QStringList PortugueseMonths{QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
                                   QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
                                   QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
                                   QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};

// Compares red, green and blue separately within a tolerance and ignores alpha, because
// antialiased text seldom hits its exact colour. Example: black and (40,10,0) are near, while
// black and (60,0,0) are not.
bool near(const QColor& a, const QColor& b, int tolerance = 48)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Sum of the absolute RGB differences. White against black gives 255·3 = 765.
int distance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The pixel of a cell furthest from its background, i.e. the fully covered part of its text.
QColor inkColour(const QImage& image, const QRect& cell)
{
    // The cell is shrunk by 2 pixels on each side, so the grid edge, the focus frame and the
    // outline are not sampled, and the inner top-left pixel is taken as the background.
    const QRect inner = cell.adjusted(2, 2, -2, -2);
    const QColor background = image.pixelColor(inner.topLeft());
    QColor ink = background;
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        for (int x = inner.left(); x <= inner.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The strict comparison keeps the first furthest pixel. A cell without text returns
            // its background.
            if (distance(pixel, background) > distance(ink, background)) {
                ink = pixel;
            }
        }
    }
    return ink;
}

QColor backgroundColour(const QImage& image, const QRect& cell)
{
    // Uses the same 2-pixel inset as inkColour's inner corner, so both helpers agree on the
    // background.
    return image.pixelColor(cell.topLeft() + QPoint(2, 2));
}

} // namespace

class TestCalendar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void dayHeadings();
    void cells_data();
    void cells();
    void clickSelectsOneDate_data();
    void clickSelectsOneDate();
    void navigationButtons_data();
    void navigationButtons();
    void handlerSetsShownMonthsBack_data();
    void handlerSetsShownMonthsBack();
    void keyboard_data();
    void keyboard();
    void keyboardSelects_data();
    void keyboardSelects();
    void accessibleNameFollowsFocus();
    void calendarFacts_data();
    void calendarFacts();
    void markedDays();
    void accessibleDays_data();
    void accessibleDays();
    void accessibleActions();

private:
    // Owns the line edit and the calendar; cleanup deletes it after every test.
    QWidget* m_window = nullptr;
    QLineEdit* m_before = nullptr;
    TPlannerCalendarGroup* m_calendar = nullptr;

    // Navigation buttons are found by object name, such as "btnPrevYear".
    QToolButton* button(const QString& name) const { return m_calendar->findChild<QToolButton*>(name); }
    // grab() renders the widget into a pixmap, so painting is checked without reading the screen.
    QImage picture() const { return m_calendar->grab().toImage(); }
    // Focus reaches the calendar from the line edit by Tab, as a keyboard user's would.
    // QTRY_VERIFY waits for the focus events to arrive.
    void tabIntoCalendar()
    {
        m_before->setFocus();
        QTRY_VERIFY(m_before->hasFocus());
        QTest::keyClick(m_before, Qt::Key_Tab);
        QTRY_VERIFY(m_calendar->hasFocus());
    }
};

void TestCalendar::initTestCase()
{
    // Runs once, before the first init builds a calendar.
    InstallFontSubstitutes();
}

// The calendar as the marking page sets it up: four months from January 2024, weeks from Monday.
void TestCalendar::init()
{
    // A fresh window for each test keeps selection, marks and slot connections from leaking
    // between tests.
    m_window = new QWidget;
    auto* layout = new QVBoxLayout(m_window);
    m_before = new QLineEdit(m_window);
    layout->addWidget(m_before);
    auto* calendar = new TPlannerCalendarGroup(m_window);
    calendar->setObjectName(QStringLiteral("PlannerCalendarGroup"));
    layout->addWidget(calendar);
    // Four months stacked vertically; the layout test expects each month to be 160 pixels high.
    calendar->setRows(4);
    calendar->setMonthNames(PortugueseMonths);
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setYear(2024);
    calendar->setStartMonth(1);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // Looked up by object name after the window is shown. A missing widget fails init, and with it
    // the test.
    m_calendar = m_window->findChild<TPlannerCalendarGroup*>(QStringLiteral("PlannerCalendarGroup"));
    QVERIFY(m_calendar);
}

void TestCalendar::cleanup()
{
    // Deleting the window also deletes its child widgets, so m_before and m_calendar must not be
    // used until init sets them again.
    delete m_window;
    m_window = nullptr;
}

void TestCalendar::layout_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("startMonth");
    QTest::addColumn<QList<QDate>>("months");
    QTest::newRow("January") << 2024 << 1
                             << QList<QDate>{QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 3, 1),
                                             QDate(2024, 4, 1)};
    // Starting at November 2025 checks that the shown months cross into 2026.
    QTest::newRow("across the new year") << 2025 << 11
                                         << QList<QDate>{QDate(2025, 11, 1), QDate(2025, 12, 1), QDate(2026, 1, 1),
                                                         QDate(2026, 2, 1)};
}

void TestCalendar::layout()
{
    QFETCH(int, year);
    QFETCH(int, startMonth);
    QFETCH(QList<QDate>, months);
    m_calendar->setYear(year);
    m_calendar->setStartMonth(startMonth);
    QCOMPARE(m_calendar->year(), year);
    QCOMPARE(m_calendar->startMonth(), startMonth);
    // The width is a 180-pixel month plus 2, and the height is at least 2 + 4·160 = 642.
    QCOMPARE(m_calendar->width(), 182);
    QVERIFY(m_calendar->height() >= 2 + 4 * 160);
    for (int index = 0; index < months.size(); ++index) {
        QCOMPARE(m_calendar->monthDate(index), months.at(index));
        const QRect month = m_calendar->monthRect(index);
        QCOMPARE(month.size(), QSize(180, 160));
        QVERIFY(m_calendar->rect().contains(month));
        if (index > 0) {
            // The months are stacked without gaps: each month's top is the row after the previous
            // month's bottom.
            QCOMPARE(month.top(), m_calendar->monthRect(index - 1).bottom() + 1);
        }
    }
    const QImage image = picture();
    // The middle of the fourth month must be painted with the white background.
    QCOMPARE(image.pixelColor(m_calendar->monthRect(3).center()), QColor(Qt::white));
}

void TestCalendar::dayHeadings()
{
    const QStringList expected{QStringLiteral("seg"), QStringLiteral("ter"), QStringLiteral("qua"),
                               QStringLiteral("qui"), QStringLiteral("sex"), QStringLiteral("sáb"),
                               QStringLiteral("dom")};
    const QImage image = picture();
    // The headings use short names from Monday, and only columns 5 and 6 (sáb, dom) are drawn in
    // WeekendColour.
    for (int column = 0; column < 7; ++column) {
        QCOMPARE(m_calendar->dayHeading(column), expected.at(column));
        const bool weekend = column >= 5;
        const QColor ink = inkColour(image, m_calendar->headingRect(0, column));
        QVERIFY2(near(ink, TPlannerCalendarGroup::WeekendColour) == weekend, qPrintable(ink.name()));
    }
    // 1 January 2024 is a Monday, so with Sunday as the first day the first cell of January
    // becomes 31 December 2023.
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    QCOMPARE(m_calendar->dayHeading(0), QStringLiteral("dom"));
    QCOMPARE(m_calendar->cellDate(0, 0, 0), QDate(2023, 12, 31));
}

void TestCalendar::cells_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("week");
    QTest::addColumn<int>("column");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QColor>("colour");
    const QColor black = TPlannerCalendarGroup::NormalColour;
    const QColor red = TPlannerCalendarGroup::WeekendColour;
    const QColor grey = TPlannerCalendarGroup::OtherMonthColour;
    QTest::newRow("January starts on Monday the 1st") << 0 << 0 << 0 << QDate(2024, 1, 1) << black;
    QTest::newRow("Saturday in red") << 0 << 0 << 5 << QDate(2024, 1, 6) << red;
    QTest::newRow("Sunday in red") << 0 << 1 << 6 << QDate(2024, 1, 14) << red;
    // March 2024 begins on a Friday, so its Monday-first grid starts on 26 February, which is
    // drawn grey as another month's day.
    QTest::newRow("March starts on 26 February, grey") << 2 << 0 << 0 << QDate(2024, 2, 26) << grey;
    QTest::newRow("Saturday 2 March") << 2 << 0 << 5 << QDate(2024, 3, 2) << red;
    QTest::newRow("grey weekend of the next month") << 3 << 4 << 5 << QDate(2024, 5, 4) << grey;
    // April 2024 starts on Monday the 1st, so its 42nd and last cell is 1 April + 41 days = 12
    // May.
    QTest::newRow("last cell") << 3 << 5 << 6 << QDate(2024, 5, 12) << grey;
}

void TestCalendar::cells()
{
    QFETCH(int, index);
    QFETCH(int, week);
    QFETCH(int, column);
    QFETCH(QDate, date);
    QFETCH(QColor, colour);
    QCOMPARE(m_calendar->cellDate(index, week, column), date);
    // column + 1 equals dayOfWeek only because weeks start on Monday, which Qt numbers as 1.
    QCOMPARE(date.dayOfWeek(), column + 1);
    const QRect cell = m_calendar->cellRect(index, week, column);
    // dateAt must map the cell's centre back to the same date that cellDate gives.
    QCOMPARE(m_calendar->dateAt(cell.center()), date);
    const QImage image = picture();
    QCOMPARE(backgroundColour(image, cell), QColor(Qt::white));
    const QColor ink = inkColour(image, cell);
    QVERIFY2(near(ink, colour), qPrintable(ink.name()));
}

void TestCalendar::clickSelectsOneDate_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("week");
    QTest::addColumn<int>("column");
    QTest::addColumn<QDate>("date");
    QTest::newRow("January") << 0 << 1 << 2 << QDate(2024, 1, 10);
    QTest::newRow("February Saturday") << 1 << 2 << 5 << QDate(2024, 2, 17);
    // Clicking a grey cell selects that other month's date itself, 26 February, even though the
    // cell is in March's grid.
    QTest::newRow("grey day of a shown month") << 2 << 0 << 0 << QDate(2024, 2, 26);
    QTest::newRow("April") << 3 << 4 << 1 << QDate(2024, 4, 30);
    QTest::newRow("grey day of a month not shown") << 3 << 4 << 2 << QDate(2024, 5, 1);
}

void TestCalendar::clickSelectsOneDate()
{
    QFETCH(int, index);
    QFETCH(int, week);
    QFETCH(int, column);
    QFETCH(QDate, date);
    QSignalSpy selected(m_calendar, &TPlannerCalendarGroup::daySelect);
    // The first click selects 25 January (week 3, column 3 of January), so the second click must
    // replace that selection rather than add to it, giving two signals.
    QTest::mouseClick(m_calendar, Qt::LeftButton, {}, m_calendar->cellRect(0, 3, 3).center());
    QTest::mouseClick(m_calendar, Qt::LeftButton, {}, m_calendar->cellRect(index, week, column).center());
    QCOMPARE(selected.size(), 2);
    QCOMPARE(selected.at(1).at(0).toDate(), date);
    QCOMPARE(m_calendar->selectedDate(), date);

    // Exactly one cell of the whole group is painted white on teal: the date's cell.
    const QImage image = picture();
    // A date such as 26 February appears both in February's grid and, greyed, in March's grid.
    // Only one cell may be teal, and it must be the one dateRect returns.
    int tealCells = 0;
    for (int month = 0; month < m_calendar->rows(); ++month) {
        for (int row = 0; row < TPlannerCalendarGroup::WeeksShown; ++row) {
            for (int col = 0; col < 7; ++col) {
                const QRect cell = m_calendar->cellRect(month, row, col);
                if (backgroundColour(image, cell) == TPlannerCalendarGroup::SelectedBackground) {
                    ++tealCells;
                    QCOMPARE(cell, m_calendar->dateRect(date));
                    QVERIFY(near(inkColour(image, cell), TPlannerCalendarGroup::SelectedColour));
                }
            }
        }
    }
    QCOMPARE(tealCells, 1);
}

void TestCalendar::navigationButtons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<bool>("byYear");
    // From January 2024, each button moves by one year or one month. The year buttons emit only
    // yearChange and the month buttons emit only dateChange.
    QTest::newRow("previous year") << "btnPrevYear"
                                   << "Ano ANTERIOR" << QDate(2023, 1, 1) << true;
    QTest::newRow("previous month") << "btnPrevMonth"
                                    << "Mês ANTERIOR" << QDate(2023, 12, 1) << false;
    QTest::newRow("next month") << "btnNextMonth"
                                << "Mês SEGUINTE" << QDate(2024, 2, 1) << false;
    QTest::newRow("next year") << "btnNextYear"
                               << "Ano SEGUINTE" << QDate(2025, 1, 1) << true;
}

void TestCalendar::navigationButtons()
{
    QFETCH(QString, name);
    QFETCH(QString, hint);
    QFETCH(QDate, first);
    QFETCH(bool, byYear);
    QToolButton* navigation = button(name);
    QVERIFY(navigation);
    QCOMPARE(navigation->toolTip(), hint);
    QCOMPARE(navigation->accessibleName(), hint);
    // All four buttons sit inside the first month's rectangle.
    QVERIFY(m_calendar->monthRect(0).contains(navigation->geometry()));

    QSignalSpy months(m_calendar, &TPlannerCalendarGroup::dateChange);
    QSignalSpy years(m_calendar, &TPlannerCalendarGroup::yearChange);
    int shownInSignal = 0;
    // The lambdas record the first shown month while the signal is being emitted, so the check
    // below proves the view has already moved by then.
    connect(m_calendar, &TPlannerCalendarGroup::dateChange, this,
            [&] { shownInSignal = m_calendar->monthDate(0).month(); });
    connect(m_calendar, &TPlannerCalendarGroup::yearChange, this,
            [&] { shownInSignal = m_calendar->monthDate(0).month(); });
    QTest::mouseClick(navigation, Qt::LeftButton);
    QCOMPARE(m_calendar->monthDate(0), first);
    QCOMPARE(m_calendar->year(), first.year());
    QCOMPARE(m_calendar->startMonth(), first.month());
    QCOMPARE(shownInSignal, first.month()); // the signal comes after the move
    QCOMPARE(months.size(), byYear ? 0 : 1);
    QCOMPARE(years.size(), byYear ? 1 : 0);
    // Navigating clears the selection.
    QCOMPARE(m_calendar->selectedDate(), QDate());
}

void TestCalendar::handlerSetsShownMonthsBack_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QDate>("first");
    QTest::newRow("next year allowed") << QStringList{"btnNextYear"} << QDate(2025, 1, 1);
    // A second next-year click reaches 2026 and is reset to January 2024. In "previous month",
    // December 2023 is reset the same way. In "end of next year", the steps go January 2025,
    // February 2025, February 2024, February 2025, and none is reset.
    QTest::newRow("two years ahead set back") << QStringList{"btnNextYear", "btnNextYear"} << QDate(2024, 1, 1);
    QTest::newRow("previous month set back")
        << QStringList{"btnNextMonth", "btnPrevMonth", "btnPrevMonth"} << QDate(2024, 1, 1);
    QTest::newRow("end of next year") << QStringList{"btnNextYear", "btnNextMonth", "btnPrevYear", "btnNextYear"}
                                      << QDate(2025, 2, 1);
}

// The marking page's bounds: the planning year and the next one; anything else goes back to January.
void TestCalendar::handlerSetsShownMonthsBack()
{
    QFETCH(QStringList, clicks);
    QFETCH(QDate, first);
    int handled = 0;
    // Sets the view back from inside the signal handler, so the calendar's setters must take
    // effect during its own emission.
    auto bounds = [&] {
        ++handled;
        if (m_calendar->year() < 2024 || m_calendar->year() > 2025) {
            m_calendar->setYear(2024);
            m_calendar->setStartMonth(1);
            m_calendar->setFirstDayOfWeek(Qt::Monday);
        }
    };
    connect(m_calendar, &TPlannerCalendarGroup::dateChange, this, bounds);
    connect(m_calendar, &TPlannerCalendarGroup::yearChange, this, bounds);
    for (const QString& name : clicks) {
        QTest::mouseClick(button(name), Qt::LeftButton);
    }
    // Exactly one signal per click, so setYear and setStartMonth called from the handler must not
    // emit again.
    QCOMPARE(handled, clicks.size());
    QCOMPARE(m_calendar->monthDate(0), first);
    // After a reset, the focus date must still lie on a shown cell.
    QVERIFY(m_calendar->dateRect(m_calendar->focusDate()).isValid());
}

void TestCalendar::keyboard_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QDate>("focus");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<int>("monthMoves");
    QTest::addColumn<int>("yearMoves");
    // Tab puts the focus on 1 January 2024. Right moves it a day, and Up and Down move it a week,
    // all within the shown months, so no signal is emitted.
    QTest::newRow("right") << QList<int>{Qt::Key_Right} << QDate(2024, 1, 2) << QDate(2024, 1, 1) << 0 << 0;
    QTest::newRow("down, down, up") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << QDate(2024, 1, 8)
                                    << QDate(2024, 1, 1) << 0 << 0;
    // Left reaches 31 December 2023, outside January to April, so the view scrolls one month back
    // and dateChange fires once.
    QTest::newRow("left leaves the shown months")
        << QList<int>{Qt::Key_Left} << QDate(2023, 12, 31) << QDate(2023, 12, 1) << 1 << 0;
    // Each PageDown moves the focus one month: 1 February, 1 March, 1 April, then 1 May. Only the
    // last move leaves the shown months, so the view moves once, to February to May.
    QTest::newRow("page down four times")
        << QList<int>{Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageDown} << QDate(2024, 5, 1)
        << QDate(2024, 2, 1) << 1 << 0;
    QTest::newRow("page up") << QList<int>{Qt::Key_PageUp} << QDate(2023, 12, 1) << QDate(2023, 12, 1) << 1 << 0;
    // The key and the Shift modifier are packed into one int and split apart in keyboard(). Focus
    // jumps to 1 January 2025, which is shown as the last of October 2024 to January 2025, and
    // only yearChange fires.
    QTest::newRow("shift page down by a year") << QList<int>{int(Qt::Key_PageDown) | int(Qt::ShiftModifier)}
                                               << QDate(2025, 1, 1) << QDate(2024, 10, 1) << 0 << 1;
}

void TestCalendar::keyboard()
{
    QFETCH(QList<int>, keys);
    QFETCH(QDate, focus);
    QFETCH(QDate, first);
    QFETCH(int, monthMoves);
    QFETCH(int, yearMoves);
    QSignalSpy months(m_calendar, &TPlannerCalendarGroup::dateChange);
    QSignalSpy years(m_calendar, &TPlannerCalendarGroup::yearChange);
    QSignalSpy selected(m_calendar, &TPlannerCalendarGroup::daySelect);
    tabIntoCalendar();
    QCOMPARE(m_calendar->focusDate(), QDate(2024, 1, 1));
    for (int key : keys) {
        // Splits the packed value back into its key and its modifiers.
        QTest::keyClick(m_calendar, Qt::Key(key & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
    }
    QCOMPARE(m_calendar->focusDate(), focus);
    QCOMPARE(m_calendar->monthDate(0), first);
    QCOMPARE(months.size(), monthMoves);
    QCOMPARE(years.size(), yearMoves);
    // Moving the focus never selects a date.
    QCOMPARE(selected.size(), 0);
    QCOMPARE(m_calendar->accessibleName(), m_calendar->longDateText(focus));

    // The focus frame is drawn in black on the cell's edge, and on no other cell.
    const QImage image = picture();
    const QRect cell = m_calendar->dateRect(focus);
    QVERIFY(cell.isValid());
    // Scans the cell's top edge for any black pixel of the focus frame.
    auto framed = [&image](const QRect& rect) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (image.pixelColor(x, rect.top()) == QColor(Qt::black)) {
                return true;
            }
        }
        return false;
    };
    QVERIFY(framed(cell));
    // The neighbour is the next day, or the Saturday before when the focus is on a Sunday, so it
    // stays in the same week row.
    QVERIFY(!framed(m_calendar->dateRect(focus.addDays(focus.dayOfWeek() == Qt::Sunday ? -1 : 1))));
}

void TestCalendar::keyboardSelects_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void TestCalendar::keyboardSelects()
{
    QFETCH(int, key);
    QSignalSpy selected(m_calendar, &TPlannerCalendarGroup::daySelect);
    tabIntoCalendar();
    // Down then Right move the focus from 1 January to 8 January and then to 9 January, which each
    // of the three keys must select.
    QTest::keyClick(m_calendar, Qt::Key_Down);
    QTest::keyClick(m_calendar, Qt::Key_Right);
    QTest::keyClick(m_calendar, Qt::Key(key));
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.at(0).at(0).toDate(), QDate(2024, 1, 9));
    QCOMPARE(m_calendar->selectedDate(), QDate(2024, 1, 9));
    // The accessible name of a selected focus date ends with ", seleccionada".
    QCOMPARE(m_calendar->accessibleName(), QStringLiteral("9 de Janeiro de 2024, seleccionada"));
    QCOMPARE(backgroundColour(picture(), m_calendar->dateRect(QDate(2024, 1, 9))),
             TPlannerCalendarGroup::SelectedBackground);
}

// What a screen reader reads: the focused date as its name, the page's hint as its description.
void TestCalendar::accessibleNameFollowsFocus()
{
    const QString hint = QStringLiteral("clique na(s) data(s)");
    m_calendar->setToolTip(hint);
    tabIntoCalendar();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(m_calendar);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("1 de Janeiro de 2024"));
    // PageDown moves the focus to 1 February and Right moves it to 2 February, and the name
    // follows.
    QTest::keyClick(m_calendar, Qt::Key_PageDown);
    QTest::keyClick(m_calendar, Qt::Key_Right);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("2 de Fevereiro de 2024"));
    // The description is the widget's tooltip hint, and reading it must leave the tooltip
    // unchanged.
    QCOMPARE(accessible->text(QAccessible::Description), hint);
    QCOMPARE(m_calendar->toolTip(), hint);
}

// Holidays and judicial periods as drawn, hovered and read, with the facts shown as on the marking page.
void TestCalendar::calendarFacts_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("holiday");
    QTest::addColumn<bool>("judicial");
    QTest::addColumn<QString>("toolTip");
    // In 2024, 1 to 3 January and the days around Easter fall in judicial holidays, while 23 March
    // and 25 April do not. A tooltip lists the holiday first, then "Férias judiciais".
    QTest::newRow("New Year, in the winter period")
        << QDate(2024, 1, 1) << QStringLiteral("Ano Novo") << true << QStringLiteral("Ano Novo\nFérias judiciais");
    QTest::newRow("last day of the winter period")
        << QDate(2024, 1, 3) << QString() << true << QStringLiteral("Férias judiciais");
    QTest::newRow("ordinary day") << QDate(2024, 1, 4) << QString() << false << QString();
    QTest::newRow("Saturday before Palm Sunday") << QDate(2024, 3, 23) << QString() << false << QString();
    QTest::newRow("Good Friday") << QDate(2024, 3, 29) << QStringLiteral("Sexta-feira Santa") << true
                                 << QStringLiteral("Sexta-feira Santa\nFérias judiciais");
    QTest::newRow("Easter Monday") << QDate(2024, 4, 1) << QString() << true << QStringLiteral("Férias judiciais");
    QTest::newRow("25 April") << QDate(2024, 4, 25) << QStringLiteral("Dia da Liberdade") << false
                              << QStringLiteral("Dia da Liberdade");
}

void TestCalendar::calendarFacts()
{
    QFETCH(QDate, date);
    QFETCH(QString, holiday);
    QFETCH(bool, judicial);
    QFETCH(QString, toolTip);
    // Off by default: a calendar that only picks a date draws none of it.
    QCOMPARE(m_calendar->dayToolTip(date), QString());
    QCOMPARE(backgroundColour(picture(), m_calendar->dateRect(date)), QColor(Qt::white));

    m_calendar->setCalendarFactsShown(true);
    const TPlannerCalendarGroup::DayMarks marks = m_calendar->dayMarks(date);
    QCOMPARE(marks.holiday, holiday);
    QCOMPARE(marks.judicial, judicial);
    QVERIFY(!marks.marked);
    QCOMPARE(m_calendar->dayToolTip(date), toolTip);

    const QImage image = picture();
    const QRect cell = m_calendar->dateRect(date);
    QCOMPARE(backgroundColour(image, cell), judicial ? TPlannerCalendarGroup::JudicialBackground : QColor(Qt::white));
    const QColor ink = inkColour(image, cell);
    // Holidays and weekends share the red ink; dayOfWeek 6 and 7 are Saturday and Sunday.
    const bool red = !holiday.isEmpty() || date.dayOfWeek() >= 6;
    QVERIFY2(near(ink, red ? TPlannerCalendarGroup::HolidayColour : TPlannerCalendarGroup::NormalColour),
             qPrintable(ink.name()));

    // The focused date's name carries the same facts.
    m_calendar->setSelectedDate(date);
    const QString name = QAccessible::queryAccessibleInterface(m_calendar)->text(QAccessible::Name);
    // An empty holiday string is contained in any name, so for ordinary days only the judicial
    // check tells them apart.
    QCOMPARE(name.contains(holiday), true);
    QCOMPARE(name.contains(QStringLiteral("férias judiciais")), judicial);
}

void TestCalendar::markedDays()
{
    m_calendar->setCalendarFactsShown(true);
    // The days are given unsorted, and markedDays returns them in ascending order.
    const QList<QDate> days{QDate(2024, 2, 14), QDate(2024, 1, 10), QDate(2024, 1, 1)};
    m_calendar->setMarkedDays(days, QStringLiteral("Ana"));
    QCOMPARE(m_calendar->markedDays(), (QList<QDate>{QDate(2024, 1, 1), QDate(2024, 1, 10), QDate(2024, 2, 14)}));
    QCOMPARE(m_calendar->dayToolTip(QDate(2024, 1, 10)), QStringLiteral("Marcado para Ana"));
    // The marked line is appended after the holiday and judicial lines.
    QCOMPARE(m_calendar->dayToolTip(QDate(2024, 1, 1)), QStringLiteral("Ano Novo\nFérias judiciais\nMarcado para Ana"));
    QVERIFY(!m_calendar->dayMarks(QDate(2024, 1, 11)).marked);

    // Outlined, and distinct from the one selected date.
    m_calendar->setSelectedDate(QDate(2024, 1, 11));
    QImage image = picture();
    for (const QDate& day : days) {
        const QRect cell = m_calendar->dateRect(day);
        // The outline is sampled one pixel inside the left edge, halfway down the cell.
        QCOMPARE(image.pixelColor(cell.left() + 1, cell.center().y()), TPlannerCalendarGroup::MarkedOutline);
    }
    const QRect selected = m_calendar->dateRect(QDate(2024, 1, 11));
    QCOMPARE(backgroundColour(image, selected), TPlannerCalendarGroup::SelectedBackground);
    QVERIFY(image.pixelColor(selected.left() + 1, selected.center().y()) != TPlannerCalendarGroup::MarkedOutline);

    // Hovering a day shows its marks; elsewhere the calendar's own hint.
    m_calendar->setToolTip(QStringLiteral("clique na(s) data(s)"));
    // Sends a tooltip help event directly and reads the text QToolTip shows. 11 January has no
    // facts and no mark, so it falls back to the widget's hint.
    const auto hover = [this](const QPoint& pos) {
        QHelpEvent event(QEvent::ToolTip, pos, m_calendar->mapToGlobal(pos));
        QApplication::sendEvent(m_calendar, &event);
        return QToolTip::text();
    };
    QCOMPARE(hover(m_calendar->dateRect(QDate(2024, 1, 10)).center()), QStringLiteral("Marcado para Ana"));
    QCOMPARE(hover(m_calendar->dateRect(QDate(2024, 1, 1)).center()),
             QStringLiteral("Ano Novo\nFérias judiciais\nMarcado para Ana"));
    QCOMPARE(hover(m_calendar->dateRect(QDate(2024, 1, 11)).center()), QStringLiteral("clique na(s) data(s)"));
    QToolTip::hideText();

    // A new call replaces both the day set and the owner, so 10 January loses its mark and its
    // outline.
    m_calendar->setMarkedDays({QDate(2024, 2, 14)}, QStringLiteral("Bruno"));
    QVERIFY(!m_calendar->dayMarks(QDate(2024, 1, 10)).marked);
    QCOMPARE(m_calendar->dayToolTip(QDate(2024, 2, 14)), QStringLiteral("Marcado para Bruno"));
    image = picture();
    const QRect unmarked = m_calendar->dateRect(QDate(2024, 1, 10));
    QCOMPARE(image.pixelColor(unmarked.left() + 1, unmarked.center().y()), QColor(Qt::white));
    // An empty list clears the owner as well.
    m_calendar->setMarkedDays({}, QStringLiteral("Bruno"));
    QCOMPARE(m_calendar->markedOwner(), QString());
    QCOMPARE(m_calendar->dayToolTip(QDate(2024, 2, 14)), QString());
}

// The days a screen reader finds: every shown cell, in month, week and weekday order.
void TestCalendar::accessibleDays_data()
{
    // Cell indexes run month·42 + week·7 + column, with 6 weeks of 7 days. For example, 3·42 + 41
    // = 167 is the last cell.
    QTest::addColumn<int>("cell");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("marked");
    QTest::newRow("first cell") << 0 << QDate(2024, 1, 1) << QStringLiteral("1 de Janeiro de 2024")
                                << QStringLiteral("segunda-feira, feriado: Ano Novo, férias judiciais") << false
                                << false;
    // Cell 8 is week 1, column 1 of January, which is 9 January. Cell 13 is column 6, the Sunday
    // 14 January.
    QTest::newRow("selected day") << 8 << QDate(2024, 1, 9) << QStringLiteral("9 de Janeiro de 2024")
                                  << QStringLiteral("terça-feira") << true << false;
    QTest::newRow("marked weekend day") << 13 << QDate(2024, 1, 14) << QStringLiteral("14 de Janeiro de 2024")
                                        << QStringLiteral("domingo, fim de semana, marcado para Ana") << false << true;
    // 1 February 2024 is a Thursday, so February's grid begins with the grey Monday 29 January.
    // That copy expects checked false even though 29 January is marked.
    QTest::newRow("February's grey cell of a shown January day")
        << 42 << QDate(2024, 1, 29) << QStringLiteral("29 de Janeiro de 2024")
        << QStringLiteral("segunda-feira, de outro mês") << false << false;
    QTest::newRow("April's last cell, a May Sunday")
        << 3 * 42 + 41 << QDate(2024, 5, 12) << QStringLiteral("12 de Maio de 2024")
        << QStringLiteral("domingo, de outro mês, fim de semana") << false << false;
}

void TestCalendar::accessibleDays()
{
    QFETCH(int, cell);
    QFETCH(QDate, date);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(bool, selected);
    QFETCH(bool, marked);
    m_calendar->setCalendarFactsShown(true);
    m_calendar->setSelectedDate(QDate(2024, 1, 9));
    m_calendar->setMarkedDays({QDate(2024, 1, 14), QDate(2024, 1, 29)}, QStringLiteral("Ana"));
    QAccessibleInterface* calendar = QAccessible::queryAccessibleInterface(m_calendar);
    QVERIFY(calendar);
    // 4·42 + 4 = 172 children: 168 day cells, then the four navigation buttons.
    QCOMPARE(calendar->childCount(), 4 * 42 + 4); // the days, then the four buttons
    QAccessibleInterface* day = calendar->child(cell);
    QVERIFY(day);
    QCOMPARE(day->parent(), calendar);
    QCOMPARE(calendar->indexOfChild(day), cell);
    QCOMPARE(day->text(QAccessible::Name), name);
    QCOMPARE(day->text(QAccessible::Description), description);
    QCOMPARE(day->state().selected, selected);
    // Every day cell is checkable, and checked carries the marked state.
    QVERIFY(day->state().checkable);
    QCOMPARE(day->state().checked, marked);
    const QRect local = m_calendar->cellRect(cell);
    // The accessible rectangle is in global coordinates, so the local cell is mapped through
    // mapToGlobal.
    QCOMPARE(day->rect(), QRect(m_calendar->mapToGlobal(local.topLeft()), local.size()));
    // childAt must map a point in the cell back to the same child.
    QCOMPARE(calendar->childAt(day->rect().center().x(), day->rect().center().y()), day);
    QCOMPARE(m_calendar->cellDate(cell), date);
}

// Selecting and moving through the accessible interface does what clicks and keys do.
void TestCalendar::accessibleActions()
{
    QAccessibleInterface* calendar = QAccessible::queryAccessibleInterface(m_calendar);
    QSignalSpy selected(m_calendar, &TPlannerCalendarGroup::daySelect);
    // cellOf gives the child index of the cell that shows 20 February.
    QAccessibleInterface* day = calendar->child(m_calendar->cellOf(QDate(2024, 2, 20)));
    QVERIFY(day->actionInterface());
    QVERIFY(day->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // The focus action focuses the widget and moves the focus date without selecting.
    day->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    QTRY_VERIFY(m_calendar->hasFocus());
    QCOMPARE(m_calendar->focusDate(), QDate(2024, 2, 20));
    QCOMPARE(calendar->focusChild(), day);
    QVERIFY(day->state().focused);
    QCOMPARE(selected.size(), 0);

    // The keys move the focused child as well.
    QTest::keyClick(m_calendar, Qt::Key_Down);
    QAccessibleInterface* next = calendar->focusChild();
    QVERIFY(next);
    QCOMPARE(next->text(QAccessible::Name), QStringLiteral("27 de Fevereiro de 2024"));
    QVERIFY(!day->state().focused);

    // The press action selects the date, like a click or Enter, emitting daySelect once.
    next->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.at(0).at(0).toDate(), QDate(2024, 2, 27));
    QVERIFY(next->state().selected);
    QCOMPARE(calendar->text(QAccessible::Name), QStringLiteral("27 de Fevereiro de 2024, seleccionada"));
}

QTEST_MAIN(TestCalendar)
#include "tst_calendar.moc"
