/*
 * Draws one stored page into any pixel rectangle by scaling millimetres separately on each axis,
 * and renders a page to an image at a given zoom and resolution. Items are painted in layers: the
 * white sheet, then lines, pictures and texts, all clipped to the target. Fonts are sized from the
 * vertical scale, so text grows and shrinks with the sheet regardless of the device's logical dpi.
 */
#include "ReportRenderer.h"

#include <QPaintDevice>
#include <QPainter>
#include <QtMath>

namespace {

constexpr double mmPerInch = 25.4;

QFont DeviceFont(const ReportTextItem& item, double pixelsPerMm, const QPaintDevice* device)
{
    QFont font(item.fontFamily);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setBold(item.bold);
    font.setItalic(item.italic);
    font.setUnderline(item.underline);
    // A point is 1/72 inch on paper; convert it to the device's own points so the text scales with the sheet.
    const double pixels = item.pointSize / 72.0 * mmPerInch * pixelsPerMm;
    const int dpi = device ? device->logicalDpiY() : 96;
    // The floor keeps the size positive at tiny zoom levels, and a device reporting 0 dpi is
    // treated as 96.
    font.setPointSizeF(qMax(0.01, pixels * 72.0 / (dpi > 0 ? dpi : 96)));
    return font;
}

Qt::Alignment TextFlags(ReportAlignment alignment)
{
    switch (alignment) {
    case ReportAlignment::Centre:
        return Qt::AlignHCenter | Qt::AlignTop;
    case ReportAlignment::Right:
        return Qt::AlignRight | Qt::AlignTop;
    case ReportAlignment::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

} // namespace

QSizeF PageSizePixels(const ReportDocument& document, int pageIndex, double zoomPercent, double dpi)
{
    const QSizeF mm = document.pageSetupAt(pageIndex).paperSizeMm();
    // At 100 percent and 96 dpi, A4 portrait's 210 mm width becomes 210 * 96 / 25.4 ≈ 793.7
    // pixels.
    const double scale = zoomPercent / 100.0 * dpi / mmPerInch;
    return QSizeF(mm.width() * scale, mm.height() * scale);
}

void RenderPage(QPainter& painter, const ReportDocument& document, int pageIndex, const QRectF& targetPixels)
{
    if (pageIndex < 0 || pageIndex >= document.pageCount() || targetPixels.isEmpty())
        return;
    const ReportPage& page = document.pages[pageIndex];
    const QSizeF sheet = page.setup.paperSizeMm();
    // The two scales differ when the target's aspect does not match the sheet, and the page is
    // then stretched to fill the target.
    const double sx = targetPixels.width() / sheet.width();
    const double sy = targetPixels.height() / sheet.height();
    const auto toPixels = [&](const QRectF& mm) {
        return QRectF(targetPixels.left() + mm.left() * sx, targetPixels.top() + mm.top() * sy, mm.width() * sx,
                      mm.height() * sy);
    };
    const auto pointToPixels = [&](const QPointF& mm) {
        return QPointF(targetPixels.left() + mm.x() * sx, targetPixels.top() + mm.y() * sy);
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(targetPixels, Qt::white);
    painter.setClipRect(targetPixels, Qt::IntersectClip);

    for (const ReportLineItem& line : page.lines) {
        // Ruled lines along an axis stay crisp without antialiasing.
        const bool straight = line.fromMm.x() == line.toMm.x() || line.fromMm.y() == line.toMm.y();
        painter.setRenderHint(QPainter::Antialiasing, !straight);
        QPen pen(line.color);
        // Widths below one pixel are raised to one, so thin rules do not vanish at low zoom.
        pen.setWidthF(qMax(1.0, line.widthMm * sy));
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(pointToPixels(line.fromMm), pointToPixels(line.toMm));
    }
    // Turns antialiasing back on for pictures and texts after the line loop may have switched it
    // off.
    painter.setRenderHint(QPainter::Antialiasing);
    for (const ReportPictureItem& picture : page.pictures)
        painter.drawImage(toPixels(picture.rectMm), picture.image);
    // Texts last so they lie over lines and pictures.
    for (const ReportTextItem& text : page.texts) {
        const QRectF box = toPixels(text.rectMm);
        if (text.background.isValid() && text.background.alpha() > 0)
            painter.fillRect(box, text.background);
        painter.setFont(DeviceFont(text, sy, painter.device()));
        painter.setPen(text.color);
        // Each text is drawn as one unclipped line, so long text may run past its box.
        painter.drawText(box, int(TextFlags(text.alignment)) | Qt::TextDontClip | Qt::TextSingleLine, text.text);
    }
    painter.restore();
}

QImage RenderPageImage(const ReportDocument& document, int pageIndex, double zoomPercent, double dpi)
{
    if (pageIndex < 0 || pageIndex >= document.pageCount() || zoomPercent <= 0 || dpi <= 0)
        return {};
    const QSize size = PageSizePixels(document, pageIndex, zoomPercent, dpi).toSize();
    if (size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Example: 96 dpi is 96 / 25.4 * 1000 ≈ 3780 dots per metre, stored so the image carries its
    // physical size.
    const int dotsPerMeter = qRound(dpi / mmPerInch * 1000.0);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    RenderPage(painter, document, pageIndex, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}
