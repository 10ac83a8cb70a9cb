/*
 * Saves and loads a ReportDocument as .qrp bytes in the layout described below. QrpBytes
 * serialises the document field by field, SaveQrp writes those bytes through QSaveFile, and both
 * LoadQrp overloads end in QrpReader. The reader walks the same order and checks every count,
 * length and value against the limits and against the bytes still unread. Reading stops at the
 * first problem, keeps only that message and yields no document. Writer and reader share
 * PrepareStream, so byte order, stream version and double precision always match between them.
 */
#include "ReportWriters.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QStringDecoder>
#include <cmath>
#include <cstring>

// Layout of a .qrp file (big-endian, QDataStream 6.4 with 64-bit doubles):
//   magic "QVRP", quint16 version,
//   string title, page set-up, quint32 page count, pages, magic "QEND" and nothing after it.
//   page set-up: quint16 paper, quint8 orientation, 4 doubles margins (left, top, right, bottom)
//   page: page set-up, quint32 line count, lines, quint32 picture count, pictures, quint32 text count, texts
//   line: 4 doubles (x1 y1 x2 y2), double width, colour
//   picture: 4 doubles rect, quint32 width, quint32 height, bytes PNG
//   text: 4 doubles rect, string text, string font family, double points, quint8 style bits, colour,
//         colour background, quint8 alignment
//   colour: quint8 valid, quint32 ARGB; string / bytes: quint32 length, then that many bytes (strings UTF-8)

namespace {

constexpr char magic[4] = {'Q', 'V', 'R', 'P'};
constexpr char endMagic[4] = {'Q', 'E', 'N', 'D'};
constexpr quint16 formatVersion = 1;
// Positions may lie anywhere within plus or minus this many millimetres; widths, heights and
// margins from zero up to it.
constexpr double maxCoordinateMm = 10000;
constexpr double maxPointSize = 1000;
constexpr quint32 maxFontNameBytes = 256;

// Smallest encodings, to refuse a count that the rest of the input cannot hold before allocating for it.
constexpr qint64 colourBytes = 1 + 4;
// Paper (2), orientation (1) and four 8-byte margins make 35 bytes. Each minimum below counts a
// string or PNG as only its empty 4-byte length; a text, for example, is 32 + 4 + 4 + 8 + 1 + 10 +
// 1 = 60 bytes.
constexpr qint64 setupBytes = 2 + 1 + 4 * 8;
constexpr qint64 lineBytes = 5 * 8 + colourBytes;
constexpr qint64 pictureBytes = 4 * 8 + 4 + 4 + 4;
constexpr qint64 textBytes = 4 * 8 + 4 + 4 + 8 + 1 + 2 * colourBytes + 1;
// A page with no items is its set-up plus three zero counts, 47 bytes. So a claim of 1000 pages
// with 20000 bytes left, which would need 47000, is refused before anything is reserved.
constexpr qint64 pageBytes = setupBytes + 3 * 4;

// Every message of this file is translated under the "ReportWriters" context.
QString Tr(const char* text)
{
    return QCoreApplication::translate("ReportWriters", text);
}

// Writer and reader both call this. Changing any of the three settings changes how every number is
// encoded, so files already saved would no longer read back.
void PrepareStream(QDataStream& stream)
{
    stream.setVersion(QDataStream::Qt_6_4);
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
}

// Length-prefixed raw bytes rather than QDataStream's own QByteArray or QString encoding; strings
// are passed in already as UTF-8.
void WriteBytes(QDataStream& out, const QByteArray& bytes)
{
    out << quint32(bytes.size());
    out.writeRawData(bytes.constData(), int(bytes.size()));
}

// An invalid colour is written as flag 0 with a zero value, which the reader turns back into an
// invalid QColor.
void WriteColour(QDataStream& out, const QColor& colour)
{
    out << quint8(colour.isValid() ? 1 : 0) << quint32(colour.isValid() ? colour.rgba() : 0);
}

// Width and height come after the position; the reader refuses negative sizes.
void WriteRect(QDataStream& out, const QRectF& r)
{
    out << r.x() << r.y() << r.width() << r.height();
}

// Orientation is 1 for landscape and 0 for anything else; the paper is stored as its numeric
// PageSizeId.
void WriteSetup(QDataStream& out, const ReportPageSetup& setup)
{
    out << quint16(setup.paper) << quint8(setup.orientation == QPageLayout::Landscape ? 1 : 0);
    out << setup.leftMarginMm << setup.topMarginMm << setup.rightMarginMm << setup.bottomMarginMm;
}

// Reads the format with every value checked; the first failure stops reading and names what was wrong.
class QrpReader
{
public:
    // m_bytes is declared before m_buffer, so it is initialised before the buffer takes its
    // address; reordering those members would hand the buffer an array not yet constructed.
    explicit QrpReader(const QByteArray& bytes)
        : m_bytes(bytes)
        , m_buffer(&m_bytes)
    {
        m_buffer.open(QIODevice::ReadOnly);
        m_in.setDevice(&m_buffer);
        PrepareStream(m_in);
    }

    std::optional<ReportDocument> read()
    {
        char head[4];
        // Input too short for the magic, or with other first bytes, is reported as not being a
        // report of this program rather than as damaged.
        if (m_in.readRawData(head, 4) != 4 || memcmp(head, magic, 4) != 0) {
            m_error = Tr("O ficheiro não é um relatório guardado por este programa.");
            return std::nullopt;
        }
        quint16 version = 0;
        if (!u16(version))
            return std::nullopt;
        if (version == 0)
            return damaged(Tr("versão do formato inválida"));
        // A newer format is refused with its number and the highest one this code reads, rather
        // than reported as damaged.
        if (version > formatVersion) {
            m_error = Tr("O relatório foi guardado por uma versão mais recente do programa (formato %1); "
                         "esta versão lê até ao formato %2.")
                          .arg(version)
                          .arg(formatVersion);
            return std::nullopt;
        }
        ReportDocument document;
        quint32 pages = 0;
        // Title, document set-up and page count are read in that order. The count check also
        // refuses a page count that the remaining bytes cannot hold at 47 bytes each.
        if (!string(document.title, QrpLimits::maxTextBytes) || !setup(document.pageSetup)
            || !count(pages, QrpLimits::maxPages, pageBytes, "páginas"))
            return std::nullopt;
        document.pages.reserve(pages);
        for (quint32 i = 0; i < pages; ++i) {
            ReportPage page;
            if (!readPage(page))
                return std::nullopt;
            document.pages.append(std::move(page));
        }
        char tail[4];
        // A missing end marker means the input stopped early. A different marker, or any byte
        // after it, counts as damage.
        if (m_in.readRawData(tail, 4) != 4)
            return truncated();
        if (memcmp(tail, endMagic, 4) != 0 || !m_buffer.atEnd())
            return damaged(Tr("dados a mais depois das páginas"));
        return document;
    }

    QString error() const { return m_error; }

private:
    // Both helpers keep only the first message, so a later failure on the way back out cannot
    // replace the cause. They return nullopt_t so read() can return them directly.
    std::nullopt_t truncated()
    {
        if (m_error.isEmpty())
            m_error = Tr("O ficheiro do relatório está incompleto.");
        return std::nullopt;
    }

    std::nullopt_t damaged(const QString& what)
    {
        if (m_error.isEmpty())
            m_error = Tr("O ficheiro do relatório está danificado: %1.").arg(what);
        return std::nullopt;
    }

    qint64 remaining() const { return m_buffer.size() - m_buffer.pos(); }

    template <typename T> bool value(T& v)
    {
        // The size is checked before the read, so short input is reported as truncated without
        // relying on the stream. The comma expression below records the same error and yields
        // false if the stream still fails.
        if (remaining() < qint64(sizeof(T))) {
            truncated();
            return false;
        }
        m_in >> v;
        return m_in.status() == QDataStream::Ok || (truncated(), false);
    }
    bool u8(quint8& v) { return value(v); }
    bool u16(quint16& v) { return value(v); }
    bool u32(quint32& v) { return value(v); }

    bool number(double& v, double low, double high, const char* what)
    {
        if (!value(v))
            return false;
        // NaN and infinities are refused as well as values outside low to high.
        if (!std::isfinite(v) || v < low || v > high) {
            damaged(Tr("valor impossível em %1").arg(Tr(what)));
            return false;
        }
        return true;
    }

    bool count(quint32& n, quint32 limit, qint64 minimumEach, const char* what)
    {
        if (!u32(n))
            return false;
        if (n > limit) {
            damaged(Tr("número de %1 excessivo (%2)").arg(Tr(what)).arg(n));
            return false;
        }
        // The qint64 product cannot overflow, since even the largest 32-bit count times 60 bytes
        // fits. For example, 500 lines at 45 bytes each need 22500 bytes still unread.
        if (qint64(n) * minimumEach > remaining()) {
            truncated();
            return false;
        }
        return true;
    }

    bool bytes(QByteArray& data, quint32 limit, const char* what)
    {
        quint32 length = 0;
        if (!u32(length))
            return false;
        // The limit is checked first, so an absurd length is reported as damage; a plausible
        // length longer than what is left is reported as truncation.
        if (length > limit) {
            damaged(Tr("%1 demasiado longo (%2 bytes)").arg(Tr(what)).arg(length));
            return false;
        }
        if (qint64(length) > remaining()) {
            truncated();
            return false;
        }
        data.resize(length);
        return m_in.readRawData(data.data(), int(length)) == int(length) || (truncated(), false);
    }

    bool string(QString& text, quint32 limit, const char* what = "texto")
    {
        QByteArray raw;
        if (!bytes(raw, limit, what))
            return false;
        // Invalid UTF-8 sets the decoder's error flag, and the text is refused instead of being
        // kept with replacement characters.
        QStringDecoder decoder(QStringDecoder::Utf8);
        text = decoder(raw);
        if (decoder.hasError()) {
            damaged(Tr("%1 com caracteres inválidos").arg(Tr(what)));
            return false;
        }
        return true;
    }

    bool colour(QColor& c)
    {
        quint8 valid = 0;
        quint32 argb = 0;
        if (!u8(valid) || !u32(argb))
            return false;
        // The ARGB value is always read, and it is ignored when the flag is 0.
        if (valid > 1) {
            damaged(Tr("cor inválida"));
            return false;
        }
        c = valid ? QColor::fromRgba(argb) : QColor();
        return true;
    }

    bool rect(QRectF& r, const char* what)
    {
        double x = 0, y = 0, w = 0, h = 0;
        // x and y may be negative; width and height must lie from 0 to the maximum.
        if (!number(x, -maxCoordinateMm, maxCoordinateMm, what) || !number(y, -maxCoordinateMm, maxCoordinateMm, what)
            || !number(w, 0, maxCoordinateMm, what) || !number(h, 0, maxCoordinateMm, what))
            return false;
        r = QRectF(x, y, w, h);
        return true;
    }

    bool setup(ReportPageSetup& s)
    {
        quint16 paper = 0;
        quint8 orientation = 0;
        if (!u16(paper) || !u8(orientation))
            return false;
        // The paper must be a known PageSizeId other than Custom, since the format stores no
        // dimensions for a custom size.
        if (paper > QPageSize::LastPageSize || paper == QPageSize::Custom) {
            damaged(Tr("tamanho de papel desconhecido"));
            return false;
        }
        if (orientation > 1) {
            damaged(Tr("orientação desconhecida"));
            return false;
        }
        s.paper = QPageSize::PageSizeId(paper);
        s.orientation = orientation ? QPageLayout::Landscape : QPageLayout::Portrait;
        // Margins are read only after paper and orientation are accepted; each must lie from 0 to
        // the maximum.
        return number(s.leftMarginMm, 0, maxCoordinateMm, "margens")
            && number(s.topMarginMm, 0, maxCoordinateMm, "margens")
            && number(s.rightMarginMm, 0, maxCoordinateMm, "margens")
            && number(s.bottomMarginMm, 0, maxCoordinateMm, "margens");
    }

    bool picture(ReportPictureItem& item)
    {
        quint32 width = 0, height = 0;
        QByteArray png;
        if (!rect(item.rectMm, "imagens") || !u32(width) || !u32(height))
            return false;
        // The recorded dimensions are checked before the PNG bytes are read. Each side must be
        // from 1 to maxImageSide, and their product must fit within what is left of the document's
        // pixel budget.
        if (width == 0 || height == 0 || width > QrpLimits::maxImageSide || height > QrpLimits::maxImageSide) {
            damaged(Tr("imagem de dimensões impossíveis (%1 × %2)").arg(width).arg(height));
            return false;
        }
        if (qint64(width) * height > m_pixelBudget) {
            damaged(Tr("imagens demasiado grandes no seu conjunto"));
            return false;
        }
        if (!bytes(png, QrpLimits::maxImageBytes, "imagem"))
            return false;
        QBuffer buffer(&png);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        // Without automatic transforms, the decoded image keeps its stored orientation and can be
        // compared with the recorded size.
        reader.setAutoTransform(false);
        // The dimensions inside the PNG must be those recorded, so decoding cannot allocate more than they allow.
        if (reader.size() != QSize(int(width), int(height))) {
            damaged(Tr("imagem ilegível"));
            return false;
        }
        QImage image;
        if (!reader.read(&image) || image.size() != QSize(int(width), int(height))) {
            damaged(Tr("imagem ilegível"));
            return false;
        }
        // The image is converted to the same format the builder produces. Its pixels are taken
        // from the budget only once the picture is accepted.
        item.image = image.convertToFormat(QImage::Format_ARGB32);
        m_pixelBudget -= qint64(width) * height;
        return true;
    }

    bool text(ReportTextItem& item)
    {
        quint8 style = 0, alignment = 0;
        if (!rect(item.rectMm, "textos") || !string(item.text, QrpLimits::maxTextBytes)
            || !string(item.fontFamily, maxFontNameBytes, "nome de letra")
            || !number(item.pointSize, 0.1, maxPointSize, "tamanho de letra") || !u8(style) || !colour(item.color)
            || !colour(item.background) || !u8(alignment))
            return false;
        // Style holds three flags (1 bold, 2 italic, 4 underline), so 7 is the highest value;
        // alignment is one of three values, 0 to 2.
        if (style > 7 || alignment > 2) {
            damaged(Tr("formato de texto desconhecido"));
            return false;
        }
        item.bold = style & 1;
        item.italic = style & 2;
        item.underline = style & 4;
        item.alignment = ReportAlignment(alignment);
        return true;
    }

    bool readPage(ReportPage& page)
    {
        quint32 n = 0;
        // Each page repeats the full set-up, then three counted lists in the fixed order lines,
        // pictures, texts; n is reused for each count.
        if (!setup(page.setup) || !count(n, QrpLimits::maxItemsPerPage, lineBytes, "linhas"))
            return false;
        page.lines.reserve(n);
        for (quint32 i = 0; i < n; ++i) {
            ReportLineItem line;
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            // Line ends must lie within the coordinate range, and the stroke width from 0 to 100
            // mm.
            if (!number(x1, -maxCoordinateMm, maxCoordinateMm, "linhas")
                || !number(y1, -maxCoordinateMm, maxCoordinateMm, "linhas")
                || !number(x2, -maxCoordinateMm, maxCoordinateMm, "linhas")
                || !number(y2, -maxCoordinateMm, maxCoordinateMm, "linhas") || !number(line.widthMm, 0, 100, "linhas")
                || !colour(line.color))
                return false;
            line.fromMm = QPointF(x1, y1);
            line.toMm = QPointF(x2, y2);
            page.lines.append(line);
        }
        if (!count(n, QrpLimits::maxItemsPerPage, pictureBytes, "imagens"))
            return false;
        page.pictures.reserve(n);
        for (quint32 i = 0; i < n; ++i) {
            ReportPictureItem item;
            if (!picture(item))
                return false;
            page.pictures.append(std::move(item));
        }
        if (!count(n, QrpLimits::maxItemsPerPage, textBytes, "textos"))
            return false;
        page.texts.reserve(n);
        for (quint32 i = 0; i < n; ++i) {
            ReportTextItem item;
            if (!text(item))
                return false;
            page.texts.append(std::move(item));
        }
        return true;
    }

    QByteArray m_bytes;
    QBuffer m_buffer;
    QDataStream m_in;
    QString m_error;
    // The budget is shared by every picture of every page, so many pictures each under
    // maxImageSide still cannot add up past maxTotalImagePixels.
    qint64 m_pixelBudget = QrpLimits::maxTotalImagePixels;
};

} // namespace

// Writes fields in exactly the order QrpReader reads them, so a change to either side must be made
// to both.
QByteArray QrpBytes(const ReportDocument& document)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    PrepareStream(out);
    out.writeRawData(magic, 4);
    out << formatVersion;
    WriteBytes(out, document.title.toUtf8());
    WriteSetup(out, document.pageSetup);
    out << quint32(document.pages.size());
    for (const ReportPage& page : document.pages) {
        WriteSetup(out, page.setup);
        out << quint32(page.lines.size());
        for (const ReportLineItem& line : page.lines) {
            out << line.fromMm.x() << line.fromMm.y() << line.toMm.x() << line.toMm.y() << line.widthMm;
            WriteColour(out, line.color);
        }
        out << quint32(page.pictures.size());
        for (const ReportPictureItem& picture : page.pictures) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            // Each picture is encoded afresh as PNG. Its width and height are written from the
            // image itself, which matches the check the reader makes against the decoded PNG.
            picture.image.save(&buffer, "PNG");
            WriteRect(out, picture.rectMm);
            out << quint32(picture.image.width()) << quint32(picture.image.height());
            WriteBytes(out, png);
        }
        out << quint32(page.texts.size());
        for (const ReportTextItem& text : page.texts) {
            WriteRect(out, text.rectMm);
            WriteBytes(out, text.text.toUtf8());
            WriteBytes(out, text.fontFamily.toUtf8());
            out << text.pointSize << quint8((text.bold ? 1 : 0) | (text.italic ? 2 : 0) | (text.underline ? 4 : 0));
            WriteColour(out, text.color);
            WriteColour(out, text.background);
            out << quint8(text.alignment);
        }
    }
    out.writeRawData(endMagic, 4);
    return bytes;
}

bool SaveQrp(const ReportDocument& document, const QString& path, QString* error)
{
    // The document is serialised before the file is opened. QSaveFile leaves any existing file at
    // path untouched unless commit succeeds.
    QSaveFile file(path);
    const QByteArray bytes = QrpBytes(document);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        // The message gives only the file name, not its folder, plus the device's error text. It
        // is set only when the caller passed a pointer.
        if (error)
            *error = Tr("Não foi possível guardar o relatório em \"%1\": %2")
                         .arg(QFileInfo(path).fileName(), file.errorString());
        return false;
    }
    return true;
}

std::optional<ReportDocument> LoadQrp(const QByteArray& bytes, QString* error)
{
    // The reader's message is copied out only on failure, so error is left as it was on success.
    QrpReader reader(bytes);
    std::optional<ReportDocument> document = reader.read();
    if (!document && error)
        *error = reader.error();
    return document;
}

std::optional<ReportDocument> LoadQrp(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = Tr("Não foi possível abrir o relatório \"%1\": %2")
                         .arg(QFileInfo(path).fileName(), file.errorString());
        return std::nullopt;
    }
    // The size is checked before readAll, so an oversized file is refused without being read into
    // memory.
    if (file.size() > QrpLimits::maxFileBytes) {
        if (error)
            *error = Tr("O ficheiro \"%1\" é demasiado grande para ser um relatório guardado.")
                         .arg(QFileInfo(path).fileName());
        return std::nullopt;
    }
    return LoadQrp(file.readAll(), error);
}
