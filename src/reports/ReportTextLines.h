#pragma once

#include "ReportDocument.h"

// The text items of a page grouped into lines and put in reading order: lines from top to bottom, items of a
// line from left to right. An item joins a line when its vertical centre lies within the line's first item.
struct ReportTextLine
{
    double topMm = 0;
    QList<const ReportTextItem*> items;
};

QList<ReportTextLine> ReportTextLines(const ReportPage& page);
