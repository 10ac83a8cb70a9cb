/*
 * Builds report definitions through factory functions and chainable setters, and turns them into
 * pages either all at once or through a ReportPrinter. Every factory starts from one helper that
 * sets name, kind and position. One preview handler, shared by all engines through a
 * function-local static, decides whether Preview() builds synchronously or hands a printer to a
 * viewer and waits in a local event loop.
 */
#include "ReportEngine.h"

#include "ReportBuilder.h"

#include <QEventLoop>

namespace {

ReportElement placed(const QString& name, ReportElementKind kind, double leftMm, double topMm)
{
    ReportElement element;
    element.name = name;
    element.kind = kind;
    element.leftMm = leftMm;
    element.topMm = topMm;
    return element;
}

} // namespace

ReportElement ReportElement::Label(const QString& name, double leftMm, double topMm, const QString& caption)
{
    ReportElement element = placed(name, ReportElementKind::Label, leftMm, topMm);
    element.caption = caption;
    return element;
}

ReportElement ReportElement::DataText(const QString& name, double leftMm, double topMm, const ReportDataSet* dataSet,
                                      const QString& field)
{
    ReportElement element = placed(name, ReportElementKind::DataText, leftMm, topMm);
    element.dataSet = dataSet;
    element.field = field;
    return element;
}

ReportElement ReportElement::System(const QString& name, double leftMm, double topMm, ReportSystemValue value)
{
    ReportElement element = placed(name, ReportElementKind::SystemValue, leftMm, topMm);
    element.systemValue = value;
    return element;
}

ReportElement ReportElement::Picture(const QString& name, double leftMm, double topMm, const QImage& image)
{
    ReportElement element = placed(name, ReportElementKind::Picture, leftMm, topMm);
    element.picture = image;
    return element;
}

ReportElement& ReportElement::fixed(double width)
{
    autoSize = false;
    widthMm = width;
    return *this;
}

// Uses the current width, so fixed() must come first: with width 30 and right edge 190 the left
// edge becomes 160, while with the default width 0 the left edge equals the right edge.
ReportElement& ReportElement::rightEdge(double rightMm)
{
    alignment = ReportAlignment::Right;
    leftMm = rightMm - widthMm;
    return *this;
}

ReportElement& ReportElement::align(ReportAlignment value)
{
    alignment = value;
    return *this;
}

ReportElement& ReportElement::font(const QString& family, double size)
{
    fontFamily = family;
    pointSize = size;
    return *this;
}

ReportBand& ReportDefinition::setBand(ReportBandKind kind, double heightMm, bool ruledTop, bool ruledBottom)
{
    ReportBand& b = band(kind);
    b.enabled = true;
    b.heightMm = heightMm;
    b.ruledTop = ruledTop;
    b.ruledBottom = ruledBottom;
    return b;
}

// The returned reference points into the band's list, so a later add to the same band may
// reallocate it and leave the reference dangling.
ReportElement& ReportDefinition::add(ReportBandKind kind, const ReportElement& element)
{
    ReportBand& b = band(kind);
    b.enabled = true;
    b.elements.append(element);
    return b.elements.last();
}

// Bands are searched in enum order (header, detail, summary, footer), so a duplicate name resolves
// to the earliest band.
ReportElement* ReportDefinition::element(const QString& name)
{
    for (ReportBand& b : bands) {
        for (ReportElement& e : b.elements) {
            if (e.name == name)
                return &e;
        }
    }
    return nullptr;
}

bool ReportDefinition::setCaption(const QString& name, const QString& caption)
{
    ReportElement* e = element(name);
    if (!e)
        return false;
    e->caption = caption;
    return true;
}

namespace {

ReportEngine::PreviewHandler& RegisteredPreview()
{
    static ReportEngine::PreviewHandler handler;
    return handler;
}

} // namespace

ReportEngine::ReportEngine(QObject* parent)
    : QObject(parent)
{
}

ReportEngine::~ReportEngine() = default;

// Replaces any earlier prepared document, starting from the builder's empty document and appending
// pages until the builder reaches its end.
int ReportEngine::Prepare()
{
    ReportBuilder builder(definition);
    m_prepared = builder.emptyDocument();
    while (!builder.atEnd())
        m_prepared.pages.append(builder.buildPage());
    return m_prepared.pageCount();
}

void ReportEngine::Run(ReportPrinter& printer) const
{
    printer.startRun(std::make_unique<ReportBuilder>(definition));
}

void ReportEngine::SetPreviewHandler(PreviewHandler handler)
{
    RegisteredPreview() = std::move(handler);
}

bool ReportEngine::HasPreviewHandler()
{
    return bool(RegisteredPreview());
}

void ReportEngine::Preview()
{
    // The member is a QPointer, so it is null once the old printer has been destroyed, and the
    // delete then does nothing.
    delete m_previewPrinter;
    auto* printer = new ReportPrinter(this);
    m_previewPrinter = printer;
    // A copy, so a handler that registers another preview does not destroy the one running.
    const PreviewHandler handler = RegisteredPreview();
    // Without a viewer the pages are built synchronously into the printer, and no event loop runs.
    if (!handler) {
        ReportBuilder builder(definition);
        ReportDocument document = builder.emptyDocument();
        while (!builder.atEnd())
            document.pages.append(builder.buildPage());
        printer->setDocument(std::move(document));
        return;
    }
    handler(*printer);
    // The handler may close the preview at once, and then no build is started.
    if (printer->isPreviewClosed())
        return;
    Run(*printer);
    // Blocks here while the event loop keeps delivering the timer passes that build pages, until
    // the preview closes or the printer is deleted.
    QEventLoop loop;
    connect(printer, &ReportPrinter::previewClosed, &loop, &QEventLoop::quit);
    connect(printer, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
}
