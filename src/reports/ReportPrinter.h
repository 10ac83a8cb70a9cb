#pragma once

#include "ReportDocument.h"

#include <QObject>
#include <memory>

class ReportBuilder;
class QPrinter;

// Holds the pages of one run of a report, or of a report loaded from a file; what the viewer shows. A run
// builds one page per pass of the event loop, so a viewer shows pages while the build goes on:
//  - the status goes Ready -> Busy -> Finished;
//  - after each page but the last, pageAvailable(n) and progress(percent) are raised;
//  - after the last page the status becomes Finished first, then pageAvailable(last) and progress(100).
class ReportPrinter : public QObject
{
    Q_OBJECT

public:
    enum class Status {
        Ready,
        Busy,
        Finished,
    };
    Q_ENUM(Status)

    explicit ReportPrinter(QObject* parent = nullptr);
    ~ReportPrinter() override;

    Status status() const { return m_status; }
    // While busy this already counts the page under construction, which is not in document() yet.
    int pageCount() const;
    // Pages that are finished and can be shown (1..availablePageCount()).
    int availablePageCount() const { return m_document.pageCount(); }
    bool isPageAvailable(int pageNumber) const { return pageNumber >= 1 && pageNumber <= availablePageCount(); }
    const ReportDocument& document() const { return m_document; }

    QString title() const { return m_document.title; }
    QPageLayout::Orientation orientation() const { return m_document.pageSetup.orientation; }
    QPageSize::PageSizeId paperSize() const { return m_document.pageSetup.paper; }
    QSizeF paperSizeMm() const { return m_document.pageSetup.paperSizeMm(); }

    // Replaces the pages with finished ones (a loaded report); a build still running is stopped.
    void setDocument(ReportDocument document);

    // Saves the pages in the saved-report format / replaces them by the pages of such a file.
    bool Save(const QString& path, QString* error = nullptr) const;
    bool Load(const QString& path, QString* error = nullptr);

    // Prints pages first..last (1-based, clamped to the document), each in its own orientation.
    bool Print(QPrinter& printer, int firstPage, int lastPage, int copies = 1, QString* error = nullptr) const;

    // The viewer is done with the pages: a waiting preview call returns.
    void ClosePreview();
    bool isPreviewClosed() const { return m_previewClosed; }

signals:
    void pageAvailable(int pageNumber);
    void progress(int percent);
    void statusChanged(ReportPrinter::Status status);
    void previewClosed();

private:
    friend class ReportEngine;

    void startRun(std::unique_ptr<ReportBuilder> builder);
    void stopRun();
    void scheduleNextPage();
    void buildNextPage();
    void setStatus(Status status);

    ReportDocument m_document;
    Status m_status = Status::Ready;
    std::unique_ptr<ReportBuilder> m_builder;
    quint64 m_runId = 0;
    bool m_previewClosed = false;
};
