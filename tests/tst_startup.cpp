#include "Connection.h"
#include "CryptDataFile.h"
#include "DataError.h"
#include "Dialogs.h"
#include "LoopbackHttpServer.h"
#include "Program.h"
#include "TestFolder.h"
#include "udlgDM1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <csignal>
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
        return Button::None;
    }
    int exec(QDialog&) override { return 0; } // the tips at start are closed at once
    QList<Shown> shown;
};

const QString DataFileMissing
    = QStringLiteral("Não foi encontrado o ficheiro qvo.dll no computador.\r\rO programa vai encerrar.");
const QString LibraryMissing
    = QStringLiteral("Não foi encontrado o ficheiro Kelvod.dll no computador.\r\rO programa vai encerrar.");
const QString SettingsMissing
    = QStringLiteral("O ficheiro Quorvane.ini não foi encontrado no computador.\rSerão usadas as definições por "
                     "defeito.\rO ficheiro será criado quando fechar o programa.\rPor favor, não altere nem elimine o "
                     "ficheiro!");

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
        QCOMPARE(readAll(m_folder->file(QStringLiteral("qvo.dll"))), before);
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

    // A data file that does not decrypt to a database: the error box, the main window, and the file untouched.
    void damagedDataFile_data()
    {
        QTest::addColumn<QString>("otherPassPhrase"); // empty: bytes that were never a database
        QTest::newRow("damaged") << QString();
        QTest::newRow("other pass phrase") << QStringLiteral("Outra-frase#Ferias-Judiciais/Unidade:Org02ªº");
    }

    void damagedDataFile()
    {
        QFETCH(QString, otherPassPhrase);
        completeFolder();
        const QString dataFile = m_folder->file(QStringLiteral("qvo.dll"));
        if (otherPassPhrase.isEmpty()) {
            QFile damaged(dataFile);
            QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QByteArray noise(20000, '\0');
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
        QCOMPARE(m_dialogs->shown.size(), 1);
        QVERIFY(m_dialogs->shown[0].text.startsWith(QStringLiteral("Erro: ")));
        QCOMPARE(m_dialogs->shown[0].icon, Dialogs::Icon::Error);
        QCOMPARE(readAll(dataFile), before);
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

    // The real program over the leftovers of a killed run: an older working database and a stale journal are
    // replaced by the decrypted data file, and the folder is made private again.
    void leftoverWorkingFolder()
    {
        completeFolder();
        m_folder->decryptWorkingDatabase();
        {
            Connection earlier;
            earlier.params << QStringLiteral("Database=") + m_folder->workingDatabase();
            earlier.open();
            earlier.exec(QStringLiteral("INSERT INTO OFICIAIS_2024 (NOME) VALUES ('Antigo')"));
        }
        QFile journal(m_folder->workingDatabase() + QStringLiteral("-journal"));
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.write("stale");
        journal.close();
        backdate(journal.fileName(), 2 * 86400);
        backdate(m_folder->workingDatabase(), 2 * 86400);
        QFile::setPermissions(m_folder->file(QStringLiteral("@")), QFile::Permissions(0x7777));

        QProcess program;
        startRealProgram(program);
        QVERIFY(waitForOutput(program, "quorvane.program: running"));
        QStringList asked = m_updateProxy->requestedPaths(); // the check at start: control file and signature
        asked.sort();
        QCOMPARE(asked, (QStringList{"/wuQuorvane/Quorvane.INF", "/wuQuorvane/Quorvane.INF.sig"}));
        QVERIFY(!journal.exists());
        QCOMPARE(modeOf(m_folder->file(QStringLiteral("@"))), 0700u);
        ::kill(program.processId(), SIGTERM);
        QVERIFY(program.waitForFinished(20000));
        QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("@"))));
        QCOMPARE(employeesIn(m_folder->file(QStringLiteral("qvo.dll"))), QStringList());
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
    }

    // A crashed run's working database that is damaged is not kept: the data file is decrypted instead.
    void damagedLeftoverIsNotRecovered()
    {
        completeFolder();
        backdate(m_folder->file(QStringLiteral("qvo.dll")), 600);
        QDir().mkpath(m_folder->file(QStringLiteral("@")));
        QFile broken(m_folder->workingDatabase());
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray("SQLite format 3\0", 16) + QByteArray(5000, 'z'));
        broken.close();
        Program program(m_folder->path(), Program::Options{0});
        QVERIFY(!program.canRecoverWorkingDatabase());
        runProgram([&](Program& running) {
            QVERIFY(running.dataModule()->connected());
            running.mainWindow()->close();
        });
        QVERIFY(m_dialogs->shown.isEmpty());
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
        m_updateProxy = std::make_unique<LoopbackHttpServer>();
        for (const char* name : {"http_proxy", "https_proxy"}) {
            env.insert(QString::fromLatin1(name), m_updateProxy->url().toString());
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
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 30000) {
            program.waitForReadyRead(200);
            seen += program.readAllStandardError();
            if (seen.contains(text)) {
                return true;
            }
            if (program.state() == QProcess::NotRunning) {
                break;
            }
        }
        qWarning() << "program output:" << seen;
        return false;
    }

    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<LoopbackHttpServer> m_updateProxy;
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
