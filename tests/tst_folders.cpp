/*
 * Checks how the program picks its program and data folders and prepares the data folder, inside a
 * fresh temporary root that imitates an installed layout, with HOME pointed into that root. Each
 * test function builds its situation first: a template data file, an XDG_DATA_HOME value, a
 * read-only program folder, or a blocked data folder. Then it calls ChooseFolders,
 * PrepareDataFolder or a whole Program run, and checks the resulting paths, file modes, file
 * contents and the warnings recorded by ScriptedDialogs. init installs the scripted dialogs and
 * swaps the environment, and cleanup puts both back, so every row starts from unset XDG_DATA_HOME
 * and an empty recording.
 */
#include "Entitlement.h"
#include "Program.h"
#include "ProgramFolder.h"
#include "ScriptedDialogs.h"
#include "TestFolder.h"
#include "WebUpdate.h"
#include "udlgMain.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only the start of the refusal text, since the folder path and the closing line follow it; the
// tests match it with startsWith.
const QString DataFolderRefused = QStringLiteral("Não foi possível usar a pasta de dados ");
const QString DataFileMissing
    = QStringLiteral("Não foi encontrado o ficheiro qvo.dll no computador.\r\rO programa vai encerrar.");
const QString LibraryMissing
    = QStringLiteral("Não foi encontrado o ficheiro Kelvod.dll no computador.\r\rO programa vai encerrar.");

// Returns the permission bits including setuid, setgid and sticky, or 0xFFFF when stat fails,
// which no masked mode can equal, so a missing path never passes a comparison with 0700 or 0600.
unsigned modeOf(const QString& path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0xFFFF;
}

// A missing or unreadable file yields an empty array, which the data tables use to mean "no file".
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first, so a file can be placed deep in an empty root; a QVERIFY
// failure here returns only from this helper, although the failure is still recorded.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(bytes) == bytes.size());
}

// Everything below a folder, as relative paths.
QStringList treeOf(const QString& folder)
{
    // Hidden and system entries are included so that any stray file left by the code under test
    // shows up, and the sort makes two listings comparable regardless of iteration order.
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        entries << QDir(folder).relativeFilePath(it.next());
    }
    entries.sort();
    return entries;
}

} // namespace

// The installed layout inside a temporary root: usr/lib/quorvane holds the program, usr/share/quorvane the
// template, home is the user's.
class TestFolders : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A new temporary root for every row; the previous one is removed when it is replaced.
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(programFolder()));
        QVERIFY(QDir().mkpath(home()));
        // qgetenv returns a null array for an unset variable, which cleanup uses to tell unset
        // from empty.
        m_home = qgetenv("HOME");
        m_xdg = qgetenv("XDG_DATA_HOME");
        // The default data folder is derived from HOME, so it lands at home/.local/share/Quorvane/
        // under the root.
        qputenv("HOME", QFile::encodeName(home()));
        qunsetenv("XDG_DATA_HOME");
        m_dialogs = std::make_unique<ScriptedDialogs>();
        Dialogs::setCurrent(m_dialogs.get());
    }

    void cleanup()
    {
        Dialogs::setCurrent(nullptr);
        qputenv("HOME", m_home);
        if (m_xdg.isNull()) {
            qunsetenv("XDG_DATA_HOME");
        } else {
            qputenv("XDG_DATA_HOME", m_xdg);
        }
        // Gives back the owner write bit taken away by the read-only rows.
        QFile::setPermissions(programFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Which mode a start chooses, and where the data then live.
    void chooseFolders_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("withTemplate");
        // "=" sets a relative path, which the expected result shows is ignored in favour of HOME.
        QTest::addColumn<QString>("xdgDataHome"); // relative to the root; "-" unset; "=" a relative value
        QTest::addColumn<QString>("dataFolder"); // relative to the root; empty: the program folder
        QTest::newRow("portable") << false << false << "-"
                                  << "";
        QTest::newRow("portable, the variable set") << false << false << "xdg"
                                                    << "";
        QTest::newRow("template beside") << false << true << "-"
                                         << "home/.local/share/Quorvane/";
        QTest::newRow("template beside, the variable set") << false << true << "xdg"
                                                           << "xdg/Quorvane/";
        QTest::newRow("relative variable ignored") << false << true << "="
                                                   << "home/.local/share/Quorvane/";
        QTest::newRow("read-only folder") << true << false << "-"
                                          << "home/.local/share/Quorvane/";
        QTest::newRow("read-only folder, the variable set") << true << true << "xdg"
                                                            << "xdg/Quorvane/";
    }

    void chooseFolders()
    {
        QFETCH(bool, readOnly);
        QFETCH(bool, withTemplate);
        QFETCH(QString, xdgDataHome);
        QFETCH(QString, dataFolder);
        // Root ignores permission bits, so the program folder would still count as writable; with
        // a template the folder is chosen as installed anyway, which is why those rows still run
        // under root.
        if (readOnly && ::geteuid() == 0 && !withTemplate) {
            QSKIP("root writes into read-only folders");
        }
        if (withTemplate) {
            addTemplate();
        }
        if (xdgDataHome == QLatin1String("=")) {
            qputenv("XDG_DATA_HOME", "relative/share");
        } else if (xdgDataHome != QLatin1String("-")) {
            qputenv("XDG_DATA_HOME", QFile::encodeName(root(xdgDataHome)));
        }
        if (readOnly) {
            QVERIFY(QFile::setPermissions(programFolder(), QFile::ReadOwner | QFile::ExeOwner));
        }
        // The path goes in without its trailing slash, yet the comparison below expects
        // programFolder() with one, so ChooseFolders must add the separator itself.
        const Folders folders = ChooseFolders(QDir::cleanPath(programFolder()));
        QCOMPARE(folders.program, programFolder());
        QCOMPARE(folders.data, dataFolder.isEmpty() ? programFolder() : root(dataFolder));
        // installed() has to hold exactly when the data folder is not the program folder.
        QCOMPARE(folders.installed(), !dataFolder.isEmpty());
    }

    // A first start of the installed program: a private data folder with a copy of the template; later starts
    // keep whatever the data folder holds.
    void prepareDataFolder_data()
    {
        QTest::addColumn<bool>("dataFileBefore");
        QTest::addColumn<bool>("withTemplate");
        QTest::addColumn<QByteArray>("dataFileAfter"); // empty: none
        QTest::newRow("first start") << false << true << QByteArray("template");
        QTest::newRow("data file kept") << true << true << QByteArray("user's data");
        QTest::newRow("no template") << false << false << QByteArray();
    }

    void prepareDataFolder()
    {
        QFETCH(bool, dataFileBefore);
        QFETCH(bool, withTemplate);
        QFETCH(QByteArray, dataFileAfter);
        if (withTemplate) {
            addTemplate();
        }
        // Uses the installed layout directly so only the preparation step is under test, not the
        // choice of folders.
        const Folders folders(programFolder(), root(QStringLiteral("home/.local/share/Quorvane/")));
        if (dataFileBefore) {
            writeFile(folders.data + QStringLiteral("qvo.dll"), "user's data");
        }
        QVERIFY(PrepareDataFolder(folders));
        // Running twice shows the preparation is repeatable: no question, no second copy, no
        // change to a file already present.
        QVERIFY(PrepareDataFolder(folders)); // a second start changes nothing
        QCOMPARE(m_dialogs->asked.size(), 0);
        if (!dataFileBefore) {
            // A newly made data folder is private to the owner; an already existing one is not
            // checked.
            QCOMPARE(modeOf(folders.data), 0700u);
        }
        const QString dataFile = folders.data + QStringLiteral("qvo.dll");
        QCOMPARE(readAll(dataFile), dataFileAfter);
        if (!dataFileBefore && withTemplate) {
            // The copy of the template is made readable and writable by the owner only.
            QCOMPARE(modeOf(dataFile), 0600u);
        }
        QCOMPARE(treeOf(folders.data), dataFileAfter.isEmpty() ? QStringList() : QStringList{"qvo.dll"});
        // The template is copied, never moved or changed; without it the lookup finds nothing and
        // the data folder stays empty while PrepareDataFolder still succeeds.
        QCOMPARE(readAll(TemplateDataFile(programFolder())), withTemplate ? QByteArray("template") : QByteArray());
    }

    // A data folder that cannot be made or written: a clear message, and nothing is created.
    void unusableDataFolder_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("a file in the way") << "file";
        QTest::newRow("a parent that is a file") << "parent";
        QTest::newRow("read-only folder") << "readonly";
    }

    void unusableDataFolder()
    {
        QFETCH(QString, fault);
        if (fault == QLatin1String("readonly") && ::geteuid() == 0) {
            QSKIP("root writes into read-only folders");
        }
        addTemplate();
        QString folder = root(QStringLiteral("home/.local/share/Quorvane/"));
        if (fault == QLatin1String("file")) {
            // cleanPath drops the trailing slash, so the file takes exactly the folder's name.
            writeFile(QDir::cleanPath(folder), "not a folder");
        } else if (fault == QLatin1String("parent")) {
            writeFile(root(QStringLiteral("home/.local")), "not a folder");
        } else {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        }
        // A snapshot of the whole root, so the comparison below also catches parent folders
        // half-made by a failed mkpath.
        const QStringList before = treeOf(m_root->path());
        QVERIFY(!PrepareDataFolder(Folders(programFolder(), folder)));
        QCOMPARE(m_dialogs->asked.size(), 1);
        QCOMPARE(m_dialogs->asked[0].caption, QStringLiteral("Atenção"));
        QCOMPARE(m_dialogs->asked[0].icon, Dialogs::Icon::Warning);
        // The path appears with native separators; the full text is printed when the check fails.
        QVERIFY2(m_dialogs->asked[0].text.startsWith(DataFolderRefused + QDir::toNativeSeparators(folder)),
                 qPrintable(m_dialogs->asked[0].text));
        QVERIFY(m_dialogs->asked[0].text.endsWith(QStringLiteral("\r\rO programa vai encerrar.")));
        QCOMPARE(treeOf(m_root->path()), before);
        // Restores write access so the temporary root can be removed.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The start-up against an installed program's folders: the data, the settings and the working folder in the
    // data folder, Kelvod.dll only ever from the program folder.
    void installedStart_data()
    {
        QTest::addColumn<bool>("withTemplate");
        QTest::addColumn<QString>("libraryIn"); // "program", "data"
        QTest::addColumn<QString>("refusal"); // empty: the program runs
        QTest::newRow("runs") << true << "program"
                              << "";
        QTest::newRow("library only in the data folder") << true << "data" << LibraryMissing;
        QTest::newRow("template missing") << false << "program" << DataFileMissing;
    }

    void installedStart()
    {
        QFETCH(bool, withTemplate);
        QFETCH(QString, libraryIn);
        QFETCH(QString, refusal);
        TestFolder delivered;
        delivered.addDataFile();
        if (withTemplate) {
            QVERIFY(QDir().mkpath(QFileInfo(TemplateDataFile(programFolder())).path()));
            // The delivered data file becomes the template, so a successful first start has real
            // data to open.
            QVERIFY(QFile::copy(delivered.file(QStringLiteral("qvo.dll")), TemplateDataFile(programFolder())));
        }
        const Folders folders = ChooseFolders(programFolder());
        QVERIFY(folders.installed() || !withTemplate);
        const Folders installed(programFolder(), root(QStringLiteral("home/.local/share/Quorvane/")));
        QVERIFY(PrepareDataFolder(installed));
        // An empty settings file, so a size above zero at the end proves the program wrote its
        // settings into the data folder.
        writeFile(installed.data + QStringLiteral("Quorvane.ini"), "");
        // In the "data" row the library sits only beside the data, and the refusal shows the
        // program does not look for it there.
        QVERIFY(QFile::copy(QStringLiteral(KELVOD_PATH),
                            (libraryIn == QLatin1String("program") ? installed.program : installed.data)
                                + EntitlementLibraryName));
        // Taken after the library copy, so the final comparison shows the run itself writes
        // nothing into the program folder.
        const QStringList programBefore = treeOf(programFolder());

        Program::Options options;
        // No splash delay and no update check, so the run reaches the main window at once.
        options.splashMs = 0;
        options.updateCheck = false;
        options.programFolder = installed.program;
        Program program(installed.data, options);
        bool ran = false;
        connect(&program, &Program::running, &program, [&] {
            // Deferred by one event loop turn so the checks see the window after start-up has
            // finished; closing it ends run().
            QTimer::singleShot(0, &program, [&] {
                ran = true;
                QCOMPARE(program.workingFolder(), installed.data + QLatin1Char('@'));
                QVERIFY(QFile::exists(program.workingDatabase()));
                QCOMPARE(program.mainWindow()->programFolder(), installed.program);
                QCOMPARE(program.mainWindow()->dataFolder(), installed.data);
                // Updates leave the program folder to the package manager.
                auto* update = program.mainWindow()->findChild<TWebUpdate*>(QStringLiteral("WebUpdate1"));
                QVERIFY(update);
                QVERIFY(update->SystemInstalled);
                program.mainWindow()->close();
            });
        });
        // run() returns 0 also when it refuses to start, so the refusal shows only in the dialogs
        // and in ran.
        QCOMPARE(program.run(), 0);
        QCOMPARE(ran, refusal.isEmpty());
        QCOMPARE(m_dialogs->asked.size(), refusal.isEmpty() ? 0 : 1);
        if (!refusal.isEmpty()) {
            QCOMPARE(m_dialogs->asked[0].text, refusal);
        } else {
            // Written at exit: the settings and the data file, both in the data folder.
            QVERIFY(QFileInfo(installed.data + QStringLiteral("Quorvane.ini")).size() > 0);
            // The working folder beside the data is removed when the program exits.
            QVERIFY(!QFile::exists(installed.data + QLatin1Char('@')));
        }
        QCOMPARE(treeOf(programFolder()), programBefore);
    }

private:
    // With no argument this is the root followed by a slash; folder helpers end in a slash so file
    // names can be appended directly.
    QString root(const QString& relative = {}) const { return m_root->path() + QLatin1Char('/') + relative; }
    QString programFolder() const { return root(QStringLiteral("usr/lib/quorvane/")); }
    QString home() const { return root(QStringLiteral("home")); }

    void addTemplate()
    {
        writeFile(root(QStringLiteral("usr/share/quorvane/qvo.dll")), "template");
        // Also pins the template location: a program folder at usr/lib/quorvane/ finds its
        // template in usr/share/quorvane/.
        QCOMPARE(TemplateDataFile(programFolder()), root(QStringLiteral("usr/share/quorvane/qvo.dll")));
    }

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    QByteArray m_home;
    QByteArray m_xdg;
};

QTEST_MAIN(TestFolders)
#include "tst_folders.moc"
