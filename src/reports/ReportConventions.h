#pragma once

#include "ReportEngine.h"

#include <QDate>
#include <QImage>
#include <QPageLayout>
#include <QStringList>
#include <functional>

class Query;

// What the program's two reports share: Portuguese day and month names, the print date line, the service block's
// statement, the page set-up and the page numbering.

// 1 is Sunday, 7 Saturday; empty outside 1..7.
QString WeekdayName(int dayOfWeek);
// 1 is January; empty outside 1..12.
QString MonthName(int month);

// Today's local date as the reports see it; tests put their own clock in place (nullptr restores the system's).
using ReportClock = std::function<QDate()>;
void SetReportClock(ReportClock clock);
QDate ReportToday();

// "Impresso em: Sexta-feira, 5 de Janeiro de 2024".
QString PrintDateLine(const QDate& date);
QString PrintDateLine();

// The date separator of the user's regional short date format (the default locale); empty when it has none.
QString SystemDateSeparator();

// qryServico's two-line statement: the service with its municipality.
QStringList ServiceStatement();
// Closes the query and gives it the service statement.
void SetUpServiceQuery(Query& qryServico);

// A4, 10 mm margins, header on the first page, footer on the last, a page even without rows, no title.
void SetUpReportPage(ReportDefinition& report, QPageLayout::Orientation orientation);

// The program's icon at 32 x 32 pixels, 96 dpi (8.5 mm).
QImage ReportIcon();

// "Página N de M" as four cells of the page footer, in Arial 8 pt; M is a label whose caption the command sets
// after preparing.
struct PageNumberingCell
{
    QString name;
    double leftMm = 0;
};
void AddPageNumbering(ReportDefinition& report, double topMm, const std::array<PageNumberingCell, 4>& cells);
