// Our RC4 against OpenSSL's (legacy provider) on a 10 MB data file, with the same read/XOR/write loop around both,
// and on the same 10 MB in memory to show the cipher alone.

#include "CryptDataFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The plaintext is 10 MiB (10,485,760 bytes), and the number is used three ways. It sets the
// buffer size, it is the per-iteration byte count behind the throughput figures, and
// identicalOutputs expects it as the output size. It divides by 4, so fillRange writes exactly
// 2,621,440 quint32 values into the buffer.
constexpr qsizetype FileBytes = 10 * 1024 * 1024;
// The OpenSSL file loop reads 512 bytes at a time, so the 10 MiB file takes 20,480 reads. A file
// whose length is not a multiple of 512 ends with one shorter read.
constexpr qint64 BlockBytes = 512;

// Holds the state shared by every benchmark and by identicalOutputs. main fills it once before any
// benchmark runs. The temporary folder holding both files is removed when main's Fixture goes out
// of scope. rc4 stays nullptr when OpenSSL cannot supply the cipher, and main then leaves the
// OpenSSL cases unregistered.
struct Fixture
{
    QTemporaryDir dir;
    QString source;
    QString destination;
    QByteArray plain;
    QByteArray key;
    EVP_CIPHER* rc4 = nullptr;
};

// Stays null until main points it at its local Fixture, and everything that reads it runs only
// after that.
Fixture* fixture = nullptr;

// One context per encryption, so each file or buffer starts the keystream from the key again. The
// context is created in the member initialiser and freed by the destructor, even on the early
// returns.
struct CipherContext
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
    // Returns false when the context could not be allocated or the init call fails. The IV is null
    // because RC4 is a stream cipher and takes none.
    bool init(const EVP_CIPHER* cipher, const QByteArray& key)
    {
        return ctx
            && EVP_EncryptInit_ex2(ctx, cipher, reinterpret_cast<const unsigned char*>(key.constData()), nullptr,
                                   nullptr)
            == 1;
    }
    // Encrypts in place, with one buffer as both input and output. Successive calls continue the
    // same keystream, so applying it block by block gives the same bytes as one pass over the
    // whole file. A stream cipher outputs exactly as many bytes as it takes in, so any other count
    // counts as failure.
    bool apply(char* data, int length)
    {
        int written = 0;
        auto* bytes = reinterpret_cast<unsigned char*>(data);
        return EVP_EncryptUpdate(ctx, bytes, &written, bytes, length) == 1 && written == length;
    }
};

// The loop of CryptDataFile with OpenSSL doing the XOR, so only the cipher differs between the two cases.
bool opensslCryptFile(const QString& sourcePath, const QString& destinationPath)
{
    CipherContext cipher;
    if (!cipher.init(fixture->rc4, fixture->key)) {
        return false;
    }
    QFile source(sourcePath);
    // QSaveFile writes to a temporary file and replaces the destination only on commit.
    // cancelWriting on an error path therefore leaves any earlier destination as it was.
    QSaveFile destination(destinationPath);
    if (!source.open(QIODevice::ReadOnly) || !destination.open(QIODevice::WriteOnly)) {
        return false;
    }
    char block[BlockBytes];
    for (;;) {
        // read returns -1 on error, 0 at end of file, or otherwise up to BlockBytes bytes. Because
        // of that bound the int cast on the next use cannot lose bits.
        const qint64 read = source.read(block, BlockBytes);
        if (read < 0) {
            destination.cancelWriting();
            return false;
        }
        if (read == 0) {
            break;
        }
        if (!cipher.apply(block, int(read)) || destination.write(block, read) != read) {
            destination.cancelWriting();
            return false;
        }
    }
    source.close();
    // A failure of the final rename is also reported, because commit's result is returned.
    return destination.commit();
}

// Registered with UseRealTime, since much of each iteration is spent waiting on file I/O rather
// than using the CPU. Each iteration rewrites the same destination file.
void BM_File_Quorvane(benchmark::State& state)
{
    for (auto _ : state) {
        if (!CryptDataFile(fixture->source, fixture->destination, QuorvanePassPhrase, true)) {
            state.SkipWithError("CryptDataFile failed");
            break;
        }
    }
    // Reports throughput. For example, 40 iterations give 40 × 10,485,760 = 419,430,400 bytes over
    // the measured time.
    state.SetBytesProcessed(state.iterations() * FileBytes);
}

void BM_File_OpenSSL(benchmark::State& state)
{
    for (auto _ : state) {
        if (!opensslCryptFile(fixture->source, fixture->destination)) {
            state.SkipWithError("OpenSSL RC4 over the file failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * FileBytes);
}

void BM_Memory_Quorvane(benchmark::State& state)
{
    // The buffer is copied once, outside timing. Each iteration XORs it with the same keystream,
    // so it alternates between ciphertext and plaintext and never grows or changes size.
    QByteArray data = fixture->plain;
    for (auto _ : state) {
        // The key schedule is built inside the loop, matching the OpenSSL case, which also
        // initialises a fresh context every iteration.
        Rc4 rc4(fixture->key);
        rc4.apply(data.data(), data.size());
        benchmark::DoNotOptimize(data.data());
        // Together with DoNotOptimize, this makes the in-place writes observable, so the compiler
        // cannot drop the cipher work.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * FileBytes);
}

void BM_Memory_OpenSSL(benchmark::State& state)
{
    QByteArray data = fixture->plain;
    for (auto _ : state) {
        CipherContext cipher;
        if (!cipher.init(fixture->rc4, fixture->key) || !cipher.apply(data.data(), int(data.size()))) {
            state.SkipWithError("OpenSSL RC4 failed");
            break;
        }
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * FileBytes);
}

// Averages each benchmark's times per iteration over its repetitions so the ratios can be printed after the run.
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    // A custom display reporter does not get --benchmark_color, so colour only a terminal.
    RecordingReporter()
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular)
    {
    }

    // Sums over every run recorded under one name. runs is the divisor printRatio uses to turn the
    // sums into per-run averages.
    struct Times
    {
        double realSeconds = 0;
        double cpuSeconds = 0;
        int runs = 0;
    };

    // Records times first, then passes every run on unchanged, so the console output is the same
    // as the stock reporter's.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // With --benchmark_report_aggregates_only only the aggregates arrive; their mean stands for the runs.
            const bool iteration = run.run_type == Run::RT_Iteration;
            // Errored runs are skipped. Among aggregates only the mean is kept; median, stddev and
            // the rest are dropped.
            if (run.error_occurred || !(iteration || run.aggregate_name == "mean")) {
                continue;
            }
            // The adjusted times are in the run's unit; the multiplier converts seconds to that unit.
            const double toSeconds = 1.0 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            // The key is the registered name, for example "File/OpenSSL". Iteration runs and means
            // go into separate maps, so a mean is never summed together with the runs it
            // summarises.
            Times& times = (iteration ? m_times : m_means)[run.run_name.function_name];
            // Example: kMillisecond has multiplier 1e3, so an adjusted 12.5 becomes 0.0125 s.
            times.realSeconds += run.GetAdjustedRealTime() * toSeconds;
            times.cpuSeconds += run.GetAdjustedCPUTime() * toSeconds;
            ++times.runs;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatio(const std::string& what) const
    {
        const std::string oursName = what + "/Quorvane";
        const std::string theirsName = what + "/OpenSSL";
        // Raw iteration runs are used only when both sides have them; otherwise the means are
        // used.
        const auto& source = m_times.contains(oursName) && m_times.contains(theirsName) ? m_times : m_means;
        const auto ours = source.find(oursName);
        const auto theirs = source.find(theirsName);
        // Nothing is printed when either side is absent, for example when RC4 could not be fetched
        // or a filter excluded one case.
        if (ours == source.end() || theirs == source.end()) {
            return;
        }
        // Picks the field through a pointer to member and averages it per run in milliseconds. For
        // example, 0.05 s summed over 4 runs gives 12.5 ms.
        const auto ms = [](const Times& t, double Times::*field) { return t.*field / t.runs * 1e3; };
        const double oursReal = ms(ours->second, &Times::realSeconds);
        const double theirsReal = ms(theirs->second, &Times::realSeconds);
        const double oursCpu = ms(ours->second, &Times::cpuSeconds);
        const double theirsCpu = ms(theirs->second, &Times::cpuSeconds);
        // A ratio above 1 means our code took longer than OpenSSL.
        std::printf("%-6s ours %7.2f ms real / %7.2f ms CPU, OpenSSL %7.2f ms real / %7.2f ms CPU; "
                    "ratio ours/OpenSSL %.2f real, %.2f CPU\n",
                    what.c_str(), oursReal, oursCpu, theirsReal, theirsCpu, oursReal / theirsReal, oursCpu / theirsCpu);
    }

private:
    std::map<std::string, Times> m_times;
    std::map<std::string, Times> m_means;
};

// Writes both outputs to separate files and compares their full contents in memory. The size check
// keeps two equally empty or truncated outputs from passing.
bool identicalOutputs()
{
    const QString ours = fixture->dir.filePath(QStringLiteral("ours.dll"));
    const QString theirs = fixture->dir.filePath(QStringLiteral("openssl.dll"));
    if (!CryptDataFile(fixture->source, ours, QuorvanePassPhrase, true) || !opensslCryptFile(fixture->source, theirs)) {
        return false;
    }
    QFile a(ours);
    QFile b(theirs);
    return a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.size() == FileBytes
        && a.readAll() == b.readAll();
}

} // namespace

// Initialize removes the benchmark's own flags from argv, and any argument still left makes the
// program exit with 1.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }

    // Lives on main's stack until return, so the global pointer stays valid through every run and
    // through printRatio.
    Fixture data;
    if (!data.dir.isValid()) {
        std::fprintf(stderr, "Cannot create a temporary folder\n");
        return 1;
    }
    fixture = &data;
    data.source = data.dir.filePath(QStringLiteral("plain.mdb"));
    data.destination = data.dir.filePath(QStringLiteral("qvo.dll"));
    // Derived once and shared by both implementations, so any difference between their outputs
    // comes from the cipher, not the key.
    data.key = DeriveDataFileKey(QuorvanePassPhrase);
    data.plain.resize(FileBytes);
    // The fixed seed 2024 makes the same plaintext on every run of the program.
    QRandomGenerator(2024).fillRange(reinterpret_cast<quint32*>(data.plain.data()), FileBytes / 4);
    {
        // Scoped so the file is flushed and closed before any benchmark reads it.
        QFile file(data.source);
        if (!file.open(QIODevice::WriteOnly) || file.write(data.plain) != FileBytes) {
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(data.source));
            return 1;
        }
    }

    // RC4 lives only in the legacy provider in OpenSSL 3; "default" must stay loaded for everything else.
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER* defaults = OSSL_PROVIDER_load(nullptr, "default");
    // RC4 is fetched only when the legacy provider loaded; a null result turns off the OpenSSL
    // cases.
    data.rc4 = legacy ? EVP_CIPHER_fetch(nullptr, "RC4", nullptr) : nullptr;
    if (!data.rc4) {
        std::fprintf(stderr, "OpenSSL RC4 is not available (legacy provider %s); skipping the OpenSSL cases.\n",
                     legacy ? "loaded, RC4 fetch failed" : "cannot be loaded");
        ERR_print_errors_fp(stderr);
    } else if (!identicalOutputs()) {
        std::fprintf(stderr, "Our output and OpenSSL's differ: not benchmarking.\n");
        return 1;
    } else {
        std::printf("Check: CryptDataFile and OpenSSL RC4 produce identical %lld-byte files.\n",
                    static_cast<long long>(FileBytes));
    }

    benchmark::RegisterBenchmark("File/Quorvane", BM_File_Quorvane)->Unit(benchmark::kMillisecond)->UseRealTime();
    if (data.rc4) {
        benchmark::RegisterBenchmark("File/OpenSSL", BM_File_OpenSSL)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    benchmark::RegisterBenchmark("Memory/Quorvane", BM_Memory_Quorvane)->Unit(benchmark::kMillisecond);
    if (data.rc4) {
        benchmark::RegisterBenchmark("Memory/OpenSSL", BM_Memory_OpenSSL)->Unit(benchmark::kMillisecond);
    }

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    reporter.printRatio("File");
    reporter.printRatio("Memory");

    // The cipher is freed before the providers that supplied it are unloaded.
    EVP_CIPHER_free(data.rc4);
    if (defaults) {
        OSSL_PROVIDER_unload(defaults);
    }
    if (legacy) {
        OSSL_PROVIDER_unload(legacy);
    }
    return 0;
}
