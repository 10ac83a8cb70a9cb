// Start-up to the running event loop (without the splash wait) and shutdown, on the delivered database; and launch to
// the main window with the real splash wait and the update check, against a server that answers at once and one that
// never answers.
#include "CryptDataFile.h"
#include "DatabaseBuilder.h"
#include "Dialogs.h"
#include "LoopbackHttpServer.h"
#include "Program.h"
#include "UpdateSigning.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

class SilentDialogs : public Dialogs
{
public:
    void message(const QString& caption, const QString& text, Icon) override
    {
        qFatal("unexpected message: %s: %s", qPrintable(caption), qPrintable(text));
    }
    Button ask(const QString& caption, const QString& text, Icon icon, const QList<Button>&, int,
               QWidget* = nullptr) override
    {
        message(caption, text, icon);
        return Button::None;
    }
    int exec(QDialog&) override { return 0; }
};

struct Folder
{
    QTemporaryDir dir;
    QString dataFile;

    Folder()
    {
        const QString plain = dir.filePath(QStringLiteral("delivered.mdb"));
        DatabaseBuilder::buildDatabase(plain, DatabaseBuilder::referenceCategories(),
                                       DatabaseBuilder::referenceMunicipalities());
        dataFile = dir.filePath(QStringLiteral("qvo.dll"));
        CryptDataFile(plain, dataFile, QuorvanePassPhrase, true);
        QFile::remove(plain);
        QFile::copy(QStringLiteral(KELVOD_PATH), dir.filePath(QStringLiteral("Kelvod.dll")));
        QFile ini(dir.filePath(QStringLiteral("Quorvane.ini")));
        ini.open(QIODevice::WriteOnly);
    }
};

void BM_StartupAndShutdown(benchmark::State& state)
{
    Folder folder;
    SilentDialogs dialogs;
    Dialogs::setCurrent(&dialogs);
    for (auto _ : state) {
        QElapsedTimer clock;
        qint64 startNs = 0;
        qint64 stopNs = 0;
        Program program(folder.dir.path(), Program::Options{0, false});
        QObject::connect(&program, &Program::running, &program, [&] {
            QTimer::singleShot(0, &program, [&] {
                startNs = clock.nsecsElapsed();
                clock.restart();
                program.mainWindow()->close();
            });
        });
        clock.start();
        program.run();
        stopNs = clock.nsecsElapsed();
        state.SetIterationTime(double(startNs + stopNs) / 1e9);
        state.counters["startup_ms"] += double(startNs) / 1e6;
        state.counters["shutdown_ms"] += double(stopNs) / 1e6;
    }
    state.counters["startup_ms"] /= double(state.iterations());
    state.counters["shutdown_ms"] /= double(state.iterations());
    state.counters["data_file_kb"] = double(QFile(folder.dataFile).size()) / 1024.0;
    Dialogs::setCurrent(nullptr);
}
BENCHMARK(BM_StartupAndShutdown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Counts the boxes instead of showing them: the never-answering server ends in one.
class CountingDialogs : public SilentDialogs
{
public:
    void message(const QString&, const QString&, Icon) override { ++messages; }
    int messages = 0;
};

// Launch to the main window on screen, with the 4 s splash and the update check at start. Argument: 1 for a server
// that answers at once with a signed control file offering nothing newer, 0 for one that never answers.
void BM_LaunchWithUpdateServer(benchmark::State& state)
{
    const bool answers = state.range(0) == 1;
    Folder folder;
    CountingDialogs dialogs;
    Dialogs::setCurrent(&dialogs);
    QByteArray privateKey;
    QByteArray publicKey;
    GenerateUpdateKeyPair(privateKey, publicKey);
    LoopbackHttpServer server;
    const QByteArray control = "[version]\nversion=0.1\n";
    server.serve(QStringLiteral("/wuQuorvane/Quorvane.INF"), {200, control, -1, !answers});
    server.serve(QStringLiteral("/wuQuorvane/Quorvane.INF.sig"), {200, SignControlFile(privateKey, control)});
    for (auto _ : state) {
        QElapsedTimer clock;
        qint64 launchNs = 0;
        Program::Options options;
        options.updateUrl = server.url();
        options.updateKey = publicKey;
        Program program(folder.dir.path(), options);
        QObject::connect(&program, &Program::running, &program, [&] {
            launchNs = clock.nsecsElapsed();
            QTimer::singleShot(0, &program, [&] { program.mainWindow()->close(); });
        });
        clock.start();
        program.run();
        state.SetIterationTime(double(launchNs) / 1e9);
    }
    state.counters["messages"] = double(dialogs.messages) / double(state.iterations());
    Dialogs::setCurrent(nullptr);
}
BENCHMARK(BM_LaunchWithUpdateServer)
    ->ArgName("answers")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
