#pragma once

#include <QIcon>

class QDate;

// Small icons beside dates in lists and trees, in the calendar's colours, so a mark reads the same everywhere.
// Each comes with its text (tooltip and accessible description); the icon alone never carries the fact.

// A day that is not a working day (weekend or public holiday).
QIcon NotWorkingDayIcon();
// A day inside a judicial holiday period.
QIcon JudicialPeriodIcon();
// An empty icon of the same size, so dates with and without a mark line up.
QIcon NoMarkIcon();

// "feriado: Natal, férias judiciais": the holiday and period facts of a date, empty when none.
QString DayFactsText(const QDate& date);
