#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// The Portuguese calendar as information: national public holidays, the courts' holiday periods and working
// days. Nothing here changes what is stored or counted; the pages only draw and describe what it says.

// Easter Sunday of the Gregorian calendar (anonymous algorithm); invalid for years before 1583.
QDate EasterSunday(int year);

// Where a holiday comes from. Only national holidays are holidays for the program today; Carnival (a yearly
// government decision) and the municipal holiday (needs the unit's municipality) would come in as other kinds.
enum class HolidayKind {
    National,
};

struct Holiday
{
    QDate date;
    QString name; // "Dia da Liberdade"
    HolidayKind kind = HolidayKind::National;
};

struct DatePeriod
{
    QDate first;
    QDate last; // inclusive
    bool contains(const QDate& date) const { return date >= first && date <= last; }
    friend bool operator==(const DatePeriod&, const DatePeriod&) = default;
};

// The facts of one calendar year, computed once.
class YearFacts
{
public:
    explicit YearFacts(int year);

    int year() const { return m_year; }
    QDate easter() const { return m_easter; }
    // In date order.
    const QList<Holiday>& holidays() const { return m_holidays; }
    // The judicial holiday periods touching the year, in date order: the one coming from December of the year
    // before, Easter, summer, and the one running into January of the next year.
    const QList<DatePeriod>& judicialPeriods() const { return m_periods; }

    // The questions below take dates of this year only; other dates answer "no".
    const Holiday* holiday(const QDate& date) const;
    bool inJudicialHolidays(const QDate& date) const;
    bool isWorkingDay(const QDate& date) const;
    int workingDays() const { return m_workingDays; }

private:
    enum Flag : std::uint8_t {
        Judicial = 1,
        Working = 2,
    };
    int dayIndex(const QDate& date) const;

    int m_year;
    QDate m_easter;
    QList<Holiday> m_holidays;
    QList<DatePeriod> m_periods;
    std::array<std::uint8_t, 366> m_flags{};
    std::array<std::int8_t, 366> m_holidayIndex{}; // -1 or the index into m_holidays
    int m_workingDays = 0;
};

// The cached facts of a year; computed on first use, kept for the life of the program. Safe from any thread.
const YearFacts& FactsOfYear(int year);

// The same questions for any date, through the cache.
const Holiday* HolidayOn(const QDate& date);
bool InJudicialHolidays(const QDate& date);
bool IsWeekend(const QDate& date);
// Monday to Friday and not a public holiday.
bool IsWorkingDay(const QDate& date);
// Working days from first to last, both included; 0 when last is before first.
int WorkingDaysBetween(const QDate& first, const QDate& last);
int CountWorkingDays(const QList<QDate>& dates);

// Why a date is not a working day, in Portuguese: "sábado", "domingo", "feriado: Dia da Liberdade", joined by
// ", " when there are several; empty for a working day.
QString NotWorkingReason(const QDate& date);
// The weekday in Portuguese, "segunda-feira" … "domingo".
QString WeekdayName(const QDate& date);
