/*
 * Turns a report document into PDF, HTML and CSV files. PDF pages are drawn by the shared page
 * renderer onto a PDF writer, one sheet per page. HTML rebuilds each page as a millimetre-sized
 * box holding an SVG for lines, embedded PNG pictures and absolutely placed paragraphs. CSV takes
 * each page's text lines in reading order. The HTML and CSV writers build the whole file in memory
 * and hand it to WriteBytes, and every failure goes through Fail.
 */
#include "ReportWriters.h"

#include "ReportRenderer.h"
#include "ReportTextLines.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace {

// Uses the "ReportWriters" translation context, the same one the Excel writer uses, so both sets
// of messages are translated together.
QString Tr(const char* text)
{
    return QCoreApplication::translate("ReportWriters", text);
}

// Returns false so a writer can report and leave in one statement; a null error pointer just drops
// the message.
bool Fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// The user's message names only the file, not its folder.
QString CannotWrite(const QString& path, const QString& reason)
{
    return Tr("Não foi possível escrever o ficheiro \"%1\": %2").arg(QFileInfo(path).fileName(), reason);
}

// Writes through a temporary file so a failed export never leaves half a file under the chosen name.
bool WriteBytes(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(error, CannotWrite(path, file.errorString()));
    // A short write and a failed commit both report the file's own error string.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return Fail(error, CannotWrite(path, file.errorString()));
    return true;
}

// Two decimals and a unit suffix for CSS, e.g. 210 gives "210.00mm".
QString Mm(double value)
{
    return QString::number(value, 'f', 2) + QStringLiteral("mm");
}

// Invalid and fully transparent colours become "transparent" and opaque ones "#rrggbb". The rest
// become rgba with alpha as a fraction, e.g. alpha 128 gives 0.502.
QString CssColor(const QColor& color)
{
    if (!color.isValid() || color.alpha() == 0)
        return QStringLiteral("transparent");
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF(), 0, 'f', 3);
}

// Strips quotes and semicolons so the family name cannot end its quoted string or the style
// declaration, and adds a sans-serif fallback.
QString CssFontFamily(const QString& family)
{
    QString quoted = family;
    quoted.remove(QLatin1Char('\'')).remove(QLatin1Char('"')).remove(QLatin1Char(';'));
    return QStringLiteral("'%1', sans-serif").arg(quoted);
}

// Quotes a field only when it holds a comma, a quote, CR or LF, doubling inner quotes: 2,5 becomes
// "2,5" and a"b becomes "a""b".
QString CsvField(const QString& text)
{
    static const QString special = QStringLiteral(",\"\r\n");
    bool quote = false;
    for (QChar c : text)
        quote = quote || special.contains(c);
    if (!quote)
        return text;
    QString escaped = text;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

bool WritePdf(const ReportDocument& document, const QString& path, QString* error)
{
    QPdfWriter pdf(path);
    pdf.setTitle(document.title);
    pdf.setCreator(QStringLiteral("Quorvane"));
    // The first page's layout is set before the painter begins, so the first sheet is created with
    // it.
    pdf.setPageLayout(document.pageSetupAt(0).pageLayout());
    QPainter painter;
    if (!painter.begin(&pdf))
        return Fail(error, CannotWrite(path, Tr("o ficheiro não pode ser criado.")));
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0) {
            // The layout set before newPage() is the new page's, so each page keeps its own orientation.
            pdf.setPageLayout(document.pages[i].setup.pageLayout());
            pdf.newPage();
        }
        // The target is the full sheet in device pixels at the writer's resolution, so RenderPage
        // scales the page to the whole paper, margins included.
        const QRectF full = pdf.pageLayout().fullRectPixels(pdf.resolution());
        RenderPage(painter, document, i, QRectF(QPointF(0, 0), full.size()));
    }
    if (!painter.end())
        return Fail(error, CannotWrite(path, Tr("erro ao terminar o documento.")));
    return true;
}

bool WriteHtml(const ReportDocument& document, const QString& path, QString* error)
{
    // The whole XHTML is built in this byte array and written in one go through WriteBytes at the
    // end.
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE html>"));
    xml.writeStartElement(QStringLiteral("html"));
    xml.writeDefaultNamespace(QStringLiteral("http://www.w3.org/1999/xhtml"));
    xml.writeAttribute(QStringLiteral("lang"), QStringLiteral("pt-PT"));
    xml.writeStartElement(QStringLiteral("head"));
    xml.writeEmptyElement(QStringLiteral("meta"));
    xml.writeAttribute(QStringLiteral("charset"), QStringLiteral("UTF-8"));
    xml.writeTextElement(QStringLiteral("title"), document.title.isEmpty() ? Tr("Relatório") : document.title);
    // Pages show as centred white sheets with a shadow on a grey background. Printing drops that
    // styling and breaks after each page. Items are placed absolutely inside their page box.
    xml.writeTextElement(
        QStringLiteral("style"),
        QStringLiteral(
            "body{margin:0;padding:6mm 0;background:#8c8c8c}"
            ".page{position:relative;overflow:hidden;margin:0 auto 6mm auto;background:#fff;box-shadow:0 0 2mm #444}"
            ".page svg{position:absolute;left:0;top:0}"
            ".page img{position:absolute}"
            ".t{position:absolute;margin:0;white-space:pre;line-height:1.15;overflow:visible}"
            "@media print{body{padding:0;background:none}.page{margin:0;box-shadow:none;break-after:page}}"));
    xml.writeEndElement(); // head
    xml.writeStartElement(QStringLiteral("body"));
    for (int i = 0; i < document.pageCount(); ++i) {
        const ReportPage& page = document.pages[i];
        const QSizeF size = page.setup.paperSizeMm();
        xml.writeStartElement(QStringLiteral("div"));
        xml.writeAttribute(QStringLiteral("class"), QStringLiteral("page"));
        // Ids are 1-based: the first page is "page1".
        xml.writeAttribute(QStringLiteral("id"), QStringLiteral("page%1").arg(i + 1));
        xml.writeAttribute(QStringLiteral("style"),
                           QStringLiteral("width:%1;height:%2").arg(Mm(size.width()), Mm(size.height())));
        // The SVG is written only for pages with lines. Its viewBox equals the paper size in
        // millimetres, so coordinates and stroke widths below are millimetres, e.g. A4 gives "0 0
        // 210.00 297.00".
        if (!page.lines.isEmpty()) {
            xml.writeStartElement(QStringLiteral("svg"));
            xml.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
            xml.writeAttribute(QStringLiteral("width"), Mm(size.width()));
            xml.writeAttribute(QStringLiteral("height"), Mm(size.height()));
            xml.writeAttribute(QStringLiteral("viewBox"),
                               QStringLiteral("0 0 %1 %2").arg(size.width(), 0, 'f', 2).arg(size.height(), 0, 'f', 2));
            for (const ReportLineItem& line : page.lines) {
                xml.writeEmptyElement(QStringLiteral("line"));
                xml.writeAttribute(QStringLiteral("x1"), QString::number(line.fromMm.x(), 'f', 2));
                xml.writeAttribute(QStringLiteral("y1"), QString::number(line.fromMm.y(), 'f', 2));
                xml.writeAttribute(QStringLiteral("x2"), QString::number(line.toMm.x(), 'f', 2));
                xml.writeAttribute(QStringLiteral("y2"), QString::number(line.toMm.y(), 'f', 2));
                xml.writeAttribute(QStringLiteral("stroke"), CssColor(line.color));
                xml.writeAttribute(QStringLiteral("stroke-width"), QString::number(line.widthMm, 'f', 2));
            }
            xml.writeEndElement(); // svg
        }
        for (const ReportPictureItem& picture : page.pictures) {
            // Each picture is embedded as a base64 PNG data URI with an empty alt text, so the
            // HTML needs no separate image files.
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            picture.image.save(&buffer, "PNG");
            const QRectF& r = picture.rectMm;
            xml.writeEmptyElement(QStringLiteral("img"));
            xml.writeAttribute(QStringLiteral("alt"), QString());
            xml.writeAttribute(QStringLiteral("src"),
                               QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
            xml.writeAttribute(QStringLiteral("style"),
                               QStringLiteral("left:%1;top:%2;width:%3;height:%4")
                                   .arg(Mm(r.left()), Mm(r.top()), Mm(r.width()), Mm(r.height())));
        }
        for (const ReportTextItem& text : page.texts) {
            if (text.text.isEmpty())
                continue; // an empty element would read as an open one in HTML
            static const char* const aligns[] = {"left", "center", "right"};
            const QRectF& r = text.rectMm;
            // Geometry, font, colours and alignment go into one inline style; the alignment's
            // integer value picks one of the three CSS keywords.
            QString style
                = QStringLiteral("left:%1;top:%2;width:%3;height:%4;font-family:%5;font-size:%6pt;"
                                 "color:%7;background:%8;text-align:%9")
                      .arg(Mm(r.left()), Mm(r.top()), Mm(r.width()), Mm(r.height()), CssFontFamily(text.fontFamily),
                           QString::number(text.pointSize, 'f', 1), CssColor(text.color), CssColor(text.background),
                           QLatin1String(aligns[int(text.alignment)]));
            if (text.bold)
                style += QStringLiteral(";font-weight:bold");
            if (text.italic)
                style += QStringLiteral(";font-style:italic");
            if (text.underline)
                style += QStringLiteral(";text-decoration:underline");
            xml.writeStartElement(QStringLiteral("p"));
            xml.writeAttribute(QStringLiteral("class"), QStringLiteral("t"));
            xml.writeAttribute(QStringLiteral("style"), style);
            // The writer escapes the characters, and the class's white-space:pre keeps the text's
            // spaces and line breaks.
            xml.writeCharacters(text.text);
            xml.writeEndElement(); // p
        }
        xml.writeEndElement(); // div
    }
    xml.writeEndElement(); // body
    xml.writeEndElement(); // html
    xml.writeEndDocument();
    return WriteBytes(path, bytes, error);
}

// Each line of text items becomes one row, its fields joined by commas and ended by CRLF. Pages
// follow one another with no separator, and a page without texts adds no row.
bool WriteCsv(const ReportDocument& document, const QString& path, QString* error)
{
    QString text;
    for (const ReportPage& page : document.pages) {
        for (const ReportTextLine& line : ReportTextLines(page)) {
            QStringList fields;
            for (const ReportTextItem* item : line.items)
                fields.append(CsvField(item->text));
            text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
        }
    }
    // Stored as UTF-8; a document without texts gives an empty file.
    return WriteBytes(path, text.toUtf8(), error);
}
