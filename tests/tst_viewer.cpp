/*
 * Qt Test suite that drives the report viewer window (TViewRel) against reports built inside each
 * test. Each test fills a ReportFixture, which defines a report with one detail row per page and
 * opens the viewer the way the engine's preview does, then runs the build to its end. The tests
 * then check the actions, layout, keys, zoom, search, thumbnails, saving, loading and printing,
 * finding widgets by their object names. Message boxes and the file, text and print dialogs are
 * replaced by scripted objects: init installs fresh ones and cleanup removes them, so each test
 * sets the answers and reads back what was asked. Exported and printed PDFs are read back with the
 * external pdfinfo and pdftotext programs.
 */
#include "QRPreview.h"
#include "QRSimplePreview.h"
#include "ReportEngine.h"
#include "ReportPreviewSettings.h"
#include "ReportPrinter.h"
#include "ReportWriters.h"
#include "ScriptedDialogs.h"
#include "ViewerDialogs.h"
#include "ViewerStatusBar.h"
#include "uViewRel.h"

#include <QAccessible>
#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Answers the viewer's file, input and print dialogs and records what they were asked.
class ScriptedViewerDialogs : public ViewerDialogs
{
public:
    // One record per getText call, holding the three arguments exactly as the viewer passed them,
    // so tests can check the caption, the prompt and the offered value.
    struct TextAsked
    {
        QString caption;
        QString prompt;
        QString value;
    };

    QString saveAnswer; // empty: cancel
    QString openAnswer; // empty: cancel
    // Returned by getText unless textCancels is set; the gotoPage rows put the typed entry here.
    QString textAnswer;
    // When set, getText returns the value it was given instead of textAnswer, so the caller gets
    // back its own offered text.
    bool textCancels = false;
    // Decides the print dialog's result and may change the dialog's printer first; the print tests
    // use it to send output to a PDF file and pick a range and copies.
    std::function<bool(QPrintDialog&)> onPrint;

    // Requests kept in call order; tests check the list sizes to learn how many times each dialog
    // was raised.
    QList<FileDialogRequest> saves;
    QList<FileDialogRequest> opens;
    QList<TextAsked> texts;

    // Records the request, then returns saveAnswer as the chosen path, so a null answer reaches
    // the viewer as a cancelled dialog.
    QString getSaveFileName(QWidget*, const FileDialogRequest& request) override
    {
        saves.append(request);
        return saveAnswer;
    }
    QString getOpenFileName(QWidget*, const FileDialogRequest& request) override
    {
        opens.append(request);
        return openAnswer;
    }
    // Records the arguments before answering, so the record exists even when the returned value is
    // ignored.
    QString getText(QWidget*, const QString& caption, const QString& prompt, const QString& value) override
    {
        texts.append({caption, prompt, value});
        return textCancels ? value : textAnswer;
    }
    // With no callback the dialog reports false, so any test that expects output must set onPrint.
    bool print(QPrintDialog& dialog) override { return onPrint ? onPrint(dialog) : false; }
};

// A report made in the test: one detail row per page, so the row texts are the page texts.
struct ReportFixture
{
    // The definition keeps a pointer to this dataset (dataSet = &data), so it has to live as long
    // as the engine; it is declared before the engine and is therefore destroyed after it.
    ListDataSet data;
    std::unique_ptr<ReportEngine> engine = std::make_unique<ReportEngine>();
    // Null until open() or a test creates the printer on the engine; the viewer shows this
    // printer.
    ReportPrinter* printer = nullptr;
    // QPointer becomes null if the window is destroyed elsewhere, so the destructor's delete and
    // tests such as previewCall can check whether the window is still alive.
    QPointer<TViewRel> viewer;

    // Deletes the window first and then resets the engine, so the window never outlives the engine
    // whose printer it shows; deleting a null QPointer target does nothing.
    ~ReportFixture()
    {
        delete viewer.data();
        engine.reset();
    }

    // Builds a dataset with the fields texto and extra and one row per text. The definition has a
    // page header label, one detail band and a footer with a label and the page number. texts sets
    // the page count, because each detail fills a page.
    void define(const QStringList& texts, QPageLayout::Orientation orientation = QPageLayout::Portrait,
                const QStringList& extras = {})
    {
        data.fields = {QStringLiteral("texto"), QStringLiteral("extra")};
        // Clears the rows so that define can be called again on the same fixture without keeping
        // earlier rows.
        data.rows.clear();
        for (qsizetype i = 0; i < texts.size(); ++i)
            data.rows.append({texts[i], extras.value(i)});
        ReportDefinition& d = engine->definition;
        // Starts from a default definition so no band or element from an earlier define remains;
        // the page setup keeps its default paper.
        d = ReportDefinition();
        d.pageSetup.orientation = orientation;
        d.dataSet = &data;
        d.setBand(ReportBandKind::PageHeader, 8);
        d.add(ReportBandKind::PageHeader,
              ReportElement::Label(QStringLiteral("titulo"), 0, 0, QStringLiteral("Mapa de teste")));
        // The detail height depends on the orientation so that one detail fills each page, which
        // makes the row texts the page texts in both orientations.
        d.setBand(ReportBandKind::Detail, orientation == QPageLayout::Portrait ? 250 : 160, true, true);
        // The texto element is 40 wide at x 5 and extra starts at x 45, so a word split between
        // the two fields is shown as two separate pieces; the search test relies on this.
        d.add(ReportBandKind::Detail,
              ReportElement::DataText(QStringLiteral("texto"), 5, 5, nullptr, QStringLiteral("texto")).fixed(40));
        d.add(ReportBandKind::Detail,
              ReportElement::DataText(QStringLiteral("extra"), 45, 5, nullptr, QStringLiteral("extra")));
        d.setBand(ReportBandKind::PageFooter, 8);
        d.add(ReportBandKind::PageFooter, ReportElement::Label(QStringLiteral("pg"), 150, 1, QStringLiteral("pg")));
        d.add(ReportBandKind::PageFooter,
              ReportElement::System(QStringLiteral("numero"), 160, 1, ReportSystemValue::PageNumber));
    }

    // Opens the viewer as the engine's preview does and lets the build run to its end.
    void open()
    {
        printer = new ReportPrinter(engine.get());
        viewer = TQRSimplePreview().Show(*printer);
        engine->Run(*printer);
        // Keeps spinning the event loop until the build reports Finished. On a timeout, like other
        // QTest checks, it returns from open() and the failure is recorded for the running test.
        QTRY_COMPARE(printer->status(), ReportPrinter::Status::Finished);
        // Lets queued updates from the last page reach the window before the test reads its
        // widgets.
        QCoreApplication::processEvents();
    }

    // Returns "linha 1" up to "linha count"; for example Lines(3) gives three pages whose texts
    // are "linha 1", "linha 2" and "linha 3". A count of 0 gives an empty list.
    static QStringList Lines(int count)
    {
        QStringList texts;
        for (int i = 1; i <= count; ++i)
            texts << QStringLiteral("linha %1").arg(i);
        return texts;
    }

    // Searches the window's descendants by object name and type; returns null when nothing of that
    // type has the name, which is why several tests QVERIFY the result.
    template <typename T> T* find(const char* name) const { return viewer->findChild<T*>(QLatin1String(name)); }
    QAction* action(const char* name) const { return find<QAction>(name); }
    // The page the preview widget shows, counted from 1, as the page panel shows it.
    int page() const { return viewer->QRPreview()->PageNumber(); }
    // Lets the interface go idle, which applies the enabling rules.
    static void idle() { QCoreApplication::processEvents(); }
};

// Number of pages pdfinfo reports for the file, or -1 when the program does not finish within 30
// seconds or prints no "Pages:" line. MultilineOption lets ^ match at the start of each output
// line.
int PdfPageCount(const QString& path)
{
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {path});
    if (!pdfinfo.waitForFinished(30000))
        return -1;
    const QString out = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pages.match(out);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Width and height of the first page in points.
QSizeF PdfPageSize(const QString& path)
{
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {path});
    if (!pdfinfo.waitForFinished(30000))
        return {};
    const QString out = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    static const QRegularExpression size(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+)"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = size.match(out);
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

// Text of the whole PDF written to standard output ("-"). -layout keeps the placement, and
// pdftotext separates the pages with form feeds, which the print test splits on. Whatever was read
// is returned even after a timeout.
QString PdfText(const QString& path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    pdftotext.waitForFinished(30000);
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// Takes the focus from any child so key clicks sent to the window are handled by the window
// itself; the keys test shows that a focused child keeps its keys.
void ClearFocus()
{
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
}

} // namespace

// Registers the enum with the meta-type system so it can be a QTest data column and be read by
// QFETCH.
Q_DECLARE_METATYPE(ReportPreviewSettings::InitialZoom)

class tst_viewer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void actionTexts_data();
    void actionTexts();
    void windowLayout();
    void previewSettings_data();
    void previewSettings();
    void navigationEnabled_data();
    void navigationEnabled();
    void buildInProgress();
    void pagesInPreview();
    void zoom_data();
    void zoom();
    void gotoPage_data();
    void gotoPage();
    void search_data();
    void search();
    void progressPanel();
    void keys_data();
    void keys();
    void scrollKeys();
    void thumbnailsInStep();
    void keysThumbnailsHidden_data();
    void keysThumbnailsHidden();
    void tabLeavesThumbnails();
    void accessible();
    void thumbnailGeometry_data();
    void thumbnailGeometry();
    void save_data();
    void save();
    void saveOverExisting_data();
    void saveOverExisting();
    void saveDialog();
    void loadMissingFile();
    void loadReplacesPageSetup();
    void print_data();
    void print();
    void printCancelled();
    void previewCall();
    void screenshots_data();
    void screenshots();

private:
    // Scripted message boxes: tests queue answers in answers and read the questions from asked.
    ScriptedDialogs m_dialogs;
    ScriptedViewerDialogs m_viewerDialogs;
    // One temporary folder for the whole run, created once; files in it persist between tests, so
    // each test uses its own file names.
    QTemporaryDir m_dir;
};

void tst_viewer::initTestCase()
{
    // Sets the default locale once for the whole run; the expected texts in every test are the
    // Portuguese ones.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
    QVERIFY(m_dir.isValid());
}

void tst_viewer::init()
{
    // Fresh scripted objects for each test, so queued answers and recorded requests never carry
    // over from one test to the next.
    m_dialogs = ScriptedDialogs();
    m_viewerDialogs = ScriptedViewerDialogs();
    Dialogs::setCurrent(&m_dialogs);
    ViewerDialogs::setCurrent(&m_viewerDialogs);
}

void tst_viewer::cleanup()
{
    // Uninstalls the scripted objects after each test, so nothing keeps pointers to them between
    // tests.
    Dialogs::setCurrent(nullptr);
    ViewerDialogs::setCurrent(nullptr);
}

// One row per tool bar command: the action's name, its button's name, the tooltip and the status
// tip; the action name also tags the row.
void tst_viewer::actionTexts_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("statusTip");

    // The tips are read as UTF-8 because several hold accented letters; the names are plain ASCII.
    const auto row = [](const char* action, const char* button, const char* tip, const char* status) {
        QTest::newRow(action) << QString::fromLatin1(action) << QString::fromLatin1(button) << QString::fromUtf8(tip)
                              << QString::fromUtf8(status);
    };
    row("ActionPrint", "tbPrint", "imprimir", "imprime o relatório");
    row("ActionLoadReport", "tbLoadReport", "abrir(QRP)", "abre um relatório no formato quick report (qrp)");
    row("ActionSaveQRP", "tbSaveQRP", "guardar(QRP)", "guardar no formato quick report (qrp)");
    row("ActionSavePDF", "tbSavePDF", "guardar(PDF)", "guardar no formato acrobat reader (pdf)");
    row("ActionSaveXLS", "tbSaveXLS", "guardar(XLS)", "guardar no formato Microsoft Excel (xls)");
    row("ActionSaveHTML", "tbSaveHTML", "guardar(HTML)", "guardar no formato html");
    row("ActionSaveTXT", "tbSaveTXT", "guardar(TXT)", "guardar no formato txt");
    row("ActionFirstPage", "tbFirstPage", "primeira página", "ir para a primeira página");
    row("ActionPriorPage", "tbPriorPage", "página anterior", "ir para a página anterior");
    row("ActionNextPage", "tbNextPage", "página seguinte", "ir para a página seguinte");
    row("ActionLastPage", "tbLastPage", "última página", "ir para a última página");
    row("ActionThumbnails", "tbThumbnails", "miniaturas", "esconder ou mostrar miniaturas");
    row("ActionGotoPage", "tbGotoPage", "ir para", "procurar outra página");
    row("ActionZoomToFit", "tbZoomToFit", "altura", "mostra a página em altura");
    row("ActionZoomToWidth", "tbZoomToWidth", "largura", "mostra a página à largura");
    row("ActionZoomTo100", "tbZoomTo100", "100%", "zoom a 100%");
    row("ActionLessZoom", "tbLessZoom", "zoom(-)", "diminui o zoom da página");
    row("ActionMoreZoom", "tbMoreZoom", "zoom(+)", "aumenta o zoom da página");
    row("ActionExit", "tbExit", "sair", "fechar esta janela");
    row("ActionSearchText", "tbSearchText", "procurar", "procurar");
}

void tst_viewer::actionTexts()
{
    QFETCH(QString, action);
    QFETCH(QString, button);
    QFETCH(QString, toolTip);
    QFETCH(QString, statusTip);

    ReportFixture fx;
    fx.define(ReportFixture::Lines(2));
    fx.open();

    auto* a = fx.viewer->findChild<QAction*>(action);
    auto* b = fx.viewer->findChild<QToolButton*>(button);
    QVERIFY(a && b);
    // The button must show this very action as its default action, so the texts and enabling come
    // from the action.
    QCOMPARE(b->defaultAction(), a);
    QCOMPARE(a->toolTip(), toolTip);
    QCOMPARE(a->statusTip(), statusTip);
    QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!a->icon().isNull());

    // The status text of the control under the mouse goes to status panel 1.
    QStatusTipEvent tip(b->statusTip());
    QCoreApplication::sendEvent(b, &tip);
    QCOMPARE(fx.viewer->statusText(1), statusTip);
}

void tst_viewer::windowLayout()
{
    ReportFixture fx;
    fx.define(ReportFixture::Lines(3));
    fx.open();
    TViewRel& v = *fx.viewer;

    QCOMPARE(v.windowTitle(), QStringLiteral("Pré-visualizar o relatório"));
    // The window has a fixed starting size; the screenshots test expects the same size from its
    // grab.
    QCOMPARE(v.size(), QSize(954, 721));
    QVERIFY(!(v.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(v.windowFlags() & Qt::WindowMaximizeButtonHint);

    // Tool bar order, left to right, with the page panel between prior and next.
    const QStringList order{"tbPrint",       "tbLoadReport", "tbSaveQRP",    "tbSavePDF",   "tbSaveXLS",
                            "tbSaveHTML",    "tbSaveTXT",    "tbFirstPage",  "tbPriorPage", "pnlPage",
                            "tbNextPage",    "tbLastPage",   "tbThumbnails", "tbGotoPage",  "tbZoomToFit",
                            "tbZoomToWidth", "tbZoomTo100",  "tbLessZoom",   "tbMoreZoom",  "tbExit"};
    // The first widget must start at x 0 and each later one 5 pixels after the right edge of the
    // one before; for example tbPrint covers x 0 to 38 (39 wide), so tbLoadReport starts at 38 + 1
    // + 5 = 44.
    int lastRight = -1;
    for (const QString& name : order) {
        auto* w = v.findChild<QWidget*>(name);
        QVERIFY2(w, qPrintable(name));
        QCOMPARE(w->x(), lastRight + 1 + (lastRight < 0 ? 0 : 5));
        lastRight = w->geometry().right();
        // Only the buttons have the 39 by 38 size; the page panel is wider and is checked just
        // below.
        if (name != QLatin1String("pnlPage"))
            QCOMPARE(w->size(), QSize(39, 38));
    }
    QCOMPARE(fx.find<QLabel>("pnlPage")->width(), 108);
    QCOMPARE(fx.find<QWidget>("JvToolBar")->height(), 40);
    QCOMPARE(fx.find<QWidget>("pnlTop")->height(), 6);

    auto* tabs = fx.find<QTabWidget>("Tabs");
    QCOMPARE(tabs->width(), 233);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Miniaturas"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Procurar texto"));
    QCOMPARE(tabs->currentWidget(), fx.find<QWidget>("TabThumbs"));
    // The result list starts disabled until a search has found something.
    QVERIFY(!fx.find<QListWidget>("SearchResultBox")->isEnabled());
    QCOMPARE(fx.find<QLineEdit>("edSearch")->width(), 160);

    auto* status = fx.find<ViewerStatusBar>("JvStatusBar");
    QCOMPARE(status->height(), 22);
    QCOMPARE(status->panelRect(0).width(), 40);
    QCOMPARE(status->panelRect(1).width(), 300);
    QCOMPARE(status->panelRect(2).width(), 120);
    // The last panel reaches the right edge of the bar, so it takes up whatever width the first
    // three leave.
    QCOMPARE(status->panelRect(3).right(), status->width() - 1);
    QCOMPARE(status->webAddress(), TViewRel::WebAddress());

    // Hiding and showing the thumbnails.
    QAction* thumbs = fx.action("ActionThumbnails");
    // The same action hides and shows the tab widget, so two triggers bring it back.
    thumbs->trigger();
    QVERIFY(tabs->isHidden());
    thumbs->trigger();
    QVERIFY(tabs->isVisible());

    // A printer that belongs to no report opens maximised; a title names the report in the caption.
    ReportDocument document = fx.printer->document();
    document.title = QStringLiteral("Mapa");
    ReportPrinter loose;
    loose.setDocument(document);
    QPointer<TViewRel> other = TViewRel::CreatePreview(nullptr, loose);
    QCOMPARE(other->windowTitle(), QStringLiteral("Report Preview : Mapa"));
    other->Show();
    QVERIFY(other->windowState() & Qt::WindowMaximized);
    // The first window's print action stays enabled while the second window exists.
    QVERIFY(fx.find<QAction>("ActionPrint")->isEnabled());
    delete other.data();

    // Shown at the main window's top-left corner; the modal path shows it modally.
    QWidget main;
    // The modal window is expected at this widget's position, (37, 51); the widget is named
    // dlgMain and is shown first.
    main.setObjectName(QStringLiteral("dlgMain"));
    main.move(37, 51);
    main.show();
    // ShowModal returns the window here, so the test can read its position and modality and then
    // delete it.
    QPointer<TViewRel> modal = TQRSimplePreview().ShowModal(*fx.printer);
    QCOMPARE(modal->pos(), main.pos());
    QVERIFY(modal->isModal());
    QCOMPARE(modal->QRPrinter(), fx.printer);
    delete modal.data();

    // Move and size commands of the system menu are ignored, also with the low bits set; others are not.
    QVERIFY(TViewRel::IsIgnoredSystemCommand(0xF010));
    QVERIFY(TViewRel::IsIgnoredSystemCommand(0xF012));
    QVERIFY(TViewRel::IsIgnoredSystemCommand(0xF000));
    QVERIFY(TViewRel::IsIgnoredSystemCommand(0xF008));
    QVERIFY(!TViewRel::IsIgnoredSystemCommand(0xF030)); // maximise
    QVERIFY(!TViewRel::IsIgnoredSystemCommand(0xF120)); // restore
}

// Each row sets the two tab settings, the initial zoom mode and the report's zoom value; the zoom
// column then says which zoom the preview must show.
void tst_viewer::previewSettings_data()
{
    QTest::addColumn<bool>("thumbs");
    QTest::addColumn<bool>("search");
    QTest::addColumn<ReportPreviewSettings::InitialZoom>("initialZoom");
    QTest::addColumn<int>("reportZoom");
    QTest::addColumn<int>("zoom"); // 0: fitted to the page, -1: to the width

    using Zoom = ReportPreviewSettings::InitialZoom;
    QTest::newRow("both, fit page") << true << true << Zoom::FitPage << 100 << 0;
    QTest::newRow("thumbnails only, fit width") << true << false << Zoom::FitWidth << 100 << -1;
    QTest::newRow("search only, 150 %") << false << true << Zoom::Other << 150 << 150;
    QTest::newRow("neither") << false << false << Zoom::Other << 80 << 80;
}

void tst_viewer::previewSettings()
{
    QFETCH(bool, thumbs);
    QFETCH(bool, search);
    QFETCH(ReportPreviewSettings::InitialZoom, initialZoom);
    QFETCH(int, reportZoom);
    QFETCH(int, zoom);

    ReportFixture fx;
    fx.define(ReportFixture::Lines(2));
    ReportPreviewSettings& settings = ReportPreviewSettings::of(*fx.engine);
    settings.PrevShowThumbs = thumbs;
    settings.PrevShowSearch = search;
    settings.PrevInitialZoom = initialZoom;
    settings.Zoom = reportZoom;
    fx.open();

    auto* tabs = fx.find<QTabWidget>("Tabs");
    // The tab widget is shown only when at least one of its tabs is wanted, and each tab follows
    // its own setting.
    QCOMPARE(tabs->isVisible(), thumbs || search);
    if (thumbs || search) {
        QCOMPARE(tabs->isTabVisible(0), thumbs);
        QCOMPARE(tabs->isTabVisible(1), search);
        // The search button is shown only when the search tab is.
        QCOMPARE(!fx.find<QToolButton>("tbSearchText")->isHidden(), search);
    }
    TQRPreview* preview = fx.viewer->QRPreview();
    // Fitted and width zooms depend on the window's size, so the expected value is read from the
    // preview rather than written down.
    const int expected = zoom == 0 ? preview->fitZoom() : zoom == -1 ? preview->widthZoom() : zoom;
    QCOMPARE(preview->Zoom(), expected);
    // A printer that belongs to an engine opens unmaximised, unlike the engine-less printer in
    // windowLayout.
    QVERIFY(!fx.viewer->isMaximized());
}

// Each row gives the page count, the page to select, whether the backward, forward, go-to and
// search commands are enabled, and the page text. With a single page go-to and search are disabled
// even though a search text is typed.
void tst_viewer::navigationEnabled_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("backward"); // first, prior
    QTest::addColumn<bool>("forward"); // next, last
    QTest::addColumn<bool>("gotoPage");
    QTest::addColumn<bool>("search");
    QTest::addColumn<QString>("pageText");

    QTest::newRow("one page") << 1 << 1 << false << false << false << false << "Página 1 de 1";
    QTest::newRow("first of 12") << 12 << 1 << false << true << true << true << "Página 1 de 12";
    QTest::newRow("third of 12") << 12 << 3 << true << true << true << true << "Página 3 de 12";
    QTest::newRow("last of 12") << 12 << 12 << true << false << true << true << "Página 12 de 12";
    QTest::newRow("two pages") << 2 << 2 << true << false << true << true << "Página 2 de 2";
}

void tst_viewer::navigationEnabled()
{
    QFETCH(int, pages);
    QFETCH(int, page);
    QFETCH(bool, backward);
    QFETCH(bool, forward);
    QFETCH(bool, gotoPage);
    QFETCH(bool, search);
    QFETCH(QString, pageText);

    ReportFixture fx;
    fx.define(ReportFixture::Lines(pages));
    // Checks first that the fixture really yields one page per line, so the row's page count is
    // the report's.
    QCOMPARE(fx.engine->Prepare(), pages);
    fx.open();
    fx.viewer->SelectPage(page);
    // A search text is typed so that only the page count decides whether search is enabled.
    fx.find<QLineEdit>("edSearch")->setText(QStringLiteral("linha"));

    // The rules apply once the interface is idle.
    fx.idle();
    QCOMPARE(fx.action("ActionNextPage")->isEnabled(), forward);
    QCOMPARE(fx.action("ActionFirstPage")->isEnabled(), backward);
    QCOMPARE(fx.action("ActionPriorPage")->isEnabled(), backward);
    QCOMPARE(fx.action("ActionLastPage")->isEnabled(), forward);
    QCOMPARE(fx.action("ActionGotoPage")->isEnabled(), gotoPage);
    QCOMPARE(fx.action("ActionSearchText")->isEnabled(), search);
    QVERIFY(fx.action("ActionPrint")->isEnabled());
    QVERIFY(fx.action("ActionSaveQRP")->isEnabled());
    QVERIFY(fx.action("ActionLoadReport")->isEnabled());
    QCOMPARE(fx.find<QLabel>("pnlPage")->text(), pageText);
    // Panel 2 of the status bar shows the same text as the page panel.
    QCOMPARE(fx.viewer->statusText(2), pageText);

    // An empty search text disables the search on any report.
    fx.find<QLineEdit>("edSearch")->clear();
    fx.idle();
    QVERIFY(!fx.action("ActionSearchText")->isEnabled());
}

// The printer and window are made by hand rather than with open(), so the handler below can be
// connected before the build starts.
void tst_viewer::buildInProgress()
{
    ReportFixture fx;
    fx.define(ReportFixture::Lines(4));
    fx.printer = new ReportPrinter(fx.engine.get());
    fx.viewer = TQRSimplePreview().Show(*fx.printer);
    // Before any page arrives the grid already has one row.
    QCOMPARE(fx.find<QTableWidget>("ThumbGrid")->rowCount(), 1);

    // A snapshot of the window taken at each page arrival, so the state during the build can be
    // checked after Run has returned.
    struct Seen
    {
        int pageCount;
        int rows;
        bool print, saveQrp, load, next, closed;
        QString pageText;
        int lastPageGoesTo;
    };
    QList<Seen> seen;
    // Runs after the viewer has handled each page arrival.
    connect(fx.printer, &ReportPrinter::pageAvailable, this, [&](int) {
        TViewRel& v = *fx.viewer;
        const bool busy = fx.printer->status() == ReportPrinter::Status::Busy;
        // Applies the enabling rules now instead of waiting for the interface to go idle.
        v.UpdateActions();
        Seen s{fx.printer->pageCount(),
               fx.find<QTableWidget>("ThumbGrid")->rowCount(),
               fx.action("ActionPrint")->isEnabled(),
               fx.action("ActionSaveQRP")->isEnabled(),
               fx.action("ActionLoadReport")->isEnabled(),
               fx.action("ActionNextPage")->isEnabled(),
               false,
               fx.find<QLabel>("pnlPage")->text(),
               0};
        // Only while the build is busy: the close is expected to be refused, and Last Page is
        // expected to stop at the last finished page. The page is then restored so the next
        // snapshot still reads page 1.
        if (busy) {
            s.closed = v.close();
            const int before = fx.page();
            fx.action("ActionLastPage")->trigger();
            s.lastPageGoesTo = fx.page();
            v.SelectPage(before);
        }
        seen.append(s);
    });
    fx.engine->Run(*fx.printer);
    QTRY_COMPARE(fx.printer->status(), ReportPrinter::Status::Finished);
    QVERIFY(fx.viewer);

    // One signal per page, so four snapshots. For the first, pageCount is 2, the grid has 1 row,
    // Last Page goes to page 1 and the panel reads "Página 1 de 2"; the third reads "Página 1 de
    // 4" with 3 rows.
    QCOMPARE(seen.size(), 4);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(seen[i].pageCount, i + 2); // the page under construction counts
        QCOMPARE(seen[i].rows, i + 1); // but has no row yet
        QVERIFY(!seen[i].print && !seen[i].saveQrp && !seen[i].load);
        QVERIFY(seen[i].next); // navigation follows its idle rule during the build
        QVERIFY(!seen[i].closed);
        QCOMPARE(seen[i].lastPageGoesTo, i + 1);
        QCOMPARE(seen[i].pageText, QStringLiteral("Página 1 de %1").arg(i + 2));
    }
    // By the fourth signal the build is no longer busy, so the close and Last Page steps were
    // skipped and the counts agree at 4.
    QCOMPARE(seen[3].pageCount, 4);
    QCOMPARE(seen[3].rows, 4);
    QVERIFY(seen[3].print && seen[3].saveQrp && seen[3].load);
    QCOMPARE(seen[3].pageText, QStringLiteral("Página 1 de 4"));

    // Exports stay available during the build; the finished viewer closes.
    QVERIFY(fx.action("ActionSavePDF")->isEnabled());
    QVERIFY(fx.viewer->close());
    // Closing the finished window marks the preview as closed on the printer.
    QVERIFY(fx.printer->isPreviewClosed());
}

// Six lines would give six pages, but the setting limits the build to the first two.
void tst_viewer::pagesInPreview()
{
    // A report that wants only its first pages previewed stops building once they are shown.
    ReportFixture fx;
    fx.define(ReportFixture::Lines(6));
    ReportPreviewSettings::of(*fx.engine).PagesInPreview = 2;
    fx.open();
    QCOMPARE(fx.printer->pageCount(), 2);
    QCOMPARE(fx.find<QTableWidget>("ThumbGrid")->rowCount(), 2);
    QCOMPARE(fx.find<QLabel>("pnlPage")->text(), QStringLiteral("Página 1 de 2"));
    QVERIFY(fx.action("ActionPrint")->isEnabled());
    QVERIFY(fx.action("ActionSaveQRP")->isEnabled());
    // Panel 0 is expected empty once the limited build has finished, rather than showing a zoom or
    // a progress value.
    QCOMPARE(fx.viewer->statusText(0), QString());
}

// Each row is a starting zoom, a string of commands and the zoom after each command. In adds 20
// while the zoom is 200 or less, so 200 gives 220, but 201 and 220 stay. Out takes 20 off while
// the result stays at 27 or more: 47 gives 27, but 46 would give 26 and 40 would give 20, and both
// go to the fitted zoom instead.
void tst_viewer::zoom_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("commands"); // + in, - out, 1 to 100 %
    QTest::addColumn<QList<int>>("zooms"); // 0: zoom to fit

    QTest::newRow("in from 100") << 100 << "+++++++" << QList<int>{120, 140, 160, 180, 200, 220, 220};
    QTest::newRow("out from 100") << 100 << "----" << QList<int>{80, 60, 40, 0};
    QTest::newRow("out from 47") << 47 << "-" << QList<int>{27};
    QTest::newRow("out from 46") << 46 << "-" << QList<int>{0};
    QTest::newRow("in from 201") << 201 << "+" << QList<int>{201};
    QTest::newRow("in from 200") << 200 << "+" << QList<int>{220};
    // 100% from 160 gives 100, then Out gives 80 as usual.
    QTest::newRow("100 % then out") << 160 << "1-" << QList<int>{100, 80};
}

void tst_viewer::zoom()
{
    QFETCH(int, start);
    QFETCH(QString, commands);
    QFETCH(QList<int>, zooms);

    ReportFixture fx;
    fx.define(ReportFixture::Lines(2));
    fx.open();
    TQRPreview* preview = fx.viewer->QRPreview();
    // Sets the starting zoom on the preview directly, without going through a command.
    preview->setZoom(start);
    QCOMPARE(preview->Zoom(), start);

    auto* button100 = fx.find<QToolButton>("tbZoomTo100");
    for (int i = 0; i < commands.size(); ++i) {
        const QChar command = commands[i];
        fx.action(command == QLatin1Char('+')       ? "ActionMoreZoom"
                      : command == QLatin1Char('-') ? "ActionLessZoom"
                                                    : "ActionZoomTo100")
            ->trigger();
        // A 0 in the table stands for the fitted zoom, read from the preview at check time because
        // it depends on the window size.
        const int expected = zooms[i] == 0 ? preview->fitZoom() : zooms[i];
        QCOMPARE(preview->Zoom(), expected);
        // The panel is not checked when a command leaves the zoom at its starting value, since
        // that value was set on the preview directly rather than by a command.
        if (expected != start)
            QCOMPARE(fx.viewer->statusText(0), QStringLiteral("%1%").arg(expected));
        // The 100 % button shows pressed after its own command only.
        QCOMPARE(button100->isChecked(), command == QLatin1Char('1'));
    }
}

// The report has 12 pages and page 5 is shown. A whole number from 1 to 12 goes to that page
// ("007" goes to 7). 0, 13 or a number too long go to page 1. Anything that is not only digits,
// including blanks and a minus sign, leaves the window on page 5.
void tst_viewer::gotoPage_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("page");

    QTest::newRow("a page") << "7" << 7;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("last") << "12" << 12;
    QTest::newRow("zero") << "0" << 1;
    QTest::newRow("above the count") << "13" << 1;
    QTest::newRow("many digits") << "123456789012345678901234567890" << 1;
    QTest::newRow("letters") << "sete" << 5;
    QTest::newRow("minus sign") << "-3" << 5;
    QTest::newRow("leading blank") << " 7" << 5;
    QTest::newRow("trailing blank") << "7 " << 5;
    QTest::newRow("empty") << "" << 5;
}

void tst_viewer::gotoPage()
{
    QFETCH(QString, entry);
    QFETCH(int, page);

    ReportFixture fx;
    fx.define(ReportFixture::Lines(12));
    fx.open();
    fx.viewer->SelectPage(5);
    m_viewerDialogs.textAnswer = entry;
    // The go-to command is enabled only once the interface is idle, so it must idle before the
    // trigger.
    fx.idle();
    fx.action("ActionGotoPage")->trigger();

    QCOMPARE(m_viewerDialogs.texts.size(), 1);
    // The caption gives the valid range and the offered value is the current page, 5.
    QCOMPARE(m_viewerDialogs.texts[0].caption, QStringLiteral("Selecção da página: de 1 até 12"));
    QCOMPARE(m_viewerDialogs.texts[0].prompt, QStringLiteral("Digite o número da página:"));
    QCOMPARE(m_viewerDialogs.texts[0].value, QStringLiteral("5"));
    QCOMPARE(fx.page(), page);
    QCOMPARE(fx.find<QTableWidget>("ThumbGrid")->currentRow(), page - 1);
    // No message box appears for any entry, valid or not.
    QVERIFY(m_dialogs.asked.isEmpty());
}

// The pages are 1 "Plano anual", 2 "marcar férias de verão", 3 "Férias", 4 "sem ausências", 5
// "férias", 6 "FÉRIAS", 7 "as férias de Natal", and 8 with "fér" and "ias" in two fields. Matching
// is case sensitive, so "férias" finds 2, 5 and 7. "féria" does not find page 8 because neither
// piece holds it. " férias" keeps its blank, so page 5, which starts with the word, drops out.
void tst_viewer::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("results");

    QTest::newRow("lower case") << "férias" << QStringList{"Página 2", "Página 5", "Página 7"};
    QTest::newRow("capital") << "Férias" << QStringList{"Página 3"};
    QTest::newRow("upper case") << "FÉRIAS" << QStringList{"Página 6"};
    QTest::newRow("two words") << "férias de" << QStringList{"Página 2", "Página 7"};
    QTest::newRow("not across two pieces") << "féria" << QStringList{"Página 2", "Página 5", "Página 7"};
    QTest::newRow("nothing") << "Natal!" << QStringList{};
    QTest::newRow("blank kept") << " férias" << QStringList{"Página 2", "Página 7"};
}

void tst_viewer::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, results);

    ReportFixture fx;
    // The eighth text is "fér" and its extra is "ias", so the word is split across the two
    // elements of that page.
    fx.define({"Plano anual", "marcar férias de verão", "Férias", "sem ausências", "férias", "FÉRIAS",
               "as férias de Natal", "fér"},
              QPageLayout::Portrait, {"", "", "", "", "", "", "", "ias"});
    fx.open();
    auto* edit = fx.find<QLineEdit>("edSearch");
    auto* list = fx.find<QListWidget>("SearchResultBox");
    edit->setText(text);
    fx.idle();
    QVERIFY(fx.action("ActionSearchText")->isEnabled());
    fx.action("ActionSearchText")->trigger();

    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->item(i)->text();
    if (results.isEmpty()) {
        // With no match the list holds one message line and stays disabled.
        QCOMPARE(shown, QStringList{QStringLiteral("Sem resultados.")});
        QVERIFY(!list->isEnabled());
        return;
    }
    QCOMPARE(shown, results);
    QVERIFY(list->isEnabled());

    // Clicking the last result shows its page.
    fx.find<QTabWidget>("Tabs")->setCurrentWidget(fx.find<QWidget>("TabSearchResult"));
    QListWidgetItem* item = list->item(list->count() - 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    // "Página " is seven characters, so mid(7) of "Página 7" gives "7", the page the click must
    // show.
    QCOMPARE(fx.page(), results.last().mid(7).toInt());
    // The page panel reads the result text plus " de 8", since the report has 8 pages.
    QCOMPARE(fx.find<QLabel>("pnlPage")->text(), results.last() + QStringLiteral(" de 8"));
}

void tst_viewer::progressPanel()
{
    // The window starts with the zoom in panel 0; progress replaces it in steps of at least 5 points.
    ReportFixture run;
    run.define(ReportFixture::Lines(2));
    run.printer = new ReportPrinter(run.engine.get());
    run.viewer = TViewRel::CreatePreview(nullptr, *run.printer);
    const QString zoomText = run.viewer->statusText(0);
    QCOMPARE(zoomText, QStringLiteral("%1%").arg(run.viewer->QRPreview()->Zoom()));

    // Each pair is a progress value emitted and the text panel 0 must then show. 3 keeps the zoom
    // text. 7 shows "7%". 12 is 5 above 7 and shows "12%". 14 is only 2 above 12, so "12%" stays.
    // 100 empties the panel.
    const QList<std::pair<int, QString>> steps{{3, zoomText}, {7, "7%"}, {12, "12%"}, {14, "12%"}, {100, ""}};
    for (const auto& [percent, shown] : steps) {
        emit run.printer->progress(percent);
        QCOMPARE(run.viewer->statusText(0), shown);
    }
    QCOMPARE(run.viewer->LastProgress(), 100);
}

// Each row starts on page 5 of 12. Only Ctrl alone changes a page key: Ctrl+Page Down goes to 12
// and Ctrl+Page Up to 1. With Shift or Alt added, the key acts as it does with no modifier, giving
// 6 and 4. Home and End go to 1 and 12.
void tst_viewer::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("page");

    const Qt::KeyboardModifiers none;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << none << 6;
    QTest::newRow("Ctrl+Page Down") << int(Qt::Key_PageDown) << Qt::KeyboardModifiers(Qt::ControlModifier) << 12;
    QTest::newRow("Ctrl+Shift+Page Down")
        << int(Qt::Key_PageDown) << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) << 6;
    QTest::newRow("Shift+Page Down") << int(Qt::Key_PageDown) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 6;
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << none << 4;
    QTest::newRow("Ctrl+Page Up") << int(Qt::Key_PageUp) << Qt::KeyboardModifiers(Qt::ControlModifier) << 1;
    QTest::newRow("Ctrl+Alt+Page Up") << int(Qt::Key_PageUp)
                                      << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier) << 4;
    QTest::newRow("Home") << int(Qt::Key_Home) << none << 1;
    QTest::newRow("End") << int(Qt::Key_End) << none << 12;
}

void tst_viewer::keys()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, page);

    ReportFixture fx;
    fx.define(ReportFixture::Lines(12));
    fx.open();
    fx.viewer->SelectPage(5);
    // Without the focus on a child, the key is handled by the window, which turns the page.
    ClearFocus();
    QTest::keyClick(fx.viewer.data(), Qt::Key(key), modifiers);
    QCOMPARE(fx.page(), page);
    // The thumbnail selection follows the page.
    QCOMPARE(fx.find<QTableWidget>("ThumbGrid")->currentRow(), page - 1);

    // A key of a focused child stays with the child.
    auto* edit = fx.find<QLineEdit>("edSearch");
    fx.find<QTabWidget>("Tabs")->setCurrentWidget(fx.find<QWidget>("TabSearchResult"));
    // Focus goes only to a widget in the active window, so the window is activated and the wait
    // confirms it before setFocus.
    fx.viewer->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fx.viewer.data()));
    edit->setFocus();
    QCOMPARE(QApplication::focusWidget(), edit);
    const int before = fx.page();
    // Escape and Ctrl+Page Down typed into the search box must neither close the window nor turn
    // the page.
    QTest::keyClick(edit, Qt::Key_Escape);
    QTest::keyClick(edit, Qt::Key_PageDown, Qt::ControlModifier);
    QVERIFY(fx.viewer && fx.viewer->isVisible());
    QCOMPARE(fx.page(), before);

    // Esc closes the window.
    ClearFocus();
    QTest::keyClick(fx.viewer.data(), Qt::Key_Escape);
    QVERIFY(fx.printer->isPreviewClosed());
}

void tst_viewer::scrollKeys()
{
    ReportFixture fx;
    fx.define(ReportFixture::Lines(3));
    fx.open();
    fx.action("ActionZoomTo100")->trigger();
    fx.viewer->SelectPage(3);
    QScrollBar* bar = fx.viewer->QRPreview()->verticalScrollBar();
    const int step = bar->singleStep();
    // The scroll range must hold more than three steps for the moves below to be told apart.
    QVERIFY(bar->maximum() > 3 * step);
    ClearFocus();

    QTest::keyClick(fx.viewer.data(), Qt::Key_Down);
    // On page 3 the view starts at the top, so one Down moves exactly one single step.
    QCOMPARE(bar->value(), step);
    // Down stops before the bottom limit.
    while (bar->value() + step < bar->maximum())
        QTest::keyClick(fx.viewer.data(), Qt::Key_Down);
    const int last = bar->value();
    // Once less than a step is left to the maximum, Down leaves the value unchanged; page 3 is the
    // last page, so it does not turn either.
    QTest::keyClick(fx.viewer.data(), Qt::Key_Down);
    QCOMPARE(bar->value(), last);

    // Up to the top of the page, then on to the bottom of the page before.
    bar->setValue(step + 1);
    QTest::keyClick(fx.viewer.data(), Qt::Key_Up);
    QCOMPARE(bar->value(), 1);
    QTest::keyClick(fx.viewer.data(), Qt::Key_Up);
    QCOMPARE(fx.page(), 2);
    QCOMPARE(bar->value(), bar->maximum() - step);

    // The wheel over the window scrolls the same way: forward is Up.
    QWheelEvent forward(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
    const int before = bar->value();
    QCoreApplication::sendEvent(fx.viewer.data(), &forward);
    QCOMPARE(bar->value(), before - step);

    // Over the page area as well; backward is Down.
    QWheelEvent backward(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
    // Sent to the preview's viewport instead of the window; -120 scrolls like Down and returns to
    // the value before the forward notch.
    QCoreApplication::sendEvent(fx.viewer->QRPreview()->viewport(), &backward);
    QCOMPARE(bar->value(), before);

    // On page 1, Up at the top stays on page 1 at position 0.
    fx.viewer->SelectPage(1);
    bar->setValue(step - 1);
    QTest::keyClick(fx.viewer.data(), Qt::Key_Up);
    QCOMPARE(fx.page(), 1);
    QCOMPARE(bar->value(), 0);
}

void tst_viewer::thumbnailsInStep()
{
    ReportFixture fx;
    fx.define(ReportFixture::Lines(6));
    fx.open();
    auto* grid = fx.find<QTableWidget>("ThumbGrid");
    QCOMPARE(grid->rowCount(), 6);
    // Counts the grid's current-cell changes, so the test can tell that showing the clicked page
    // does not move the selection a second time.
    QSignalSpy moves(grid, &QTableWidget::currentCellChanged);

    // Clicking a thumbnail shows its page; the selection does not move again.
    const QModelIndex fourth = grid->model()->index(3, 0);
    // Scrolls the fourth row into view first, so its visual rectangle is inside the viewport when
    // clicked.
    grid->scrollTo(fourth);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(fourth).center());
    QCOMPARE(fx.page(), 4);
    QCOMPARE(moves.size(), 1);
    QCOMPARE(grid->currentRow(), 3);
    QCOMPARE(fx.find<QLabel>("pnlPage")->text(), QStringLiteral("Página 4 de 6"));

    // Keys in the grid move its selection and the page with it.
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->currentRow(), 4);
    QCOMPARE(fx.page(), 5);

    // Page commands move the selection to the shown page's row.
    fx.idle();
    fx.action("ActionFirstPage")->trigger();
    QCOMPARE(grid->currentRow(), 0);
    QCOMPARE(fx.page(), 1);
    fx.idle();
    fx.action("ActionNextPage")->trigger();
    QCOMPARE(grid->currentRow(), 1);
    QCOMPARE(fx.page(), 2);
}

// Uses the same rows as keys, so every key is also checked after the thumbnails have been hidden.
void tst_viewer::keysThumbnailsHidden_data()
{
    keys_data();
}

// Hiding the thumbnails while their grid has the focus hands the focus to the page, where the window's keys work.
void tst_viewer::keysThumbnailsHidden()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, page);

    ReportFixture fx;
    fx.define(ReportFixture::Lines(12));
    fx.open();
    // The window has to be active for the grid to take the focus, and the focus move on hiding is
    // checked against the active window's focus widget.
    fx.viewer->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fx.viewer.data()));
    fx.viewer->SelectPage(5);
    auto* grid = fx.find<QTableWidget>("ThumbGrid");
    grid->setFocus();
    QTRY_VERIFY(grid->hasFocus());
    // The grid still has the focus when its tab widget is hidden.
    fx.action("ActionThumbnails")->trigger();
    QVERIFY(fx.find<QTabWidget>("Tabs")->isHidden());
    QWidget* focus = QApplication::focusWidget();
    // The focus must have passed to the preview widget itself rather than being lost.
    QCOMPARE(focus, static_cast<QWidget*>(fx.viewer->QRPreview()));
    fx.idle();
    // The key is sent to the widget that now has the focus, not to the window, so the test shows
    // that the keys reach the page from there.
    QTest::keyClick(focus, Qt::Key(key), modifiers);
    QCOMPARE(fx.page(), page);
    QCOMPARE(fx.find<QLabel>("pnlPage")->text(), QStringLiteral("Página %1 de 12").arg(page));
}

// Tab leaves the thumbnail grid without turning a page.
void tst_viewer::tabLeavesThumbnails()
{
    ReportFixture fx;
    fx.define(ReportFixture::Lines(6));
    fx.open();
    fx.viewer->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fx.viewer.data()));
    fx.viewer->SelectPage(3);
    auto* grid = fx.find<QTableWidget>("ThumbGrid");
    grid->setFocus();
    QTRY_VERIFY(grid->hasFocus());
    // Tab moves the focus on without changing the page or the grid's row (row 2 is page 3);
    // Backtab brings it back, still on page 3.
    QTest::keyClick(grid, Qt::Key_Tab);
    QVERIFY(!grid->hasFocus());
    QCOMPARE(fx.page(), 3);
    QCOMPARE(grid->currentRow(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTRY_VERIFY(grid->hasFocus());
    QCOMPARE(fx.page(), 3);
}

// What a screen reader reads of the viewer: panels, thumbnails, lists, the page; "100%" zooms when pressed.
void tst_viewer::accessible()
{
    ReportFixture fx;
    fx.define(ReportFixture::Lines(3));
    fx.open();
    fx.viewer->Show();
    fx.idle();
    auto read = [](QObject* object, QAccessible::Text text = QAccessible::Name) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
        return accessible ? accessible->text(text) : QStringLiteral("<none>");
    };
    auto* status = fx.find<ViewerStatusBar>("JvStatusBar");
    // The accessible name of each status panel's label, in panel order.
    auto panels = [&] {
        QStringList texts;
        for (int i = 0; i < status->panelCount(); ++i)
            texts << read(status->panelLabel(i));
        return texts;
    };
    // Zooming to the width first makes the zoom differ from 100, so pressing "100%" later shows a
    // change.
    fx.action("ActionZoomToWidth")->trigger();
    const QString width = QString::number(fx.viewer->QRPreview()->Zoom()) + QLatin1Char('%');
    QCOMPARE(fx.viewer->statusText(0), width);
    QCOMPARE(panels(),
             (QStringList{width, fx.viewer->statusText(1), QStringLiteral("Página 1 de 3"), TViewRel::WebAddress()}));
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(status);
    // The status bar's accessible interface exposes the four panels as its children.
    QCOMPARE(bar->childCount(), 4);
    QCOMPARE(bar->child(2)->text(QAccessible::Name), QStringLiteral("Página 1 de 3"));

    // Thumbnails are pages.
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(fx.find<QTableWidget>("ThumbGrid"));
    QCOMPARE(grid->text(QAccessible::Name), QStringLiteral("Miniaturas"));
    // The grid must offer a table interface so each thumbnail can be read as a cell named after
    // its page.
    QVERIFY(grid->tableInterface());
    QCOMPARE(grid->tableInterface()->rowCount(), 3);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(grid->tableInterface()->cellAt(row, 0)->text(QAccessible::Name),
                 QStringLiteral("Página %1").arg(row + 1));
    QCOMPARE(read(fx.find<QListWidget>("SearchResultBox")), QStringLiteral("Resultados da procura"));
    QCOMPARE(read(fx.viewer->QRPreview()), QStringLiteral("Página do relatório"));
    QCOMPARE(read(fx.viewer->QRPreview(), QAccessible::Description), QStringLiteral("Página 1 de 3"));
    QCOMPARE(read(fx.find<QLineEdit>("edSearch")), QStringLiteral("Digite o texto:"));

    // "100%" is a button; pressing it through the accessible action zooms.
    QAccessibleInterface* hundred = QAccessible::queryAccessibleInterface(fx.find<QToolButton>("tbZoomTo100"));
    QCOMPARE(hundred->role(), QAccessible::Button);
    QCOMPARE(hundred->text(QAccessible::Name), QStringLiteral("100%"));
    QVERIFY(hundred->actionInterface());
    QVERIFY(fx.viewer->QRPreview()->Zoom() != 100);
    hundred->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(fx.viewer->QRPreview()->Zoom(), 100);
    // The accessible state reports pressed but not checkable, while the widget itself reports
    // checked.
    QVERIFY(hundred->state().pressed);
    QVERIFY(!hundred->state().checkable);
    // Pressed again, it stays at 100%.
    hundred->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(fx.viewer->QRPreview()->Zoom(), 100);
    QVERIFY(fx.find<QToolButton>("tbZoomTo100")->isChecked());

    // After a change the panels read the new texts.
    fx.action("ActionNextPage")->trigger();
    QCOMPARE(panels(),
             (QStringList{QStringLiteral("100%"), fx.viewer->statusText(1), QStringLiteral("Página 2 de 3"),
                          TViewRel::WebAddress()}));
    QCOMPARE(read(fx.find<QLabel>("pnlPage")), QStringLiteral("Página 2 de 3"));
    QCOMPARE(read(fx.viewer->QRPreview(), QAccessible::Description), QStringLiteral("Página 2 de 3"));
}

// Geometry is checked in both orientations because the thumbnail height follows the page's
// proportions.
void tst_viewer::thumbnailGeometry_data()
{
    QTest::addColumn<QPageLayout::Orientation>("orientation");
    QTest::newRow("portrait") << QPageLayout::Portrait;
    QTest::newRow("landscape") << QPageLayout::Landscape;
}

void tst_viewer::thumbnailGeometry()
{
    QFETCH(QPageLayout::Orientation, orientation);

    ReportFixture fx;
    fx.define(ReportFixture::Lines(3), orientation);
    fx.open();
    auto* grid = fx.find<QTableWidget>("ThumbGrid");
    // A reference into the window's geometry, so it reads the new values after the splitter is
    // resized below.
    const TViewRel::ThumbGeometry& g = fx.viewer->thumbGeometry();

    QCOMPARE(g.ThumbFontHeight, QFontMetrics(grid->font()).height());
    // The column is 4 pixels narrower than the grid and the drawing 24 pixels narrower, so a
    // 233-wide grid gives a 229 column and a 209 drawing.
    QCOMPARE(grid->columnWidth(0), grid->width() - 4);
    QCOMPARE(g.ThumbDrawWidth, grid->width() - 24);
    QCOMPARE(g.ThumbLeftMargin, 10);
    QCOMPARE(g.ThumbTopMargin, 0);
    // Height over width for a 210 by 297 page. With a draw width of 200 and a font height of 16,
    // portrait gives round(200 × 297/210 − 16) = round(266.86) = 267, and landscape gives
    // round(141.41 − 16) = 125.
    const double ratio = orientation == QPageLayout::Portrait ? 297.0 / 210.0 : 210.0 / 297.0;
    QCOMPARE(g.ThumbDrawHeight, qRound(g.ThumbDrawWidth * ratio - g.ThumbFontHeight));
    // Each row is as tall as the drawing height computed above.
    QCOMPARE(grid->rowHeight(2), g.ThumbDrawHeight);
    QCOMPARE(fx.viewer->ReportOrientation(), orientation);

    // A wider grid gives larger thumbnails.
    const int before = g.ThumbDrawWidth;
    // windowLayout shows the tab widget at 233 wide, so giving the first pane 333 widens the grid
    // by 100, and the drawing width must grow by the same 100.
    fx.find<QSplitter>("Splitter")->setSizes({333, 600});
    // The new sizes are applied through events, so the check retries until the geometry has been
    // updated.
    QTRY_COMPARE(g.ThumbDrawWidth, before + 100);
    QCOMPARE(grid->rowHeight(0), g.ThumbDrawHeight);
}

// Each row is the save action, the filter and default name offered to the dialog, the name typed,
// the file expected on disk and bytes the file must hold. The extension is compared case
// sensitively: "mapa.PDF" becomes "mapa.PDF.pdf", while "mapa.pdf.old" is written as typed. The
// QRP row has no bytes because its file is loaded back instead.
void tst_viewer::save_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("defaultName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("magic");

    const QByteArray pdf("%PDF");
    QTest::newRow("pdf: mapa") << "ActionSavePDF"
                               << "Ficheiros Adobe PDF(*.pdf)|*.pdf"
                               << "Sem título.pdf"
                               << "mapa"
                               << "mapa.pdf" << pdf;
    QTest::newRow("pdf: mapa.PDF") << "ActionSavePDF"
                                   << "Ficheiros Adobe PDF(*.pdf)|*.pdf"
                                   << "Sem título.pdf"
                                   << "mapa.PDF"
                                   << "mapa.PDF.pdf" << pdf;
    QTest::newRow("pdf: mapa.pdf.old") << "ActionSavePDF"
                                       << "Ficheiros Adobe PDF(*.pdf)|*.pdf"
                                       << "Sem título.pdf"
                                       << "mapa.pdf.old"
                                       << "mapa.pdf.old" << pdf;
    QTest::newRow("xls") << "ActionSaveXLS"
                         << "Ficheiros Microsoft Excel(*.xls)|*.xls"
                         << "Sem título.xls"
                         << "mapa"
                         << "mapa.xls" << QByteArray::fromHex("d0cf11e0a1b11ae1");
    QTest::newRow("html") << "ActionSaveHTML"
                          << "Ficheiros HTML(*.html)|*.html"
                          << "Sem título.html"
                          << "mapa.html"
                          << "mapa.html" << QByteArray("<");
    QTest::newRow("txt") << "ActionSaveTXT"
                         << "Ficheiros TXT(*.txt)|*.txt"
                         << "Sem título.txt"
                         << "mapa"
                         << "mapa.txt" << QByteArray("Mapa de teste");
    QTest::newRow("qrp") << "ActionSaveQRP"
                         << "Ficheiros QuickRep (*.qrp)|*.qrp"
                         << "Sem título.qrp"
                         << "mapa"
                         << "mapa.qrp" << QByteArray();
    // An empty typed name makes the scripted dialog return a null path, which the viewer must
    // treat as a cancel and write nothing.
    QTest::newRow("cancel") << "ActionSavePDF"
                            << "Ficheiros Adobe PDF(*.pdf)|*.pdf"
                            << "Sem título.pdf"
                            << ""
                            << "" << QByteArray();
}

void tst_viewer::save()
{
    QFETCH(QString, action);
    QFETCH(QString, filter);
    QFETCH(QString, defaultName);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QByteArray, magic);

    ReportFixture fx;
    fx.define(ReportFixture::Lines(3));
    fx.open();
    QTemporaryDir dir;
    // The path handed back uses a fresh folder, so the list of files afterwards shows exactly what
    // the save wrote.
    m_viewerDialogs.saveAnswer = typed.isEmpty() ? QString() : dir.filePath(typed);
    fx.viewer->findChild<QAction*>(action)->trigger();

    QCOMPARE(m_viewerDialogs.saves.size(), 1);
    const FileDialogRequest& asked = m_viewerDialogs.saves[0];
    QCOMPARE(asked.title, QStringLiteral("Guardar como"));
    QCOMPARE(asked.filter, filter);
    QCOMPARE(asked.fileName, defaultName);
    // The dialog is opened in the user's documents folder.
    QCOMPARE(asked.directory, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    QVERIFY(m_dialogs.asked.isEmpty()); // no message on success

    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    if (written.isEmpty()) {
        QVERIFY(files.isEmpty());
        return;
    }
    QCOMPARE(files, QStringList{written});
    QFile file(dir.filePath(written));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    if (action == QLatin1String("ActionSaveQRP")) {
        // A QRP file is checked by loading it back: the loaded document must equal the printer's
        // document.
        const std::optional<ReportDocument> loaded = LoadQrp(dir.filePath(written));
        QVERIFY(loaded);
        QCOMPARE(*loaded, fx.printer->document());
    } else {
        // The bytes may start with the expected text or only contain it further on; on failure the
        // first 40 bytes are shown.
        QVERIFY2(bytes.startsWith(magic) || bytes.contains(magic), bytes.left(40).constData());
    }
    if (action == QLatin1String("ActionSavePDF"))
        QCOMPARE(PdfPageCount(dir.filePath(written)), 3);
}

// Each row is the name typed where mapa.pdf already exists, the answer queued for the viewer's
// question, whether the viewer asks, and whether the old file is replaced.
void tst_viewer::saveOverExisting_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked"); // by the viewer; the file dialog itself asks about the name as typed
    QTest::addColumn<bool>("replaced");
    QTest::newRow("mapa, Sim") << "mapa" << int(Dialogs::Button::Sim) << true << true;
    QTest::newRow("mapa, Não") << "mapa" << int(Dialogs::Button::Nao) << true << false;
    // A box closed without a button counts like Não: the old file stays.
    QTest::newRow("mapa, box closed") << "mapa" << int(Dialogs::Button::None) << true << false;
    // When the typed name already is mapa.pdf the viewer asks nothing, so the queued Não is never
    // used and the file is replaced.
    QTest::newRow("mapa.pdf, asked by the dialog") << "mapa.pdf" << int(Dialogs::Button::Nao) << false << true;
}

// Typing "mapa" where "mapa.pdf" exists: the question is about the file that will really be written.
void tst_viewer::saveOverExisting()
{
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, replaced);

    ReportFixture fx;
    fx.define(ReportFixture::Lines(2));
    fx.open();
    QTemporaryDir dir;
    // Recognisable content, so a replaced file can be told apart from one left alone.
    const QByteArray old("old export, not to be lost");
    {
        QFile existing(dir.filePath(QStringLiteral("mapa.pdf")));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write(old);
    }
    m_viewerDialogs.saveAnswer = dir.filePath(typed);
    // Queued even for rows where no question is expected; whether it is used is exactly what those
    // rows check.
    m_dialogs.answers.push_back(Dialogs::Button(answer));
    fx.viewer->findChild<QAction*>(QStringLiteral("ActionSavePDF"))->trigger();

    QCOMPARE(m_dialogs.asked.size(), asked ? 1 : 0);
    if (asked) {
        const Asked& question = m_dialogs.asked.first();
        QCOMPARE(question.caption, QStringLiteral("Guardar como"));
        // The two sentences are separated by \r, and the default button is index 1, Não.
        QCOMPARE(question.text, QStringLiteral("mapa.pdf já existe.\rDeseja substituí-lo?"));
        QCOMPARE(question.buttons, (QList<Dialogs::Button>{Dialogs::Button::Sim, Dialogs::Button::Nao}));
        QCOMPARE(question.defaultIndex, 1);
    }
    // In every row only mapa.pdf exists afterwards, so no file named as typed, without an
    // extension, is ever created.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"mapa.pdf"});
    QFile file(dir.filePath(QStringLiteral("mapa.pdf")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    if (replaced) {
        QVERIFY(bytes.startsWith("%PDF"));
    } else {
        QCOMPARE(bytes, old);
    }
}

void tst_viewer::saveDialog()
{
    const FileDialogRequest request{QStringLiteral("Guardar como"), QStringLiteral("Ficheiros Adobe PDF(*.pdf)|*.pdf"),
                                    QStringLiteral("Sem título.pdf"), m_dir.path()};
    const auto save = ViewerDialogs::makeSaveDialog(nullptr, request);
    QCOMPARE(save->windowTitle(), request.title);
    QCOMPARE(save->acceptMode(), QFileDialog::AcceptSave);
    QVERIFY(!save->testOption(QFileDialog::DontConfirmOverwrite)); // replacing a file is asked first
    QVERIFY(save->isSizeGripEnabled());
    // The part after "|" is dropped when the description already names its pattern, leaving one
    // filter.
    QCOMPARE(save->nameFilters(), QStringList{"Ficheiros Adobe PDF(*.pdf)"});
    QCOMPARE(QDir(save->directory()).absolutePath(), QDir(m_dir.path()).absolutePath());

    const FileDialogRequest load{
        QStringLiteral("Load report"), QStringLiteral("QuickReport file (*.QRP)|*.QRP"), {}, {}};
    const auto open = ViewerDialogs::makeOpenDialog(nullptr, load);
    QCOMPARE(open->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(open->nameFilters(), QStringList{"QuickReport file (*.QRP)"});
    // A name that does not exist can be chosen, so the viewer can say so.
    QCOMPARE(open->fileMode(), QFileDialog::AnyFile);

    // A description without a pattern gets its pattern added in brackets: "Texto|*.txt" becomes
    // "Texto (*.txt)".
    QCOMPARE(ViewerDialogs::nameFilter(QStringLiteral("Texto|*.txt")), QStringLiteral("Texto (*.txt)"));
}

void tst_viewer::loadMissingFile()
{
    ReportFixture fx;
    fx.define(ReportFixture::Lines(3));
    fx.open();
    // A copy of the document taken before the attempt, to show that a failed load leaves it as it
    // was.
    const ReportDocument before = fx.printer->document();

    // The path in the run's folder names a file that is never created.
    m_viewerDialogs.openAnswer = m_dir.filePath(QStringLiteral("nada.qrp"));
    fx.action("ActionLoadReport")->trigger();
    QCOMPARE(m_viewerDialogs.opens.size(), 1);
    QCOMPARE(m_viewerDialogs.opens[0].title, QStringLiteral("Load report"));
    QCOMPARE(m_viewerDialogs.opens[0].filter, QStringLiteral("QuickReport file (*.QRP)|*.QRP"));
    // Exactly one message box is raised, with the not-found text.
    QCOMPARE(m_dialogs.asked.size(), 1);
    QCOMPARE(m_dialogs.asked[0].text, QStringLiteral("O ficheiro não existe."));
    // A plain box: no icon, no caption of its own.
    QCOMPARE(m_dialogs.asked[0].icon, Dialogs::Icon::None);
    QCOMPARE(m_dialogs.asked[0].caption, QString());
    QCOMPARE(fx.printer->document(), before);

    // Cancel changes nothing and says nothing.
    m_viewerDialogs.openAnswer.clear();
    fx.action("ActionLoadReport")->trigger();
    QCOMPARE(m_dialogs.asked.size(), 1);
    QCOMPARE(fx.printer->document(), before);
}

void tst_viewer::loadReplacesPageSetup()
{
    // A landscape report saved to a file...
    ReportFixture map;
    map.define(ReportFixture::Lines(5), QPageLayout::Landscape);
    // Prepares the five pages without a window, so the prepared document can be saved straight to
    // the file.
    QCOMPARE(map.engine->Prepare(), 5);
    const QString path = m_dir.filePath(QStringLiteral("mapa.qrp"));
    QVERIFY(SaveQrp(map.engine->preparedDocument(), path));

    // ...loaded while a portrait report is shown on its third page.
    ReportFixture fx;
    fx.define(ReportFixture::Lines(3));
    fx.open();
    fx.viewer->SelectPage(3);
    // The portrait thumbnail height, kept to show that the landscape file gives shorter
    // thumbnails.
    const int portraitRow = fx.viewer->thumbGeometry().ThumbDrawHeight;
    QVector<std::tuple<int, bool, QString>> events;
    // Records each notification's kind, handled flag as received and text; the handler leaves
    // handled unchanged, so the load goes on.
    ReportPreviewSettings::of(*fx.engine).OnPreview = [&](QObject*, int kind, bool& handled, const QString& text) {
        events.append({kind, handled, text});
    };

    m_viewerDialogs.openAnswer = path;
    fx.action("ActionLoadReport")->trigger();

    QCOMPARE(events.size(), 1);
    // Exactly one notification comes with the load, of kind 5 and text "Load".
    QCOMPARE(std::get<0>(events[0]), 5);
    QCOMPARE(std::get<2>(events[0]), QStringLiteral("Load"));
    QCOMPARE(fx.printer->pageCount(), 5);
    // After the load the window shows the first page of the loaded report, not the third page it
    // showed before.
    QCOMPARE(fx.page(), 1);
    QCOMPARE(fx.find<QLabel>("pnlPage")->text(), QStringLiteral("Página 1 de 5"));
    QCOMPARE(fx.viewer->ReportOrientation(), QPageLayout::Landscape);
    // The engine's own page setup takes the loaded file's orientation; the paper stays A4.
    QCOMPARE(fx.engine->definition.pageSetup.orientation, QPageLayout::Landscape);
    QCOMPARE(fx.engine->definition.pageSetup.paper, QPageSize::A4);
    auto* grid = fx.find<QTableWidget>("ThumbGrid");
    QCOMPARE(grid->rowCount(), 5);
    QCOMPARE(grid->currentRow(), 0);
    // The thumbnails are rebuilt for the landscape pages, five rows each as tall as the new,
    // shorter drawing.
    QVERIFY(fx.viewer->thumbGeometry().ThumbDrawHeight < portraitRow);
    QCOMPARE(grid->rowHeight(4), fx.viewer->thumbGeometry().ThumbDrawHeight);
    const QSizeF page = fx.viewer->QRPreview()->pageSizeAt100();
    // The preview's page at 100% is now wider than it is tall.
    QVERIFY(page.width() > page.height());
    QVERIFY(fx.action("ActionPrint")->isEnabled());
    QVERIFY(fx.action("ActionSaveQRP")->isEnabled());

    // A handler that takes the command over stops the load.
    ReportPreviewSettings::of(*fx.engine).OnPreview
        = [](QObject*, int, bool& handled, const QString&) { handled = true; };
    m_viewerDialogs.opens.clear();
    fx.action("ActionLoadReport")->trigger();
    QVERIFY(m_viewerDialogs.opens.isEmpty());
}

// Each row is whether a page range is chosen, its bounds, the copy count, the line texts expected
// on the printed sheets in order and the report's orientation. Copies repeat the whole chosen
// sequence, so pages 2 to 3 twice give 2, 3, 2, 3.
void tst_viewer::print_data()
{
    QTest::addColumn<bool>("range");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QPageLayout::Orientation>("orientation");

    const QPageLayout::Orientation portrait = QPageLayout::Portrait;
    QTest::newRow("all pages") << false << 0 << 0 << 1
                               << QStringList{"linha 1", "linha 2", "linha 3", "linha 4", "linha 5"} << portrait;
    QTest::newRow("pages 2 to 3") << true << 2 << 3 << 1 << QStringList{"linha 2", "linha 3"} << portrait;
    QTest::newRow("two copies") << false << 0 << 0 << 2
                                << QStringList{"linha 1", "linha 2", "linha 3", "linha 4", "linha 5",
                                               "linha 1", "linha 2", "linha 3", "linha 4", "linha 5"}
                                << portrait;
    QTest::newRow("pages 2 to 3, two copies")
        << true << 2 << 3 << 2 << QStringList{"linha 2", "linha 3", "linha 2", "linha 3"} << portrait;
    QTest::newRow("landscape report") << true << 4 << 4 << 1 << QStringList{"linha 4"} << QPageLayout::Landscape;
}

void tst_viewer::print()
{
    QFETCH(bool, range);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, copies);
    QFETCH(QStringList, printed);
    QFETCH(QPageLayout::Orientation, orientation);

    ReportFixture fx;
    fx.define(ReportFixture::Lines(5), orientation);
    fx.open();
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("impresso.pdf"));
    struct Offered
    {
        int minPage = 0, maxPage = 0, fromPage = 0, toPage = 0;
        // Starts as Selection, which no dialog in this test sets, so reading AllPages later shows
        // that the viewer chose it.
        QAbstractPrintDialog::PrintRange range = QAbstractPrintDialog::Selection;
        QAbstractPrintDialog::PrintDialogOptions options;
    } offered;
    // Reads what the viewer prepared before changing anything, then acts as the user: PDF output
    // to a known file, an optional page range and the copy count.
    m_viewerDialogs.onPrint = [&](QPrintDialog& dialog) {
        offered = {dialog.minPage(), dialog.maxPage(),    dialog.fromPage(),
                   dialog.toPage(),  dialog.printRange(), dialog.options()};
        // The user's choices.
        QPrinter* printer = dialog.printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(output);
        if (range) {
            printer->setPrintRange(QPrinter::PageRange);
            printer->setFromTo(from, to);
        }
        printer->setCopyCount(copies);
        return true;
    };
    fx.action("ActionPrint")->trigger();

    // The dialog as the viewer prepared it: pages 1 to 5, all of them chosen, a page range offered.
    QCOMPARE(offered.minPage, 1);
    QCOMPARE(offered.maxPage, 5);
    QCOMPARE(offered.fromPage, 1);
    QCOMPARE(offered.toPage, 5);
    QCOMPARE(offered.range, QAbstractPrintDialog::AllPages);
    QCOMPARE(offered.options, QAbstractPrintDialog::PrintDialogOptions(QAbstractPrintDialog::PrintPageRange));
    QVERIFY(m_dialogs.asked.isEmpty());
    // Page count and page texts are read back from the PDF, so what was printed is checked sheet
    // by sheet.
    QCOMPARE(PdfPageCount(output), printed.size());
    // pdftotext ends each page with a form feed; SkipEmptyParts drops the empty piece after the
    // last one.
    const QStringList sheets = PdfText(output).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(sheets.size(), printed.size());
    for (int i = 0; i < sheets.size(); ++i)
        QVERIFY2(sheets[i].contains(printed[i]), qPrintable(sheets[i]));
    // Each report prints in its own orientation.
    const QSizeF sheet = PdfPageSize(output);
    // The sheet is wider than tall exactly for the landscape report.
    QCOMPARE(sheet.width() > sheet.height(), orientation == QPageLayout::Landscape);
}

void tst_viewer::printCancelled()
{
    ReportFixture fx;
    fx.define(ReportFixture::Lines(2));
    fx.open();
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("impresso.pdf"));
    // Sets the window's printer to portrait before printing, so the test can see whether a
    // cancelled print changes it.
    fx.viewer->systemPrinter().setPageOrientation(QPageLayout::Portrait);
    m_viewerDialogs.onPrint = [&](QPrintDialog& dialog) {
        // A file name is set on the printer before cancelling, so the missing file shows that
        // nothing was printed.
        dialog.printer()->setOutputFileName(output);
        return false;
    };
    fx.action("ActionPrint")->trigger();
    QVERIFY(!QFile::exists(output));
    QCOMPARE(fx.viewer->systemPrinter().pageLayout().orientation(), QPageLayout::Portrait);
}

// Register installs the simple preview as the engine's preview handler, and the call to
// SetPreviewHandler with an empty value removes it again once Preview has returned.
void tst_viewer::previewCall()
{
    // The engine's preview opens the viewer and returns when the user closes it.
    ReportFixture fx;
    fx.define(ReportFixture::Lines(3));
    fx.engine->definition.title = QStringLiteral("Férias 2024");
    QList<int> kinds;
    ReportPreviewSettings& settings = ReportPreviewSettings::of(*fx.engine);
    // Records each notification's kind; the sender must be the viewer window.
    settings.OnPreview = [&](QObject* sender, int kind, bool&, const QString&) {
        QVERIFY(qobject_cast<TViewRel*>(sender));
        kinds << kind;
    };
    settings.PrevInitialZoom = ReportPreviewSettings::InitialZoom::Other;
    // With the Other mode the report's own zoom, 75, is the starting zoom.
    settings.Zoom = 75;

    QPointer<TViewRel> viewer;
    QString caption;
    int zoom = 0;
    bool finished = false;
    TQRSimplePreview::Register();
    QTimer poll;
    poll.setInterval(0);
    // With a 0 ms interval this runs from the event loop that keeps running while Preview is open.
    // First it finds the visible viewer among the top-level widgets. Then it waits for the build
    // to finish, records the caption and zoom, and exits through the window's own command so that
    // Preview returns.
    connect(&poll, &QTimer::timeout, this, [&] {
        if (!viewer) {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* v = qobject_cast<TViewRel*>(w); v && v->isVisible())
                    viewer = v;
            }
            return;
        }
        if (viewer->QRPrinter()->status() != ReportPrinter::Status::Finished)
            return;
        poll.stop();
        finished = true;
        caption = viewer->windowTitle();
        zoom = viewer->QRPreview()->Zoom();
        viewer->findChild<QAction*>(QStringLiteral("ActionExit"))->trigger();
    });
    poll.start();
    // Returns only after the window has been closed by the exit command triggered above.
    fx.engine->Preview();
    ReportEngine::SetPreviewHandler({});

    QVERIFY(finished);
    QCOMPARE(caption, QStringLiteral("Report Preview : Férias 2024"));
    QCOMPARE(zoom, 75);
    // Two notifications reach the handler during the whole preview, of kinds 0 and then 1.
    QCOMPARE(kinds, (QList<int>{0, 1}));
    QVERIFY(fx.engine->previewPrinter()->isPreviewClosed());
    // QTRY gives the event loop time in case the window is destroyed only after Preview has
    // returned.
    QTRY_VERIFY(!viewer);
}

void tst_viewer::screenshots_data()
{
    QTest::addColumn<QPageLayout::Orientation>("orientation");
    QTest::newRow("portrait") << QPageLayout::Portrait;
    QTest::newRow("landscape") << QPageLayout::Landscape;
}

void tst_viewer::screenshots()
{
    QFETCH(QPageLayout::Orientation, orientation);

    ReportFixture fx;
    fx.define(ReportFixture::Lines(4), orientation);
    fx.open();
    fx.viewer->SelectPage(2);
    fx.idle();
    // A grab of the whole window, at the same fixed size windowLayout checks.
    const QImage shot = fx.viewer->grab().toImage();
    QCOMPARE(shot.size(), QSize(954, 721));

    // The first thumbnail shows a white page with a black outline inside its cell.
    auto* grid = fx.find<QTableWidget>("ThumbGrid");
    const QRect cell = grid->visualRect(grid->model()->index(0, 0));
    const QPoint origin = grid->viewport()->mapTo(fx.viewer.data(), QPoint(0, 0));
    // A point at the thumbnail's left margin, 10 pixels below the top of the first cell, must lie
    // on the black outline, and 3 pixels further in on the white page.
    const QPoint corner = origin + cell.topLeft() + QPoint(fx.viewer->thumbGeometry().ThumbLeftMargin, 10);
    QCOMPARE(QColor(shot.pixel(corner)), QColor(Qt::black));
    QCOMPARE(QColor(shot.pixel(corner + QPoint(3, 3))), QColor(Qt::white));
    // A point cell.width() - 40 + 1 to the right of the corner and 5 down must have the shadow
    // colour.
    QCOMPARE(QColor(shot.pixel(corner + QPoint(cell.width() - 40 + 1, 5))), QColor(64, 64, 64)); // shadow

    // The page is centred in the preview at the fitted zoom.
    TQRPreview* preview = fx.viewer->QRPreview();
    QCOMPARE(preview->Zoom(), preview->fitZoom());
    const QRect page = preview->pageRect();
    // The page's centre may be off the viewport's centre by at most one pixel, which allows for
    // rounding.
    QVERIFY(qAbs(page.center().x() - preview->viewport()->width() / 2) <= 1);

    // When the environment variable names a folder, the grab is saved there under the row's tag,
    // such as viewer-portrait.png; otherwise nothing is written.
    const QString folder = qEnvironmentVariable("QUORVANE_SCREENSHOTS");
    if (!folder.isEmpty())
        QVERIFY(shot.save(QDir(folder).filePath(QStringLiteral("viewer-%1.png").arg(QTest::currentDataTag()))));
}

// QTEST_MAIN creates the application object the widgets need and runs every slot. The moc include
// is needed because the test class with Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(tst_viewer)
#include "tst_viewer.moc"
