/*
 * Derives sheet geometry from a page set-up and picks each page's set-up, falling back to the
 * document's own.
 */
#include "ReportDocument.h"

QSizeF ReportPageSetup::paperSizeMm() const
{
    const QSizeF size = QPageSize(paper).size(QPageSize::Millimeter);
    // Landscape swaps the sides, so A4's 210 x 297 mm becomes 297 x 210.
    return orientation == QPageLayout::Landscape ? size.transposed() : size;
}

QRectF ReportPageSetup::printableRectMm() const
{
    const QSizeF size = paperSizeMm();
    // On A4 portrait with 10 mm margins this gives 190 x 277 mm starting at 10, 10.
    return QRectF(leftMarginMm, topMarginMm, size.width() - leftMarginMm - rightMarginMm,
                  size.height() - topMarginMm - bottomMarginMm);
}

QPageLayout ReportPageSetup::pageLayout() const
{
    return QPageLayout(QPageSize(paper), orientation, QMarginsF(), QPageLayout::Millimeter);
}

const ReportPageSetup& ReportDocument::pageSetupAt(int pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= pages.size())
        return pageSetup;
    return pages[pageIndex].setup;
}
