// The report engine on a 400-row report: prepare plus the preview's first page, each export, loading the saved
// report, and one page rendered at 100 % zoom.

#include "ReportEngine.h"
#include "ReportRenderer.h"
#include "ReportWriters.h"

#include <QDate>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

namespace {

// 400 consecutive dates from 1 January 2024, so the rows run into 2025.
constexpr int Rows = 400;

// The definition holds pointers to rows and service. Both are declared before engine, so they are
// destroyed after it.
struct Report
{
    ListDataSet rows;
    ListDataSet service;
    ReportEngine engine;

    Report()
    {
        rows.fields = {QStringLiteral("DATA"), QStringLiteral("NOME")};
        for (int i = 0; i < Rows; ++i)
            rows.rows.append({QDate(2024, 1, 1).addDays(i), QStringLiteral("Funcionário %1").arg(i % 9 + 1)});
        service.fields = {QStringLiteral("TRIBUNAL"), QStringLiteral("UNIDADE")};
        // A single row, read by the page header's data texts.
        service.rows = {{QStringLiteral("Tribunal Judicial da Comarca"), QStringLiteral("Secção de Processos")}};
        QImage icon(32, 32, QImage::Format_ARGB32);
        icon.fill(QColor(30, 90, 160));

        ReportDefinition& d = engine.definition;
        // The detail band's rows come from rows. Detail data texts pass nullptr as their dataset,
        // while the header ones name service explicitly.
        d.dataSet = &rows;
        d.fontFamily = QStringLiteral("Tahoma");
        d.pointSize = 8;
        d.setBand(ReportBandKind::PageHeader, 32.8);
        d.add(ReportBandKind::PageHeader, ReportElement::Picture(QStringLiteral("QRImage1"), 79.1, 0.8, icon));
        d.add(ReportBandKind::PageHeader,
              ReportElement::Label(QStringLiteral("QRLabel1"), 89.7, 2.9, QStringLiteral("Férias Judiciais")))
            .font(QStringLiteral("Tahoma"), 9);
        d.add(ReportBandKind::PageHeader,
              ReportElement::DataText(QStringLiteral("QRDBText1"), 79.1, 10.8, &service, QStringLiteral("TRIBUNAL")));
        d.add(ReportBandKind::PageHeader,
              ReportElement::DataText(QStringLiteral("QRDBText2"), 0, 10.6, &service, QStringLiteral("UNIDADE")))
            .rightEdge(188.9);
        d.setBand(ReportBandKind::Detail, 6.6, true, true);
        d.add(ReportBandKind::Detail,
              ReportElement::DataText(QStringLiteral("QRDBText7"), 97.4, 1.6, nullptr, QStringLiteral("DATA")));
        d.add(ReportBandKind::Detail,
              ReportElement::DataText(QStringLiteral("QRDBText3"), 2.1, 1.6, nullptr, QStringLiteral("NOME")));
        d.setBand(ReportBandKind::Summary, 6.6, true);
        d.add(ReportBandKind::Summary,
              ReportElement::System(QStringLiteral("QRSysData2"), 97.4, 1.3, ReportSystemValue::RowCount));
        d.setBand(ReportBandKind::PageFooter, 6.9);
        d.add(ReportBandKind::PageFooter,
              ReportElement::Label(QStringLiteral("QRLabel8"), 2.1, 1.1, QStringLiteral("Impresso em: hoje")));
        d.add(ReportBandKind::PageFooter,
              ReportElement::System(QStringLiteral("QRSysData1"), 171.2, 1.1, ReportSystemValue::PageNumber))
            .fixed(6.6)
            .align(ReportAlignment::Centre);
    }
};

Report* report = nullptr;
QTemporaryDir* folder = nullptr;

// Each iteration prepares again, then times a run into a new printer until its first page is
// available. The page count comes from the last prepare.
void BM_PrepareAndFirstPage(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(report->engine.Prepare());
        ReportPrinter printer;
        QEventLoop loop;
        QObject::connect(&printer, &ReportPrinter::pageAvailable, &loop, &QEventLoop::quit);
        report->engine.Run(printer);
        loop.exec();
        benchmark::DoNotOptimize(printer.document().pages.first().texts.size());
    }
    state.counters["pages"] = report->engine.preparedDocument().pageCount();
}
BENCHMARK(BM_PrepareAndFirstPage)->Unit(benchmark::kMillisecond);

// Uses the document already prepared, with no Prepare call, and waits until the printer reports
// Finished; other status changes are ignored.
void BM_PreviewAllPages(benchmark::State& state)
{
    for (auto _ : state) {
        ReportPrinter printer;
        QEventLoop loop;
        QObject::connect(&printer, &ReportPrinter::statusChanged, &loop, [&](ReportPrinter::Status status) {
            if (status == ReportPrinter::Status::Finished)
                loop.quit();
        });
        report->engine.Run(printer);
        loop.exec();
    }
}
BENCHMARK(BM_PreviewAllPages)->Unit(benchmark::kMillisecond);

// Each writer overwrites one file in the temporary folder; the bytes counter is that file's size
// after the last iteration.
void Export(benchmark::State& state, const char* name,
            const std::function<bool(const ReportDocument&, const QString&, QString*)>& write)
{
    const ReportDocument& document = report->engine.preparedDocument();
    const QString path = folder->filePath(QString::fromLatin1(name));
    for (auto _ : state) {
        QString error;
        if (!write(document, path, &error))
            state.SkipWithError(qPrintable(error));
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}
// BENCHMARK_CAPTURE registers Export once per format, under names such as Export/pdf.
BENCHMARK_CAPTURE(Export, pdf, "r.pdf", WritePdf)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Export, xls, "r.xls", WriteXls)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Export, html, "r.html", WriteHtml)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Export, csv, "r.txt", WriteCsv)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Export, qrp, "r.qrp", SaveQrp)->Unit(benchmark::kMillisecond);

// Serialised once outside timing, so only loading is measured.
void BM_LoadQrp(benchmark::State& state)
{
    const QByteArray bytes = QrpBytes(report->engine.preparedDocument());
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadQrp(bytes));
}
BENCHMARK(BM_LoadQrp)->Unit(benchmark::kMillisecond);

// Renders page 0 at zoom 100.
void BM_RenderPage100(benchmark::State& state)
{
    const ReportDocument& document = report->engine.preparedDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderPageImage(document, 0, 100));
}
BENCHMARK(BM_RenderPage100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is set before the application exists, so rendering needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The Portuguese locale is set before the report is prepared, so any locale-dependent
    // formatting in it uses Portuguese.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
    QTemporaryDir dir;
    Report fixture;
    // Prepared once up front, so the export, load and render cases have a document even when run
    // alone under a filter.
    fixture.engine.Prepare();
    report = &fixture;
    folder = &dir;
    // Called after the application is constructed, so Qt has already taken its own arguments out
    // of argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
