// The general vacation map over the whole planning year with nine employees away every day: from the command to
// the first page shown in the viewer, to the last page built, and the PDF export of the result.

#include "DatabaseBuilder.h"
#include "DateEdit.h"
#include "Dialogs.h"
#include "MapPage.h"
#include "ReportCommands.h"
#include "ReportWriters.h"
#include "TipOfDay.h"
#include "uViewRel.h"
#include "udlgDM1.h"
#include "udlgMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

// Keeps any dialog from waiting for input. message does nothing, ask returns the default button
// (or None when defaultIndex is out of range), and exec returns 0 at once.
class SilentDialogs : public Dialogs
{
public:
    void message(const QString&, const QString&, Icon) override { }
    Button ask(const QString&, const QString&, Icon, const QList<Button>& buttons, int defaultIndex, QWidget*) override
    {
        return buttons.value(defaultIndex, Button::None);
    }
    int exec(QDialog&) override { return 0; }
};

struct FullYear
{
    QTemporaryDir dir;
    SilentDialogs dialogs;
    std::unique_ptr<TdlgDM1> dm;
    std::unique_ptr<TdlgMain> main;

    // The order matters: the database file before the data module, the dialogs installed before
    // anything can show one, and the main window only after all rows exist.
    FullYear()
    {
        QDir().mkpath(dir.filePath(QStringLiteral("@")));
        DatabaseBuilder::buildDatabase(dir.filePath(QStringLiteral("@/qvo.mdb")),
                                       DatabaseBuilder::referenceCategories(),
                                       DatabaseBuilder::referenceMunicipalities());
        QFile::copy(QStringLiteral(KELVOD_PATH), dir.filePath(QStringLiteral("Kelvod.dll")));
        Dialogs::setCurrent(&dialogs);
        dm = std::make_unique<TdlgDM1>(dir.path() + QLatin1Char('/'), [](const QString&) {});
        dm->FDConnection.exec(QStringLiteral("INSERT INTO \"SERVIÇO\" (CONCELHO, TRIBUNAL, UNIDADE) VALUES (5, "
                                             "'Tribunal Judicial', 'Unidade Central')"));
        QStringList assignments;
        // Nine employees, with each name also written into its NOMEk slot column.
        for (int k = 1; k <= 9; ++k) {
            const QString name = QStringLiteral("Oficial de Justiça %1").arg(k);
            dm->FDConnection.exec(
                QStringLiteral("INSERT INTO \"OFICIAIS_2024\" (NOME, CATEGORIA, MARCAR) VALUES (?, 1, 22)"), {name});
            assignments << QStringLiteral("NOME%1 = '%2'").arg(k).arg(name);
        }
        // The UPDATE has no WHERE, so every row of "2024" gets all nine names, which puts everyone
        // away on every day.
        dm->FDConnection.exec(QStringLiteral("UPDATE \"2024\" SET ") + assignments.join(QStringLiteral(", ")));
        main = std::make_unique<TdlgMain>(*dm, dir.path() + QLatin1Char('/'));
        main->JvTipOfDay->setOptions({});
        main->MapPage->LMDTabSheet3Enter(); // the range: the day table's first to last row
    }
    // Clears the global dialogs pointer, so later code cannot reach this object after it is gone.
    ~FullYear() { Dialogs::setCurrent(nullptr); }
};

// Runs the command; closes the viewer once every page is built, and reports the times and the pages.
struct Run
{
    // -1 means the point was not reached.
    qint64 firstPageNs = -1;
    qint64 lastPageNs = -1;
    ReportDocument document;
};

// A zero-interval timer fires whenever the event loop is idle, and the command being timed runs
// one. The timer records the first page once, copies the finished document and closes the viewer.
// The clock starts after the timer, right before the command, and the timer stops when it goes out
// of scope on return.
Run RunMapCommand(TdlgMain& main)
{
    Run run;
    QElapsedTimer clock;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* viewer = qobject_cast<TViewRel*>(w);
            if (!viewer || !viewer->isVisible() || !viewer->QRPrinter())
                continue;
            ReportPrinter* printer = viewer->QRPrinter();
            if (run.firstPageNs < 0 && printer->availablePageCount() >= 1)
                run.firstPageNs = clock.nsecsElapsed();
            if (printer->status() == ReportPrinter::Status::Finished) {
                run.lastPageNs = clock.nsecsElapsed();
                run.document = printer->document();
                viewer->close();
            }
        }
    });
    poll.start(0);
    clock.start();
    ActionPrintMapaExecute(main);
    return run;
}

// The iteration time is the time to the first page only. pages and all_pages_ms come from the last
// iteration.
void BM_FullYearMapToFirstPage(benchmark::State& state)
{
    FullYear year;
    int pages = 0;
    double lastMs = 0;
    for (auto _ : state) {
        const Run run = RunMapCommand(*year.main);
        if (run.firstPageNs < 0) {
            state.SkipWithError("no page was shown");
            return;
        }
        state.SetIterationTime(run.firstPageNs / 1e9);
        lastMs = run.lastPageNs / 1e6;
        pages = run.document.pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["all_pages_ms"] = lastMs;
}

void BM_FullYearMapPdf(benchmark::State& state)
{
    FullYear year;
    // The map is built once, outside timing, so only WritePdf is measured, each time overwriting
    // the same file.
    const ReportDocument document = RunMapCommand(*year.main).document;
    const QString path = year.dir.filePath(QStringLiteral("mapa.pdf"));
    for (auto _ : state) {
        if (!WritePdf(document, path)) {
            state.SkipWithError("the PDF was not written");
            return;
        }
    }
    state.counters["pages"] = document.pageCount();
    // The size of the last written file, in KiB.
    state.counters["pdf_KiB"] = QFile(path).size() / 1024.0;
}

} // namespace

BENCHMARK(BM_FullYearMapToFirstPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_FullYearMapPdf)->Unit(benchmark::kMillisecond)->Iterations(5);
