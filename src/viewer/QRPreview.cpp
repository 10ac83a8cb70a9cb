/*
 * Shows one page of a ReportPrinter's document inside a scroll area. The page's paper size in
 * millimetres becomes screen pixels at the widget's logical DPI, scaled by the zoom percentage,
 * and UpdateZoom sets the scroll ranges from that size plus a margin. pageRect centres a page that
 * fits and otherwise offsets it by the scroll values; paintEvent fills grey and draws the sheet
 * there with DrawPage. The zoom mode chosen last is applied again on resize and when the shown
 * page is built, since both can change the size that fitting depends on.
 */
#include "QRPreview.h"

#include "ReportPrinter.h"
#include "ReportRenderer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace {

constexpr double mmPerInch = 25.4;
constexpr int scrollStep = 40;

} // namespace

void DrawPage(QPainter& painter, const ReportDocument* document, int pageIndex, const QRect& page)
{
    painter.save();
    // With antialiasing off, the shadow and the outline stay on whole pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor shadow(64, 64, 64);
    // The shadow sits just outside the page, 2 pixels down and right, and is painted before the
    // white sheet.
    painter.fillRect(QRect(page.right() + 1, page.top() + 2, 2, page.height()), shadow);
    painter.fillRect(QRect(page.left() + 2, page.bottom() + 1, page.width(), 2), shadow);
    painter.fillRect(page, Qt::white);
    if (document)
        RenderPage(painter, *document, pageIndex, QRectF(page));
    // The outline goes last: the page's own drawing fills the whole sheet.
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    // A cosmetic pen's rectangle covers one pixel more each way, so shrinking by one keeps the
    // outline inside page.
    painter.drawRect(page.adjusted(0, 0, -1, -1));
    painter.restore();
}

TQRPreview::TQRPreview(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("QRPreview"));
    // Keys belong to the viewer window, not to the page area.
    setFocusPolicy(Qt::NoFocus);
    // paintEvent fills every damaged area itself, so the viewport's own fill is not needed.
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setTracking(true);
    verticalScrollBar()->setTracking(true);
    horizontalScrollBar()->setSingleStep(scrollStep);
    verticalScrollBar()->setSingleStep(scrollStep);
}

void TQRPreview::setQRPrinter(ReportPrinter* printer)
{
    // The old printer's signals stop reaching this view before the new one is connected. m_printer
    // is a QPointer, so a destroyed printer reads as null.
    if (m_printer)
        disconnect(m_printer, nullptr, this, nullptr);
    m_printer = printer;
    m_pageNumber = 1;
    if (printer) {
        connect(printer, &ReportPrinter::pageAvailable, this, &TQRPreview::onPageAvailable);
        connect(printer, &ReportPrinter::progress, this, &TQRPreview::Progress);
    }
    UpdateZoom();
}

void TQRPreview::setDefaultPageSetup(const ReportPageSetup& setup)
{
    m_defaultSetup = setup;
    UpdateZoom();
}

void TQRPreview::setPageNumber(int pageNumber)
{
    // Asking for the page already shown does nothing and emits no pageChanged.
    if (!m_printer || pageNumber < 1 || pageNumber > m_printer->pageCount() || pageNumber == m_pageNumber)
        return;
    m_pageNumber = pageNumber;
    UpdateZoom();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
    emit pageChanged(pageNumber);
}

void TQRPreview::setZoom(int percent)
{
    if (percent < minZoom || percent > maxZoom)
        return;
    applyZoom(percent, ZoomMode::Fixed);
}

void TQRPreview::ZoomToFit()
{
    applyZoom(fitZoom(), ZoomMode::FitPage);
}

void TQRPreview::ZoomToWidth()
{
    applyZoom(widthZoom(), ZoomMode::FitWidth);
}

void TQRPreview::applyZoom(int percent, ZoomMode mode)
{
    m_zoomMode = mode;
    // The mode is recorded even when the percent is rejected or unchanged; zoomChanged is emitted
    // only for a real change.
    const bool changed = percent != m_zoom && percent >= minZoom && percent <= maxZoom;
    if (changed)
        m_zoom = percent;
    UpdateZoom();
    if (changed)
        emit zoomChanged(m_zoom);
}

int TQRPreview::fitZoom() const
{
    const QSizeF page = pageSizeAt100();
    const QSize control = maximumViewportSize();
    if (page.isEmpty())
        return m_zoom;
    // Takes 95 percent of the viewport and the smaller of the two ratios, so the whole page fits.
    // A 794 by 1123 page in an 800 by 600 viewport gives 96 and 51, so the result is 51.
    return qMin(qRound(95.0 * control.width() / page.width()), qRound(95.0 * control.height() / page.height()));
}

int TQRPreview::widthZoom() const
{
    const QSizeF page = pageSizeAt100();
    if (page.isEmpty())
        return m_zoom;
    // The page fills 90 percent of the viewport width.
    return qRound(90.0 * maximumViewportSize().width() / page.width());
}

ReportPageSetup TQRPreview::pageSetupFor(int pageNumber) const
{
    // A built page uses its own set-up, then the default before building, then the document's.
    // With no printer it falls back to the default or a default-constructed set-up.
    if (m_printer && m_printer->isPageAvailable(pageNumber))
        return m_printer->document().pageSetupAt(pageNumber - 1);
    // Before the build starts the printer has no set-up of its own yet.
    if (m_printer && m_printer->status() == ReportPrinter::Status::Ready && m_defaultSetup)
        return *m_defaultSetup;
    if (m_printer)
        return m_printer->document().pageSetup;
    return m_defaultSetup.value_or(ReportPageSetup());
}

QSizeF TQRPreview::pageSizeAt100() const
{
    const QSizeF mm = pageSetupFor(m_pageNumber).paperSizeMm();
    const double dpi = logicalDpiX();
    // Millimetres become pixels at the logical DPI: 210 mm at 96 dpi is about 794 pixels.
    return QSizeF(mm.width() * dpi / mmPerInch, mm.height() * dpi / mmPerInch);
}

QSize TQRPreview::pageSizePixels() const
{
    const QSizeF page = pageSizeAt100() * (m_zoom / 100.0);
    return QSize(qRound(page.width()), qRound(page.height()));
}

QRect TQRPreview::pageRect() const
{
    const QSize page = pageSizePixels();
    const QSize view = viewport()->size();
    // A page that fits with its margins is centred; otherwise it is offset by the scroll value.
    // For a 1000 pixel page in an 800 pixel view the range is 220, and at its end x is -210,
    // leaving 10 pixels at the right.
    const int x = page.width() + 2 * pageMargin <= view.width() ? (view.width() - page.width()) / 2
                                                                : pageMargin - horizontalScrollBar()->value();
    const int y = page.height() + 2 * pageMargin <= view.height() ? (view.height() - page.height()) / 2
                                                                  : pageMargin - verticalScrollBar()->value();
    return QRect(QPoint(x, y), page);
}

void TQRPreview::UpdateZoom()
{
    const QSize page = pageSizePixels();
    const QSize view = viewport()->size();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    // One page step scrolls a whole viewport, never less than 1 pixel.
    h->setPageStep(qMax(1, view.width()));
    v->setPageStep(qMax(1, view.height()));
    // The range covers the page plus pageMargin on each side, so a page that fits gets an empty
    // range.
    h->setRange(0, qMax(0, page.width() + 2 * pageMargin - view.width()));
    v->setRange(0, qMax(0, page.height() + 2 * pageMargin - view.height()));
    viewport()->update();
}

void TQRPreview::onPageAvailable(int pageNumber)
{
    // Only the shown page refits. Out-of-range results are clamped here rather than ignored, and
    // no zoomChanged is emitted.
    if (pageNumber == m_pageNumber) {
        // The built page may have a set-up of its own.
        if (m_zoomMode == ZoomMode::FitPage)
            m_zoom = qBound(minZoom, fitZoom(), maxZoom);
        else if (m_zoomMode == ZoomMode::FitWidth)
            m_zoom = qBound(minZoom, widthZoom(), maxZoom);
        UpdateZoom();
    }
    // Relayed for every built page, shown or not.
    emit PageAvailable(pageNumber);
}

void TQRPreview::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), QColor(128, 128, 128));
    const QRect page = pageRect();
    // The 4-pixel slack keeps the shadow in the test, since it reaches 2 pixels beyond the page.
    if (!page.intersects(event->rect().adjusted(-4, -4, 4, 4)))
        return;
    painter.setClipRect(event->rect());
    // A page not built yet is drawn as a blank sheet.
    const bool available = m_printer && m_printer->isPageAvailable(m_pageNumber);
    DrawPage(painter, available ? &m_printer->document() : nullptr, m_pageNumber - 1, page);
}

void TQRPreview::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The zoom mode chosen last stays in force: a fitted page is fitted again to the new size.
    int zoom = m_zoom;
    if (m_zoomMode == ZoomMode::FitPage)
        zoom = fitZoom();
    else if (m_zoomMode == ZoomMode::FitWidth)
        zoom = widthZoom();
    // As in applyZoom, a fitted value outside minZoom..maxZoom leaves the zoom as it is.
    const bool changed = zoom != m_zoom && zoom >= minZoom && zoom <= maxZoom;
    if (changed)
        m_zoom = zoom;
    UpdateZoom();
    if (changed)
        emit zoomChanged(m_zoom);
}

void TQRPreview::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    // Only the vertical turn counts, and a positive one means forward. When the handler declines,
    // the scroll area scrolls as usual.
    if (delta != 0 && m_wheelHandler && m_wheelHandler(delta > 0)) {
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void TQRPreview::scrollContentsBy(int, int)
{
    // The whole viewport is redrawn instead of shifting pixels, since pageRect reads the scroll
    // values at paint time.
    viewport()->update();
}
