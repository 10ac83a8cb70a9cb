// Day-table operations on a full year: nine employees with 25 marked days each.
#include "DatabaseBuilder.h"
#include "DayTable.h"
#include "Schema.h"
#include "udlgDM1.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// An employee's index plus one is the slot number that holds its days, as buildSeed checks.
const QStringList Names{"Ana", "Bruno", "Carla", "Duarte", "Eva", "Filipe", "Gil", "Helena", "Inês"};
constexpr int MarksEach = 25;

// Spread over the year, different for each employee.
QDate markedDay(int employee, int mark)
{
    // Within one employee the 25 offsets differ by less than 366, so all 25 days are distinct.
    // Example: employee 4, mark 3 gives (164 + 42) % 366 = 206, which is 25 July 2024. The modulo
    // keeps every day inside the leap year 2024.
    return QDate(2024, 1, 1).addDays((employee * 41 + mark * 14) % 366);
}

void quiet(const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

// A program folder whose working database is a copy of the seed, with the data module on it.
struct ProgramFolder
{
    QTemporaryDir dir;
    std::unique_ptr<TdlgDM1> dm;

    // An empty seed builds a new reference database. Otherwise the seed is copied and the copy
    // made readable and writable by its owner. The data module is created only after the database
    // file exists.
    explicit ProgramFolder(const QString& seedDatabase = {})
    {
        QDir().mkpath(dir.filePath(QStringLiteral("@")));
        const QString working = TdlgDM1::workingDatabasePath(dir.path());
        if (seedDatabase.isEmpty()) {
            DatabaseBuilder::buildDatabase(working, DatabaseBuilder::referenceCategories(),
                                           DatabaseBuilder::referenceMunicipalities());
        } else {
            QFile::copy(seedDatabase, working);
            QFile(working).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        dm = std::make_unique<TdlgDM1>(dir.path(), quiet);
    }

    // As the pages leave them: both year datasets open, the register on its first record.
    void openYear()
    {
        dm->tblFunc.setTableName(Schema::employeeTable(2024));
        dm->tblFunc.open();
        dm->tblFunc.first();
        dm->tblFerias.setTableName(Schema::dayTable(2024));
        dm->tblFerias.open();
    }

    // Counts the day-table rows whose slot column holds the name, and returns -1 when the query
    // yields no row.
    int slotCount(const QString& name, int slot)
    {
        QSqlQuery query = dm->FDConnection.exec(
            QStringLiteral("SELECT count(*) FROM \"2024\" WHERE %1 = ?").arg(Schema::slotColumn(slot)), {name});
        return query.next() ? query.value(0).toInt() : -1;
    }
};

// Points at main's folder after its data module is released; only its database path is used from
// then on, as the copy source.
ProgramFolder* seed = nullptr;

void buildSeed(ProgramFolder& folder)
{
    TdlgDM1& dm = *folder.dm;
    // All nine employees and their 225 marks go in under one transaction, which is committed
    // before the slot counts are checked.
    Transaction transaction(dm.FDConnection);
    for (const QString& name : Names) {
        dm.FDConnection.exec(QStringLiteral("INSERT INTO \"OFICIAIS_2024\" (NOME, MARCAR) VALUES (?, ?)"),
                             {name, MarksEach});
    }
    for (int employee = 0; employee < Names.size(); ++employee) {
        for (int mark = 0; mark < MarksEach; ++mark) {
            MarkDay(dm, Names[employee], markedDay(employee, mark));
        }
    }
    transaction.commit();
    for (int employee = 0; employee < Names.size(); ++employee) {
        if (folder.slotCount(Names[employee], employee + 1) != MarksEach) {
            qFatal("the seed database lacks marks of %s", qPrintable(Names[employee]));
        }
    }
    dm.tblFerias.close();
}

// Marks one day of a free day of employee 4, then lists that employee's days. Only the mark and
// the list are timed; unmarking restores the 25 marks, so every iteration starts from the same
// state. 366 − 25 = 341 free days are cycled through.
void BM_MarkDayAndList(benchmark::State& state)
{
    ProgramFolder folder(TdlgDM1::workingDatabasePath(seed->dir.path()));
    folder.openYear();
    TdlgDM1& dm = *folder.dm;
    const int employee = 4;
    const QString name = Names[employee];
    QList<QDate> freeDays;
    for (QDate day(2024, 1, 1); day.year() == 2024; day = day.addDays(1)) {
        freeDays << day;
    }
    for (int mark = 0; mark < MarksEach; ++mark) {
        freeDays.removeOne(markedDay(employee, mark));
    }
    int next = 0;
    for (auto _ : state) {
        const QDate day = freeDays[next++ % freeDays.size()];
        MarkDay(dm, name, day);
        const FuncDays days = ListFuncDays(dm, name);
        benchmark::DoNotOptimize(days.count);
        state.PauseTiming();
        // 26 listed days means the new mark was stored next to the 25 seeded ones.
        if (days.count != MarksEach + 1) {
            state.SkipWithError("the mark was not stored");
            break;
        }
        UnmarkDay(dm, name, day);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MarkDayAndList)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Every iteration gets a fresh copy of the seed, because the deletion changes it. Only
// DeleteEmployee is timed, and openYear leaves the register on the first employee, which is the
// one deleted.
void BM_DeleteFirstOfNine(benchmark::State& state)
{
    const QString seedDatabase = TdlgDM1::workingDatabasePath(seed->dir.path());
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<ProgramFolder>(seedDatabase);
        folder->openYear();
        state.ResumeTiming();
        DeleteEmployee(*folder->dm);
        state.PauseTiming();
        // Every remaining employee's days now sit in the slot of its new position.
        for (int employee = 1; employee < Names.size(); ++employee) {
            if (folder->slotCount(Names[employee], employee) != MarksEach) {
                state.SkipWithError("the marks were not moved");
                break;
            }
        }
        // The data module and folder are destroyed while timing is paused.
        folder.reset();
        state.ResumeTiming();
    }
}
// A fixed 40 iterations bounds the cost of a full database copy per iteration.
BENCHMARK(BM_DeleteFirstOfNine)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(40)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    ProgramFolder folder;
    if (!folder.dm->connected()) {
        std::fprintf(stderr, "Cannot open the benchmark database\n");
        return 1;
    }
    buildSeed(folder);
    // Releasing the data module closes the seed database before the benchmarks copy it.
    folder.dm.reset();
    seed = &folder;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
