/*
 * Groups a page's text items into lines in reading order. Items are sorted by top edge, and a new
 * line starts whenever an item's vertical centre falls outside the top-to-bottom span of the
 * line's first item. Each line is then sorted by left edge.
 */
#include "ReportTextLines.h"

#include <algorithm>

QList<ReportTextLine> ReportTextLines(const ReportPage& page)
{
    QList<const ReportTextItem*> items;
    items.reserve(page.texts.size());
    for (const ReportTextItem& item : page.texts)
        items.append(&item);
    // Stable sorts keep the page's own order among items with equal tops or equal left edges.
    std::stable_sort(items.begin(), items.end(), [](const ReportTextItem* a, const ReportTextItem* b) {
        return a->rectMm.top() < b->rectMm.top();
    });

    QList<ReportTextLine> lines;
    double lineTop = 0;
    double lineBottom = 0;
    for (const ReportTextItem* item : items) {
        const double centre = item->rectMm.center().y();
        if (lines.isEmpty() || centre < lineTop || centre > lineBottom) {
            lines.append(ReportTextLine{item->rectMm.top(), {}});
            lineTop = item->rectMm.top();
            lineBottom = item->rectMm.bottom();
        }
        lines.last().items.append(item);
    }
    for (ReportTextLine& line : lines) {
        std::stable_sort(line.items.begin(), line.items.end(), [](const ReportTextItem* a, const ReportTextItem* b) {
            return a->rectMm.left() < b->rectMm.left();
        });
    }
    return lines;
}
