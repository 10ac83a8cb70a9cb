/*
 * Tests CallKelvodOff, which loads the entitlement library from a given path, calls its KelvodOff
 * with a number of years and answers the days, and ComputeEntitlement, which does the same for an
 * employee record. Each test works in a TestFolder into which the real library (KELVOD_PATH) or a
 * fake (KELVOD_FAKE_PATH) is copied. After every call, whether it succeeds or fails, isMapped asks
 * the dynamic loader whether the file is still mapped. computeOnRecord keeps its own dlopen handle
 * on the fake, so it can read the fake's counters after the program has let the library go.
 */
#include "Connection.h"
#include "Dataset.h"
#include "Entitlement.h"
#include "Schema.h"
#include "TestFolder.h"

#include <QFile>
#include <QLibraryInfo>
#include <QTest>
#include <dlfcn.h>
#include <limits>

namespace {

// Asks the dynamic loader itself, so a handle Qt lost track of still shows up.
bool isMapped(const QString& path)
{
    // RTLD_NOLOAD returns a handle only for a library that is already mapped, and null otherwise.
    // The extra reference it takes is dropped at once.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle) {
        dlclose(handle);
    }
    return handle != nullptr;
}

// Any real shared object that does not export KelvodOff.
QString libraryWithoutExport()
{
    return QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/sqldrivers/libqsqlite.so");
}

// Holds a library open through the dynamic loader itself: Qt 6.4 unmaps a file on any QLibrary::unload, even while
// another QLibrary on the same file still has it loaded.
class HeldLibrary
{
public:
    // RTLD_NOW resolves every symbol when the library opens. A failed open leaves m_handle null,
    // and symbol() then returns null.
    explicit HeldLibrary(const QString& path)
        : m_handle(dlopen(QFile::encodeName(path).constData(), RTLD_NOW))
    {
    }
    ~HeldLibrary()
    {
        if (m_handle) {
            dlclose(m_handle);
        }
    }
    // Not copyable, so dlclose runs exactly once for each dlopen.
    HeldLibrary(const HeldLibrary&) = delete;
    HeldLibrary& operator=(const HeldLibrary&) = delete;

    template <typename T> T* symbol(const char* name) const
    {
        // Used here to reach exported variables, which the test reads and writes through the
        // returned pointer.
        return m_handle ? static_cast<T*>(dlsym(m_handle, name)) : nullptr;
    }

private:
    void* m_handle;
};

} // namespace

class TestEntitlement : public QObject
{
    Q_OBJECT

private slots:
    void realRule_data();
    void realRule();
    void unloadsAfterEachCall();
    void failures_data();
    void failures();
    void computeOnRecord_data();
    void computeOnRecord();
};

// The real rule gives 22 days plus one for each full 10 years, and 22 for any negative value. So
// 35 years give 25, 100 give 32, and the highest int32 gives 22 + 2147483647 / 10.
void TestEntitlement::realRule_data()
{
    QTest::addColumn<int>("years");
    QTest::addColumn<int>("days");

    QTest::newRow("lowest") << std::numeric_limits<int32_t>::min() << 22;
    QTest::newRow("-5") << -5 << 22;
    QTest::newRow("0") << 0 << 22;
    QTest::newRow("1") << 1 << 22;
    QTest::newRow("9") << 9 << 22;
    QTest::newRow("10") << 10 << 23;
    QTest::newRow("19") << 19 << 23;
    QTest::newRow("20") << 20 << 24;
    QTest::newRow("35") << 35 << 25;
    QTest::newRow("100") << 100 << 32;
    // Beyond 16 bits: the whole 32-bit value must reach the library.
    QTest::newRow("highest") << std::numeric_limits<int32_t>::max() << 22 + 214748364;
}

void TestEntitlement::realRule()
{
    QFETCH(int, years);
    QFETCH(int, days);
    QCOMPARE(CallKelvodOff(QStringLiteral(KELVOD_PATH), years), days);
}

// The library is a copy inside the folder, so it can be removed and replaced. For 20 years the
// real rule answers 24 and the fake answers 25.
void TestEntitlement::unloadsAfterEachCall()
{
    TestFolder folder;
    folder.addLibrary(QStringLiteral(KELVOD_PATH));
    const QString path = folder.file(EntitlementLibraryName);

    QCOMPARE(CallKelvodOff(path, 20), 24);
    QVERIFY(!isMapped(path));

    // A library replaced while the program runs answers the next call.
    QVERIFY(QFile::remove(path));
    folder.addLibrary(QStringLiteral(KELVOD_FAKE_PATH));
    QCOMPARE(CallKelvodOff(path, 20), 25);
    QVERIFY(!isMapped(path));
}

// Each row builds a bad library: no file, a two-byte "MZ" file, or a real library without the
// export. Suffixed copies of the fake placed beside it check that only the exact file name is
// loaded. Messages are compared by prefix because the loader's reason follows the colon.
void TestEntitlement::failures_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("suffixedBeside");
    QTest::addColumn<QString>("message");

    const QString cannotLoad = QStringLiteral("Não foi possível carregar a biblioteca Kelvod.dll: ");
    QTest::newRow("missing") << QString() << QByteArray() << false << cannotLoad;
    QTest::newRow("not a library") << QString() << QByteArrayLiteral("MZ") << false << cannotLoad;
    // QLibrary would settle for Kelvod.dll.so or libKelvod.dll.so; they are not the program's library.
    QTest::newRow("only suffixed names") << QString() << QByteArray() << true << cannotLoad;
    QTest::newRow("unloadable beside suffixed names") << QString() << QByteArrayLiteral("MZ") << true << cannotLoad;
    QTest::newRow("no export") << libraryWithoutExport() << QByteArray() << false
                               << QStringLiteral("A biblioteca Kelvod.dll não tem a função KelvodOff.");
}

void TestEntitlement::failures()
{
    QFETCH(QString, library);
    QFETCH(QByteArray, content);
    QFETCH(bool, suffixedBeside);
    QFETCH(QString, message);

    TestFolder folder;
    const QString path = folder.file(EntitlementLibraryName);
    if (!library.isEmpty()) {
        QVERIFY(QFile::copy(library, path));
    }
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    if (suffixedBeside) {
        QVERIFY(QFile::copy(QStringLiteral(KELVOD_FAKE_PATH), path + QStringLiteral(".so")));
        QVERIFY(QFile::copy(QStringLiteral(KELVOD_FAKE_PATH), folder.file(QStringLiteral("libKelvod.dll.so"))));
    }

    // CallKelvodOff must throw EEntitlementError. Returning any value fails the test.
    try {
        const int32_t days = CallKelvodOff(path, 10);
        QFAIL(qPrintable(QStringLiteral("no error, got %1 days").arg(days)));
    } catch (const EEntitlementError& error) {
        QVERIFY2(error.message().startsWith(message), qPrintable(error.message()));
    }
    // Even after a failure the library must not stay mapped.
    QVERIFY(!isMapped(path));
}

// An empty SERVICO reaches the library as 0 years. The fake answers 25, which is written to
// DIREITO, and MARCAR is 25 minus ANO_ANTERIOR, with empty counting as 0. For example, 31 gives
// -6.
void TestEntitlement::computeOnRecord_data()
{
    QTest::addColumn<QVariant>("service");
    QTest::addColumn<QVariant>("previousYear");
    QTest::addColumn<int>("yearsSeen");
    QTest::addColumn<int>("toMark");

    QTest::newRow("both empty") << QVariant() << QVariant() << 0 << 25;
    QTest::newRow("both set") << QVariant(17) << QVariant(3) << 17 << 22;
    QTest::newRow("empty previous year") << QVariant(30) << QVariant() << 30 << 25;
    QTest::newRow("empty service") << QVariant() << QVariant(5) << 0 << 20;
    QTest::newRow("previous year beyond entitlement") << QVariant(4) << QVariant(31) << 4 << -6;
}

void TestEntitlement::computeOnRecord()
{
    QFETCH(QVariant, service);
    QFETCH(QVariant, previousYear);
    QFETCH(int, yearsSeen);
    QFETCH(int, toMark);

    TestFolder folder;
    folder.decryptWorkingDatabase();
    folder.addLibrary(QStringLiteral(KELVOD_FAKE_PATH));

    // The same file the program loads, so both share one instance and the fake's record outlives the unload.
    const HeldLibrary fake(folder.file(EntitlementLibraryName));
    auto* lastYears = fake.symbol<int32_t>("KelvodFakeLastYears");
    auto* calls = fake.symbol<int32_t>("KelvodFakeCalls");
    QVERIFY(lastYears && calls);
    *lastYears = -1;

    Connection connection;
    connection.params << QStringLiteral("Database=") + folder.workingDatabase();
    connection.open();
    Dataset employees(connection, QStringLiteral("tblFunc"));
    // The employee table for the year 2024, as named by Schema.
    employees.setTableName(Schema::employeeTable(2024));
    employees.open();
    employees.append();
    employees.setValue(QStringLiteral("NOME"), QStringLiteral("Ana"));
    if (!service.isNull()) {
        employees.setValue(QStringLiteral("SERVICO"), service);
    }
    if (!previousYear.isNull()) {
        employees.setValue(QStringLiteral("ANO_ANTERIOR"), previousYear);
    }

    // ComputeEntitlement returns the days and also writes DIREITO and MARCAR into the current
    // record. The fake must have been called exactly once.
    QCOMPARE(ComputeEntitlement(employees, folder.path()), 25);
    QCOMPARE(*calls, 1);
    QCOMPARE(*lastYears, yearsSeen);
    QCOMPARE(employees.value(QStringLiteral("DIREITO")).toInt(), 25);
    QCOMPARE(employees.value(QStringLiteral("MARCAR")).toInt(), toMark);
}

QTEST_GUILESS_MAIN(TestEntitlement)
#include "tst_entitlement.moc"
