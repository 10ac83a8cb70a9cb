#pragma once

#include "ReportDataSet.h"
#include "ReportDocument.h"
#include "ReportPrinter.h"

#include <QObject>
#include <QPointer>
#include <array>
#include <functional>

enum class ReportBandKind {
    PageHeader,
    Detail,
    Summary,
    PageFooter,
};

enum class ReportElementKind {
    Label, // prints its caption
    DataText, // prints a field of a data set
    SystemValue, // prints a value the engine knows
    Picture,
};

enum class ReportSystemValue {
    PageNumber, // the current page number
    RowCount, // the number of rows of the report's data set
};

// One element of a band. Lengths in millimetres from the band's left and top edges.
struct ReportElement
{
    QString name;
    ReportElementKind kind = ReportElementKind::Label;
    double leftMm = 0;
    double topMm = 0;
    double widthMm = 0; // with auto-size the width follows the content; left, right edge or centre stay put
    double heightMm = 0; // 0: the height of one line of the font (texts) or of the picture
    ReportAlignment alignment = ReportAlignment::Left;
    bool autoSize = true;
    bool clip = false; // with a fixed width: the text is cut at the box's right edge instead of running on
    QString fontFamily; // empty: the band's font
    double pointSize = 0; // 0: the band's size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
    QColor background = Qt::white;

    QString caption; // Label
    const ReportDataSet* dataSet = nullptr; // DataText; null means the report's data set
    QString field; // DataText
    ReportSystemValue systemValue = ReportSystemValue::PageNumber; // SystemValue
    QImage picture; // Picture; auto-size shows it at its own size (its resolution, else 96 dpi)

    static ReportElement Label(const QString& name, double leftMm, double topMm, const QString& caption);
    static ReportElement DataText(const QString& name, double leftMm, double topMm, const ReportDataSet* dataSet,
                                  const QString& field);
    static ReportElement System(const QString& name, double leftMm, double topMm, ReportSystemValue value);
    static ReportElement Picture(const QString& name, double leftMm, double topMm, const QImage& image);

    // Fluent set-up: fixed width, right edge instead of left, alignment, font.
    ReportElement& fixed(double widthMm);
    ReportElement& rightEdge(double rightMm);
    ReportElement& align(ReportAlignment alignment);
    ReportElement& font(const QString& family, double pointSize);
};

struct ReportBand
{
    bool enabled = false;
    double heightMm = 0;
    bool ruledTop = false; // a line along the band's top edge
    bool ruledBottom = false; // a line along the band's bottom edge
    QString fontFamily; // empty: the report's font
    double pointSize = 0; // 0: the report's size
    QList<ReportElement> elements;
};

struct ReportOptions
{
    bool pageHeaderOnFirstPage = true;
    bool pageFooterOnLastPage = true;
    bool printIfEmpty = true; // an empty data set still gives one page with one empty detail band
};

// A banded report: page set-up, the four bands, options, and the data set whose rows give one detail band each.
struct ReportDefinition
{
    QString title;
    ReportPageSetup pageSetup;
    ReportOptions options;
    QString fontFamily = QStringLiteral("Arial");
    double pointSize = 10;
    const ReportDataSet* dataSet = nullptr; // no data set: one detail band, as for an empty one
    std::array<ReportBand, 4> bands;

    ReportBand& band(ReportBandKind kind) { return bands[size_t(kind)]; }
    const ReportBand& band(ReportBandKind kind) const { return bands[size_t(kind)]; }
    // Turns the band on with its height and ruled lines.
    ReportBand& setBand(ReportBandKind kind, double heightMm, bool ruledTop = false, bool ruledBottom = false);
    // Adds an element to a band (which is turned on) and returns it for further set-up.
    ReportElement& add(ReportBandKind kind, const ReportElement& element);
    // The first element of that name in any band, or null.
    ReportElement* element(const QString& name);
    // Changes a label's caption; false when there is no element of that name.
    bool setCaption(const QString& name, const QString& caption);
};

// Builds the pages of a report. Prepare() builds them all at once; Preview() builds them again, one page per
// pass of the event loop, into a ReportPrinter handed to the registered preview, and waits for the preview to
// close. The definition is copied when a build starts; its data sets must outlive the build.
class ReportEngine : public QObject
{
    Q_OBJECT

public:
    // Shows the printer's pages (a viewer window); called before the build starts.
    using PreviewHandler = std::function<void(ReportPrinter& printer)>;

    explicit ReportEngine(QObject* parent = nullptr);
    ~ReportEngine() override;

    ReportDefinition definition;

    // Builds every page without showing them; returns the page count.
    int Prepare();
    const ReportDocument& preparedDocument() const { return m_prepared; }

    // Starts a build into printer, one page per pass of the event loop; returns at once.
    void Run(ReportPrinter& printer) const;

    // The preview class of every later Preview() call, for all engines.
    static void SetPreviewHandler(PreviewHandler handler);
    static bool HasPreviewHandler();

    // Makes a printer, hands it to the preview handler, starts the build and runs the event loop until the
    // preview closes the printer. Without a handler, returns at once after building. The printer is a child of
    // this engine (its parent()) and lives until the engine is destroyed or previews again.
    void Preview();
    ReportPrinter* previewPrinter() const { return m_previewPrinter; }

private:
    ReportDocument m_prepared;
    QPointer<ReportPrinter> m_previewPrinter;
};
