#pragma once

#include "ReportEngine.h"

// Lays out the bands of a report page by page; the engine's prepare pass and the preview run share it.
class ReportBuilder
{
public:
    explicit ReportBuilder(const ReportDefinition& definition);

    bool atEnd() const { return m_atEnd; }
    // Lays out the next page; call only while !atEnd().
    ReportPage buildPage();
    int pagesBuilt() const { return m_pageNumber; }
    int progressPercent() const;
    ReportDocument emptyDocument() const;

private:
    struct Placement
    {
        ReportPage* page;
        double leftMm;
        double topMm;
        double widthMm;
        int row; // row of the report's data set the band shows, -1 for none
    };

    int detailBandCount() const;
    void placeBand(const ReportBand& band, const Placement& at) const;
    void placeElement(const ReportElement& element, const ReportBand& band, const Placement& at) const;
    QString elementText(const ReportElement& element, int row) const;
    int lastPlacedRow() const;

    ReportDefinition m_definition;
    int m_rowCount = 0;
    int m_nextDetail = 0;
    bool m_summaryDone = false;
    bool m_atEnd = false;
    int m_pageNumber = 0;
};

// Text as a data-bound element shows it: dates in the short regional format, whole numbers in plain decimal,
// null as nothing.
QString ReportDisplayText(const QVariant& value);

// Width and height in millimetres of one line of text in the given font.
QSizeF ReportTextSizeMm(const QString& text, const QString& family, double pointSize, bool bold, bool italic);
