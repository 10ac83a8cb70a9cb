/*
 * Checks the Portuguese calendar functions against hand-worked dates: Easter and the holidays tied
 * to it, the ten fixed national holidays, the judicial holiday periods, working-day counts and the
 * reason a day is not worked. Free functions such as HolidayOn, InJudicialHolidays and
 * IsWorkingDay are checked alongside the per-year YearFacts returned by FactsOfYear, and both must
 * give the same answers. Table-driven slots pair a _data method that fills rows with a test method
 * that reads each row through QFETCH.
 */
#include "CalendarFacts.h"

#include <QTest>

// The Portuguese calendar facts, against dates worked out by hand from the law's rules.
class TestCalendarFacts : public QObject
{
    Q_OBJECT

private slots:
    void movableDates_data();
    void movableDates();
    void fixedHolidays_data();
    void fixedHolidays();
    void holidaysOfYear();
    void judicialPeriods_data();
    void judicialPeriods();
    void periodAcrossTheYears();
    void workingDays_data();
    void workingDays();
    void notWorkingReason_data();
    void notWorkingReason();
    void cachedOncePerYear();
};

// Each row is one year's Easter and the days tied to it: Good Friday is Easter minus 2, Corpus
// Christi plus 60, Palm Sunday minus 7 and Easter Monday plus 1. For 2024, Easter on 31 March
// gives 29 March, 30 May, 24 March and 1 April.
void TestCalendarFacts::movableDates_data()
{
    QTest::addColumn<QDate>("easter");
    QTest::addColumn<QDate>("goodFriday");
    QTest::addColumn<QDate>("corpusChristi");
    QTest::addColumn<QDate>("palmSunday");
    QTest::addColumn<QDate>("easterMonday");
    QTest::newRow("2022") << QDate(2022, 4, 17) << QDate(2022, 4, 15) << QDate(2022, 6, 16) << QDate(2022, 4, 10)
                          << QDate(2022, 4, 18);
    QTest::newRow("2023") << QDate(2023, 4, 9) << QDate(2023, 4, 7) << QDate(2023, 6, 8) << QDate(2023, 4, 2)
                          << QDate(2023, 4, 10);
    QTest::newRow("2024") << QDate(2024, 3, 31) << QDate(2024, 3, 29) << QDate(2024, 5, 30) << QDate(2024, 3, 24)
                          << QDate(2024, 4, 1);
    QTest::newRow("2025") << QDate(2025, 4, 20) << QDate(2025, 4, 18) << QDate(2025, 6, 19) << QDate(2025, 4, 13)
                          << QDate(2025, 4, 21);
    QTest::newRow("2026") << QDate(2026, 4, 5) << QDate(2026, 4, 3) << QDate(2026, 6, 4) << QDate(2026, 3, 29)
                          << QDate(2026, 4, 6);
    QTest::newRow("2027") << QDate(2027, 3, 28) << QDate(2027, 3, 26) << QDate(2027, 5, 27) << QDate(2027, 3, 21)
                          << QDate(2027, 3, 29);
    QTest::newRow("2028") << QDate(2028, 4, 16) << QDate(2028, 4, 14) << QDate(2028, 6, 15) << QDate(2028, 4, 9)
                          << QDate(2028, 4, 17);
    QTest::newRow("2029") << QDate(2029, 4, 1) << QDate(2029, 3, 30) << QDate(2029, 5, 31) << QDate(2029, 3, 25)
                          << QDate(2029, 4, 2);
    QTest::newRow("2030") << QDate(2030, 4, 21) << QDate(2030, 4, 19) << QDate(2030, 6, 20) << QDate(2030, 4, 14)
                          << QDate(2030, 4, 22);
}

void TestCalendarFacts::movableDates()
{
    QFETCH(QDate, easter);
    QFETCH(QDate, goodFriday);
    QFETCH(QDate, corpusChristi);
    QFETCH(QDate, palmSunday);
    QFETCH(QDate, easterMonday);
    // EasterSunday and the cached YearFacts are both checked, so the free function and the
    // per-year table cannot drift apart.
    QCOMPARE(EasterSunday(easter.year()), easter);
    const YearFacts& facts = FactsOfYear(easter.year());
    QCOMPARE(facts.easter(), easter);
    // Yields an empty string when HolidayOn finds nothing, so a day that is not a holiday compares
    // cleanly instead of dereferencing null.
    const auto nameOn = [](const QDate& date) {
        const Holiday* holiday = HolidayOn(date);
        return holiday ? holiday->name : QString();
    };
    QCOMPARE(nameOn(goodFriday), QStringLiteral("Sexta-feira Santa"));
    QCOMPARE(nameOn(easter), QStringLiteral("Páscoa"));
    QCOMPARE(nameOn(corpusChristi), QStringLiteral("Corpo de Deus"));
    // Carnival is no holiday here, nor is Easter Monday.
    QCOMPARE(nameOn(easter.addDays(-47)), QString());
    QCOMPARE(nameOn(easterMonday), QString());
    // The Easter judicial period runs from Palm Sunday through Easter Monday inclusive, and the
    // day on each side of it must fall outside.
    QVERIFY(!InJudicialHolidays(palmSunday.addDays(-1)));
    QVERIFY(InJudicialHolidays(palmSunday));
    QVERIFY(InJudicialHolidays(easterMonday));
    QVERIFY(!InJudicialHolidays(easterMonday.addDays(1)));
    // The same period must also appear as one whole DatePeriod in the year's list, compared by
    // both ends.
    QVERIFY(facts.judicialPeriods().contains(DatePeriod{palmSunday, easterMonday}));
}

void TestCalendarFacts::fixedHolidays_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("name");
    QTest::newRow("1 Jan") << 1 << 1 << QStringLiteral("Ano Novo");
    QTest::newRow("25 Apr") << 4 << 25 << QStringLiteral("Dia da Liberdade");
    QTest::newRow("1 May") << 5 << 1 << QStringLiteral("Dia do Trabalhador");
    QTest::newRow("10 Jun") << 6 << 10 << QStringLiteral("Dia de Portugal, de Camões e das Comunidades Portuguesas");
    QTest::newRow("15 Aug") << 8 << 15 << QStringLiteral("Assunção de Nossa Senhora");
    QTest::newRow("5 Oct") << 10 << 5 << QStringLiteral("Implantação da República");
    QTest::newRow("1 Nov") << 11 << 1 << QStringLiteral("Todos os Santos");
    QTest::newRow("1 Dec") << 12 << 1 << QStringLiteral("Restauração da Independência");
    QTest::newRow("8 Dec") << 12 << 8 << QStringLiteral("Imaculada Conceição");
    QTest::newRow("25 Dec") << 12 << 25 << QStringLiteral("Natal");
}

void TestCalendarFacts::fixedHolidays()
{
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QString, name);
    // Each fixed date is checked in three years, one of them outside the years covered by the
    // movable-date rows.
    for (int year : {2024, 2025, 2031}) {
        const QDate date(year, month, day);
        const Holiday* holiday = HolidayOn(date);
        // QVERIFY2 ends the row, with the ISO date as its message, before the next line could
        // dereference a null holiday.
        QVERIFY2(holiday, qPrintable(date.toString(Qt::ISODate)));
        QCOMPARE(holiday->name, name);
        QCOMPARE(holiday->date, date);
        QCOMPARE(holiday->kind, HolidayKind::National);
        QVERIFY(!IsWorkingDay(date));
        // No fixed holiday may be followed by another holiday, unless the next day is Corpus
        // Christi (Easter plus 60). Corpus Christi can fall on 11 June, right after 10 June, when
        // Easter is on 12 April.
        QVERIFY(!HolidayOn(date.addDays(1)) || date.addDays(1) == FactsOfYear(year).easter().addDays(60));
    }
}

void TestCalendarFacts::holidaysOfYear()
{
    const QList<Holiday>& holidays = FactsOfYear(2024).holidays();
    // 2024 has the ten fixed holidays plus Good Friday, Easter and Corpus Christi, thirteen in
    // all. Four of them fall at weekends, which leaves nine on weekdays.
    QCOMPARE(holidays.size(), 13);
    QStringList atWeekends;
    int onWeekdays = 0;
    for (const Holiday& holiday : holidays) {
        if (IsWeekend(holiday.date)) {
            atWeekends << holiday.date.toString(Qt::ISODate);
        } else {
            ++onWeekdays;
        }
    }
    QCOMPARE(onWeekdays, 9);
    QCOMPARE(atWeekends, (QStringList{"2024-03-31", "2024-10-05", "2024-12-01", "2024-12-08"}));
    // The list must come back sorted by date, with the movable holidays placed among the fixed
    // ones.
    QVERIFY(std::is_sorted(holidays.cbegin(), holidays.cend(),
                           [](const Holiday& a, const Holiday& b) { return a.date < b.date; }));
}

void TestCalendarFacts::judicialPeriods_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("inside");
    // These rows test the edges of the winter period (22 December to 3 January) and the summer
    // period (16 July to 31 August), each inclusive at both ends. The Easter period is tested in
    // movableDates.
    QTest::newRow("3 Jan, end of winter period") << QDate(2024, 1, 3) << true;
    QTest::newRow("4 Jan") << QDate(2024, 1, 4) << false;
    QTest::newRow("1 Jan") << QDate(2025, 1, 1) << true;
    QTest::newRow("15 Jul") << QDate(2024, 7, 15) << false;
    QTest::newRow("16 Jul") << QDate(2024, 7, 16) << true;
    QTest::newRow("31 Aug") << QDate(2024, 8, 31) << true;
    QTest::newRow("1 Sep") << QDate(2024, 9, 1) << false;
    QTest::newRow("21 Dec") << QDate(2024, 12, 21) << false;
    QTest::newRow("22 Dec") << QDate(2024, 12, 22) << true;
    QTest::newRow("31 Dec") << QDate(2024, 12, 31) << true;
    QTest::newRow("ordinary day") << QDate(2024, 5, 15) << false;
}

void TestCalendarFacts::judicialPeriods()
{
    QFETCH(QDate, date);
    QFETCH(bool, inside);
    QCOMPARE(InJudicialHolidays(date), inside);
    // The free function and the year's own facts must agree for every row.
    QCOMPARE(FactsOfYear(date.year()).inJudicialHolidays(date), inside);
    // A year's facts answer only for its own dates.
    QVERIFY(!FactsOfYear(date.year() + 1).inJudicialHolidays(date));
}

void TestCalendarFacts::periodAcrossTheYears()
{
    // The winter period is listed in both years it touches: it is the last period of 2024 and the
    // first of 2025.
    const DatePeriod christmas{QDate(2024, 12, 22), QDate(2025, 1, 3)};
    QCOMPARE(FactsOfYear(2024).judicialPeriods().last(), christmas);
    QCOMPARE(FactsOfYear(2025).judicialPeriods().first(), christmas);
    // 2024 has four periods: the winter period carried in from 2023, Easter, summer, and the
    // winter period running into 2025.
    QCOMPARE(FactsOfYear(2024).judicialPeriods().size(), 4);
    int days = 0;
    // The loop runs from 19 December 2024 to 6 January 2025, 19 days. The 13 days from 22 December
    // to 3 January are inside, which shows the check works across the change of year.
    for (QDate date = christmas.first.addDays(-3); date <= christmas.last.addDays(3); date = date.addDays(1)) {
        days += InJudicialHolidays(date) ? 1 : 0;
    }
    QCOMPARE(days, 13);
}

void TestCalendarFacts::workingDays_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<int>("count");
    // 2024 starts on a Monday and has 366 days, so 104 weekend days and 262 weekdays; minus nine
    // weekday holidays that gives 253. 2025 has 261 weekdays and ten weekday holidays, which gives
    // 251.
    QTest::newRow("2024") << QDate(2024, 1, 1) << QDate(2024, 12, 31) << 253;
    QTest::newRow("2025") << QDate(2025, 1, 1) << QDate(2025, 12, 31) << 251;
    QTest::newRow("March 2024, Good Friday") << QDate(2024, 3, 1) << QDate(2024, 3, 31) << 20;
    QTest::newRow("April 2024, 25 April") << QDate(2024, 4, 1) << QDate(2024, 4, 30) << 21;
    // August 2024 has 22 weekdays, less 15 August (a Thursday), so 21. This shows that judicial
    // holiday periods do not remove working days.
    QTest::newRow("August 2024, 15 August") << QDate(2024, 8, 1) << QDate(2024, 8, 31) << 21;
    // December 2024 has 22 weekdays and only Christmas falls among them, since 1 and 8 December
    // are Sundays.
    QTest::newRow("December 2024, two Sunday holidays") << QDate(2024, 12, 1) << QDate(2024, 12, 31) << 21;
    QTest::newRow("one weekend") << QDate(2024, 4, 27) << QDate(2024, 4, 28) << 0;
    QTest::newRow("across New Year") << QDate(2024, 12, 30) << QDate(2025, 1, 2) << 3;
    // A reversed range counts nothing. The loop below builds an empty list for it, so
    // CountWorkingDays must also return 0 on empty input.
    QTest::newRow("reversed") << QDate(2024, 4, 30) << QDate(2024, 4, 1) << 0;
}

void TestCalendarFacts::workingDays()
{
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(int, count);
    QCOMPARE(WorkingDaysBetween(first, last), count);
    QList<QDate> dates;
    for (QDate date = first; date <= last; date = date.addDays(1)) {
        dates << date;
    }
    QCOMPARE(CountWorkingDays(dates), count);
    // Only rows spanning exactly one whole calendar year can be checked against the cached yearly
    // total.
    if (first.year() == last.year() && first.dayOfYear() == 1 && last.dayOfYear() == last.daysInYear()) {
        QCOMPARE(FactsOfYear(first.year()).workingDays(), count);
    }
}

void TestCalendarFacts::notWorkingReason_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("reason");
    // The weekend comes first in a reason, then the holiday with its name, joined by a comma; a
    // working day has an empty reason.
    QTest::newRow("working day") << QDate(2024, 4, 24) << QString();
    QTest::newRow("Saturday") << QDate(2024, 4, 27) << QStringLiteral("sábado");
    QTest::newRow("Sunday") << QDate(2024, 4, 28) << QStringLiteral("domingo");
    QTest::newRow("holiday") << QDate(2024, 4, 25) << QStringLiteral("feriado: Dia da Liberdade");
    QTest::newRow("holiday on a Saturday")
        << QDate(2024, 10, 5) << QStringLiteral("sábado, feriado: Implantação da República");
    // 1 August is inside the summer judicial period, yet it is still a working day.
    QTest::newRow("judicial period working day") << QDate(2024, 8, 1) << QString();
}

void TestCalendarFacts::notWorkingReason()
{
    QFETCH(QDate, date);
    QFETCH(QString, reason);
    QCOMPARE(NotWorkingReason(date), reason);
    // IsWorkingDay must be true exactly when no reason is given.
    QCOMPARE(IsWorkingDay(date), reason.isEmpty());
}

void TestCalendarFacts::cachedOncePerYear()
{
    // FactsOfYear returns a reference to one object per year, so its address stays the same across
    // calls and differs between years.
    const YearFacts* first = &FactsOfYear(2027);
    QCOMPARE(&FactsOfYear(2027), first);
    QCOMPARE(first->year(), 2027);
    QVERIFY(&FactsOfYear(2028) != first);
}

// Runs the test object without constructing any application object.
QTEST_APPLESS_MAIN(TestCalendarFacts)
#include "tst_calendarfacts.moc"
