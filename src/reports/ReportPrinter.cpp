/*
 * Runs a report build one page per event-loop pass, collects the finished pages, and prints, saves
 * or loads them. startRun resets the document and starts a chain of zero-delay timers, and each
 * pass appends one page and schedules the next. A run id, bumped by every stop, lets stale timer
 * callbacks and runs restarted from slots be detected. setDocument and Load stop any run and mark
 * the printer finished.
 */
#include "ReportPrinter.h"

#include "ReportBuilder.h"
#include "ReportRenderer.h"
#include "ReportWriters.h"

#include <QPainter>
#include <QPrinter>
#include <QTimer>

ReportPrinter::ReportPrinter(QObject* parent)
    : QObject(parent)
{
}

ReportPrinter::~ReportPrinter() = default;

int ReportPrinter::pageCount() const
{
    // While busy, the page under construction is counted: with two pages built, a running build
    // reports 3.
    return m_document.pageCount() + (m_status == Status::Busy && m_builder ? 1 : 0);
}

void ReportPrinter::setStatus(Status status)
{
    // Emits only on a real change, so repeated calls stay silent.
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged(status);
}

void ReportPrinter::setDocument(ReportDocument document)
{
    stopRun();
    m_document = std::move(document);
    setStatus(Status::Finished);
}

bool ReportPrinter::Save(const QString& path, QString* error) const
{
    return SaveQrp(m_document, path, error);
}

bool ReportPrinter::Load(const QString& path, QString* error)
{
    std::optional<ReportDocument> loaded = LoadQrp(path, error);
    if (!loaded)
        return false;
    setDocument(std::move(*loaded));
    return true;
}

bool ReportPrinter::Print(QPrinter& printer, int firstPage, int lastPage, int copies, QString* error) const
{
    // Clamps the range: asking for 0..99 of a 5-page document prints 1..5, while an empty document
    // gives first 1 > last 0 and fails.
    const int first = qMax(1, firstPage);
    const int last = qMin(m_document.pageCount(), lastPage);
    if (first > last || copies < 1) {
        if (error)
            *error = tr("Não há páginas para imprimir.");
        return false;
    }
    printer.setFullPage(true);
    // Copies are printed here, collated, so every output (also a PDF file) receives them all.
    printer.setCopyCount(1);
    // The first sheet's layout must be set before begin(); later sheets change it just before
    // newPage().
    printer.setPageLayout(m_document.pages[first - 1].setup.pageLayout());
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = tr("Não foi possível iniciar a impressão.");
        return false;
    }
    bool firstSheet = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (int number = first; number <= last; ++number) {
            if (!firstSheet) {
                printer.setPageLayout(m_document.pages[number - 1].setup.pageLayout());
                printer.newPage();
            }
            firstSheet = false;
            // Renders to the whole sheet in device pixels, since full-page mode leaves no printer
            // margins.
            const QRectF target = printer.pageLayout().fullRectPixels(printer.resolution());
            RenderPage(painter, m_document, number - 1, QRectF(QPointF(0, 0), target.size()));
        }
    }
    painter.end();
    return true;
}

void ReportPrinter::ClosePreview()
{
    if (m_previewClosed)
        return;
    m_previewClosed = true;
    emit previewClosed();
}

void ReportPrinter::startRun(std::unique_ptr<ReportBuilder> builder)
{
    stopRun();
    m_document = builder->emptyDocument();
    m_builder = std::move(builder);
    // Forcing Ready first makes the switch to Busy always emit statusChanged, even when the
    // previous run was still busy.
    m_status = Status::Ready;
    setStatus(Status::Busy);
    scheduleNextPage();
}

void ReportPrinter::stopRun()
{
    m_builder.reset();
    ++m_runId;
}

void ReportPrinter::scheduleNextPage()
{
    // A pass scheduled by a run that has been stopped since finds another id and does nothing.
    const quint64 id = m_runId;
    QTimer::singleShot(0, this, [this, id] {
        if (id == m_runId)
            buildNextPage();
    });
}

void ReportPrinter::buildNextPage()
{
    if (!m_builder)
        return;
    const quint64 id = m_runId;
    if (!m_builder->atEnd())
        m_document.pages.append(m_builder->buildPage());
    const int built = m_document.pageCount();
    // A run that ends with no page emits no pageAvailable, only progress 100.
    if (m_builder->atEnd()) {
        m_builder.reset();
        setStatus(Status::Finished);
        if (built > 0)
            emit pageAvailable(built);
        emit progress(100);
        return;
    }
    const int percent = m_builder->progressPercent();
    emit pageAvailable(built);
    emit progress(percent);
    // A slot above may have stopped the run or started another one.
    if (id == m_runId && m_builder)
        scheduleNextPage();
}
