// Memory of the report viewer with a 20-page report open: pages built, thumbnails and the page painted.
#include "QRSimplePreview.h"
#include "ReportEngine.h"
#include "ReportPrinter.h"
#include "uViewRel.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

// Together with rowsPerPage this gives 20 × 25 = 500 data rows. The check at the end expects
// exactly this page count.
constexpr int pageCount = 20;
constexpr int rowsPerPage = 25;

// Resident memory now, from the kernel's own count.
double ResidentMiB()
{
    // If the file cannot be opened, 0 is returned, so the counters show 0 instead of failing.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The value is in kB, as in "VmRSS:  51200 kB", which gives 51200 / 1024 = 50 MiB.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

double PeakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kB and is the peak of the whole process across all iterations.
    return usage.ru_maxrss / 1024.0;
}

void DefineReport(ReportDefinition& d, ListDataSet& data)
{
    data.fields = {QStringLiteral("nome"), QStringLiteral("data")};
    // The dates cycle through 01 to 09: row i = 10 gets "02/07/2024".
    for (int i = 0; i < pageCount * rowsPerPage; ++i)
        data.rows.append({QStringLiteral("Funcionário %1").arg(i + 1), QStringLiteral("0%1/07/2024").arg(i % 9 + 1)});
    d.dataSet = &data;
    d.setBand(ReportBandKind::PageHeader, 20);
    d.add(ReportBandKind::PageHeader,
          ReportElement::Label(QStringLiteral("titulo"), 80, 3, QStringLiteral("Mapa de férias")))
        .font(QStringLiteral("Arial"), 14);
    // 277 mm of sheet less header and footer leave room for exactly rowsPerPage detail rows.
    d.setBand(ReportBandKind::Detail, (277.0 - 20 - 15) / rowsPerPage - 0.01, true, true);
    d.add(ReportBandKind::Detail,
          ReportElement::DataText(QStringLiteral("nome"), 5, 1.5, nullptr, QStringLiteral("nome")));
    d.add(ReportBandKind::Detail,
          ReportElement::DataText(QStringLiteral("data"), 120, 1.5, nullptr, QStringLiteral("data")));
    d.setBand(ReportBandKind::PageFooter, 15);
    d.add(ReportBandKind::PageFooter,
          ReportElement::System(QStringLiteral("pagina"), 170, 2, ReportSystemValue::PageNumber));
}

void BM_ViewerWith20Pages(benchmark::State& state)
{
    double before = 0;
    double open = 0;
    for (auto _ : state) {
        ListDataSet data;
        ReportEngine engine;
        DefineReport(engine.definition, data);
        // Taken after the data set and definition exist, so viewer_MiB leaves out the 500 rows
        // themselves.
        before = ResidentMiB();
        auto* printer = new ReportPrinter(&engine);
        QPointer<TViewRel> viewer = TQRSimplePreview().Show(*printer);
        engine.Run(*printer);
        // Pumps the event loop so that the report's pages reach the viewer while the engine runs.
        while (printer->status() != ReportPrinter::Status::Finished)
            QCoreApplication::processEvents();
        if (printer->pageCount() != pageCount) {
            state.SkipWithError("the report does not have 20 pages");
            return;
        }
        // Paints the window with its thumbnails and the shown page.
        benchmark::DoNotOptimize(viewer->grab());
        // Overwritten on each iteration, so the counters report the last of the five.
        open = ResidentMiB();
        viewer->close();
        // Deleted explicitly so that no viewer from an earlier iteration stays in the next
        // measurement.
        delete viewer.data();
    }
    state.counters["rss_before_MiB"] = before;
    state.counters["rss_open_MiB"] = open;
    state.counters["viewer_MiB"] = open - before;
    state.counters["peak_rss_MiB"] = PeakMiB();
}

} // namespace

// A fixed five iterations keep the peak comparable between runs.
BENCHMARK(BM_ViewerWith20Pages)->Unit(benchmark::kMillisecond)->Iterations(5);
