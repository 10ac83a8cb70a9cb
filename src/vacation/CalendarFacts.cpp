/*
 * Works out the Portuguese calendar one year at a time and caches the result. The YearFacts
 * constructor builds the holiday list from the fixed table and the Easter offsets, then fills two
 * 366-entry arrays indexed by day of year minus one: per-day flags and a holiday position. The
 * free functions fetch the date's year through FactsOfYear, which is guarded by a mutex, and read
 * those arrays. A year before 1583 has no Easter, so its facts hold no holidays, periods or flags,
 * and every question about it answers no.
 */
#include "CalendarFacts.h"

#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <memory>
#include <unordered_map>

namespace {

// The law's fixed holidays; the movable ones follow Easter.
struct FixedHoliday
{
    int month;
    int day;
    const char* name;
};

// Every month and day here exists in every year; none is 29 February.
constexpr FixedHoliday FixedHolidays[] = {
    {1, 1, "Ano Novo"},
    {4, 25, "Dia da Liberdade"},
    {5, 1, "Dia do Trabalhador"},
    {6, 10, "Dia de Portugal, de Camões e das Comunidades Portuguesas"},
    {8, 15, "Assunção de Nossa Senhora"},
    {10, 5, "Implantação da República"},
    {11, 1, "Todos os Santos"},
    {12, 1, "Restauração da Independência"},
    {12, 8, "Imaculada Conceição"},
    {12, 25, "Natal"},
};

struct MovableHoliday
{
    int daysFromEaster;
    const char* name;
};

// These are offsets in days from Easter Sunday; for Easter on 31 March 2024, Good Friday is 29
// March and Corpus Christi is 30 May.
constexpr MovableHoliday MovableHolidays[] = {
    {-2, "Sexta-feira Santa"},
    {0, "Páscoa"},
    {60, "Corpo de Deus"},
};

} // namespace

// Traced for 2024: a=10, h=4, l=5 and m=0, so (4+5+114)=123 gives month 123/31=3 and day
// 123%31+1=31, that is 31 March.
QDate EasterSunday(int year)
{
    if (year < 1583) {
        return {};
    }
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

YearFacts::YearFacts(int year)
    : m_year(year)
    , m_easter(EasterSunday(year))
{
    // The value -1 means no holiday; without this fill, the zeroed array would point every day at
    // the first holiday.
    m_holidayIndex.fill(-1);
    if (!m_easter.isValid()) {
        return;
    }
    for (const FixedHoliday& fixed : FixedHolidays) {
        m_holidays.append({QDate(year, fixed.month, fixed.day), QString::fromUtf8(fixed.name)});
    }
    for (const MovableHoliday& movable : MovableHolidays) {
        m_holidays.append({m_easter.addDays(movable.daysFromEaster), QString::fromUtf8(movable.name)});
    }
    // Sorting comes before the index loop below, so the positions it stores refer to this date
    // order.
    std::sort(m_holidays.begin(), m_holidays.end(), [](const Holiday& a, const Holiday& b) { return a.date < b.date; });

    // Christmas to 3 January spans two years; Palm Sunday to Easter Monday; 16 July to 31 August.
    m_periods = {{QDate(year - 1, 12, 22), QDate(year, 1, 3)},
                 {m_easter.addDays(-7), m_easter.addDays(1)},
                 {QDate(year, 7, 16), QDate(year, 8, 31)},
                 {QDate(year, 12, 22), QDate(year + 1, 1, 3)}};

    // The std::int8_t positions hold up to 127, far more than the 13 holidays.
    for (int index = 0; index < m_holidays.size(); ++index) {
        m_holidayIndex[dayIndex(m_holidays.at(index).date)] = std::int8_t(index);
    }
    const QDate first(year, 1, 1);
    // daysInYear gives 365 or 366, which always fits the arrays.
    for (int offset = 0; offset < first.daysInYear(); ++offset) {
        const QDate date = first.addDays(offset);
        std::uint8_t flags = 0;
        if (std::any_of(m_periods.cbegin(), m_periods.cend(), [&](const DatePeriod& p) { return p.contains(date); })) {
            flags |= Judicial;
        }
        // A holiday falling Monday to Friday loses the Working flag and is left out of
        // m_workingDays.
        if (date.dayOfWeek() <= 5 && m_holidayIndex[offset] < 0) {
            flags |= Working;
            ++m_workingDays;
        }
        m_flags[offset] = flags;
    }
}

int YearFacts::dayIndex(const QDate& date) const
{
    // Any date of another year, and every date of a year without Easter, gives -1, so the callers
    // never read the arrays.
    return date.isValid() && date.year() == m_year && m_easter.isValid() ? date.dayOfYear() - 1 : -1;
}

const Holiday* YearFacts::holiday(const QDate& date) const
{
    const int index = dayIndex(date);
    if (index < 0 || m_holidayIndex[index] < 0) {
        return nullptr;
    }
    return &m_holidays.at(m_holidayIndex[index]);
}

bool YearFacts::inJudicialHolidays(const QDate& date) const
{
    const int index = dayIndex(date);
    return index >= 0 && (m_flags[index] & Judicial);
}

bool YearFacts::isWorkingDay(const QDate& date) const
{
    const int index = dayIndex(date);
    return index >= 0 && (m_flags[index] & Working);
}

// Each year's facts are built once under the lock; the unique_ptr keeps their address fixed when
// the map rehashes, so the returned reference stays valid.
const YearFacts& FactsOfYear(int year)
{
    static QMutex mutex;
    static std::unordered_map<int, std::unique_ptr<YearFacts>> cache;
    const QMutexLocker lock(&mutex);
    std::unique_ptr<YearFacts>& facts = cache[year];
    if (!facts) {
        facts = std::make_unique<YearFacts>(year);
    }
    return *facts;
}

const Holiday* HolidayOn(const QDate& date)
{
    return date.isValid() ? FactsOfYear(date.year()).holiday(date) : nullptr;
}

bool InJudicialHolidays(const QDate& date)
{
    return date.isValid() && FactsOfYear(date.year()).inJudicialHolidays(date);
}

bool IsWeekend(const QDate& date)
{
    return date.isValid() && date.dayOfWeek() >= 6;
}

bool IsWorkingDay(const QDate& date)
{
    return date.isValid() && FactsOfYear(date.year()).isWorkingDay(date);
}

int WorkingDaysBetween(const QDate& first, const QDate& last)
{
    if (!first.isValid() || !last.isValid()) {
        return 0;
    }
    int count = 0;
    // When last is before first the loop never runs; a range crossing New Year asks each day's own
    // year.
    for (QDate date = first; date <= last; date = date.addDays(1)) {
        count += IsWorkingDay(date) ? 1 : 0;
    }
    return count;
}

int CountWorkingDays(const QList<QDate>& dates)
{
    return int(std::count_if(dates.cbegin(), dates.cend(), IsWorkingDay));
}

QString WeekdayName(const QDate& date)
{
    static const QStringList Names{QStringLiteral("segunda-feira"), QStringLiteral("terça-feira"),
                                   QStringLiteral("quarta-feira"),  QStringLiteral("quinta-feira"),
                                   QStringLiteral("sexta-feira"),   QStringLiteral("sábado"),
                                   QStringLiteral("domingo")};
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday), which maps onto index 0 to 6.
    return date.isValid() ? Names.at(date.dayOfWeek() - 1) : QString();
}

QString NotWorkingReason(const QDate& date)
{
    QStringList reasons;
    // Both reasons can apply: 25 April 2026 is a Saturday, giving "sábado, feriado: Dia da
    // Liberdade".
    if (IsWeekend(date)) {
        reasons << WeekdayName(date);
    }
    if (const Holiday* holiday = HolidayOn(date)) {
        reasons << QStringLiteral("feriado: ") + holiday->name;
    }
    return reasons.join(QStringLiteral(", "));
}
