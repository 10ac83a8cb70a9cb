#pragma once

#include "ReportDocument.h"
#include "ReportPrinter.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <functional>
#include <optional>

class QPainter;

// Draws a page of the document into a rectangle inside the sheet outline: a white page, a thin black outline and
// a dark shadow of 2 pixels along the right and bottom edges. A page that does not exist shows as a blank sheet.
void DrawPage(QPainter& painter, const ReportDocument* document, int pageIndex, const QRect& page);

// Shows one page of a report printer at a zoom, with scroll bars; relays the printer's page-available and progress
// events.
class TQRPreview : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum class ZoomMode {
        FitPage,
        FitWidth,
        Fixed,
    };

    static constexpr int minZoom = 2;
    static constexpr int maxZoom = 2000;
    // Space around a page larger than the control.
    static constexpr int pageMargin = 10;

    explicit TQRPreview(QWidget* parent = nullptr);

    void setQRPrinter(ReportPrinter* printer);
    ReportPrinter* QRPrinter() const { return m_printer; }
    // The page set-up of pages that are not built yet, before the printer knows one of its own.
    void setDefaultPageSetup(const ReportPageSetup& setup);

    // 1-based; a number outside 1..page count is ignored. A change scrolls back to the top-left corner.
    int PageNumber() const { return m_pageNumber; }
    void setPageNumber(int pageNumber);

    // Percent; values outside minZoom..maxZoom are ignored.
    int Zoom() const { return m_zoom; }
    void setZoom(int percent);
    ZoomMode zoomMode() const { return m_zoomMode; }
    void ZoomToFit();
    void ZoomToWidth();
    // Lays the page out again at the current zoom; a page smaller than the control is centred.
    void UpdateZoom();

    // What zoom to fit and zoom to width would choose now.
    int fitZoom() const;
    int widthZoom() const;
    // The shown page in screen pixels at zoom 100.
    QSizeF pageSizeAt100() const;
    // The shown page in viewport coordinates.
    QRect pageRect() const;

    // Gets the wheel before the scroll bars do; returns true when it used the turn.
    void setWheelHandler(std::function<bool(bool forward)> handler) { m_wheelHandler = std::move(handler); }

signals:
    void PageAvailable(int pageNumber);
    void Progress(int percent);
    void pageChanged(int pageNumber);
    void zoomChanged(int percent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    ReportPageSetup pageSetupFor(int pageNumber) const;
    QSize pageSizePixels() const;
    void applyZoom(int percent, ZoomMode mode);
    void onPageAvailable(int pageNumber);

    QPointer<ReportPrinter> m_printer;
    std::optional<ReportPageSetup> m_defaultSetup;
    int m_pageNumber = 1;
    int m_zoom = 100;
    ZoomMode m_zoomMode = ZoomMode::Fixed;
    std::function<bool(bool)> m_wheelHandler;
};
