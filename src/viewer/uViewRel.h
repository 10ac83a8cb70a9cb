#pragma once

#include "ReportEngine.h"
#include "ReportPrinter.h"

#include <QPageLayout>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPrinter;
class QSplitter;
class QTabWidget;
class QTableWidget;
class QToolButton;
class TQRPreview;
class ViewerStatusBar;

// The report viewer: one page of a report at a time with navigation, zoom, page thumbnails, a case-sensitive text
// search, export to five file formats, loading a saved report and printing. Pages appear while the engine is still
// building them.
class TViewRel : public QWidget
{
    Q_OBJECT

public:
    // The window's texts, by index: page words, file filters, dialog captions and messages.
    static const QStringList& JvStrHolder();
    // Drawn in the last status panel.
    static QString WebAddress();

    // Thumbnail geometry in pixels, as ResizeThumb computes it.
    struct ThumbGeometry
    {
        int ThumbFontHeight = 0;
        int ThumbDrawWidth = 0;
        int ThumbDrawHeight = 0;
        int ThumbLeftMargin = 0;
        int ThumbTopMargin = 0;
    };

    // Builds the window over the printer's pages (not shown yet). A printer whose parent is a banded report takes
    // the report's preview settings; any other opens maximised.
    static TViewRel* CreatePreview(QWidget* owner, ReportPrinter& printer);
    ~TViewRel() override;

    // Shows the window at the main window's top-left corner, then writes the page text.
    void Show();
    // Writes "Página n de m" into the page panel and status panel 2.
    void UpdateInfo();
    // Shows page pageNumber and moves the thumbnail selection to it.
    void SelectPage(int pageNumber);
    // Recomputes the thumbnail geometry from the grid's width and the paper.
    void ResizeThumb();
    // Applies the enabling rules that run whenever the interface is idle.
    void UpdateActions();

    ReportPrinter* QRPrinter() const { return m_printer; }
    ReportEngine* CurrentReport() const { return m_currentReport; }
    TQRPreview* QRPreview() const { return m_preview; }
    QPageLayout::Orientation ReportOrientation() const { return m_reportOrientation; }
    bool ShowThumbs() const { return m_showThumbs; }
    bool ShowSearch() const { return m_showSearch; }
    int InitZoom() const { return m_initZoom; }
    int LastProgress() const { return m_lastProgress; }
    const ThumbGeometry& thumbGeometry() const { return m_thumb; }
    QString statusText(int panel) const;
    // The printer the print dialog sets up; kept from one print to the next.
    QPrinter& systemPrinter();

    // The system commands the window ignores: move and size (with the low four bits cleared).
    static bool IsIgnoredSystemCommand(quint32 command);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    TViewRel(QWidget* owner, ReportPrinter& printer);

    void buildWindow();
    QWidget* buildToolBar();
    QWidget* buildTabs();
    QAction* makeAction(const char* name, const QString& toolTip, const QString& statusTip, const QString& icon,
                        void (TViewRel::*execute)());
    QToolButton* makeButton(const char* name, QAction* action, int iconSize);

    bool RaisePreviewEvent(int kind, const QString& text);
    void setNavigationEnabled(bool enabled);
    void scheduleIdleUpdate();
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void ScrollUp();
    void ScrollDown();
    QSizeF paperPortraitMm() const;
    void setStatusText(int panel, const QString& text);
    void setThumbRows(int rows);
    void ThumbGridDrawCell(QPainter& painter, const QRect& cell, int row) const;
    void ThumbGridSelectCell(int row);
    void SaveAs(int filterIndex, const QString& extension,
                const std::function<bool(const QString& path, QString* error)>& write);

    void QRPreviewPageAvailable(int pageNumber);
    void QRPreviewProgress(int percent);
    void SearchResultBoxClick();

    void ActionPrintExecute();
    void ActionLoadReportExecute();
    void ActionSaveQRPExecute();
    void ActionSavePDFExecute();
    void ActionSaveXLSExecute();
    void ActionSaveHTMLExecute();
    void ActionSaveTXTExecute();
    void ActionFirstPageExecute();
    void ActionPriorPageExecute();
    void ActionNextPageExecute();
    void ActionLastPageExecute();
    void ActionThumbnailsExecute();
    void ActionGotoPageExecute();
    void ActionZoomToFitExecute();
    void ActionZoomToWidthExecute();
    void ActionZoomTo100Execute();
    void ActionLessZoomExecute();
    void ActionMoreZoomExecute();
    void ActionExitExecute();
    void ActionSearchTextExecute();

    QPointer<ReportPrinter> m_printer;
    QPointer<ReportEngine> m_currentReport;
    QPageLayout::Orientation m_reportOrientation = QPageLayout::Portrait;
    bool m_showThumbs = true;
    bool m_showSearch = true;
    int m_initZoom = 0;
    int m_startZoom = 100;
    bool m_maximised = false;
    int m_lastProgress = 0;
    ThumbGeometry m_thumb;
    bool m_previewEventHandled = false;
    bool m_selectingRow = false;
    bool m_inSelectCell = false;
    bool m_idlePending = false;
    std::unique_ptr<QPrinter> m_systemPrinter;

    QAction* ActionPrint = nullptr;
    QAction* ActionLoadReport = nullptr;
    QAction* ActionSaveQRP = nullptr;
    QAction* ActionSavePDF = nullptr;
    QAction* ActionSaveXLS = nullptr;
    QAction* ActionSaveHTML = nullptr;
    QAction* ActionSaveTXT = nullptr;
    QAction* ActionFirstPage = nullptr;
    QAction* ActionPriorPage = nullptr;
    QAction* ActionNextPage = nullptr;
    QAction* ActionLastPage = nullptr;
    QAction* ActionThumbnails = nullptr;
    QAction* ActionGotoPage = nullptr;
    QAction* ActionZoomToFit = nullptr;
    QAction* ActionZoomToWidth = nullptr;
    QAction* ActionZoomTo100 = nullptr;
    QAction* ActionLessZoom = nullptr;
    QAction* ActionMoreZoom = nullptr;
    QAction* ActionExit = nullptr;
    QAction* ActionSearchText = nullptr;

    QLabel* pnlPage = nullptr;
    QTabWidget* Tabs = nullptr;
    QWidget* TabThumbs = nullptr;
    QWidget* TabSearchResult = nullptr;
    QTableWidget* ThumbGrid = nullptr;
    QLineEdit* edSearch = nullptr;
    QToolButton* tbSearchText = nullptr;
    QListWidget* SearchResultBox = nullptr;
    QSplitter* splitter = nullptr;
    TQRPreview* m_preview = nullptr;
    ViewerStatusBar* JvStatusBar = nullptr;
};
