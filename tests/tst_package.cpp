/*
 * Checks the built Debian package from end to end. initTestCase picks the .deb for the host
 * architecture and unpacks it into m_root, and every later slot reads that tree. The file list,
 * the control fields, the desktop entry and the metainfo are checked against fixed expectations
 * and against the platform's own validators. installedProgramRuns makes the tree read-only, starts
 * the unpacked command three times under a private HOME with a loopback proxy, and compares
 * snapshots to show that nothing below the root changed. cleanupTestCase gives the owner write
 * permission back so QTemporaryDir can delete the tree.
 */
#include "Connection.h"
#include "CryptDataFile.h"
#include "DataError.h"
#include "LoopbackHttpServer.h"
#include "ProgramOutput.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/stat.h>

namespace {

// The reverse-DNS id that the desktop entry, icon and metainfo file names are built from.
const QString AppId = QStringLiteral("pt.quorvane.Quorvane");

// Returns the permission and special bits (mode masked to 07777) through stat, which follows
// symlinks.
unsigned modeOf(const QString& path)
{
    struct stat info = {};
    // 0xFFFF is above any masked mode, so a path stat cannot read never equals an expected mode
    // such as 0700.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0xFFFF;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened yields an empty array instead of an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a tool to its end; its exit code, with what it wrote.
int run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess process;
    // Merged channels put stderr into the same buffer, so the caller's output also carries what
    // the tools report there.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Allows two minutes. A tool that hangs or fails to start yields -1, which is outside the
    // 0–255 range of real exit codes.
    if (!process.waitForFinished(120000)) {
        return -1;
    }
    if (output) {
        *output = process.readAll();
    }
    // A crash also gives -1, so callers that expect 0 treat it as a failure.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Every entry below a folder with its type, size, mode and modification time.
QStringList snapshot(const QString& folder)
{
    QStringList entries;
    // Hidden and system entries are included, and symlinks are listed as entries in their own
    // right, so a change to any of them shows up.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // Each line holds the relative path, the link target (empty for plain files), the size,
        // the octal mode and the modification time in milliseconds. A 0644 file, for example,
        // shows its mode as 644.
        entries << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(QDir(folder).relativeFilePath(info.filePath()))
                       .arg(info.isSymLink() ? info.symLinkTarget() : QString())
                       .arg(info.size())
                       .arg(modeOf(info.filePath()), 0, 8)
                       .arg(info.lastModified().toMSecsSinceEpoch());
    }
    // Sorting removes the iteration order, so two snapshots of an unchanged tree compare equal.
    entries.sort();
    return entries;
}

// Lists the employee names of a plain database file in ID order. On a database error the list
// holds the error message instead, so a failed comparison shows the cause.
QStringList employeesIn(const QString& database)
{
    Connection connection;
    connection.params << QStringLiteral("Database=") + database;
    QStringList names;
    try {
        connection.open();
        QSqlQuery query = connection.exec(QStringLiteral("SELECT NOME FROM OFICIAIS_2024 ORDER BY ID"));
        while (query.next()) {
            names << query.value(0).toString();
        }
    } catch (const EDatabaseError& e) {
        names << e.message();
    }
    return names;
}

QStringList employeesInDataFile(const QString& dataFile)
{
    // The decrypted copy lives in a scratch folder that is removed when dir goes out of scope on
    // return.
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("check.mdb"));
    if (!CryptDataFile(dataFile, plain, QuorvanePassPhrase, false)) {
        // A data file that cannot be decrypted gives this single marker entry, which no expected
        // list contains.
        return {QStringLiteral("<unreadable>")};
    }
    return employeesIn(plain);
}

} // namespace

// The Debian package as a user's system would get it: built by CPack, unpacked into a temporary root (never
// installed), its metadata checked by the desktop's own validators, and the unpacked program run with a home of
// its own while its folders stay read-only.
class TestPackage : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every other slot. It builds m_package from PACKAGE_DIR, QUORVANE_VERSION and
    // dpkg's architecture, for example quorvane_<version>_amd64.deb on an amd64 host, and unpacks
    // it.
    void initTestCase()
    {
        QByteArray arch;
        QCOMPARE(run(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}, &arch), 0);
        m_package = QStringLiteral(PACKAGE_DIR "/quorvane_%1_%2.deb")
                        .arg(QStringLiteral(QUORVANE_VERSION), QString::fromLatin1(arch.trimmed()));
        QVERIFY2(QFile::exists(m_package), qPrintable(m_package));
        QVERIFY(m_root.isValid());
        QByteArray output;
        // dpkg-deb -x only extracts the files. Nothing is installed or registered with dpkg, and
        // no maintainer scripts run.
        QVERIFY2(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_package, m_root.path()}, &output) == 0,
                 output.constData());
    }

    void fileList()
    {
        QStringList files;
        // Only files and links to files are collected, not folders, so the expected list names
        // each shipped file once.
        QDirIterator it(m_root.path(), QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files << QDir(m_root.path()).relativeFilePath(it.next());
        }
        files.sort();
        const QStringList expected{
            "usr/bin/quorvane",
            "usr/lib/quorvane/Kelvod.dll",
            "usr/lib/quorvane/qtbase_pt_PT.qm",
            "usr/lib/quorvane/quorvane",
            "usr/share/applications/" + AppId + ".desktop",
            "usr/share/icons/hicolor/scalable/apps/" + AppId + ".svg",
            "usr/share/metainfo/" + AppId + ".metainfo.xml",
            "usr/share/quorvane/qvo.dll",
        };
        // An exact match: one extra or missing file in the package fails here.
        QCOMPARE(files, expected);
        const QFileInfo command(root(QStringLiteral("usr/bin/quorvane")));
        QVERIFY(command.isSymLink());
        // symLinkTarget returns an absolute path, so it is compared with the path inside the
        // unpacked root.
        QCOMPARE(command.symLinkTarget(), root(QStringLiteral("usr/lib/quorvane/quorvane")));
        QVERIFY(QFileInfo(root(QStringLiteral("usr/lib/quorvane/quorvane"))).isExecutable());
        // The shipped data template must carry no write bit for owner, group or others.
        QVERIFY(!QFileInfo(root(QStringLiteral("usr/share/quorvane/qvo.dll")))
                     .permissions()
                     .testAnyFlags(QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    }

    // The package's control fields: its name and what it needs from the system.
    void controlFields_data()
    {
        // field names a control field; contains is a substring its value must hold.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("contains");
        QTest::newRow("package") << "Package"
                                 << "quorvane";
        QTest::newRow("version") << "Version" << QUORVANE_VERSION;
        QTest::newRow("widgets library") << "Depends"
                                         << "libqt6widgets6";
        QTest::newRow("cabinet library") << "Depends"
                                         << "libgcab-1.0-0";
        QTest::newRow("database driver") << "Depends"
                                         << "libqt6sql6-sqlite";
        QTest::newRow("SVG plug-ins") << "Depends"
                                      << "libqt6svg6";
    }

    void controlFields()
    {
        QFETCH(QString, field);
        QFETCH(QString, contains);
        QByteArray value;
        // dpkg-deb -f prints the value of one control field. A substring test lets Depends list
        // versions and other packages next to the one each row names.
        QCOMPARE(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_package, field}, &value), 0);
        QVERIFY2(QString::fromUtf8(value).contains(contains), value.constData());
    }

    void desktopEntry()
    {
        const QString entry = root("usr/share/applications/" + AppId + ".desktop");
        QByteArray output;
        QVERIFY2(run(QStringLiteral("desktop-file-validate"), {entry}, &output) == 0, output.constData());
        // The validator must also print nothing, so warnings fail the test as well as errors.
        QVERIFY2(output.trimmed().isEmpty(), output.constData());
        // Each expected key=value pair must be a whole line of the file.
        const QStringList lines = QString::fromUtf8(readAll(entry)).split(QLatin1Char('\n'));
        for (const QString& line : {QStringLiteral("Name=Quorvane"), QStringLiteral("Exec=quorvane"),
                                    QStringLiteral("Icon=") + AppId, QStringLiteral("Categories=Office;"),
                                    QStringLiteral("Comment=Planear os dias de férias dos oficiais de justiça de uma "
                                                   "unidade orgânica"),
                                    QStringLiteral("GenericName=Planeamento de férias")}) {
            QVERIFY2(lines.contains(line), qPrintable(line));
        }
    }

    void metainfo()
    {
        QByteArray output;
        // --no-net keeps appstreamcli from using the network, so validation works offline.
        QVERIFY2(run(QStringLiteral("appstreamcli"),
                     {QStringLiteral("validate"), QStringLiteral("--no-net"),
                      root("usr/share/metainfo/" + AppId + ".metainfo.xml")},
                     &output)
                     == 0,
                 output.constData());
    }

    // Three runs of the unpacked program: the first finds no data folder and makes it from the template, the
    // second changes the data, the third finds the change. The unpacked root is never written.
    void installedProgramRuns()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString programFolder = root(QStringLiteral("usr/lib/quorvane"));
        // All folders are made read-only before the snapshot is taken, because the snapshot
        // records modes and would otherwise differ from the last one only by the write bit.
        setWritable(false);
        const QStringList before = snapshot(m_root.path());
        // start removes XDG_DATA_HOME, so the data folder is expected at the default place under
        // the temporary HOME.
        const QString dataFolder = home.filePath(QStringLiteral(".local/share/Quorvane"));
        const QString dataFile = dataFolder + QStringLiteral("/qvo.dll");
        const QString templateFile = root(QStringLiteral("usr/share/quorvane/qvo.dll"));

        // No settings file yet: the start stops at its warning, which the signal dismisses.
        {
            QProcess program;
            start(program, home.path());
            QVERIFY(waitForOutput(program, "O ficheiro Quorvane.ini não foi encontrado"));
            // The data folder must be private to the user (0700) and the copied file 0600.
            QCOMPARE(modeOf(dataFolder), 0700u);
            // The first run copies the template byte for byte.
            QCOMPARE(readAll(dataFile), readAll(templateFile));
            QCOMPARE(modeOf(dataFile), 0600u);
            stop(program);
        }
        // An empty settings file is enough to get past the warning on the next start; the program
        // fills it in by the time it exits.
        QFile settings(dataFolder + QStringLiteral("/Quorvane.ini"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.close();

        // The working database lives in the data folder; a row added there goes into the data file at exit.
        {
            QProcess program;
            start(program, home.path());
            QVERIFY(waitForOutput(program, "quorvane.program: running"));
            // The working folder "@" inside the data folder is also private to the user.
            QCOMPARE(modeOf(dataFolder + QStringLiteral("/@")), 0700u);
            Connection connection;
            // The test opens the running program's working database directly.
            connection.params << QStringLiteral("Database=") + dataFolder + QStringLiteral("/@/qvo.mdb");
            connection.open();
            connection.exec(QStringLiteral("INSERT INTO OFICIAIS_2024 (NOME) VALUES ('Instalada')"));
            // The connection is closed before SIGTERM, so the inserted row is in the working
            // database when the program writes it back to the data file at exit.
            connection.close();
            stop(program);
        }
        // The data file now decrypts to exactly this one row.
        QCOMPARE(employeesInDataFile(dataFile), QStringList{"Instalada"});
        // The working folder is gone once the program has exited.
        QVERIFY(!QFile::exists(dataFolder + QStringLiteral("/@")));
        QVERIFY(QFileInfo(dataFolder + QStringLiteral("/Quorvane.ini")).size() > 0);
        // The update check ran and was logged, even though it went through the loopback proxy.
        QVERIFY(readAll(dataFolder + QStringLiteral("/WUPDATE.LOG")).contains(" update check started\n"));

        // The template is not copied again: the data of the earlier run are there.
        {
            QProcess program;
            start(program, home.path());
            QVERIFY(waitForOutput(program, "quorvane.program: running"));
            // The third run sees the row again, so its working database was built from the saved
            // data file.
            QCOMPARE(employeesIn(dataFolder + QStringLiteral("/@/qvo.mdb")), QStringList{"Instalada"});
            stop(program);
            // start cleared m_output, so this checks only the third run's output.
            QVERIFY(!m_output.contains("Quorvane.ini não foi encontrado"));
        }
        QCOMPARE(employeesInDataFile(dataFile), QStringList{"Instalada"});
        // The tree is identical, timestamps included, so no run created, changed or touched
        // anything below the root.
        QCOMPARE(snapshot(m_root.path()), before);
        QVERIFY(!QFile::exists(programFolder + QStringLiteral("/@")));
    }

    // The temporary root can be removed again.
    void cleanupTestCase() { setWritable(true); }

private:
    // Absolute path of a relative path inside the unpacked tree.
    QString root(const QString& relative) const { return m_root.filePath(relative); }

    // Gives every folder of the tree r-x for all, plus owner write when writable is true: 0755
    // versus 0555. File modes are left as they are.
    void setWritable(bool writable)
    {
        QDirIterator it(m_root.path(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        // QDirIterator does not return its starting folder, so the root is added by hand.
        QStringList folders{m_root.path()};
        while (it.hasNext()) {
            folders << it.next();
        }
        for (const QString& folder : folders) {
            QFile::setPermissions(folder,
                                  QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                      | QFile::ReadOther | QFile::ExeOther
                                      | (writable ? QFile::WriteOwner : QFile::Permissions()));
        }
    }

    void start(QProcess& program, const QString& home)
    {
        // Clearing here keeps each run's output separate, so a check after one run never sees text
        // from an earlier run.
        m_output.clear();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the program start without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home);
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        // The update check at start asks a proxy on this machine that has no control file.
        m_updateProxy = std::make_unique<LoopbackHttpServer>();
        for (const char* name : {"http_proxy", "https_proxy"}) {
            env.insert(QString::fromLatin1(name), m_updateProxy->url().toString());
        }
        // Without no_proxy, no host bypasses the loopback proxy.
        env.remove(QStringLiteral("no_proxy"));
        env.remove(QStringLiteral("NO_PROXY"));
        program.setProcessEnvironment(env);
        // Paths the program resolves against its working folder stay inside the temporary home.
        program.setWorkingDirectory(home);
        // Starts through the usr/bin symlink, as a user's command would.
        program.start(root(QStringLiteral("usr/bin/quorvane")), {});
        QVERIFY(program.waitForStarted());
    }

    void stop(QProcess& program)
    {
        ::kill(program.processId(), SIGTERM);
        QVERIFY(program.waitForFinished(20000));
        // Adds whatever stderr still holds to what was collected while waiting for output.
        m_output += program.readAllStandardError();
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    // Hands m_output to WaitForOutput, so the text collected while waiting stays available for
    // later checks of the same run.
    bool waitForOutput(QProcess& program, const QByteArray& text) { return WaitForOutput(program, text, m_output); }

    // Path of the .deb under test, set by initTestCase.
    QString m_package;
    // The unpacked tree. It is made read-only during installedProgramRuns and writable again in
    // cleanupTestCase.
    QTemporaryDir m_root;
    // Stderr of the current program run only; start clears it.
    QByteArray m_output;
    // The loopback proxy of the latest run, which stays alive until the next start or the end of
    // the test.
    std::unique_ptr<LoopbackHttpServer> m_updateProxy;
};

// Generates main() with a QApplication and runs the slots in declaration order.
QTEST_MAIN(TestPackage)
#include "tst_package.moc"
