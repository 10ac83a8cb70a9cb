#include "Connection.h"
#include "CryptDataFile.h"
#include "DataError.h"
#include "DataFileStore.h"
#include "Dialogs.h"
#include "FileSync.h"
#include "LoopbackHttpServer.h"
#include "Program.h"
#include "ProgramOutput.h"
#include "TestFolder.h"
#include "udlgDM1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>

namespace {

struct Shown
{
    QString caption;
    QString text;
    Dialogs::Icon icon;
};

class ScriptedDialogs : public Dialogs
{
public:
    void message(const QString& caption, const QString& text, Icon icon) override
    {
        shown.append({caption, text, icon});
    }
    Button ask(const QString& caption, const QString& text, Icon icon, const QList<Button>&, int,
               QWidget* = nullptr) override
    {
        shown.append({caption, text, icon});
        return answers.isEmpty() ? Button::None : answers.takeFirst();
    }
    int exec(QDialog&) override { return 0; } // the tips at start are closed at once
    QList<Shown> shown;
    QList<Button> answers; // given in turn; then None
};

const QString DataFileMissing
    = QStringLiteral("Não foi encontrado o ficheiro qvo.dll no computador.\r\rO programa vai encerrar.");
const QString LibraryMissing
    = QStringLiteral("Não foi encontrado o ficheiro Kelvod.dll no computador.\r\rO programa vai encerrar.");
const QString SettingsMissing
    = QStringLiteral("O ficheiro Quorvane.ini não foi encontrado no computador.\rSerão usadas as definições por "
                     "defeito.\rO ficheiro será criado quando fechar o programa.\rPor favor, não altere nem elimine o "
                     "ficheiro!");

const QString DataFileDamaged = QStringLiteral("O ficheiro de dados qvo.dll está danificado");
const QString LeftoverDamaged = QStringLiteral("Não foi possível recuperar o trabalho da última sessão");

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The employees stored in a data file, read through a decrypted copy.
QStringList employeesIn(const QString& dataFile)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("check.mdb"));
    if (!CryptDataFile(dataFile, plain, QuorvanePassPhrase, false)) {
        return {QStringLiteral("<unreadable>")};
    }
    Connection connection;
    connection.params << QStringLiteral("Database=") + plain;
    QStringList names;
    try {
        connection.open();
        QSqlQuery query = connection.exec(QStringLiteral("SELECT NOME FROM OFICIAIS_2024 ORDER BY ID"));
        while (query.next()) {
            names << query.value(0).toString();
        }
    } catch (const EDatabaseError&) {
        return {QStringLiteral("<not a database>")};
    }
    return names;
}

void backdate(const QString& path, int seconds)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime));
}

// Permission bits of a path, as the file system keeps them.
unsigned modeOf(const QString& path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0xFFFF;
}

void addEmployee(TdlgDM1& dm, const QString& name)
{
    dm.tblFunc.close();
    dm.tblFunc.setTableName(QStringLiteral("OFICIAIS_2024"));
    dm.tblFunc.open();
    dm.tblFunc.append();
    dm.tblFunc.setValue(QStringLiteral("NOME"), name);
    dm.tblFunc.post();
}

// A data file holding the given employees.
void writeDataFile(const QString& path, const QStringList& names)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.mdb"));
    QVERIFY(QFile::copy(TestFolder::plainDatabase(), plain));
    QFile::setPermissions(plain, QFile::ReadOwner | QFile::WriteOwner);
    {
        Connection connection;
        connection.params << QStringLiteral("Database=") + plain;
        connection.open();
        for (const QString& name : names) {
            connection.exec(QStringLiteral("INSERT INTO OFICIAIS_2024 (NOME) VALUES (?)"), {name});
        }
    }
    QFile::remove(path);
    QVERIFY(CryptDataFile(plain, path, QuorvanePassPhrase, true));
}

// Adds an employee to a database file, as a run of the program would have.
void addEmployeeTo(const QString& database, const QString& name)
{
    Connection connection;
    connection.params << QStringLiteral("Database=") + database;
    connection.open();
    connection.exec(QStringLiteral("INSERT INTO OFICIAIS_2024 (NOME) VALUES (?)"), {name});
}

// One bit flipped in the page-type byte of the middle page: the kind of damage a failing disk leaves. The cipher
// is a plain XOR stream, so the same bit flips in the decrypted database.
void flipBitInMiddlePage(const QString& dataFile)
{
    constexpr qint64 PageSize = 4096; // the builder's page size
    QFile file(dataFile);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const qint64 offset = file.size() / PageSize / 2 * PageSize;
    QVERIFY(file.seek(offset));
    char byte = 0;
    QVERIFY(file.getChar(&byte));
    QVERIFY(file.seek(offset));
    QVERIFY(file.putChar(char(byte ^ 0x80)));
}

QStringList entries(const QString& folder, const QString& pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
}

// Temporary copies an interrupted save leaves: qvo.dll followed by a dot and six letters or digits.
QStringList temporaryDataFiles(const QString& folder)
{
    return entries(folder, QStringLiteral("qvo.dll.??????"));
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dialogs = std::make_unique<ScriptedDialogs>();
        Dialogs::setCurrent(m_dialogs.get());
        m_folder = std::make_unique<TestFolder>();
    }

    void cleanup()
    {
        Dialogs::setCurrent(nullptr);
        FileSync::setFaultInjector({});
        m_folder.reset();
    }

    // Start, add an employee while running, close the main window: the data file holds it afterwards.
    void normalExit()
    {
        completeFolder();
        bool ran = false;
        unsigned workingMode = 0;
        runProgram([&](Program& program) {
            ran = true;
            workingMode = modeOf(program.workingFolder());
            QVERIFY(QFile::exists(program.workingDatabase()));
            QCOMPARE(program.mainWindow()->windowTitle(), QStringLiteral("Quorvane - Apresentação"));
            addEmployee(*program.dataModule(), QStringLiteral("D'Almeida"));
            program.mainWindow()->close();
        });
        QVERIFY(ran);
        QVERIFY(m_dialogs->shown.isEmpty());
        QCOMPARE(workingMode, 0700u);
        QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("@"))));
        QCOMPARE(employeesIn(m_folder->file(QStringLiteral("qvo.dll"))), QStringList{"D'Almeida"});
    }

    void refusedStarts_data()
    {
        QTest::addColumn<bool>("dataFile");
        QTest::addColumn<bool>("library");
        QTest::addColumn<QString>("text");
        QTest::newRow("no data file") << false << true << DataFileMissing;
        QTest::newRow("no library") << true << false << LibraryMissing;
        QTest::newRow("neither") << false << false << DataFileMissing;
    }

    // One message and nothing else; no decrypted copy of the database is left behind.
    void refusedStarts()
    {
        QFETCH(bool, dataFile);
        QFETCH(bool, library);
        QFETCH(QString, text);
        touchSettings();
        if (dataFile) {
            m_folder->addDataFile();
        }
        if (library) {
            m_folder->addLibrary(QStringLiteral(KELVOD_PATH));
        }
        const QByteArray before = readAll(m_folder->file(QStringLiteral("qvo.dll")));
        bool ran = false;
        runProgram([&](Program&) { ran = true; });
        QVERIFY(!ran);
        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(m_dialogs->shown[0].caption, QStringLiteral("Atenção"));
        QCOMPARE(m_dialogs->shown[0].text, text);
        QCOMPARE(m_dialogs->shown[0].icon, Dialogs::Icon::Warning);
        QCOMPARE(QDir(m_folder->file(QStringLiteral("@"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
        QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("@"))));
        QCOMPARE(readAll(m_folder->file(QStringLiteral("qvo.dll"))), before);
    }

    // Starts refused once the checks have passed: one message, no working folder, nothing else touched. The lock
    // comes before everything, even the settings-file warning.
    void refusedStartTouchesNothing_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("text");
        QTest::newRow("data file is a folder")
            << "folder" << QStringLiteral("Não foi possível decifrar o ficheiro qvo.dll.");
        QTest::newRow("another copy holds the lock")
            << "lock" << QStringLiteral("O programa Quorvane já está aberto com os dados desta pasta.");
    }

    void refusedStartTouchesNothing()
    {
        QFETCH(QString, cause);
        QFETCH(QString, text);
        m_folder->addLibrary(QStringLiteral(KELVOD_PATH));
        QLockFile otherCopy(m_folder->file(QStringLiteral("Quorvane.lock")));
        if (cause == QLatin1String("folder")) {
            touchSettings();
            QVERIFY(QDir().mkpath(m_folder->file(QStringLiteral("qvo.dll"))));
        } else {
            m_folder->addDataFile();
            QVERIFY(otherCopy.tryLock(0));
        }
        const QStringList before = QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const QByteArray dataBefore = readAll(m_folder->file(QStringLiteral("qvo.dll")));
        bool ran = false;
        runProgram([&](Program&) { ran = true; });
        QVERIFY(!ran);
        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(m_dialogs->shown[0].caption, QStringLiteral("Atenção"));
        QCOMPARE(m_dialogs->shown[0].icon, Dialogs::Icon::Warning);
        QVERIFY2(m_dialogs->shown[0].text.startsWith(text), qPrintable(m_dialogs->shown[0].text));
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QCOMPARE(readAll(m_folder->file(QStringLiteral("qvo.dll"))), dataBefore);
    }

    void missingSettingsIsAnnounced()
    {
        m_folder->addDataFile();
        m_folder->addLibrary(QStringLiteral(KELVOD_PATH));
        bool ran = false;
        runProgram([&](Program& program) {
            ran = true;
            program.mainWindow()->close();
        });
        QVERIFY(ran);
        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(m_dialogs->shown[0].caption, QStringLiteral("Atenção"));
        QCOMPARE(m_dialogs->shown[0].text, SettingsMissing);
        QVERIFY(QFile::exists(m_folder->file(QStringLiteral("Quorvane.ini")))); // written at exit
    }

    // A data file that does not decrypt to a database: the damage is told first, then the error box, the main
    // window, and the file untouched.
    void damagedDataFile_data()
    {
        QTest::addColumn<QString>("otherPassPhrase"); // empty: bytes that were never a database
        QTest::addColumn<int>("size"); // of those bytes
        QTest::newRow("damaged") << QString() << 20000;
        QTest::newRow("other pass phrase") << QStringLiteral("Outra-frase#Ferias-Judiciais/Unidade:Org02ªº") << 0;
    }

    void damagedDataFile()
    {
        QFETCH(QString, otherPassPhrase);
        QFETCH(int, size);
        completeFolder();
        const QString dataFile = m_folder->file(QStringLiteral("qvo.dll"));
        if (otherPassPhrase.isEmpty()) {
            QFile damaged(dataFile);
            QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QByteArray noise(size, '\0');
            for (int i = 0; i < noise.size(); ++i) {
                noise[i] = char((i * 7919) % 251);
            }
            damaged.write(noise);
        } else {
            QVERIFY(CryptDataFile(TestFolder::plainDatabase(), dataFile, otherPassPhrase, true));
        }
        const QByteArray before = readAll(dataFile);
        bool ran = false;
        runProgram([&](Program& program) {
            ran = true;
            QVERIFY(!program.dataModule()->connected());
        });
        QVERIFY(ran);
        QCOMPARE(m_dialogs->shown.size(), 2);
        QCOMPARE(m_dialogs->shown[0].caption, QStringLiteral("Atenção"));
        QVERIFY(m_dialogs->shown[0].text.startsWith(DataFileDamaged));
        QCOMPARE(m_dialogs->shown[0].icon, Dialogs::Icon::Warning);
        QVERIFY(m_dialogs->shown[1].text.startsWith(QStringLiteral("Erro: ")));
        QCOMPARE(m_dialogs->shown[1].icon, Dialogs::Icon::Error);
        QCOMPARE(readAll(dataFile), before);
        QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("@"))));
    }

    // A data file that still opens but is damaged (a flipped bit, nothing at all): told at start, before anything
    // could write the damage back, and without a sound generation the damaged original is kept as one when the
    // session's data replace it.
    void damagedDataFileIsKept_data()
    {
        QTest::addColumn<int>("size"); // -1: one bit flipped, else the size of a file of zeros
        QTest::addColumn<bool>("edit");
        QTest::newRow("bit flipped, edited") << -1 << true;
        QTest::newRow("bit flipped, not edited") << -1 << false;
        QTest::newRow("0 bytes") << 0 << false;
        QTest::newRow("1 byte") << 1 << false;
    }

    void damagedDataFileIsKept()
    {
        QFETCH(int, size);
        QFETCH(bool, edit);
        completeFolder();
        const QString dataFile = m_folder->file(QStringLiteral("qvo.dll"));
        if (size >= 0) {
            QFile file(dataFile);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(size, '\0'));
        } else {
            flipBitInMiddlePage(dataFile);
        }
        const QByteArray damaged = readAll(dataFile);
        runProgram([&](Program& program) {
            if (edit) {
                addEmployee(*program.dataModule(), QStringLiteral("Nova"));
            }
            program.mainWindow()->close();
        });
        QVERIFY(!m_dialogs->shown.isEmpty());
        QCOMPARE(m_dialogs->shown[0].caption, QStringLiteral("Atenção"));
        QCOMPARE(m_dialogs->shown[0].icon, Dialogs::Icon::Warning);
        QVERIFY(m_dialogs->shown[0].text.startsWith(DataFileDamaged));
        if (size >= 0) {
            // Nothing in it can be read: no error about every table follows.
            QCOMPARE(m_dialogs->shown.size(), 1);
        }
        if (edit) {
            QCOMPARE(employeesIn(dataFile), QStringList{"Nova"});
            QCOMPARE(readAll(m_folder->file(QStringLiteral("qvo.dll.1"))), damaged);
        } else {
            QCOMPARE(readAll(dataFile), damaged);
            QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("qvo.dll.1"))));
        }
        QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("@"))));
    }

    // Ending while an edit is under way abandons it; what was posted is written.
    void terminateAbandonsPendingEdit()
    {
        completeFolder();
        runProgram([&](Program& program) {
            TdlgDM1& dm = *program.dataModule();
            addEmployee(dm, QStringLiteral("Ana"));
            dm.tblFunc.append();
            dm.tblFunc.setValue(QStringLiteral("NOME"), QStringLiteral("Bruno"));
            program.terminate();
        });
        QCOMPARE(employeesIn(m_folder->file(QStringLiteral("qvo.dll"))), QStringList{"Ana"});
        QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("@"))));
    }

    // The start-up wait keeps the event loop running and ends early when the program is told to end.
    void waitEndsOnTermination()
    {
        completeFolder();
        Program program(m_folder->path(), Program::Options{4000, false});
        bool ran = false;
        int ticks = 0;
        connect(&program, &Program::running, &program, [&] { ran = true; });
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, &program, [&] {
            if (++ticks == 3) {
                program.terminate();
            }
        });
        ticker.start(20);
        QCOMPARE(program.run(), 0);
        QCOMPARE(ticks, 3);
        QVERIFY(!ran);
        QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("@"))));
        QCOMPARE(employeesIn(m_folder->file(QStringLiteral("qvo.dll"))), QStringList());
    }

    // The working folder cannot be made (a file of that name is in the way): a clear message, nothing lost.
    void workingFolderCannotBeCreated()
    {
        completeFolder();
        QFile blocker(m_folder->file(QStringLiteral("@")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QByteArray before = readAll(m_folder->file(QStringLiteral("qvo.dll")));
        bool ran = false;
        runProgram([&](Program&) { ran = true; });
        QVERIFY(!ran);
        QCOMPARE(m_dialogs->shown.size(), 1);
        QVERIFY(m_dialogs->shown[0].text.startsWith(QStringLiteral("Não foi possível criar a pasta de trabalho")));
        QCOMPARE(readAll(m_folder->file(QStringLiteral("qvo.dll"))), before);
    }

    // Writing the data file fails at exit: the user is told, the working folder stays, and the next start
    // picks the session's work up from it.
    void failedWriteIsRecoveredNextTime()
    {
        completeFolder();
        const QString dataFile = m_folder->file(QStringLiteral("qvo.dll"));
        const QByteArray original = readAll(dataFile);
        runProgram([&](Program& program) {
            addEmployee(*program.dataModule(), QStringLiteral("Ana"));
            // A folder in the data file's place makes the final rename fail.
            QFile::remove(dataFile);
            QDir().mkpath(dataFile);
            program.mainWindow()->close();
        });
        QCOMPARE(m_dialogs->shown.size(), 1);
        QVERIFY(m_dialogs->shown[0].text.startsWith(QStringLiteral("Não foi possível guardar os dados")));
        QVERIFY(QFile::exists(m_folder->workingDatabase()));

        QDir(dataFile).removeRecursively();
        QFile restored(dataFile);
        QVERIFY(restored.open(QIODevice::WriteOnly));
        restored.write(original);
        restored.close();
        backdate(dataFile, 3600);
        m_dialogs->shown.clear();
        QStringList seen;
        runProgram([&](Program& program) {
            program.dataModule()->tblFunc.first();
            seen << program.dataModule()->tblFunc.text(QStringLiteral("NOME"));
            program.mainWindow()->close();
        });
        QVERIFY(m_dialogs->shown.isEmpty());
        QCOMPARE(seen, QStringList{"Ana"});
        QCOMPARE(employeesIn(dataFile), QStringList{"Ana"});
        QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("@"))));
    }

    // The real program over the leftovers of a killed run whose working database is older than the data file
    // (a clock stepped back, a restored copy): the working database is the last run's work and is kept whatever
    // the dates say, the data file it supersedes becomes a generation, and the folder is made private again.
    void leftoverWorkingFolder()
    {
        completeFolder();
        const QByteArray original = readAll(m_folder->file(QStringLiteral("qvo.dll")));
        m_folder->decryptWorkingDatabase();
        {
            Connection earlier;
            earlier.params << QStringLiteral("Database=") + m_folder->workingDatabase();
            earlier.open();
            earlier.exec(QStringLiteral("INSERT INTO OFICIAIS_2024 (NOME) VALUES ('Antigo')"));
        }
        backdate(m_folder->workingDatabase(), 2 * 86400);
        QFile::setPermissions(m_folder->file(QStringLiteral("@")), QFile::Permissions(0x7777));

        QProcess program;
        startRealProgram(program);
        QVERIFY(waitForOutput(program, "quorvane.program: running"));
        QStringList asked = m_updateProxies.back()->requestedPaths(); // the check at start: control file and signature
        asked.sort();
        QCOMPARE(asked, (QStringList{"/wuQuorvane/Quorvane.INF", "/wuQuorvane/Quorvane.INF.sig"}));
        QCOMPARE(modeOf(m_folder->file(QStringLiteral("@"))), 0700u);
        ::kill(program.processId(), SIGTERM);
        QVERIFY(program.waitForFinished(20000));
        QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("@"))));
        QCOMPARE(employeesIn(m_folder->file(QStringLiteral("qvo.dll"))), QStringList{"Antigo"});
        QCOMPARE(readAll(m_folder->file(QStringLiteral("qvo.dll.1"))), original);
    }

    // A stale journal beside a freshly decrypted database is never applied to it.
    void staleJournalIsRemoved()
    {
        completeFolder();
        QDir().mkpath(m_folder->file(QStringLiteral("@")));
        QFile journal(m_folder->workingDatabase() + QStringLiteral("-journal"));
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.write("stale");
        journal.close();
        bool existed = true;
        runProgram([&](Program& program) {
            existed = journal.exists();
            QVERIFY(program.dataModule()->connected());
        });
        QVERIFY(!existed);
        QVERIFY(m_dialogs->shown.isEmpty());
    }

    // The real program, ended by a signal while it runs: the normal shutdown writes the data file. The working
    // database left by an earlier run that never shut down is newer than the data file, so it is kept.
    void signalEndsThroughShutdown_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    void signalEndsThroughShutdown()
    {
        QFETCH(int, signalNumber);
        completeFolder();
        backdate(m_folder->file(QStringLiteral("qvo.dll")), 600);
        m_folder->decryptWorkingDatabase();
        {
            Connection earlier;
            earlier.params << QStringLiteral("Database=") + m_folder->workingDatabase();
            earlier.open();
            earlier.exec(QStringLiteral("INSERT INTO OFICIAIS_2024 (NOME) VALUES ('Recuperado')"));
        }
        QProcess program;
        startRealProgram(program);
        QVERIFY(waitForOutput(program, "quorvane.program: running"));
        ::kill(program.processId(), signalNumber);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("@"))));
        QCOMPARE(employeesIn(m_folder->file(QStringLiteral("qvo.dll"))), QStringList{"Recuperado"});
    }

    // The real program's start-up messages; a signal dismisses the box and ends the program.
    void realProgramRefusedStart_data()
    {
        QTest::addColumn<bool>("dataFile");
        QTest::addColumn<QString>("text");
        QTest::newRow("no data file") << false << QStringLiteral("Não foi encontrado o ficheiro qvo.dll");
        QTest::newRow("no library") << true << QStringLiteral("Não foi encontrado o ficheiro Kelvod.dll");
    }

    void realProgramRefusedStart()
    {
        QFETCH(bool, dataFile);
        QFETCH(QString, text);
        touchSettings();
        if (dataFile) {
            m_folder->addDataFile();
        }
        QProcess program;
        startRealProgram(program);
        QVERIFY(waitForOutput(program, text.toUtf8()));
        ::kill(program.processId(), SIGTERM);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(!program.readAllStandardError().contains("running"));
        QCOMPARE(QDir(m_folder->file(QStringLiteral("@"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
        QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("@"))));
    }

    // A crashed run's working database that is damaged is moved aside, not thrown away, and the user is told
    // where it is; the program goes on from the data file.
    void damagedLeftoverIsNotRecovered()
    {
        completeFolder();
        backdate(m_folder->file(QStringLiteral("qvo.dll")), 600);
        QDir().mkpath(m_folder->file(QStringLiteral("@")));
        QFile broken(m_folder->workingDatabase());
        QVERIFY(broken.open(QIODevice::WriteOnly));
        const QByteArray brokenBytes = QByteArray("SQLite format 3\0", 16) + QByteArray(5000, 'z');
        broken.write(brokenBytes);
        broken.close();
        Program program(m_folder->path(), Program::Options{0});
        QVERIFY(!program.canRecoverWorkingDatabase());
        runProgram([&](Program& running) {
            QVERIFY(running.dataModule()->connected());
            running.mainWindow()->close();
        });
        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(m_dialogs->shown[0].caption, QStringLiteral("Atenção"));
        QCOMPARE(m_dialogs->shown[0].icon, Dialogs::Icon::Warning);
        QVERIFY(m_dialogs->shown[0].text.startsWith(LeftoverDamaged));
        const QStringList copies = QDir(m_folder->path()).entryList({QStringLiteral("qvo.mdb.damaged-*")});
        QCOMPARE(copies.size(), 1);
        QVERIFY(m_dialogs->shown[0].text.contains(m_folder->file(copies[0])));
        QCOMPARE(readAll(m_folder->file(copies[0])), brokenBytes);
        QCOMPARE(modeOf(m_folder->file(copies[0])), 0600u);
    }

    // Whatever is in the settings file's place at exit, the box saying the settings were not saved comes only
    // when the file really was not written.
    void settingsBoxOnlyWhenNotWritten_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: a folder
        QTest::addColumn<bool>("folderHoldsFile");
        QTest::addColumn<bool>("written");
        QByteArray binary;
        for (int i = 0; i < 2048; ++i) {
            binary.append(char((i * 37) % 256));
        }
        QTest::newRow("garbage text") << QByteArray("[[dlgMain\nLeft==\n%%\x01zz\n[General\nTop=\"x") << false << true;
        QTest::newRow("binary") << binary << false << true;
        QTest::newRow("empty folder") << QByteArray() << false << true;
        QTest::newRow("folder holding a file") << QByteArray() << true << false;
    }

    void settingsBoxOnlyWhenNotWritten()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, folderHoldsFile);
        QFETCH(bool, written);
        m_folder->addDataFile();
        m_folder->addLibrary(QStringLiteral(KELVOD_PATH));
        const QString settings = m_folder->file(QStringLiteral("Quorvane.ini"));
        if (content.isEmpty()) {
            QVERIFY(QDir().mkpath(settings));
            if (folderHoldsFile) {
                QFile inside(settings + QStringLiteral("/keep"));
                QVERIFY(inside.open(QIODevice::WriteOnly));
            }
        } else {
            QFile file(settings);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        runProgram([&](Program& program) {
            program.mainWindow()->move(123, 45);
            program.mainWindow()->close();
        });
        const QString notSaved = QStringLiteral("Não foi possível guardar as definições");
        QCOMPARE(m_dialogs->shown.size(), written ? 0 : 1);
        if (written) {
            QVERIFY(QFileInfo(settings).isFile());
            QSettings reread(settings, QSettings::IniFormat);
            QCOMPARE(reread.status(), QSettings::NoError);
            QCOMPARE(reread.value(QStringLiteral("dlgMain/Left")).toInt(), 123);
        } else {
            QVERIFY(m_dialogs->shown[0].text.startsWith(notSaved));
        }
        QCOMPARE(employeesIn(m_folder->file(QStringLiteral("qvo.dll"))), QStringList());
        QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("@"))));
    }

    // A disk that fails at exit, as the flush or the removal sees it. A failed flush is a failed save: the old
    // data file stays, the working folder stays, the user is told, and the next start picks the work up.
    void failingDiskAtExit_data()
    {
        QTest::addColumn<QString>("faultAt");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("saved");
        const QString notSaved = QStringLiteral("Não foi possível guardar os dados no ficheiro qvo.dll.");
        QTest::newRow("flush of the new data file") << "temporary data file" << notSaved << false;
        QTest::newRow("flush of the folder after the rename") << "data folder" << notSaved << false;
        QTest::newRow("removal of the working database")
            << "working database" << QStringLiteral("Não foi possível apagar a cópia decifrada da base de dados")
            << true;
    }

    void failingDiskAtExit()
    {
        QFETCH(QString, faultAt);
        QFETCH(QString, text);
        QFETCH(bool, saved);
        completeFolder();
        const QString dataFile = m_folder->file(QStringLiteral("qvo.dll"));
        const QByteArray original = readAll(dataFile);
        const QString folder = QDir(m_folder->path()).absolutePath();
        QStringList failed;
        FileSync::setFaultInjector([&](const QString& path) {
            const bool hit = faultAt == QLatin1String("data folder") ? path == folder
                : faultAt == QLatin1String("working database")
                ? path == m_folder->workingDatabase()
                : QFileInfo(path).fileName().size() == 14 && QFileInfo(path).fileName().startsWith("qvo.dll.");
            if (hit) {
                failed << path;
            }
            return hit ? EIO : 0;
        });
        runProgram([&](Program& program) {
            failed.clear(); // only what happens at exit counts
            addEmployee(*program.dataModule(), QStringLiteral("Ana"));
            program.mainWindow()->close();
        });
        FileSync::setFaultInjector({});
        QVERIFY(!failed.isEmpty());
        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(m_dialogs->shown[0].caption, QStringLiteral("Atenção"));
        QVERIFY2(m_dialogs->shown[0].text.startsWith(text), qPrintable(m_dialogs->shown[0].text));
        QVERIFY(m_dialogs->shown[0].text.contains(QString::fromLocal8Bit(std::strerror(EIO))));
        QCOMPARE(temporaryDataFiles(m_folder->path()), QStringList());
        if (saved) {
            QCOMPARE(employeesIn(dataFile), QStringList{"Ana"});
            QCOMPARE(readAll(m_folder->file(QStringLiteral("qvo.dll.1"))), original);
            return;
        }
        QVERIFY(QFile::exists(m_folder->workingDatabase()));
        if (faultAt == QLatin1String("temporary data file")) {
            QCOMPARE(readAll(dataFile), original);
        }

        m_dialogs->shown.clear();
        runProgram([&](Program& program) { program.mainWindow()->close(); });
        QVERIFY(m_dialogs->shown.isEmpty());
        QCOMPARE(employeesIn(dataFile), QStringList{"Ana"});
        // The data file from before the failing run is still one of the generations.
        QByteArrayList kept;
        for (const QString& name : entries(m_folder->path(), QStringLiteral("qvo.dll.[1-5]"))) {
            kept << readAll(m_folder->file(name));
        }
        QVERIFY(kept.contains(original));
        QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("@"))));
    }

    // A damaged data file with sound generations: the user chooses between the newest sound one and the damaged
    // file; either way the damaged file is still there afterwards.
    void damagedDataFileWithGenerations_data()
    {
        QTest::addColumn<Dialogs::Button>("answer");
        QTest::addColumn<QStringList>("seen");
        QTest::newRow("Sim: the newest sound generation") << Dialogs::Button::Sim << QStringList{"Segunda", "Nova"};
        QTest::newRow("Não: the damaged file") << Dialogs::Button::Nao << QStringList{"Nova"};
    }

    void damagedDataFileWithGenerations()
    {
        QFETCH(Dialogs::Button, answer);
        QFETCH(QStringList, seen);
        completeFolder();
        const QString dataFile = m_folder->file(QStringLiteral("qvo.dll"));
        flipBitInMiddlePage(dataFile);
        const QByteArray damaged = readAll(dataFile);
        // Generation 1 is damaged too, generation 2 is the newest sound one.
        {
            QFile noise(m_folder->file(QStringLiteral("qvo.dll.1")));
            QVERIFY(noise.open(QIODevice::WriteOnly));
            noise.write(QByteArray(20000, 'n'));
        }
        writeDataFile(m_folder->file(QStringLiteral("qvo.dll.2")), {QStringLiteral("Segunda")});
        writeDataFile(m_folder->file(QStringLiteral("qvo.dll.3")), {QStringLiteral("Terceira")});
        const QByteArray second = readAll(m_folder->file(QStringLiteral("qvo.dll.2")));
        m_dialogs->answers = {answer};
        QStringList names;
        runProgram([&](Program& program) {
            TdlgDM1& dm = *program.dataModule();
            addEmployee(dm, QStringLiteral("Nova"));
            dm.tblFunc.first();
            while (!dm.tblFunc.eof()) {
                names << dm.tblFunc.text(QStringLiteral("NOME"));
                dm.tblFunc.next();
            }
            program.mainWindow()->close();
        });
        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(m_dialogs->shown[0].caption, QStringLiteral("Atenção"));
        QVERIFY(m_dialogs->shown[0].text.startsWith(DataFileDamaged));
        QVERIFY(m_dialogs->shown[0].text.contains(QStringLiteral("qvo.dll.2")));
        QCOMPARE(names, seen);
        QCOMPARE(employeesIn(dataFile), seen);
        // The damaged file went to generation 1 before it was replaced; the sound one moved down with the rest.
        QCOMPARE(readAll(m_folder->file(QStringLiteral("qvo.dll.1"))), damaged);
        QCOMPARE(readAll(m_folder->file(QStringLiteral("qvo.dll.3"))), second);
    }

    // The real program over what crashes, restores and failing disks leave in the data folder. Each line waited
    // for is followed by a SIGTERM; the program always ends by itself with nothing left behind.
    void realProgramKeepsEveryCopy_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("waits"); // log text to see before each SIGTERM
        QTest::addColumn<QStringList>("employees"); // in the data file afterwards
        QTest::addColumn<bool>("dataFileUnchanged");
        QTest::addColumn<int>("generations");
        QTest::addColumn<int>("damagedCopies");
        const QString running = QStringLiteral("quorvane.program: running");
        QTest::newRow("dates reversed") << "dates reversed" << QStringList{running} << QStringList{"Recuperado"}
                                        << false << 1 << 0;
        QTest::newRow("unsound leftover")
            << "unsound leftover" << QStringList{LeftoverDamaged} << QStringList() << true << 0 << 1;
        QTest::newRow("temporary leftover")
            << "temporary leftover" << QStringList{running} << QStringList{"Temporário"} << false << 1 << 0;
        QTest::newRow("older temporary leftover")
            << "older temporary leftover" << QStringList{running} << QStringList() << true << 0 << 0;
        QTest::newRow("damaged data file")
            << "damaged data file" << QStringList{DataFileDamaged} << QStringList() << true << 0 << 0;
        QTest::newRow("damaged data file with a generation")
            << "damaged data file with a generation" << QStringList{DataFileDamaged} << QStringList() << true << 1 << 0;
        QTest::newRow("0-byte data file")
            << "0-byte data file" << QStringList{DataFileDamaged} << QStringList() << true << 0 << 0;
        QTest::newRow("signal while a shutdown box is up")
            << "signal while a shutdown box is up"
            << QStringList{running, QStringLiteral("Não foi possível guardar as definições")}
            << QStringList{"Recuperado"} << false << 1 << 0;
    }

    void realProgramKeepsEveryCopy()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, waits);
        QFETCH(QStringList, employees);
        QFETCH(bool, dataFileUnchanged);
        QFETCH(int, generations);
        QFETCH(int, damagedCopies);
        completeFolder();
        const QString dataFile = m_folder->file(QStringLiteral("qvo.dll"));
        const QString temporary = m_folder->file(QStringLiteral("qvo.dll.Ab12Cd"));
        if (setup == QLatin1String("dates reversed") || setup == QLatin1String("signal while a shutdown box is up")) {
            m_folder->decryptWorkingDatabase();
            addEmployeeTo(m_folder->workingDatabase(), QStringLiteral("Recuperado"));
            backdate(m_folder->workingDatabase(), 86400);
        }
        if (setup == QLatin1String("signal while a shutdown box is up")) {
            // A settings file that cannot be written: a folder holding a file in its place.
            QFile::remove(m_folder->file(QStringLiteral("Quorvane.ini")));
            QVERIFY(QDir().mkpath(m_folder->file(QStringLiteral("Quorvane.ini"))));
            QFile inside(m_folder->file(QStringLiteral("Quorvane.ini/keep")));
            QVERIFY(inside.open(QIODevice::WriteOnly));
        }
        if (setup == QLatin1String("unsound leftover")) {
            QDir().mkpath(m_folder->file(QStringLiteral("@")));
            QFile broken(m_folder->workingDatabase());
            QVERIFY(broken.open(QIODevice::WriteOnly));
            broken.write(QByteArray("SQLite format 3\0", 16) + QByteArray(8192, 'z'));
        }
        if (setup.contains(QLatin1String("temporary leftover"))) {
            writeDataFile(temporary, {QStringLiteral("Temporário")});
            backdate(setup.startsWith(QLatin1String("older")) ? temporary : dataFile, 600);
        }
        if (setup.startsWith(QLatin1String("damaged data file"))) {
            flipBitInMiddlePage(dataFile);
        }
        if (setup == QLatin1String("damaged data file with a generation")) {
            writeDataFile(m_folder->file(QStringLiteral("qvo.dll.1")), {QStringLiteral("Anterior")});
        }
        if (setup == QLatin1String("0-byte data file")) {
            QFile empty(dataFile);
            QVERIFY(empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
        }
        const QByteArray before = readAll(dataFile);

        QProcess program;
        startRealProgram(program);
        for (const QString& wait : std::as_const(waits)) {
            QVERIFY(waitForOutput(program, wait.toUtf8()));
            ::kill(program.processId(), SIGTERM);
        }
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("@"))));
        QCOMPARE(temporaryDataFiles(m_folder->path()), QStringList());
        QCOMPARE(readAll(dataFile) == before, dataFileUnchanged);
        if (!dataFileUnchanged) {
            QCOMPARE(employeesIn(dataFile), employees);
            QCOMPARE(readAll(m_folder->file(QStringLiteral("qvo.dll.1"))), before); // the superseded one
        }
        QCOMPARE(entries(m_folder->path(), QStringLiteral("qvo.dll.[1-5]")).size(), generations);
        QCOMPARE(entries(m_folder->path(), QStringLiteral("qvo.mdb.damaged-*")).size(), damagedCopies);
    }

    // A second copy on the same data folder refuses to start and touches nothing; the first one still saves.
    void secondCopyRefuses()
    {
        completeFolder();
        const QString dataFile = m_folder->file(QStringLiteral("qvo.dll"));
        const QByteArray before = readAll(dataFile);
        QProcess first;
        startRealProgram(first);
        QVERIFY(waitForOutput(first, "quorvane.program: running"));
        const QByteArray working = readAll(m_folder->workingDatabase());

        QProcess second;
        startRealProgram(second);
        QVERIFY(waitForOutput(second, "Atenção: O programa Quorvane já está aberto"));
        ::kill(second.processId(), SIGTERM);
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(!second.readAllStandardError().contains("running"));
        QCOMPARE(readAll(dataFile), before);
        QCOMPARE(readAll(m_folder->workingDatabase()), working);

        addEmployeeTo(m_folder->workingDatabase(), QStringLiteral("Primeiro"));
        ::kill(first.processId(), SIGTERM);
        QVERIFY(first.waitForFinished(20000));
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(employeesIn(dataFile), QStringList{"Primeiro"});
        QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("@"))));
    }

    // The lock of a killed program is taken over, and its work is recovered as after any crash.
    void staleLockIsTakenOver()
    {
        completeFolder();
        QProcess killed;
        startRealProgram(killed);
        QVERIFY(waitForOutput(killed, "quorvane.program: running"));
        addEmployeeTo(m_folder->workingDatabase(), QStringLiteral("Recuperado"));
        ::kill(killed.processId(), SIGKILL);
        QVERIFY(killed.waitForFinished(20000));
        QVERIFY(QFile::exists(m_folder->file(QStringLiteral("Quorvane.lock"))));

        QProcess next;
        startRealProgram(next);
        QVERIFY(waitForOutput(next, "quorvane.program: running"));
        ::kill(next.processId(), SIGTERM);
        QVERIFY(next.waitForFinished(20000));
        QCOMPARE(employeesIn(m_folder->file(QStringLiteral("qvo.dll"))), QStringList{"Recuperado"});
        QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("Quorvane.lock"))));
    }

private:
    void touchSettings()
    {
        QFile settings(m_folder->file(QStringLiteral("Quorvane.ini")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
    }

    void completeFolder()
    {
        touchSettings();
        m_folder->addDataFile();
        m_folder->addLibrary(QStringLiteral(KELVOD_PATH));
    }

    // Runs the start-up in this process without the splash wait; whileRunning runs once the event loop is up.
    void runProgram(const std::function<void(Program&)>& whileRunning)
    {
        Program program(m_folder->path(), Program::Options{0, false});
        connect(&program, &Program::running, &program, [&] {
            QTimer::singleShot(0, &program, [&] {
                whileRunning(program);
                // Also when a check inside failed and returned early.
                if (program.mainWindow()) {
                    program.mainWindow()->close();
                }
            });
        });
        QCOMPARE(program.run(), 0);
    }

    void startRealProgram(QProcess& program)
    {
        const QString exe = m_folder->file(QStringLiteral("quorvane"));
        QFile::copy(QStringLiteral(QUORVANE_EXE), exe);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The update check at start asks a proxy on this machine that has no control file: no message, and the
        // update server's name is never looked up.
        m_updateProxies.push_back(std::make_unique<LoopbackHttpServer>());
        for (const char* name : {"http_proxy", "https_proxy"}) {
            env.insert(QString::fromLatin1(name), m_updateProxies.back()->url().toString());
        }
        env.remove(QStringLiteral("no_proxy"));
        env.remove(QStringLiteral("NO_PROXY"));
        program.setProcessEnvironment(env);
        program.start(exe, {});
        QVERIFY(program.waitForStarted());
    }

    static bool waitForOutput(QProcess& program, const QByteArray& text)
    {
        QByteArray seen;
        return WaitForOutput(program, text, seen);
    }

    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TestFolder> m_folder;
    std::vector<std::unique_ptr<LoopbackHttpServer>> m_updateProxies; // one per program started
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
