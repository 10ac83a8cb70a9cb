// The Portuguese calendar on the pages: the facts of a year, the marking calendar's repaint with and without
// its marks, and the map tree's 366 date nodes with and without their holiday and period marks.
#include "CalendarFacts.h"
#include "DateTreeView.h"
#include "DayMarkIcons.h"
#include "PlannerCalendarGroup.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

void BM_YearFactsComputed(benchmark::State& state)
{
    int year = 2000;
    for (auto _ : state) {
        YearFacts facts(year);
        benchmark::DoNotOptimize(facts.workingDays());
        year = year == 2100 ? 2000 : year + 1;
    }
}
BENCHMARK(BM_YearFactsComputed)->Unit(benchmark::kMicrosecond);

void BM_WorkingDaysOfYearCached(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(WorkingDaysBetween(QDate(2024, 1, 1), QDate(2024, 12, 31)));
    }
}
BENCHMARK(BM_WorkingDaysOfYearCached)->Unit(benchmark::kMicrosecond);

// Arg 0: the plain calendar; 1: holidays, periods and 25 marked days shown.
void BM_CalendarRepaint(benchmark::State& state)
{
    TPlannerCalendarGroup calendar;
    calendar.setRows(4);
    calendar.setYear(2024);
    calendar.setStartMonth(6);
    if (state.range(0) != 0) {
        calendar.setCalendarFactsShown(true);
        QList<QDate> marked;
        for (int day = 0; day < 25; ++day) {
            marked << QDate(2024, 7, 22).addDays(day);
        }
        calendar.setMarkedDays(marked, QStringLiteral("Ana"));
    }
    calendar.resize(calendar.sizeHint());
    QImage image(calendar.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        calendar.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_CalendarRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Arg 0: plain date nodes; 1: with the facts as tooltip, description and icon.
void BM_DateTreeNodes(benchmark::State& state)
{
    TDateTreeView tree;
    const bool marks = state.range(0) != 0;
    for (auto _ : state) {
        tree.clear();
        QList<QTreeWidgetItem*> nodes;
        nodes.reserve(366);
        for (QDate date(2024, 1, 1); date.year() == 2024; date = date.addDays(1)) {
            auto* node = new QTreeWidgetItem({date.toString(QStringLiteral("dd/MM/yyyy"))});
            if (marks) {
                const QString facts = DayFactsText(date);
                node->setIcon(0, InJudicialHolidays(date) ? JudicialPeriodIcon() : NoMarkIcon());
                if (!facts.isEmpty()) {
                    node->setToolTip(0, facts);
                    node->setData(0, Qt::AccessibleDescriptionRole, facts);
                }
            }
            nodes << node;
        }
        tree.addTopLevelItems(nodes);
        benchmark::DoNotOptimize(tree.topLevelItemCount());
    }
}
BENCHMARK(BM_DateTreeNodes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
