#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>

// Paper, orientation and margins of a report page; all lengths in millimetres.
struct ReportPageSetup
{
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double leftMarginMm = 10;
    double topMarginMm = 10;
    double rightMarginMm = 10;
    double bottomMarginMm = 10;

    // Width and height of the sheet as it lies in its orientation.
    QSizeF paperSizeMm() const;
    // The area inside the margins, from the sheet's top-left corner.
    QRectF printableRectMm() const;
    // The sheet without margins: the renderer draws every item at its own place on the sheet.
    QPageLayout pageLayout() const;

    bool operator==(const ReportPageSetup&) const = default;
};

enum class ReportAlignment {
    Left,
    Centre,
    Right,
};

// One piece of text drawn at once; its rectangle is in millimetres from the sheet's top-left corner.
struct ReportTextItem
{
    QRectF rectMm;
    QString text;
    QString fontFamily = QStringLiteral("Arial");
    double pointSize = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
    QColor background = Qt::white; // invalid or transparent: nothing is filled behind the text
    ReportAlignment alignment = ReportAlignment::Left;

    bool operator==(const ReportTextItem&) const = default;
};

// A straight line in millimetres from the sheet's top-left corner.
struct ReportLineItem
{
    QPointF fromMm;
    QPointF toMm;
    double widthMm = 0.25;
    QColor color = Qt::black;

    bool operator==(const ReportLineItem&) const = default;
};

// An image scaled into its rectangle (millimetres from the sheet's top-left corner).
struct ReportPictureItem
{
    QRectF rectMm;
    QImage image;

    bool operator==(const ReportPictureItem&) const = default;
};

// One finished page. Each page keeps its own set-up so that a document may mix orientations.
struct ReportPage
{
    ReportPageSetup setup;
    QList<ReportLineItem> lines;
    QList<ReportPictureItem> pictures;
    QList<ReportTextItem> texts;

    bool operator==(const ReportPage&) const = default;
};

// The finished pages of a report: what the viewer shows, the printer prints and the writers export.
struct ReportDocument
{
    QString title;
    ReportPageSetup pageSetup; // the report's own set-up; a page's set-up may differ
    QList<ReportPage> pages;

    int pageCount() const { return int(pages.size()); }
    // Index 0-based; an index out of range gives the document's set-up.
    const ReportPageSetup& pageSetupAt(int pageIndex) const;

    bool operator==(const ReportDocument&) const = default;
};
