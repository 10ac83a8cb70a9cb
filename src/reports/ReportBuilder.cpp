/*
 * Turns a ReportDefinition into ReportPages of placed lines, pictures and texts, one page for each
 * buildPage call while atEnd() is false. A page gets an optional header at the top and as many
 * detail bands as fit. There is one detail band per row of the report's data set, or a single
 * placeholder band when the set is empty and printIfEmpty is on. The summary comes once after the
 * last detail, and the footer is anchored at the bottom. m_nextDetail, m_summaryDone and
 * m_pageNumber carry progress from one call to the next; text boxes are sized with
 * ReportTextSizeMm.
 */
#include "ReportBuilder.h"

#include "DateText.h"

#include <QDate>
#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>
#include <QTime>

namespace {

constexpr double mmPerInch = 25.4;
// Rounding slack, so a band that ends exactly at the footer still fits.
constexpr double fitSlackMm = 0.001;
constexpr double measureDpi = 1200;

} // namespace

QString ReportDisplayText(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    const QLocale locale;
    switch (value.typeId()) {
    case QMetaType::QDate:
        return ShortDateText(value.toDate()); // four-digit year, as everywhere in the program
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        // A date-time at exactly midnight is shown as a bare date, the same text a QDate gives.
        if (dateTime.time() == QTime(0, 0))
            return ShortDateText(dateTime.date());
        return locale.toString(dateTime, QLocale::ShortFormat);
    }
    case QMetaType::QTime:
        return locale.toString(value.toTime(), QLocale::ShortFormat);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // Whole numbers bypass the locale, so no group separators appear; 1234 stays "1234".
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        // Up to 15 significant digits with the locale's decimal separator. 'g' drops trailing
        // zeros, so 2.50 shows as 2.5, written with that separator.
        return locale.toString(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

QSizeF ReportTextSizeMm(const QString& text, const QString& family, double pointSize, bool bold, bool italic)
{
    // Measured at a high resolution without hinting, so the width does not depend on any screen.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        // 1200 / 25.4 × 1000 rounds to 47244 dots per metre. The static image is built on the
        // first call and shared by every later one.
        const int dotsPerMeter = qRound(measureDpi / mmPerInch * 1000.0);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    QFont font(family);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    const QFontMetricsF metrics(font, &device);
    // Converts device pixels to millimetres; at about 1200 dpi one pixel is roughly 0.0212 mm.
    const double perPixel = mmPerInch / device.logicalDpiY();
    return QSizeF(metrics.horizontalAdvance(text) * perPixel, metrics.height() * perPixel);
}

ReportBuilder::ReportBuilder(const ReportDefinition& definition)
    : m_definition(definition)
    , m_rowCount(definition.dataSet ? qMax(0, definition.dataSet->rowCount()) : 0)
{
    // With no rows and printIfEmpty off there are no detail bands. The builder then starts at its
    // end, and the report gets no pages, not even a summary.
    m_atEnd = detailBandCount() == 0;
}

int ReportBuilder::detailBandCount() const
{
    if (m_rowCount > 0)
        return m_rowCount;
    // The single placeholder band is placed with row -1, so its data-bound elements from the
    // report's own set print nothing.
    return m_definition.options.printIfEmpty ? 1 : 0;
}

int ReportBuilder::progressPercent() const
{
    if (m_atEnd)
        return 100;
    const int total = detailBandCount();
    // Progress counts detail bands consumed, so 37 of 200 gives 18; qint64 keeps the
    // multiplication from overflowing.
    return total > 0 ? int(qint64(m_nextDetail) * 100 / total) : 0;
}

ReportDocument ReportBuilder::emptyDocument() const
{
    ReportDocument document;
    document.title = m_definition.title;
    document.pageSetup = m_definition.pageSetup;
    return document;
}

int ReportBuilder::lastPlacedRow() const
{
    if (m_rowCount == 0)
        return -1;
    // Gives the last row consumed so far, clamped into range, and summary and footer show it.
    // After rows 0 to 4 of 10, m_nextDetail is 5 and this gives 4; before any row, it gives 0.
    return qBound(0, m_nextDetail - 1, m_rowCount - 1);
}

ReportPage ReportBuilder::buildPage()
{
    ReportPage page;
    page.setup = m_definition.pageSetup;
    // Past the end, the page carries only the set-up, and the page number does not advance.
    if (m_atEnd)
        return page;
    ++m_pageNumber;

    const QRectF area = page.setup.printableRectMm();
    const ReportBand& header = m_definition.band(ReportBandKind::PageHeader);
    const ReportBand& detail = m_definition.band(ReportBandKind::Detail);
    const ReportBand& summary = m_definition.band(ReportBandKind::Summary);
    const ReportBand& footer = m_definition.band(ReportBandKind::PageFooter);
    // The footer's room is kept on every page, also on the last one when it is not printed there.
    const double footerTop = area.bottom() - (footer.enabled ? footer.heightMm : 0);
    double y = area.top();
    const auto fits = [&](double height) { return y + height <= footerTop + fitSlackMm; };

    if (header.enabled && (m_pageNumber > 1 || m_definition.options.pageHeaderOnFirstPage)) {
        // The header shows the row the page will start with, or the last row when only the summary
        // is left for this page.
        const int row = m_rowCount == 0 ? -1 : qMin(m_nextDetail, m_rowCount - 1);
        placeBand(header, {&page, area.left(), y, area.width(), row});
        y += header.heightMm;
    }

    bool placedAny = false;
    const int details = detailBandCount();
    while (m_nextDetail < details) {
        // With the detail band disabled, rows are still consumed without placing anything, so all
        // of them pass on one page.
        if (detail.enabled) {
            // A page takes at least one band, so a band taller than the page cannot stall the build.
            if (placedAny && !fits(detail.heightMm))
                break;
            placeBand(detail, {&page, area.left(), y, area.width(), m_nextDetail < m_rowCount ? m_nextDetail : -1});
            y += detail.heightMm;
            placedAny = true;
        }
        ++m_nextDetail;
    }
    // The summary waits until every detail is consumed. It goes on a page that has room for it, or
    // on a page with no detail even if too tall. When it does not fit, atEnd stays false, and the
    // next page carries only the header and the summary.
    if (m_nextDetail >= details && summary.enabled && !m_summaryDone && (!placedAny || fits(summary.heightMm))) {
        placeBand(summary, {&page, area.left(), y, area.width(), lastPlacedRow()});
        y += summary.heightMm;
        m_summaryDone = true;
    }
    m_atEnd = m_nextDetail >= details && (m_summaryDone || !summary.enabled);

    // The footer is placed at footerTop whatever y has reached, so it always ends at the bottom of
    // the printable area.
    if (footer.enabled && (!m_atEnd || m_definition.options.pageFooterOnLastPage))
        placeBand(footer, {&page, area.left(), footerTop, area.width(), lastPlacedRow()});
    return page;
}

void ReportBuilder::placeBand(const ReportBand& band, const Placement& at) const
{
    const double right = at.leftMm + at.widthMm;
    // A band ruled at its top right under one ruled at its bottom shares that line.
    const ReportLineItem top{QPointF(at.leftMm, at.topMm), QPointF(right, at.topMm)};
    // Only the last line is compared. Elements add no lines, so whenever the previous band was
    // ruled at its bottom, its bottom rule is that last line.
    if (band.ruledTop && (at.page->lines.isEmpty() || !(at.page->lines.last() == top)))
        at.page->lines.append(top);
    if (band.ruledBottom) {
        const double bottom = at.topMm + band.heightMm;
        at.page->lines.append({QPointF(at.leftMm, bottom), QPointF(right, bottom)});
    }
    for (const ReportElement& element : band.elements)
        placeElement(element, band, at);
}

QString ReportBuilder::elementText(const ReportElement& element, int row) const
{
    switch (element.kind) {
    case ReportElementKind::Label:
        return element.caption;
    case ReportElementKind::DataText: {
        const ReportDataSet* dataSet = element.dataSet ? element.dataSet : m_definition.dataSet;
        if (!dataSet)
            return {};
        // The report's own data set shows the row being printed; any other its current row.
        const int shownRow = dataSet == m_definition.dataSet ? row : dataSet->currentRow();
        // A row outside the set shows nothing, including -1 for the placeholder band.
        if (shownRow < 0 || shownRow >= dataSet->rowCount())
            return {};
        return ReportDisplayText(dataSet->value(shownRow, element.field));
    }
    case ReportElementKind::SystemValue:
        // Every system value other than PageNumber shows the report's row count.
        if (element.systemValue == ReportSystemValue::PageNumber)
            return QString::number(m_pageNumber);
        return QString::number(m_rowCount);
    case ReportElementKind::Picture:
        break;
    }
    return {};
}

void ReportBuilder::placeElement(const ReportElement& element, const ReportBand& band, const Placement& at) const
{
    const double left = at.leftMm + element.leftMm;
    const double top = at.topMm + element.topMm;
    if (element.kind == ReportElementKind::Picture) {
        if (element.picture.isNull())
            return;
        double width = element.widthMm;
        double height = element.heightMm;
        if (element.autoSize || width <= 0 || height <= 0) {
            const QImage& image = element.picture;
            // Without a resolution recorded in the image, 96 dpi is assumed, about 3779.5 dots per
            // metre. A 32-pixel side at 3780 then measures about 8.47 mm.
            const double dpmX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 96 / mmPerInch * 1000;
            const double dpmY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : 96 / mmPerInch * 1000;
            width = image.width() / dpmX * 1000;
            height = image.height() / dpmY * 1000;
        }
        at.page->pictures.append(
            {QRectF(left, top, width, height), element.picture.convertToFormat(QImage::Format_ARGB32)});
        return;
    }

    const QString text = elementText(element, at.row);
    // Empty text, including an empty label caption, places no item at all.
    if (text.isEmpty())
        return;
    ReportTextItem item;
    item.text = text;
    // Font family and size fall back from the element to its band to the report; a size of 0 or
    // less counts as unset.
    item.fontFamily = !element.fontFamily.isEmpty() ? element.fontFamily
        : !band.fontFamily.isEmpty()                ? band.fontFamily
                                                    : m_definition.fontFamily;
    item.pointSize = element.pointSize > 0 ? element.pointSize
        : band.pointSize > 0               ? band.pointSize
                                           : m_definition.pointSize;
    item.bold = element.bold;
    item.italic = element.italic;
    item.underline = element.underline;
    item.color = element.color;
    item.background = element.background;
    item.alignment = element.alignment;

    QSizeF measured = ReportTextSizeMm(text, item.fontFamily, item.pointSize, item.bold, item.italic);
    // Clipping applies only to fixed-width elements whose text is wider than the box. The text is
    // shortened one character at a time from the end and re-measured until it fits.
    if (element.clip && !element.autoSize && measured.width() > element.widthMm) {
        // Whole characters only, so the cut text never reaches into the next element.
        QString cut = text;
        while (!cut.isEmpty()
               && ReportTextSizeMm(cut, item.fontFamily, item.pointSize, item.bold, item.italic).width()
                   > element.widthMm)
            cut.chop(1);
        // If not even one character fits, the element is dropped.
        if (cut.isEmpty())
            return;
        item.text = cut;
        measured = ReportTextSizeMm(cut, item.fontFamily, item.pointSize, item.bold, item.italic);
    }
    // Without a set height, the box is one measured line tall.
    const double height = element.heightMm > 0 ? element.heightMm : measured.height();
    double width = element.widthMm;
    double boxLeft = left;
    if (element.autoSize) {
        // The box follows the text; the edge the alignment names stays where the definition puts it.
        width = measured.width();
        // Take a box 30 mm wide holding 12 mm of text: right alignment starts it at left + 18,
        // centring at left + 9, and left alignment at left.
        if (element.alignment == ReportAlignment::Right)
            boxLeft = left + element.widthMm - width;
        else if (element.alignment == ReportAlignment::Centre)
            boxLeft = left + (element.widthMm - width) / 2;
    }
    item.rectMm = QRectF(boxLeft, top, width, height);
    at.page->texts.append(item);
}
