/*
 * Tests the report engine from start to finish. A synthetic report definition is prepared into
 * pages. The tests then check page breaks, element positions in millimetres, header and footer
 * options, system values and data fields, the asynchronous preview run, page rendering, and the
 * PDF, XLS, HTML, CSV and .qrp writers. SyntheticReport builds one fixed definition over an
 * in-memory row set and a service set; its build() runs the two passes that let the footer show
 * the page total. Written files are read back by outside tools (pdfinfo, pdftotext, python3 with
 * xlrd and csv) through Run, and HandQrp writes .qrp bytes field by field so the loader's refusals
 * can be exercised one part at a time.
 */
#include "Connection.h"
#include "Query.h"
#include "ReportEngine.h"
#include "ReportRenderer.h"
#include "ReportWriters.h"
#include "TestFolder.h"

#include <QBuffer>
#include <QDataStream>
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

namespace {

// The synthetic report: A4, margins 10 mm, header 30, detail 6 (ruled), summary 6 (ruled top), footer 7. With a
// header on every page 240 mm remain for details: 40 rows a page.
constexpr double headerMm = 30;
// Detail and summary bands share this height. With 240 mm left in portrait, 240 / 6 = 40 details
// fit, and 39 details plus the 6 mm summary still fit on one page.
constexpr double detailMm = 6;
// On portrait A4 the footer top is 297 − 10 − 7 = 280 mm. pageBreaks checks that no rule goes
// below it, and the footer labels sit 1.1 mm under it, at 281.1 mm.
constexpr double footerMm = 7;

// One-based and zero-padded to three digits, so row 0 gives "Linha 001" and row 39 gives "Linha
// 040"; tests build their expected names with this same function.
QString RowName(int row)
{
    return QStringLiteral("Linha %1").arg(row + 1, 3, 10, QLatin1Char('0'));
}

// A solid 32 × 32 image. At 96 dpi it is 32 / 96 × 25.4 ≈ 8.467 mm wide, the width
// bandsAndElementsInMm expects for the header picture.
QImage Icon()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(QColor(200, 30, 30));
    return image;
}

// Keeps the data sets beside the engine because the definition stores their addresses, so they
// live exactly as long as the engine that reads them.
struct SyntheticReport
{
    // Detail rows with fields NOME, DATA and N. Tests edit rows.rows directly, before build() or
    // Prepare, to inject nulls or special characters.
    ListDataSet rows;
    // A second data set with two rows. Because current is 1, header fields print its second row,
    // and systemValuesAndDataTexts checks that the first row's text never appears.
    ListDataSet service;
    ReportEngine engine;

    // Detail row i gets the name RowName(i), the date 1 January 2024 plus i days and the number i
    // + 1. Row 4 therefore carries 05/01/2024 under the Portuguese locale set in initTestCase.
    explicit SyntheticReport(int rowCount, QPageLayout::Orientation orientation = QPageLayout::Portrait)
    {
        rows.fields = {QStringLiteral("NOME"), QStringLiteral("DATA"), QStringLiteral("N")};
        for (int i = 0; i < rowCount; ++i)
            rows.rows.append({RowName(i), QDate(2024, 1, 1).addDays(i), i + 1});
        service.fields = {QStringLiteral("TRIBUNAL"), QStringLiteral("UNIDADE")};
        service.rows = {{QStringLiteral("Tribunal Antigo"), QStringLiteral("Secção Antiga")},
                        {QStringLiteral("Tribunal Judicial de Évora"), QStringLiteral("Secção Central")}};
        service.current = 1;

        ReportDefinition& d = engine.definition;
        d.title = QStringLiteral("Relatório sintético");
        d.pageSetup.orientation = orientation;
        // Elements created with a null data set read from this one; the header's QRDBText3 and all
        // detail texts pass nullptr.
        d.dataSet = &rows;
        d.fontFamily = QStringLiteral("Tahoma");
        d.pointSize = 8;
        // Element positions are offsets from their band's top-left corner, and the band lies
        // inside the 10 mm margins. QRLabel1 at 89.7, 2.9 therefore lands at 99.7, 12.9 on page
        // one.
        d.setBand(ReportBandKind::PageHeader, headerMm);
        d.add(ReportBandKind::PageHeader, ReportElement::Picture(QStringLiteral("QRImage1"), 79.1, 0.8, Icon()));
        d.add(ReportBandKind::PageHeader,
              ReportElement::Label(QStringLiteral("QRLabel1"), 89.7, 2.9, QStringLiteral("Férias Judiciais")))
            .font(QStringLiteral("Tahoma"), 9);
        d.add(ReportBandKind::PageHeader,
              ReportElement::DataText(QStringLiteral("QRDBText1"), 2.1, 10.8, &service, QStringLiteral("TRIBUNAL")));
        d.add(ReportBandKind::PageHeader,
              ReportElement::DataText(QStringLiteral("QRDBText2"), 0, 10.6, &service, QStringLiteral("UNIDADE")))
            .rightEdge(188.9);
        // Prints the row current when the header is drawn, which is the first detail row of that
        // page.
        d.add(ReportBandKind::PageHeader,
              ReportElement::DataText(QStringLiteral("QRDBText3"), 27.5, 16.9, nullptr, QStringLiteral("NOME")));
        // The two flags rule the band at its top and bottom. A rule shared with the next band is
        // drawn once, so three rows give rules at 40, 46, 52 and 58 mm.
        d.setBand(ReportBandKind::Detail, detailMm, true, true);
        d.add(ReportBandKind::Detail,
              ReportElement::DataText(QStringLiteral("QRDBText4"), 2.1, 1.6, nullptr, QStringLiteral("NOME")));
        d.add(ReportBandKind::Detail,
              ReportElement::DataText(QStringLiteral("QRDBText5"), 0, 1.6, nullptr, QStringLiteral("N")))
            .rightEdge(60);
        d.add(ReportBandKind::Detail,
              ReportElement::DataText(QStringLiteral("QRDBText7"), 97.4, 1.6, nullptr, QStringLiteral("DATA")));
        // With one flag the summary is ruled only at its top, which coincides with the last
        // detail's bottom rule.
        d.setBand(ReportBandKind::Summary, detailMm, true);
        d.add(ReportBandKind::Summary,
              ReportElement::Label(QStringLiteral("QRLabel7"), 0, 1.3, QStringLiteral("Total de dias escolhidos:")))
            .rightEdge(96.3);
        // Prints the number of detail rows: 100 rows give "100" and an empty set gives "0".
        d.add(ReportBandKind::Summary,
              ReportElement::System(QStringLiteral("QRSysData2"), 97.4, 1.3, ReportSystemValue::RowCount));
        d.setBand(ReportBandKind::PageFooter, footerMm);
        d.add(ReportBandKind::PageFooter,
              ReportElement::Label(QStringLiteral("QRLabel8"), 2.1, 1.1, QStringLiteral("Impresso em: hoje")));
        // Fixed widths and set alignments put "Página", the page number, "de" and the total side
        // by side at 169.3, 181.2, 188.3 and 192.3 mm on the page.
        d.add(ReportBandKind::PageFooter, ReportElement::Label(QStringLiteral("QRLabel9"), 159.3, 1.1, "Página"))
            .fixed(11.4)
            .align(ReportAlignment::Right)
            .font(QStringLiteral("Arial"), 8);
        d.add(ReportBandKind::PageFooter,
              ReportElement::System(QStringLiteral("QRSysData1"), 171.2, 1.1, ReportSystemValue::PageNumber))
            .fixed(6.6)
            .align(ReportAlignment::Centre);
        d.add(ReportBandKind::PageFooter, ReportElement::Label(QStringLiteral("QRLabel10"), 178.3, 1.1, "de"))
            .fixed(3.4)
            .align(ReportAlignment::Centre);
        // The caption starts empty. build() writes the page total into it after the first pass;
        // after a lone Prepare it prints nothing.
        d.add(ReportBandKind::PageFooter, ReportElement::Label(QStringLiteral("QRLabel11"), 182.3, 1.1, {}))
            .fixed(6.6)
            .align(ReportAlignment::Centre);
    }

    // Prepare, then the page count into the footer and a second build, as the report commands do.
    ReportDocument build()
    {
        // The first pass yields the page count. setCaption then changes the definition, so the
        // second pass prints that count in every footer.
        const int pages = engine.Prepare();
        engine.definition.setCaption(QStringLiteral("QRLabel11"), QString::number(pages));
        engine.Prepare();
        // The return type is a value, so the caller's copy does not change when later Prepare
        // calls rebuild the engine's document.
        return engine.preparedDocument();
    }
};

// Returns the first item whose text matches exactly, or nullptr. The pointer points into
// page.texts and is usable only while that page lives unchanged.
const ReportTextItem* FindText(const ReportPage& page, const QString& text)
{
    for (const ReportTextItem& item : page.texts) {
        if (item.text == text)
            return &item;
    }
    return nullptr;
}

// Texts in the page's stored order. For the synthetic report that is header, details, summary,
// then footer, as printIfEmpty shows.
QStringList PageTexts(const ReportPage& page)
{
    QStringList texts;
    for (const ReportTextItem& item : page.texts)
        texts << item.text;
    return texts;
}

// Detail names of a page in print order (the header also shows a name, 16.9 mm down, at another left edge).
QStringList DetailNames(const ReportPage& page)
{
    QStringList names;
    for (const ReportTextItem& item : page.texts) {
        // 12.1 is the 10 mm margin plus QRDBText4's 2.1 offset; the header's name sits at 37.5 mm
        // instead. The 0.01 tolerance absorbs rounding in the sum.
        if (item.text.startsWith(QStringLiteral("Linha")) && qAbs(item.rectMm.left() - 12.1) < 0.01)
            names << item.text;
    }
    return names;
}

// Runs a program and waits up to 60 s. ok becomes true only for a normal exit with code 0, and on
// failure standard error is logged. Standard output is returned either way, so callers that ignore
// ok may parse partial or empty text.
QString Run(const QString& program, const QStringList& arguments, bool* ok = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(60000);
    if (ok)
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (ok && !*ok)
        qWarning().noquote() << program << arguments << process.readAllStandardError();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Reads the "Pages:" line of pdfinfo's output. It returns -1 when there is no such line, for
// example when pdfinfo cannot run, so a comparison with a real count fails.
int PdfPageCount(const QString& path)
{
    bool ok = false;
    const QString info = Run(QStringLiteral("pdfinfo"), {path}, &ok);
    for (const QString& line : info.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// A .qrp file written field by field, independently of the program's writer, so tests can break any part.
class HandQrp
{
public:
    // Sets big-endian byte order and 64-bit doubles. Every helper appends to bytes through this
    // one stream, so a chain of calls writes fields in file order.
    HandQrp()
        : m_out(&bytes, QIODevice::WriteOnly)
    {
        m_out.setByteOrder(QDataStream::BigEndian);
        m_out.setFloatingPointPrecision(QDataStream::DoublePrecision);
    }

    // The bytes written so far; read it at the end of a chain.
    QByteArray bytes;

    HandQrp& raw(const QByteArray& data)
    {
        m_out.writeRawData(data.constData(), int(data.size()));
        return *this;
    }
    HandQrp& u8(quint8 v) { return (m_out << v, *this); }
    HandQrp& u16(quint16 v) { return (m_out << v, *this); }
    HandQrp& u32(quint32 v) { return (m_out << v, *this); }
    HandQrp& f64(double v) { return (m_out << v, *this); }
    // A length-prefixed string: a u32 byte count, then the raw bytes. Calling u32 and raw
    // separately forges a count that does not match, as the "text longer than the file" case does.
    HandQrp& text(const QByteArray& utf8) { return u32(quint32(utf8.size())).raw(utf8); }
    // Writes the paper as a u16 QPageSize id and the orientation as one byte (1 loads as landscape
    // in qrpHandMadeFileLoads), then four margins of 10 mm.
    HandQrp& setup(quint16 paper = QPageSize::A4, quint8 orientation = 0)
    {
        return u16(paper).u8(orientation).f64(10).f64(10).f64(10).f64(10);
    }
    // A colour is a one-byte flag followed by a 32-bit value.
    HandQrp& colour() { return u8(1).u32(0xFF000000); }
    // The default box is 20, 20 with a size of 30 × 4 mm, written as x, y, width and height
    // doubles.
    HandQrp& rect(double x = 20, double y = 20, double w = 30, double h = 4) { return f64(x).f64(y).f64(w).f64(h); }
    // Writes a text item as its box, text, font family, point size, a style byte, two colours and
    // finally the alignment byte.
    HandQrp& textItem(const QByteArray& utf8 = "Olá", quint8 alignment = 0)
    {
        return rect().text(utf8).text("Arial").f64(8).u8(0).colour().colour().u8(alignment);
    }
    // Writes the magic "QVRP", a version, the title "Título" and the document's page set-up.
    // Version 1 is the one that loads in qrpHandMadeFileLoads.
    HandQrp& head(quint16 version = 1) { return raw("QVRP").u16(version).text("Título").setup(); }

private:
    QDataStream m_out;
};

// Returns PNG bytes of a solid blue image. qrpHandMadeFileLoads reads blue back at pixel 0,0, and
// the larger sizes serve the image-dimension cases.
QByteArray Png(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

class TestReports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Dates format for Portugal, so 5 January 2024 prints as 05/01/2024 in the expected texts.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
        QVERIFY(m_dir.isValid());
    }

    // Clears the preview handler after each test, because previewWaitsForTheViewer installs one
    // that captures that test's locals by reference.
    void cleanup() { ReportEngine::SetPreviewHandler({}); }

    // Counts follow from 40 rows a page with a header, 45 without one (270 / 6), and 25 in
    // landscape ((210 − 20 − 30 − 7) / 6 = 25.5). The summary needs 6 mm more, so 39, 44 and 24
    // rows keep it on page one, while 40, 45 and 25 push it to page two.
    void pageBreaks_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("headerOnFirstPage");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("rowsOnFirstPage");

        QTest::newRow("empty") << 0 << true << false << 1 << 0;
        QTest::newRow("one row") << 1 << true << false << 1 << 1;
        QTest::newRow("summary just fits") << 39 << true << false << 1 << 39;
        QTest::newRow("summary moves on") << 40 << true << false << 2 << 40;
        QTest::newRow("one row over") << 41 << true << false << 2 << 40;
        QTest::newRow("three pages") << 100 << true << false << 3 << 40;
        // 400 rows fill ten pages exactly, so the summary alone makes page 11.
        QTest::newRow("400 rows") << 400 << true << false << 11 << 40;
        QTest::newRow("no header on page 1") << 45 << false << false << 2 << 45;
        QTest::newRow("no header, all on page 1") << 44 << false << false << 1 << 44;
        QTest::newRow("landscape") << 25 << true << true << 2 << 25;
        QTest::newRow("landscape, one page") << 24 << true << true << 1 << 24;
    }

    // Checks the page count, the rows on page one, that each row prints once and in order across
    // pages, that no rule enters the footer, and that the summary lands on the last page.
    void pageBreaks()
    {
        QFETCH(int, rows);
        QFETCH(bool, headerOnFirstPage);
        QFETCH(bool, landscape);
        QFETCH(int, pages);
        QFETCH(int, rowsOnFirstPage);

        SyntheticReport report(rows, landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        report.engine.definition.options.pageHeaderOnFirstPage = headerOnFirstPage;
        QCOMPARE(report.engine.Prepare(), pages);
        const ReportDocument& document = report.engine.preparedDocument();
        QCOMPARE(document.pageCount(), pages);
        QCOMPARE(DetailNames(document.pages.first()).size(), rowsOnFirstPage);

        QStringList printed;
        for (const ReportPage& page : document.pages) {
            QCOMPARE(page.setup.orientation, landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
            printed << DetailNames(page);
            // The footer top is the paper height minus the 10 mm bottom margin and the footer
            // band: 280 mm in portrait, 193 mm in landscape. The 0.001 allows for floating-point
            // sums.
            const double footerTop = page.setup.paperSizeMm().height() - 10 - footerMm;
            for (const ReportLineItem& line : page.lines)
                QVERIFY2(line.fromMm.y() <= footerTop + 0.001, "a band runs into the footer");
        }
        QStringList expected;
        for (int i = 0; i < rows; ++i)
            expected << RowName(i);
        // Comparing the concatenated names catches rows lost, repeated or reordered at page
        // breaks.
        QCOMPARE(printed, expected);
        QCOMPARE(FindText(document.pages.last(), QStringLiteral("Total de dias escolhidos:")) != nullptr, true);
    }

    void bandsAndElementsInMm()
    {
        SyntheticReport report(3);
        const ReportDocument document = report.build();
        QCOMPARE(document.pageCount(), 1);
        const ReportPage& page = document.pages.first();

        const ReportTextItem* second = FindText(page, RowName(1));
        QVERIFY(second);
        QCOMPARE(second->rectMm.left(), 10 + 2.1);
        // Row 1's band starts after the header and one 6 mm detail: 10 + 30 + 6 + 1.6 = 47.6 mm.
        QCOMPARE(second->rectMm.top(), 10 + headerMm + detailMm + 1.6);
        QCOMPARE(second->fontFamily, QStringLiteral("Tahoma"));
        QCOMPARE(second->pointSize, 8.0);
        // Texts get a white background by default; renderPage relies on this to hide what lies
        // beneath a text.
        QCOMPARE(second->background, QColor(Qt::white));

        // Three detail bands ruled at top and bottom, then the summary ruled at its top, all across the band; a
        // line between two bands is drawn once.
        QList<double> ruled;
        for (const ReportLineItem& line : page.lines) {
            QCOMPARE(line.fromMm.x(), 10.0);
            QCOMPARE(line.toMm.x(), 200.0);
            QCOMPARE(line.fromMm.y(), line.toMm.y());
            ruled << line.fromMm.y();
        }
        // 40 is the first detail's top (10 + 30), and 46 and 52 are shared between details. 58 is
        // both the last detail's bottom and the summary's top, drawn once.
        QCOMPARE(ruled, (QList<double>{40, 46, 52, 58}));

        QCOMPARE(page.pictures.size(), 1);
        QCOMPARE(page.pictures.first().rectMm.topLeft(), QPointF(10 + 79.1, 10 + 0.8));
        QVERIFY(qAbs(page.pictures.first().rectMm.width() - 8.467) < 0.01); // 32 pixels at 96 dpi

        const ReportTextItem* unit = FindText(page, QStringLiteral("Secção Central"));
        QVERIFY(unit);
        QCOMPARE(unit->alignment, ReportAlignment::Right);
        QVERIFY(qAbs(unit->rectMm.right() - (10 + 188.9)) < 1e-9);

        const ReportTextItem* pageWord = FindText(page, QStringLiteral("Página"));
        QVERIFY(pageWord);
        QCOMPARE(pageWord->rectMm.left(), 10 + 159.3);
        // 297 − 10 − 7 + 1.1 = 281.1 mm: the footer sits at the bottom of the printable area, not
        // after the last band.
        QCOMPARE(pageWord->rectMm.top(), 297 - 10 - footerMm + 1.1);
        QCOMPARE(pageWord->rectMm.width(), 11.4);
        QCOMPARE(pageWord->fontFamily, QStringLiteral("Arial"));
        const ReportTextItem* title = FindText(page, QStringLiteral("Férias Judiciais"));
        QVERIFY(title);
        QCOMPARE(title->pointSize, 9.0);
        QCOMPARE(document.title, QStringLiteral("Relatório sintético"));
    }

    void autoSize_data()
    {
        // Alignment travels as int and is cast back to ReportAlignment in the test.
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("autoSize");

        QTest::newRow("left, auto-size") << int(ReportAlignment::Left) << true;
        QTest::newRow("right, auto-size") << int(ReportAlignment::Right) << true;
        QTest::newRow("centre, auto-size") << int(ReportAlignment::Centre) << true;
        QTest::newRow("left, fixed") << int(ReportAlignment::Left) << false;
        QTest::newRow("right, fixed") << int(ReportAlignment::Right) << false;
    }

    // Lays out a short and a long caption, each in a fresh engine with a 10 mm detail band and no
    // data set, and expects one page holding one text.
    void autoSize()
    {
        QFETCH(int, alignment);
        QFETCH(bool, autoSize);

        // The definition's box is 20..50 mm; auto-size keeps the edge (or centre) the alignment names.
        QList<QRectF> boxes;
        for (const QString& caption : {QStringLiteral("Curto"), QStringLiteral("Um texto bastante mais comprido")}) {
            ReportEngine engine;
            ReportElement label = ReportElement::Label(QStringLiteral("L"), 20, 2, caption);
            label.widthMm = 30;
            label.autoSize = autoSize;
            label.alignment = ReportAlignment(alignment);
            engine.definition.add(ReportBandKind::Detail, label);
            engine.definition.setBand(ReportBandKind::Detail, 10);
            QCOMPARE(engine.Prepare(), 1);
            QCOMPARE(engine.preparedDocument().pages.first().texts.size(), 1);
            boxes << engine.preparedDocument().pages.first().texts.first().rectMm;
        }
        for (const QRectF& box : boxes) {
            QVERIFY(box.height() > 2.5 && box.height() < 6); // one line of 10 pt
            // The top is the 10 mm margin plus the label's 2 mm offset.
            QCOMPARE(box.top(), 12.0);
        }
        if (!autoSize) {
            // Fixed boxes keep the definition's 30 mm width whatever the caption, starting at 10 +
            // 20 = 30 mm.
            QCOMPARE(boxes[0], QRectF(30, 12, 30, boxes[0].height()));
            QCOMPARE(boxes[1].width(), 30.0);
            return;
        }
        // Auto-size fits the box to the text: the short caption gets 5 to 15 mm, and the long one
        // more than three times that.
        QVERIFY(boxes[0].width() > 5 && boxes[0].width() < 15);
        QVERIFY(boxes[1].width() > 3 * boxes[0].width());
        for (const QRectF& box : boxes) {
            switch (ReportAlignment(alignment)) {
            case ReportAlignment::Left:
                QCOMPARE(box.left(), 30.0);
                break;
            case ReportAlignment::Right:
                // Right alignment keeps the right edge at 30 + 30 = 60 mm; centre alignment keeps
                // the centre at 45 mm.
                QVERIFY(qAbs(box.right() - 60.0) < 1e-9);
                break;
            case ReportAlignment::Centre:
                QVERIFY(qAbs(box.center().x() - 45.0) < 1e-9);
                break;
            }
        }
    }

    void headerAndFooterOptions_data()
    {
        QTest::addColumn<bool>("headerOnFirstPage");
        QTest::addColumn<bool>("footerOnLastPage");
        QTest::addColumn<QList<bool>>("headers");
        QTest::addColumn<QList<bool>>("footers");

        QTest::newRow("both") << true << true << QList<bool>{true, true, true} << QList<bool>{true, true, true};
        QTest::newRow("no header on the first page")
            << false << true << QList<bool>{false, true, true} << QList<bool>{true, true, true};
        QTest::newRow("no footer on the last page")
            << true << false << QList<bool>{true, true, true} << QList<bool>{true, true, false};
    }

    void headerAndFooterOptions()
    {
        QFETCH(bool, headerOnFirstPage);
        QFETCH(bool, footerOnLastPage);
        QFETCH(QList<bool>, headers);
        QFETCH(QList<bool>, footers);

        // Without a header on page one, 105 rows split 45, 40, 20; with it, 100 rows split 40, 40,
        // 20. Both give three pages with the summary on page three.
        SyntheticReport report(headerOnFirstPage ? 100 : 105);
        report.engine.definition.options.pageHeaderOnFirstPage = headerOnFirstPage;
        report.engine.definition.options.pageFooterOnLastPage = footerOnLastPage;
        QCOMPARE(report.engine.Prepare(), 3);
        QList<bool> shownHeaders;
        QList<bool> shownFooters;
        for (const ReportPage& page : report.engine.preparedDocument().pages) {
            // The title label and the "Impresso em" label stand for the whole header and footer
            // bands.
            shownHeaders << bool(FindText(page, QStringLiteral("Férias Judiciais")));
            shownFooters << bool(FindText(page, QStringLiteral("Impresso em: hoje")));
        }
        QCOMPARE(shownHeaders, headers);
        QCOMPARE(shownFooters, footers);
    }

    void printIfEmpty_data()
    {
        QTest::addColumn<bool>("printIfEmpty");
        QTest::newRow("print if empty") << true;
        QTest::newRow("nothing when empty") << false;
    }

    void printIfEmpty()
    {
        QFETCH(bool, printIfEmpty);

        SyntheticReport report(0);
        report.engine.definition.options.printIfEmpty = printIfEmpty;
        // With zero rows Prepare returns 0 pages when printIfEmpty is off, and one page when it is
        // on.
        QCOMPARE(report.engine.Prepare(), printIfEmpty ? 1 : 0);
        if (!printIfEmpty)
            return;
        // Only Prepare ran, so the page-total label is still empty and adds no text, unlike after
        // build().
        const ReportPage& page = report.engine.preparedDocument().pages.first();
        // Header and footer, one empty ruled detail band, the summary with 0 rows; the data fields print nothing.
        QCOMPARE(PageTexts(page),
                 (QStringList{"Férias Judiciais", "Tribunal Judicial de Évora", "Secção Central",
                              "Total de dias escolhidos:", "0", "Impresso em: hoje", "Página", "1", "de"}));
        // The empty detail band's top rule is at 40 mm and its bottom at 46 mm, which is also the
        // summary's top, so there are two lines in all.
        QCOMPARE(page.lines.size(), 2);
        QCOMPARE(page.lines[0].fromMm.y(), 40.0);
        QCOMPARE(page.lines[1].fromMm.y(), 46.0);
    }

    void systemValuesAndDataTexts()
    {
        SyntheticReport report(100);
        const ReportDocument document = report.build();
        QCOMPARE(document.pageCount(), 3);
        // Finds the first text whose left edge, and top when one is given, matches exactly.
        // "(nada)" marks no match, so a failed lookup shows in the comparison.
        const auto at = [](const ReportPage& page, double left, double top = -1) -> QString {
            for (const ReportTextItem& t : page.texts) {
                if (qAbs(t.rectMm.left() - left) < 1e-9 && (top < 0 || qAbs(t.rectMm.top() - top) < 1e-9))
                    return t.text;
            }
            return QStringLiteral("(nada)");
        };
        for (int i = 0; i < 3; ++i) {
            const ReportPage& page = document.pages[i];
            // 181.2 mm is the page-number element, so page i + 1 prints its own number.
            QCOMPARE(at(page, 10 + 171.2), QString::number(i + 1));
            // The page count written into its label after the first pass, on every page.
            const auto count = std::find_if(page.texts.begin(), page.texts.end(), [](const ReportTextItem& t) {
                return qAbs(t.rectMm.left() - (10 + 182.3)) < 1e-9;
            });
            QVERIFY(count != page.texts.end());
            QCOMPARE(count->text, QStringLiteral("3"));
            // The header shows the row being printed: the first row of its page.
            const ReportTextItem* headerName = nullptr;
            for (const ReportTextItem& t : page.texts) {
                if (qAbs(t.rectMm.left() - (10 + 27.5)) < 1e-9)
                    headerName = &t;
            }
            QVERIFY(headerName);
            // Page i starts at row 40 × i, so the headers show Linha 001, 041 and 081.
            QCOMPARE(headerName->text, RowName(i * 40));
            // Another data set prints its current row.
            QVERIFY(FindText(page, QStringLiteral("Tribunal Judicial de Évora")));
            QVERIFY(!FindText(page, QStringLiteral("Tribunal Antigo")));
        }
        const ReportPage& last = document.pages.last();
        const ReportTextItem* total = FindText(last, QStringLiteral("Total de dias escolhidos:"));
        QVERIFY(total);
        // The count is looked up on the summary's own line, because the detail dates share the
        // 107.4 mm left edge.
        QCOMPARE(at(last, 10 + 97.4, total->rectMm.top()), QStringLiteral("100"));
        QVERIFY(!FindText(document.pages.first(), QStringLiteral("Total de dias escolhidos:")));
        // Row 4's date, 1 January plus 4 days, lies on page one.
        QVERIFY(FindText(document.pages.first(), QStringLiteral("05/01/2024")));

        // Null values print nothing; whole numbers plain.
        report.rows.rows = {{QVariant(), QVariant(), 1234567}};
        // Prepare alone lays out the replaced single row again.
        report.engine.Prepare();
        const QStringList texts = PageTexts(report.engine.preparedDocument().pages.first());
        QVERIFY(texts.contains(QStringLiteral("1234567")));
        // An empty string among the texts would mean a null field produced an item instead of
        // printing nothing.
        QVERIFY(!texts.contains(QString()));
    }

    void queryDataSet()
    {
        // A report over a query of the data module's connection, one detail per row in the query's order.
        TestFolder folder;
        // The test works on a decrypted working copy of the test database kept by TestFolder.
        folder.decryptWorkingDatabase();
        Connection connection;
        connection.params << QStringLiteral("Database=") + folder.workingDatabase();
        connection.open();
        // The expected list is read back from this same query, so it follows the query's own
        // descending order.
        Query query(connection, QStringLiteral("qryCategorias"));
        query.sql = QStringList{"select * from CATEGORIAS", "order by ID desc"};
        query.open();
        QVERIFY(query.recordCount() > 2);
        const QueryDataSet rows(query);

        ReportEngine engine;
        engine.definition.dataSet = &rows;
        engine.definition.setBand(ReportBandKind::Detail, 6);
        engine.definition.add(ReportBandKind::Detail,
                              ReportElement::DataText(QStringLiteral("d"), 0, 0, nullptr, QStringLiteral("DESCRICAO")));
        // NENHUM is not a column of the table. The element adds no text, as the expected list
        // shows.
        engine.definition.add(ReportBandKind::Detail,
                              ReportElement::DataText(QStringLiteral("x"), 90, 0, nullptr, QStringLiteral("NENHUM")));
        engine.definition.setBand(ReportBandKind::Summary, 6);
        engine.definition.add(ReportBandKind::Summary,
                              ReportElement::System(QStringLiteral("n"), 0, 0, ReportSystemValue::RowCount));
        QCOMPARE(engine.Prepare(), 1);
        QStringList expected;
        for (query.first(); !query.eof(); query.next())
            expected << query.value(QStringLiteral("DESCRICAO")).toString();
        // The summary's row count comes after all detail texts.
        expected << QString::number(query.recordCount());
        QCOMPARE(PageTexts(engine.preparedDocument().pages.first()), expected);

        query.first();
        query.next();
        // The data set follows the query's cursor: after first() and next() its current row is 1.
        QCOMPARE(rows.currentRow(), 1);
        query.close();
        // Closing the query leaves the data set with no rows.
        QCOMPARE(rows.rowCount(), 0);
    }

    void previewRunEvents()
    {
        SyntheticReport report(100);
        const int pages = report.engine.Prepare();
        ReportPrinter printer;
        QCOMPARE(printer.status(), ReportPrinter::Status::Ready);
        QStringList events;
        connect(&printer, &ReportPrinter::statusChanged, this, [&](ReportPrinter::Status status) {
            events << QStringLiteral("status %1").arg(QVariant::fromValue(status).toString());
        });
        connect(&printer, &ReportPrinter::pageAvailable, this, [&](int page) {
            events << QStringLiteral("page %1 of %2 (%3 shown)")
                          .arg(page)
                          .arg(printer.pageCount())
                          .arg(printer.availablePageCount());
        });
        connect(&printer, &ReportPrinter::progress, this,
                [&](int percent) { events << QStringLiteral("progress %1").arg(percent); });

        // Run starts the build and returns at once. Pages arrive through the event loop, so none
        // are available yet.
        report.engine.Run(printer);
        QCOMPARE(printer.availablePageCount(), 0);
        // Work queued behind the build runs between pages.
        QString seenBetweenPages;
        // The queued call runs at the first return to the event loop, which comes after page one:
        // status Busy, one page shown.
        QMetaObject::invokeMethod(
            this,
            [&] {
                seenBetweenPages = QStringLiteral("%1 %2")
                                       .arg(QVariant::fromValue(printer.status()).toString())
                                       .arg(printer.availablePageCount());
            },
            Qt::QueuedConnection);
        QTRY_COMPARE(printer.status(), ReportPrinter::Status::Finished);
        QCOMPARE(seenBetweenPages, QStringLiteral("Busy 1"));
        // Progress is detail rows printed out of 100: 40 after page one and 80 after page two.
        // pageCount runs one ahead while building, and Finished is announced before the last
        // pageAvailable.
        QCOMPARE(events,
                 (QStringList{"status Busy", "page 1 of 2 (1 shown)", "progress 40", "page 2 of 3 (2 shown)",
                              "progress 80", "status Finished", "page 3 of 3 (3 shown)", "progress 100"}));
        QCOMPARE(printer.pageCount(), pages);
        // When the run ends, the printer holds the same document the engine prepared.
        QCOMPARE(printer.document(), report.engine.preparedDocument());
    }

    void previewWaitsForTheViewer()
    {
        SyntheticReport report(100);
        int handled = 0;
        // The handler gets the printer before the build starts, hence status Ready. It closes the
        // preview once the status turns Finished, deferred through a zero timer.
        ReportEngine::SetPreviewHandler([&](ReportPrinter& printer) {
            ++handled;
            QCOMPARE(printer.status(), ReportPrinter::Status::Ready);
            connect(&printer, &ReportPrinter::statusChanged, &printer, [&printer](ReportPrinter::Status status) {
                if (status == ReportPrinter::Status::Finished)
                    QTimer::singleShot(0, &printer, &ReportPrinter::ClosePreview);
            });
        });
        // Preview returns only after the viewer is closed, so the checks that follow see a
        // finished, closed printer.
        report.engine.Preview();
        QCOMPARE(handled, 1);
        ReportPrinter* printer = report.engine.previewPrinter();
        QVERIFY(printer);
        QVERIFY(printer->isPreviewClosed());
        QCOMPARE(printer->pageCount(), 3);
        // Preparing again gives an equal document, so the preview built the same pages.
        report.engine.Prepare();
        QCOMPARE(printer->document(), report.engine.preparedDocument());
    }

    void renderPage()
    {
        ReportDocument document;
        ReportPage page;
        // The page holds a 0.5-wide rule at 40 mm and a black 40 × 20 mm picture at 50, 50. Two
        // texts lie over the picture: one keeps the default white background, the other has an
        // invalid colour and so no background.
        page.lines.append({QPointF(10, 40), QPointF(200, 40), 0.5});
        QImage black(10, 10, QImage::Format_ARGB32);
        black.fill(Qt::black);
        page.pictures.append({QRectF(50, 50, 40, 20), black});
        ReportTextItem opaque;
        opaque.rectMm = QRectF(52, 52, 30, 5);
        opaque.text = QStringLiteral("i");
        page.texts.append(opaque);
        ReportTextItem clear = opaque;
        clear.rectMm.moveTop(60);
        clear.background = QColor();
        page.texts.append(clear);
        document.pages.append(page);

        // 100 is the zoom in percent. A4 at 96 dpi gives 210 / 25.4 × 96 ≈ 794 by 297 / 25.4 × 96
        // ≈ 1123 pixels, and zoom 50 gives 397 × 561.
        const QImage image = RenderPageImage(document, 0, 100);
        QCOMPARE(image.size(), QSize(794, 1123)); // A4 at 96 dpi
        // Truncates to the pixel that holds the point; for example, 40 mm gives 151.
        const auto px = [](double mm) { return int(mm / 25.4 * 96); };
        QCOMPARE(QColor(image.pixel(px(100), px(40))).lightness() < 80, true); // the line
        QCOMPARE(image.pixel(px(100), px(45)), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(px(51), px(51)), qRgb(0, 0, 0)); // the picture
        // The texts lie over the picture: a white background hides it, a clear one does not.
        QCOMPARE(image.pixel(px(75), px(54)), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(px(75), px(62)), qRgb(0, 0, 0));
        // Page index 1 does not exist, and rendering it yields a null image.
        QVERIFY(RenderPageImage(document, 1, 100).isNull());
        QCOMPARE(RenderPageImage(document, 0, 50).size(), QSize(397, 561));
    }

    void writePdf()
    {
        SyntheticReport report(100);
        ReportDocument document = report.build();
        // A landscape page is appended so the PDF must carry a size for each page.
        document.pages.append(SyntheticReport(10, QPageLayout::Landscape).build().pages.first());
        const QString path = m_dir.filePath(QStringLiteral("mapa.pdf"));
        QString error;
        QVERIFY2(WritePdf(document, path, &error), qPrintable(error));

        QCOMPARE(PdfPageCount(path), 4);
        bool ok = false;
        const QString sizes
            = Run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), "1", QStringLiteral("-l"), "4", path}, &ok);
        QVERIFY(ok);
        QStringList shapes;
        const QRegularExpression size(QStringLiteral("size:\\s+([0-9.]+) x ([0-9.]+) pts"));
        for (auto it = size.globalMatch(sizes); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const double w = m.captured(1).toDouble();
            const double h = m.captured(2).toDouble();
            // Compares the sorted sides with A4's 595.3 × 841.9 points; then w < h tells portrait
            // from landscape.
            QVERIFY(qAbs(qMin(w, h) - 595.3) < 1 && qAbs(qMax(w, h) - 841.9) < 1); // A4
            shapes << (w < h ? QStringLiteral("portrait") : QStringLiteral("landscape"));
        }
        QCOMPARE(shapes, (QStringList{"portrait", "portrait", "portrait", "landscape"}));
        for (int i = 0; i < document.pageCount(); ++i) {
            const QString n = QString::number(i + 1);
            const QString text
                = Run(QStringLiteral("pdftotext"),
                      {QStringLiteral("-f"), n, QStringLiteral("-l"), n, path, QStringLiteral("-")}, &ok);
            QVERIFY(ok);
            // Each detail name of page i must appear in that page's extracted text, so text placed
            // on the wrong page fails.
            for (const QString& name : DetailNames(document.pages[i]))
                QVERIFY2(text.contains(name), qPrintable(name + " on page " + n));
            QVERIFY(text.contains(QStringLiteral("Férias Judiciais")));
            QVERIFY(text.contains(QStringLiteral("Tribunal Judicial de Évora")));
        }
        // A folder that does not exist makes the write fail, and the error names the file.
        QVERIFY(!WritePdf(document, m_dir.filePath(QStringLiteral("missing/folder/x.pdf")), &error));
        QVERIFY(error.contains(QStringLiteral("x.pdf")));
    }

    void writeXls()
    {
        if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
            QSKIP("/usr/bin/python3 is missing");
        bool ok = false;
        // Skips rather than fails when the xlrd module cannot be imported.
        Run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import xlrd")}, &ok);
        if (!ok)
            QSKIP("python3-xlrd is missing");

        SyntheticReport report(400);
        // Names only in the detail rows, so each name is one cell.
        report.engine.definition.band(ReportBandKind::PageHeader).elements.removeIf([](const ReportElement& e) {
            // QRDBText3 would repeat each page's first name in the header, and the repeat would
            // collide in the text-to-cell map below.
            return e.name == QStringLiteral("QRDBText3");
        });
        ReportDocument document = report.build();
        // Long texts make the shared string table run over several records, splitting strings.
        ReportPage extra;
        for (int i = 0; i < 3; ++i) {
            ReportTextItem item;
            item.rectMm = QRectF(20, 20 + 10 * i, 100, 4);
            // Each string is 6000 copies of one character, and the three characters differ, so the
            // three strings differ.
            item.text = QString(6000, QChar(u'á' + i));
            extra.texts.append(item);
        }
        document.pages.append(extra);
        const QString path = m_dir.filePath(QStringLiteral("mapa.xls"));
        QString error;
        QVERIFY2(WriteXls(document, path, &error), qPrintable(error));

        // The script prints the sheet count, the first sheet's name and row count, and each text
        // cell as row, column and value, all as JSON.
        const QString script = QStringLiteral(
            "import json, sys, xlrd\n"
            "book = xlrd.open_workbook(sys.argv[1])\n"
            "sheet = book.sheet_by_index(0)\n"
            "cells = [[r, c, sheet.cell_value(r, c)] for r in range(sheet.nrows) for c in range(sheet.ncols)\n"
            "         if sheet.cell_type(r, c) == xlrd.XL_CELL_TEXT]\n"
            "print(json.dumps({'sheets': book.nsheets, 'name': sheet.name, 'rows': sheet.nrows, 'cells': cells}))\n");
        const QString output = Run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path}, &ok);
        QVERIFY(ok);
        const QJsonObject book = QJsonDocument::fromJson(output.toUtf8()).object();
        QCOMPARE(book.value(QStringLiteral("sheets")).toInt(), 1);
        QCOMPARE(book.value(QStringLiteral("name")).toString(), QStringLiteral("Relatório sintético"));
        // Maps each text to its cell. A repeated text keeps only its last position, which is why
        // the header name was removed.
        QHash<QString, QPair<int, int>> at;
        int cellCount = 0;
        for (const QJsonValue& v : book.value(QStringLiteral("cells")).toArray()) {
            const QJsonArray cell = v.toArray();
            at.insert(cell[2].toString(), {cell[0].toInt(), cell[1].toInt()});
            ++cellCount;
        }
        int textCount = 0;
        for (const ReportPage& page : document.pages)
            textCount += int(page.texts.size());
        // There must be one text cell for each report text item across all pages, the extra page
        // included.
        QCOMPARE(cellCount, textCount);
        // Every detail row is one sheet row, the rows of all pages in order, the names in one column.
        const QPair<int, int> first = at.value(RowName(0));
        for (int i = 1; i < 400; ++i) {
            const QPair<int, int> cell = at.value(RowName(i));
            QCOMPARE(cell.second, first.second);
            // Rows strictly increase from name to name, and the next check makes the first two
            // adjacent.
            QVERIFY(cell.first > at.value(RowName(i - 1)).first);
        }
        QCOMPARE(at.value(RowName(1)).first, first.first + 1);
        // Row 4's date shares that name's sheet row and sits in a column to its right.
        QCOMPARE(at.value(QStringLiteral("05/01/2024")).first, at.value(RowName(4)).first);
        QVERIFY(at.value(QStringLiteral("05/01/2024")).second > first.second);
        for (int i = 0; i < 3; ++i)
            QVERIFY(at.contains(QString(6000, QChar(u'á' + i))));
    }

    void writeHtml()
    {
        SyntheticReport report(100);
        // Markup characters, an ampersand and quotes in a data field must be escaped, or the XML
        // parse below fails or reads them as elements.
        report.rows.rows[0][0] = QStringLiteral("<b>Ana & \"Zé\"</b>");
        const ReportDocument document = report.build();
        const QString path = m_dir.filePath(QStringLiteral("mapa.html"));
        QString error;
        QVERIFY2(WriteHtml(document, path, &error), qPrintable(error));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QList<QStringList> pages;
        int images = 0;
        int lines = 0;
        // Reads the file as XML: a div of class page opens a page, a p of class t is one text, and
        // img and line elements are counted.
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QString cls = xml.attributes().value(QStringLiteral("class")).toString();
            if (xml.name() == QStringLiteral("div") && cls == QStringLiteral("page"))
                pages.append(QStringList());
            else if (xml.name() == QStringLiteral("p") && cls == QStringLiteral("t") && !pages.isEmpty())
                pages.last() << xml.readElementText();
            else if (xml.name() == QStringLiteral("img"))
                ++images;
            else if (xml.name() == QStringLiteral("line"))
                ++lines;
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(pages.size(), document.pageCount());
        int expectedLines = 0;
        for (int i = 0; i < document.pageCount(); ++i) {
            QCOMPARE(pages[i], PageTexts(document.pages[i]));
            expectedLines += int(document.pages[i].lines.size());
        }
        // One header picture on each of the three pages.
        QCOMPARE(images, 3);
        QCOMPARE(lines, expectedLines);
        // The field comes back as literal text once the parser unescapes it.
        QVERIFY(pages[0].contains(QStringLiteral("<b>Ana & \"Zé\"</b>")));
    }

    void writeCsv()
    {
        if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
            QSKIP("/usr/bin/python3 is missing");
        SyntheticReport report(100);
        // A comma, quotes and a newline in one field test the CSV quoting.
        report.rows.rows[1][0] = QStringLiteral("Silva, \"Zé\"\nNovo");
        const ReportDocument document = report.build();
        const QString path = m_dir.filePath(QStringLiteral("mapa.txt"));
        QString error;
        QVERIFY2(WriteCsv(document, path, &error), qPrintable(error));

        bool ok = false;
        // Python's csv reader parses the file on its own and prints the rows as JSON.
        const QString script = QStringLiteral("import csv, json, sys\n"
                                              "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                              "    print(json.dumps(list(csv.reader(f))))\n");
        const QString output = Run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path}, &ok);
        QVERIFY(ok);
        QList<QStringList> rows;
        for (const QJsonValue& row : QJsonDocument::fromJson(output.toUtf8()).array()) {
            QStringList fields;
            for (const QJsonValue& field : row.toArray())
                fields << field.toString();
            rows << fields;
        }
        // Reading order: header lines, one line per detail (name, number, date), the footer line; page after page.
        const QList<QStringList> firstPage = {
            {"Férias Judiciais"},
            {"Tribunal Judicial de Évora", "Secção Central"},
            {"Linha 001"},
            {"Linha 001", "1", "01/01/2024"},
            {"Silva, \"Zé\"\nNovo", "2", "02/01/2024"},
        };
        QCOMPARE(rows.mid(0, 5), firstPage);
        // Index 3 is the first detail, so the 40th detail is index 42; its date is 1 January plus
        // 39 days.
        QCOMPARE(rows[42], (QStringList{"Linha 040", "40", "09/02/2024"}));
        // The footer line closes page one with the total "3", and index 44 opens page two with its
        // header.
        QCOMPARE(rows[43], (QStringList{"Impresso em: hoje", "Página", "1", "de", "3"}));
        QCOMPARE(rows[44], QStringList{"Férias Judiciais"});
        QCOMPARE(rows.last(), (QStringList{"Impresso em: hoje", "Página", "3", "de", "3"}));
        // The summary line comes just before the last footer line.
        QCOMPARE(rows[rows.size() - 2], (QStringList{"Total de dias escolhidos:", "100"}));
    }

    void qrpRoundTrip()
    {
        SyntheticReport report(100);
        ReportDocument document = report.build();
        // Builds a page that uses every stored attribute: Letter landscape, an odd margin, a
        // negative x, fractional sizes, all styles, a translucent colour, no background, centred
        // text and a coloured line.
        ReportPage styled;
        styled.setup.paper = QPageSize::Letter;
        styled.setup.orientation = QPageLayout::Landscape;
        styled.setup.leftMarginMm = 5.5;
        ReportTextItem item;
        item.rectMm = QRectF(-3.25, 7.5, 12.125, 4);
        item.text = QStringLiteral("Négrito, itálico e sublinhado ✓");
        item.fontFamily = QStringLiteral("Liberation Serif");
        item.pointSize = 11.5;
        item.bold = item.italic = item.underline = true;
        item.color = QColor(10, 20, 30, 128);
        item.background = QColor();
        item.alignment = ReportAlignment::Centre;
        styled.texts.append(item);
        styled.lines.append({QPointF(1, 2), QPointF(3, 4), 1.5, Qt::red});
        document.pages.append(styled);

        const QString path = m_dir.filePath(QStringLiteral("mapa.qrp"));
        QString error;
        QVERIFY2(SaveQrp(document, path, &error), qPrintable(error));
        const std::optional<ReportDocument> loaded = LoadQrp(path, &error);
        QVERIFY2(loaded, qPrintable(error));
        QCOMPARE(loaded->pageCount(), document.pageCount());
        for (int i = 0; i < document.pageCount(); ++i)
            QVERIFY2(loaded->pages[i] == document.pages[i], qPrintable(QString::number(i)));
        QVERIFY(*loaded == document);

        // The printer's load replaces its pages and page set-up and counts as a finished report.
        ReportPrinter printer;
        QSignalSpy status(&printer, &ReportPrinter::statusChanged);
        // Load emits exactly one status change, to Finished.
        QVERIFY(printer.Load(path, &error));
        QCOMPARE(printer.status(), ReportPrinter::Status::Finished);
        QCOMPARE(status.size(), 1);
        QCOMPARE(printer.pageCount(), 4);
        QCOMPARE(printer.document(), document);
        // A missing file fails and names the file, and the four loaded pages stay in place.
        QVERIFY(!printer.Load(m_dir.filePath(QStringLiteral("nenhum.qrp")), &error));
        QVERIFY(error.contains(QStringLiteral("nenhum.qrp")));
        QCOMPARE(printer.pageCount(), 4);
    }

    void qrpRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");

        const QString foreign = QStringLiteral("não é um relatório guardado");
        const QString incomplete = QStringLiteral("está incompleto");
        const QString damaged = QStringLiteral("está danificado");
        // A real file of two pages (40 rows, then 20 and the summary) to cut short and extend.
        const QByteArray valid = QrpBytes(SyntheticReport(60).build());

        QTest::newRow("empty") << QByteArray() << foreign;
        QTest::newRow("wrong magic") << QByteArray("%PDF-1.4 xxxxxxxxxxxxxxx") << foreign;
        // Hand-made cases follow the hand writer's order: head, page count, then for each page its
        // set-up, line count and lines, picture count and pictures (box, width, height, PNG
        // bytes), text count and text items, and "QEND" at the end.
        QTest::newRow("future version") << HandQrp().head(2).u32(0).raw("QEND").bytes
                                        << QStringLiteral("versão mais recente");
        QTest::newRow("version 0") << HandQrp().head(0).u32(0).raw("QEND").bytes << damaged;
        // Cuts inside the magic, the version, the title, the body and just before the end must all
        // read as incomplete, not as damaged.
        for (const qsizetype cut : {qsizetype(5), qsizetype(9), qsizetype(40), valid.size() / 3, valid.size() / 2,
                                    valid.size() - 5, valid.size() - 1})
            QTest::addRow("truncated at %lld", qlonglong(cut)) << valid.left(cut) << incomplete;
        QTest::newRow("trailing bytes") << valid + "x" << damaged;
        // A page count no file could hold counts as damaged, unlike 5000 pages that merely run out
        // of bytes.
        QTest::newRow("absurd page count") << HandQrp().head().u32(0xFFFFFFFF).bytes << damaged;
        QTest::newRow("more pages than bytes") << HandQrp().head().u32(5000).setup().bytes << incomplete;
        QTest::newRow("negative title length") << HandQrp().raw("QVRP").u16(1).u32(0xFFFFFFFF).bytes << damaged;
        QTest::newRow("text longer than the file")
            << HandQrp().head().u32(1).setup().u32(0).u32(0).u32(1).rect().u32(60000).raw("abc").bytes << incomplete;
        QTest::newRow("absurd item count")
            << HandQrp().head().u32(1).setup().u32(0x7FFFFFFF).raw(QByteArray(200, 0)).bytes << damaged;
        QTest::newRow("huge image dimensions")
            << HandQrp().head().u32(1).setup().u32(0).u32(1).rect().u32(100000).u32(100000).text(Png(4, 4)).bytes
            << damaged;
        QTest::newRow("image larger than recorded")
            << HandQrp().head().u32(1).setup().u32(0).u32(1).rect().u32(4).u32(4).text(Png(4000, 4000)).bytes
            << damaged;
        QTest::newRow("image not a PNG")
            << HandQrp().head().u32(1).setup().u32(0).u32(1).rect().u32(4).u32(4).text("GIF89a....").bytes << damaged;
        QTest::newRow("not a number")
            << HandQrp().head().u32(1).setup().u32(1).f64(qQNaN()).f64(0).f64(1).f64(0).f64(0.2).colour().bytes
            << damaged;
        QTest::newRow("negative width")
            << HandQrp().head().u32(1).setup().u32(0).u32(0).u32(1).rect(1, 1, -5, 4).raw(QByteArray(200, 0)).bytes
            << damaged;
        QTest::newRow("unknown paper") << HandQrp().raw("QVRP").u16(1).text("").setup(9999).bytes << damaged;
        QTest::newRow("unknown orientation") << HandQrp().raw("QVRP").u16(1).text("").setup(0, 7).bytes << damaged;
        QTest::newRow("invalid UTF-8")
            << HandQrp().head().u32(1).setup().u32(0).u32(0).u32(1).textItem("\xC3\x28").bytes << damaged;
        QTest::newRow("unknown alignment")
            << HandQrp().head().u32(1).setup().u32(0).u32(0).u32(1).textItem("a", 9).u32(0).bytes << damaged;
        // Everything else is complete; only the last mark is altered.
        QTest::newRow("missing end mark")
            << HandQrp().head().u32(1).setup().u32(0).u32(0).u32(1).textItem().raw("QEN!").bytes << damaged;
    }

    // Loads from bytes, not a path, and checks the error wording, which tells foreign, incomplete,
    // damaged and newer files apart.
    void qrpRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);

        QString error;
        QVERIFY(!LoadQrp(bytes, &error));
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    void qrpHandMadeFileLoads()
    {
        // The same writer as the refused cases, complete: it must load, or the cases above prove nothing.
        QString error;
        // Writes a landscape set-up, no lines, one 4 × 4 picture, one text "Olá", then the end
        // mark.
        const std::optional<ReportDocument> document = LoadQrp(HandQrp()
                                                                   .head()
                                                                   .u32(1)
                                                                   .setup(QPageSize::A4, 1)
                                                                   .u32(0)
                                                                   .u32(1)
                                                                   .rect()
                                                                   .u32(4)
                                                                   .u32(4)
                                                                   .text(Png(4, 4))
                                                                   .u32(1)
                                                                   .textItem()
                                                                   .raw("QEND")
                                                                   .bytes,
                                                               &error);
        QVERIFY2(document, qPrintable(error));
        QCOMPARE(document->title, QStringLiteral("Título"));
        QCOMPARE(document->pages.first().setup.orientation, QPageLayout::Landscape);
        QCOMPARE(document->pages.first().texts.first().text, QStringLiteral("Olá"));
        QCOMPARE(document->pages.first().pictures.first().image.pixel(0, 0), qRgb(0, 0, 255));
    }

    void printPages_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("copies");
        QTest::addColumn<QStringList>("firstNames");

        // 170 rows give pages of 40, 40, 40, 40 and 10 plus the summary, so five pages whose first
        // names are Linha 001, 041, 081, 121 and 161.
        QTest::newRow("all pages") << 1 << 5 << 1
                                   << QStringList{"Linha 001", "Linha 041", "Linha 081", "Linha 121", "Linha 161"};
        QTest::newRow("pages 2 to 3") << 2 << 3 << 1 << QStringList{"Linha 041", "Linha 081"};
        // Copies repeat the whole range in order, one full set after the other.
        QTest::newRow("two copies") << 1 << 5 << 2
                                    << QStringList{"Linha 001", "Linha 041", "Linha 081", "Linha 121", "Linha 161",
                                                   "Linha 001", "Linha 041", "Linha 081", "Linha 121", "Linha 161"};
    }

    void printPages()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, copies);
        QFETCH(QStringList, firstNames);

        SyntheticReport report(170);
        ReportPrinter printer;
        printer.setDocument(report.build());
        QCOMPARE(printer.pageCount(), 5);
        QPrinter output(QPrinter::HighResolution);
        output.setOutputFormat(QPrinter::PdfFormat);
        const QString path = m_dir.filePath(QStringLiteral("impresso.pdf"));
        output.setOutputFileName(path);
        QString error;
        // first and last are one-based page numbers, both inclusive.
        QVERIFY2(printer.Print(output, first, last, copies, &error), qPrintable(error));
        // The PDF has one page for each printed page, copies included.
        QCOMPARE(PdfPageCount(path), firstNames.size());
        for (int i = 0; i < firstNames.size(); ++i) {
            const QString n = QString::number(i + 1);
            bool ok = false;
            const QString text
                = Run(QStringLiteral("pdftotext"),
                      {QStringLiteral("-f"), n, QStringLiteral("-l"), n, path, QStringLiteral("-")}, &ok);
            QVERIFY(ok);
            QVERIFY2(text.contains(firstNames[i]), qPrintable(n));
        }
    }

private:
    // Scratch folder for each written file; it is removed when the test object is destroyed.
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestReports)
#include "tst_reports.moc"
