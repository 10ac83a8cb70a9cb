/*
 * Tests backing up, restoring and keeping numbered generations of the data file, both by calling
 * the functions directly and through the main window's navigation bar. Helpers build a sample
 * database from the delivered one, and BadFile makes eight kinds of file that a restore must
 * refuse. The direct tests work in temporary folders through DataFileStore, WriteBackup,
 * InspectBackup and ReplaceWorkingDatabase. The window tests use MainWindowFixture: chooseFile
 * scripts file dialogs, ScriptedDialogs answers message boxes from a queue, and clickInfo or
 * clickNav click buttons of the explorer bar. initTestCase points the documents folder at a
 * private home so that the folder the save dialog proposes is known in advance.
 */
#include "BackupCommands.h"
#include "Connection.h"
#include "CryptDataFile.h"
#include "DataBackup.h"
#include "DataFileStore.h"
#include "ExplorerBar.h"
#include "MainWindowFixture.h"
#include "MapPage.h"
#include "SampleMarks.h"
#include "Schema.h"
#include "TestFolder.h"
#include "udlgDM1.h"
#include "udlgMain.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <unistd.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opened and every byte was written. Any earlier content is truncated away
// first.
bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Hashes the whole content. A missing file hashes the same as an empty one, because ReadAll gives
// an empty array for both.
QByteArray Sha1(const QString& path)
{
    return QCryptographicHash::hash(ReadAll(path), QCryptographicHash::Sha1);
}

// Sorted by name and including hidden entries. Two listings are therefore equal only if nothing
// was added, removed or renamed, a hidden temporary file included.
QStringList Listing(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// A copy of the delivered database in folder, with one employee and her marked days of 2024.
QString SampleDatabase(const QString& folder, const QString& name = QStringLiteral("plain.mdb"))
{
    const QString path = QDir(folder).filePath(name);
    QFile::copy(TestFolder::plainDatabase(), path);
    // Owner read and write are set whatever mode the source had, so the connection below can write
    // marks into the copy.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    Connection connection;
    connection.params << QStringLiteral("Database=") + path;
    connection.open();
    SampleMarks sample{connection};
    const int slot = sample.addEmployee(QStringLiteral("Ana Conceição"));
    // Marks three consecutive days of August 2024. Later tests count them as 3 marked days for one
    // employee in 2024.
    sample.mark(slot, QStringLiteral("Ana Conceição"), QDate(2024, 8, 5), QDate(2024, 8, 7));
    connection.close();
    return path;
}

void Run(Connection& connection, const QString& path, const QString& sql)
{
    // params is assigned, not appended to, so one Connection can be pointed at different files in
    // turn.
    connection.params = {QStringLiteral("Database=") + path};
    connection.open();
    connection.exec(sql);
    connection.close();
}

// Files that are not backups of this program, each made from a sound database in folder.
QString BadFile(const QString& kind, const QString& folder)
{
    // Every kind writes to bad.qvb. A sound source database is made first in every case, even for
    // kinds that do not use it.
    const QString target = QDir(folder).filePath(QStringLiteral("bad.qvb"));
    const QString plain = SampleDatabase(folder, QStringLiteral("source.mdb"));
    Connection connection;
    if (kind == QLatin1String("other pass phrase")) {
        // The last argument true encrypts; the tests that decrypt pass false. Here the pass phrase
        // differs from the program's, so decryption gives meaningless bytes.
        CryptDataFile(plain, target, QStringLiteral("Outra frase secreta qualquer, com 46 caracteres!"), true);
    } else if (kind == QLatin1String("not encrypted")) {
        QFile::copy(plain, target);
    } else if (kind == QLatin1String("empty")) {
        WriteAll(target, {});
    } else if (kind == QLatin1String("another program's database")) {
        const QString other = QDir(folder).filePath(QStringLiteral("other.sqlite"));
        // createIfMissing lets the connection create a new SQLite file holding only a foreign
        // table. That file is then encrypted with the right pass phrase, so only a check of its
        // tables can reject it.
        connection.createIfMissing = true;
        Run(connection, other, QStringLiteral("CREATE TABLE agenda (id INTEGER PRIMARY KEY, texto TEXT)"));
        CryptDataFile(other, target, QuorvanePassPhrase, true);
    } else if (kind == QLatin1String("a year's table missing")) {
        // These two kinds are encrypted correctly but lack a year's table or one column of a
        // yearly register, so decryption alone succeeds.
        Run(connection, plain, QStringLiteral("DROP TABLE \"2027\""));
        CryptDataFile(plain, target, QuorvanePassPhrase, true);
    } else if (kind == QLatin1String("a column missing")) {
        Run(connection, plain, QStringLiteral("ALTER TABLE OFICIAIS_2030 DROP COLUMN MARCAR"));
        CryptDataFile(plain, target, QuorvanePassPhrase, true);
    } else if (kind == QLatin1String("truncated")) {
        // Keeps the first half of the encrypted file, for example 8192 bytes cut down to 4096.
        CryptDataFile(plain, target, QuorvanePassPhrase, true);
        const QByteArray bytes = ReadAll(target);
        WriteAll(target, bytes.left(bytes.size() / 2));
    } else if (kind == QLatin1String("damaged")) {
        // One whole page in the middle overwritten: the same bytes in the clear, since the keystream is XORed in.
        CryptDataFile(plain, target, QuorvanePassPhrase, true);
        QByteArray bytes = ReadAll(target);
        const qsizetype page = 4096;
        // The integer division rounds down to a page boundary near the middle. For 40960 bytes,
        // 40960 / 4096 / 2 = 5 and 5 * 4096 = 20480, so bytes 20480 to 24575 are changed.
        const qsizetype middle = (bytes.size() / page / 2) * page;
        for (qsizetype i = middle; i < middle + page; ++i) {
            bytes[i] = char(bytes[i] ^ 0x5A);
        }
        WriteAll(target, bytes);
    }
    return target;
}

// One row list shared by the direct and the windowed refusal tests, so both check the same eight
// kinds.
void AddBadFileRows()
{
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"other pass phrase", "not encrypted", "empty", "another program's database",
                             "a year's table missing", "a column missing", "truncated", "damaged"}) {
        QTest::newRow(kind) << QString::fromLatin1(kind);
    }
}

// Item indexes within section 4 of the explorer bar. infoButton turns them into the object names
// item_4_2 and item_4_3.
enum InfoItem {
    BackupItem = 2,
    RestoreItem = 3,
};

} // namespace

// Window tests share the fixture f, which cleanup tears down after every test. The m_ pointers
// borrow from f and are set again by openWindow or by commandsWithoutADatabase.
class TestBackup : public QObject
{
    Q_OBJECT

private slots:
    // The documents folder of the backup dialog, in a place of the test's own.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QDir(m_home.path()).mkpath(QStringLiteral("config"));
        QDir(m_home.path()).mkpath(QStringLiteral("Documentos"));
        QFile dirs(m_home.filePath(QStringLiteral("config/user-dirs.dirs")));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        // QStandardPaths reads this user-dirs file from XDG_CONFIG_HOME, which is set just below,
        // so DocumentsLocation resolves to the test's own Documentos folder.
        dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(m_home.filePath(QStringLiteral("Documentos"))) + "\"\n");
        dirs.close();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
    }

    // Runs after every test, so each test starts with a fresh fixture and no window left over from
    // the one before.
    void cleanup() { f.tearDown(); }

    // Each row lists which generation files exist before a new one is kept. Keeping a new one
    // moves each generation n to n + 1.
    void generations_data()
    {
        QTest::addColumn<QList<int>>("present");
        QTest::newRow("none yet") << QList<int>{};
        QTest::newRow("two") << QList<int>{1, 2};
        QTest::newRow("with a gap") << QList<int>{1, 3};
        QTest::newRow("five: the oldest dropped") << QList<int>{1, 2, 3, 4, 5};
    }

    void generations()
    {
        QFETCH(QList<int>, present);
        QTemporaryDir folder;
        const QString working = SampleDatabase(folder.path());
        for (int n : present) {
            QVERIFY(WriteAll(DataFileStore(folder.path()).generation(n),
                             QByteArray("generation ") + QByteArray::number(n)));
        }
        QString error;
        // keepAsGeneration must move the older generations up and write the working database,
        // encrypted, as generation 1.
        QVERIFY2(DataFileStore(folder.path()).keepAsGeneration(working, &error), qPrintable(error));

        // The newest is the working database, encrypted like the data file.
        const QString decrypted = folder.filePath(QStringLiteral("check.mdb"));
        QVERIFY(CryptDataFile(DataFileStore(folder.path()).generation(1), decrypted, QuorvanePassPhrase, false));
        QCOMPARE(ReadAll(decrypted), ReadAll(working));
        // Generation 1 must differ from the working file byte for byte, which shows that it is
        // stored encrypted, not copied.
        QVERIFY(ReadAll(DataFileStore(folder.path()).generation(1)) != ReadAll(working));
        QFile::remove(decrypted);
        // Every older one moved one place on; the fifth fell off.
        for (int n = 2; n <= DataFileStore::GenerationCount; ++n) {
            const QString path = DataFileStore(folder.path()).generation(n);
            if (present.contains(n - 1)) {
                QCOMPARE(ReadAll(path), QByteArray("generation ") + QByteArray::number(n - 1));
            } else {
                QVERIFY2(!QFile::exists(path), qPrintable(path));
            }
        }
        // With generations 1 to 5 present, the fifth is dropped rather than renamed to a sixth.
        QVERIFY(!Listing(folder.path()).contains(QStringLiteral("qvo.dll.6")));
        // Only the working database and generations 1 to 5 may remain, so no temporary file is
        // left behind.
        for (const QString& name : Listing(folder.path())) {
            QVERIFY2(name == QLatin1String("plain.mdb")
                         || QRegularExpression(QStringLiteral("^qvo\\.dll\\.[1-5]$")).match(name).hasMatch(),
                     qPrintable(name));
        }
    }

    void generationFailures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("the working database cannot be read") << QStringLiteral("unreadable");
        QTest::newRow("the data folder cannot be written") << QStringLiteral("no folder");
        QTest::newRow("the oldest generation cannot be dropped") << QStringLiteral("oldest stuck");
    }

    void generationFailures()
    {
        QFETCH(QString, failure);
        QTemporaryDir folder;
        const QString working = SampleDatabase(folder.path());
        // The missing folder is passed only to the store under test; the generations seeded below
        // stay in the real folder, where they are checked afterwards.
        const QString dataFolder
            = failure == QLatin1String("no folder") ? folder.filePath(QStringLiteral("nowhere")) : folder.path();
        // Seeds every generation below GenerationCount, each holding its own number as text.
        for (int n = 1; n < DataFileStore::GenerationCount; ++n) {
            QVERIFY(WriteAll(DataFileStore(folder.path()).generation(n), QByteArray::number(n)));
        }
        if (failure == QLatin1String("oldest stuck")) {
            // A folder in the oldest one's place, with something in it, cannot be removed.
            QVERIFY(QDir().mkpath(DataFileStore(folder.path()).generation(5) + QStringLiteral("/inside")));
        }
        // Each failure must leave the listing and the seeded contents unchanged, so keeping a
        // generation either completes or does nothing.
        const QStringList before = Listing(folder.path());
        QString error;
        QVERIFY(!DataFileStore(dataFolder)
                     .keepAsGeneration(
                         failure == QLatin1String("unreadable") ? working + QStringLiteral(".gone") : working, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(Listing(folder.path()), before);
        QCOMPARE(ReadAll(DataFileStore(folder.path()).generation(1)), QByteArray("1"));
        QCOMPARE(ReadAll(DataFileStore(folder.path()).generation(2)), QByteArray("2"));
    }

    // A backup taken, the database changed, the backup put back: the change is gone, the rest is intact.
    void backupRoundTrip()
    {
        QTemporaryDir folder;
        // The working database sits in a subfolder named @, as in the window fixture's folder.
        QDir(folder.path()).mkdir(QStringLiteral("@"));
        const QString working = SampleDatabase(folder.filePath(QStringLiteral("@")), QStringLiteral("qvo.mdb"));
        const QString backup = folder.filePath(QStringLiteral("copia.qvb"));
        Connection connection;
        connection.params << QStringLiteral("Database=") + working;
        connection.open();
        QString error;
        QVERIFY2(WriteBackup(connection, backup, &error), qPrintable(error));
        // The backup must not begin with the SQLite header, which shows it is not a plain database
        // copy.
        QVERIFY(!ReadAll(backup).startsWith("SQLite format 3"));
        // Writing the backup must not leave anything next to the working database.
        QCOMPARE(Listing(folder.filePath(QStringLiteral("@"))), QStringList{QStringLiteral("qvo.mdb")});

        SampleMarks sample{connection};
        const int slot = sample.addEmployee(QStringLiteral("Bruno Sá"));
        sample.mark(slot, QStringLiteral("Bruno Sá"), QDate(2024, 8, 6));
        connection.close();

        const QString plain = folder.filePath(QStringLiteral("@/restored.mdb"));
        BackupContents contents;
        QVERIFY2(InspectBackup(backup, plain, &contents, &error), qPrintable(error));
        // One entry per year from Schema::FirstYear to Schema::LastYear. The test expects entry 2
        // to be 2024, with the sample's one employee and 3 days, and the next entry to have no
        // employees.
        QCOMPARE(contents.years.size(), Schema::LastYear - Schema::FirstYear + 1);
        QCOMPARE(contents.years[2].year, 2024);
        QCOMPARE(contents.years[2].employees, 1);
        QCOMPARE(contents.years[2].markedDays, 3);
        QCOMPARE(contents.years[3].employees, 0);
        // The reported date is the backup file's modification time, which the restore confirmation
        // later shows.
        QCOMPARE(contents.fileDate, QFileInfo(backup).lastModified());
        // The decrypted file is used up by the replacement and must no longer exist afterwards.
        QVERIFY2(ReplaceWorkingDatabase(plain, working, &error), qPrintable(error));
        QVERIFY(!QFile::exists(plain));

        connection.open();
        SampleMarks after{connection};
        // The employee added after the backup is gone, and the sample employee is back with her
        // three marked days.
        QCOMPARE(after.count(QStringLiteral("SELECT count(*) FROM OFICIAIS_2024 WHERE NOME = 'Bruno Sá'")), 0);
        QCOMPARE(after.count(QStringLiteral("SELECT count(*) FROM OFICIAIS_2024 WHERE NOME = 'Ana Conceição'")), 1);
        QCOMPARE(after.count(QStringLiteral("SELECT count(*) FROM \"2024\" WHERE NOME1 = 'Ana Conceição'")), 3);
        QCOMPARE(after.count(QStringLiteral("SELECT count(*) FROM \"2024\" WHERE NOME2 <> ''")), 0);
        QCOMPARE(after.count(QStringLiteral("SELECT count(*) FROM CATEGORIAS")),
                 SampleMarks{connection}.count(QStringLiteral("SELECT count(*) FROM CATEGORIAS")));
        QVERIFY(after.count(QStringLiteral("SELECT count(*) FROM CONCELHOS")) > 0);
    }

    void backupUnwritable_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("a folder that does not exist") << QStringLiteral("missing/copia.qvb");
        QTest::newRow("a file where the folder should be") << QStringLiteral("afile/copia.qvb");
        // The read-only row is only added when not running as root, because root can create files
        // in a folder without write permission.
        if (geteuid() != 0) {
            QTest::newRow("a read-only folder") << QStringLiteral("readonly/copia.qvb");
        }
    }

    void backupUnwritable()
    {
        QFETCH(QString, relative);
        QTemporaryDir folder;
        QDir(folder.path()).mkdir(QStringLiteral("@"));
        const QString working = SampleDatabase(folder.filePath(QStringLiteral("@")), QStringLiteral("qvo.mdb"));
        QVERIFY(WriteAll(folder.filePath(QStringLiteral("afile")), "x"));
        QDir(folder.path()).mkdir(QStringLiteral("readonly"));
        // Read and execute only, so no file can be created inside.
        QFile::setPermissions(folder.filePath(QStringLiteral("readonly")), QFile::ReadOwner | QFile::ExeOwner);
        const QStringList before = Listing(folder.path());
        Connection connection;
        connection.params << QStringLiteral("Database=") + working;
        connection.open();
        QString error;
        QVERIFY(!WriteBackup(connection, folder.filePath(relative), &error));
        QVERIFY(!error.isEmpty());
        connection.close();
        QCOMPARE(Listing(folder.path()), before);
        QCOMPARE(Listing(folder.filePath(QStringLiteral("readonly"))), QStringList{});
        QCOMPARE(Listing(folder.filePath(QStringLiteral("@"))), QStringList{QStringLiteral("qvo.mdb")});
        // Write permission is given back so that QTemporaryDir can remove the folder.
        QFile::setPermissions(folder.filePath(QStringLiteral("readonly")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void inspectRefuses_data() { AddBadFileRows(); }

    void inspectRefuses()
    {
        QFETCH(QString, kind);
        QTemporaryDir folder;
        const QString bad = BadFile(kind, folder.path());
        const QString plain = folder.filePath(QStringLiteral("restored.mdb"));
        BackupContents contents;
        QString error;
        // A refusal must leave no decrypted file behind and report no years.
        QVERIFY(!InspectBackup(bad, plain, &contents, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(plain));
        QVERIFY(contents.years.isEmpty());
    }

    // Through the navigation bar: a backup, a change, the backup restored over it.
    void restoreThroughTheWindow()
    {
        openWindow();
        SampleMarks sample{m_dm->FDConnection};
        const int ana = sample.addEmployee(QStringLiteral("Ana Conceição"));
        sample.mark(ana, QStringLiteral("Ana Conceição"), QDate(2024, 7, 30), QDate(2024, 8, 1));
        QTemporaryDir elsewhere;
        const QString backup = elsewhere.filePath(QStringLiteral("Quorvane-copia.qvb"));
        // The scripted file dialog will return this path; clickInfo then runs the backup command.
        chooseFile(backup);
        clickInfo(BackupItem);
        QCOMPARE(m_dialogs->dialogsRun, QStringList{QStringLiteral("BackupDialog")});
        const QStringList filters{QStringLiteral("Cópias de segurança (*.qvb)"),
                                  QStringLiteral("Todos os ficheiros (*)")};
        const QString documents = m_home.filePath(QStringLiteral("Documentos"));
        // Confirms that initTestCase took effect before checking the folder the save dialog starts
        // in.
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), documents);
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown[0].mode, QFileDialog::AcceptSave);
        QCOMPARE(m_shown[0].filters, filters);
        QCOMPARE(m_shown[0].directory, QDir(documents).absolutePath());
        // The proposed file name is built from the current date in yyyy-MM-dd form.
        QCOMPARE(QFileInfo(m_shown[0].proposed).fileName(),
                 QStringLiteral("Quorvane-%1.qvb").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
        QCOMPARE(m_dialogs->asked.size(), 1);
        QCOMPARE(m_dialogs->asked[0].caption, QStringLiteral("Informação"));
        // The messages use \r as their line break.
        QCOMPARE(m_dialogs->asked[0].text,
                 QStringLiteral("A cópia de segurança foi guardada em:\r") + QDir::toNativeSeparators(backup));
        QVERIFY(QFile::exists(backup));

        // The change to be undone, seen on the general map.
        const int bruno = sample.addEmployee(QStringLiteral("Bruno Sá"));
        sample.mark(bruno, QStringLiteral("Bruno Sá"), QDate(2024, 8, 1));
        // Section 3, item 0 opens the general map, whose employee list must now hold two names.
        clickNav(3, 0);
        QCOMPARE(m_main->MapPage->cbFuncMapa->count(), 2);
        // Hash of the database that the restore is about to replace, compared later with the kept
        // generation.
        const QByteArray replaced = Sha1(m_folder->workingDatabase());

        m_dialogs->asked.clear();
        // Answers Sim to the confirmation. The second question recorded is the result message.
        m_dialogs->answers = {Dialogs::Button::Sim};
        chooseFile(backup);
        clickInfo(RestoreItem);
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown[0].mode, QFileDialog::AcceptOpen);
        QCOMPARE(m_shown[0].filters, filters);
        QCOMPARE(m_shown[0].directory, QDir(m_folder->path()).absolutePath()); // where the generations are
        QCOMPARE(m_dialogs->asked.size(), 2);
        const Asked& confirm = m_dialogs->asked[0];
        QCOMPARE(confirm.icon, Dialogs::Icon::Question);
        QCOMPARE(confirm.buttons, (QList<Dialogs::Button>{Dialogs::Button::Sim, Dialogs::Button::Nao}));
        // The default button is index 1, Não, so pressing Enter alone does not restore.
        QCOMPARE(confirm.defaultIndex, 1);
        // The summary has one line per year with data. It must name the one employee and 3 days of
        // 2024, and 2025, which has no data, must not appear.
        QVERIFY2(confirm.text.contains(QStringLiteral("\r2024: 1 funcionário, 3 dias marcados\r")),
                 qPrintable(confirm.text));
        QVERIFY(confirm.text.contains(QLocale().toString(QFileInfo(backup).lastModified(), QLocale::ShortFormat)));
        QVERIFY(!confirm.text.contains(QStringLiteral("2025:")));
        QVERIFY2(m_dialogs->asked[1].text.startsWith(QStringLiteral("A cópia ")), qPrintable(m_dialogs->asked[1].text));

        // The replaced database is the newest generation; the restored one is in use and the page shows it.
        const QString generation = m_folder->file(QStringLiteral("qvo.dll.1"));
        const QString decrypted = m_folder->file(QStringLiteral("check.mdb"));
        // Decrypting generation 1 must give exactly the database as it was before the restore.
        QVERIFY(CryptDataFile(generation, decrypted, QuorvanePassPhrase, false));
        QCOMPARE(Sha1(decrypted), replaced);
        QVERIFY(m_dm->connected());
        QCOMPARE(sample.count(QStringLiteral("SELECT count(*) FROM OFICIAIS_2024 WHERE NOME = 'Bruno Sá'")), 0);
        QCOMPARE(sample.count(QStringLiteral("SELECT count(*) FROM \"2024\" WHERE NOME1 = 'Ana Conceição'")), 3);
        QCOMPARE(m_main->MapPage->cbFuncMapa->count(), 1);
        QCOMPARE(m_main->MapPage->cbFuncMapa->itemText(0), QStringLiteral("Ana Conceição"));
        // The top-level rows of the map tree are days counted from the first day of 2024. August
        // starts 213 days in: 31 + 29 + 31 + 30 + 31 + 30 + 31.
        QTreeWidgetItem* first = m_main->MapPage->JvTreeView->topLevelItem(QDate(2024, 1, 1).daysTo(QDate(2024, 8, 1)));
        QVERIFY(first);
        QCOMPARE(first->childCount(), 1);
        QCOMPARE(first->child(0)->text(0), QStringLiteral("Ana Conceição"));
        QVERIFY(m_dm->tblFunc.isOpen());
        QCOMPARE(m_dm->tblFunc.recordCount(), 1);
        QCOMPARE(Listing(m_folder->file(QStringLiteral("@"))), QStringList{QStringLiteral("qvo.mdb")});

        // The kept generation is a restorable copy too: the restore is undone, and the generations move on.
        const QByteArray restored = Sha1(m_folder->workingDatabase());
        const QByteArray keptBefore = ReadAll(generation);
        m_dialogs->asked.clear();
        m_dialogs->answers = {Dialogs::Button::Sim};
        // Restoring generation 1 itself must push it to generation 2 and keep the current database
        // as the new generation 1.
        chooseFile(generation);
        clickInfo(RestoreItem);
        QCOMPARE(m_dialogs->asked.size(), 2);
        // Two employees and 4 days: the 3 sample days plus the single day added after the backup.
        QVERIFY2(m_dialogs->asked[0].text.contains(QStringLiteral("\r2024: 2 funcionários, 4 dias marcados\r")),
                 qPrintable(m_dialogs->asked[0].text));
        QCOMPARE(ReadAll(m_folder->file(QStringLiteral("qvo.dll.2"))), keptBefore);
        QVERIFY(CryptDataFile(generation, decrypted, QuorvanePassPhrase, false));
        QCOMPARE(Sha1(decrypted), restored);
        QCOMPARE(sample.count(QStringLiteral("SELECT count(*) FROM OFICIAIS_2024 WHERE NOME = 'Bruno Sá'")), 1);
        QCOMPARE(m_main->MapPage->cbFuncMapa->count(), 2);
    }

    void restoreRefused_data() { AddBadFileRows(); }

    // Every bad kind must give one warning naming the file and saying that the data was not
    // changed. The working database, the data folder and the connection must stay as they were.
    void restoreRefused()
    {
        QFETCH(QString, kind);
        openWindow();
        SampleMarks sample{m_dm->FDConnection};
        sample.addEmployee(QStringLiteral("Ana Conceição"));
        QTemporaryDir elsewhere;
        const QString bad = BadFile(kind, elsewhere.path());
        const QByteArray before = Sha1(m_folder->workingDatabase());
        const QStringList folderBefore = Listing(m_folder->path());
        chooseFile(bad);
        clickInfo(RestoreItem);
        QCOMPARE(m_dialogs->dialogsRun, QStringList{QStringLiteral("RestoreDialog")});
        QCOMPARE(m_dialogs->asked.size(), 1);
        QCOMPARE(m_dialogs->asked[0].icon, Dialogs::Icon::Warning);
        QVERIFY2(
            m_dialogs->asked[0].text.startsWith(QStringLiteral("O ficheiro %1 não é uma cópia de segurança do Quorvane "
                                                               "ou está danificado.\r")
                                                    .arg(QDir::toNativeSeparators(bad))),
            qPrintable(m_dialogs->asked[0].text));
        QVERIFY(m_dialogs->asked[0].text.endsWith(QStringLiteral("\r\rOs dados actuais não foram alterados.")));
        QCOMPARE(Sha1(m_folder->workingDatabase()), before);
        QCOMPARE(Listing(m_folder->path()), folderBefore);
        QCOMPARE(Listing(m_folder->file(QStringLiteral("@"))), QStringList{QStringLiteral("qvo.mdb")});
        QVERIFY(m_dm->connected());
        QCOMPARE(sample.count(QStringLiteral("SELECT count(*) FROM OFICIAIS_2024")), 1);
    }

    // The current database must be kept as a generation first; when it cannot be, nothing is replaced.
    void restoreWhenNoGenerationCanBeKept()
    {
        openWindow();
        QTemporaryDir elsewhere;
        const QString backup = elsewhere.filePath(QStringLiteral("copia.qvb"));
        QVERIFY(WriteBackup(m_dm->FDConnection, backup));
        SampleMarks{m_dm->FDConnection}.addEmployee(QStringLiteral("Bruno Sá"));
        // Section 1, item 0 opens the employee register, so the test can check that it is still
        // open after the failure.
        clickNav(1, 0);
        QCOMPARE(m_dm->tblFunc.recordCount(), 1);
        // Four generations, and a folder in the oldest one's place that cannot be replaced: no room for another.
        for (int n = 1; n < DataFileStore::GenerationCount; ++n) {
            QVERIFY(WriteAll(m_folder->file(QStringLiteral("qvo.dll.%1").arg(n)), QByteArray::number(n)));
        }
        QVERIFY(QDir().mkpath(m_folder->file(QStringLiteral("qvo.dll.5/inside"))));
        const QByteArray before = Sha1(m_folder->workingDatabase());
        chooseFile(backup);
        m_dialogs->answers = {Dialogs::Button::Sim};
        clickInfo(RestoreItem);
        // The confirmation is answered Sim; the second message reports the failure.
        QCOMPARE(m_dialogs->asked.size(), 2);
        QVERIFY2(m_dialogs->asked[1].text.startsWith(QStringLiteral("Não foi possível restaurar a cópia.\r")),
                 qPrintable(m_dialogs->asked[1].text));
        QCOMPARE(m_dialogs->asked[1].icon, Dialogs::Icon::Warning);
        QCOMPARE(Sha1(m_folder->workingDatabase()), before);
        for (int n = 1; n < DataFileStore::GenerationCount; ++n) {
            QCOMPARE(ReadAll(m_folder->file(QStringLiteral("qvo.dll.%1").arg(n))), QByteArray::number(n));
        }
        // The program goes on with its database: connected, the register open as it was.
        QVERIFY(m_dm->connected());
        QVERIFY(m_dm->tblFunc.isOpen());
        QCOMPARE(m_dm->tblFunc.recordCount(), 1);
        QCOMPARE(Listing(m_folder->file(QStringLiteral("@"))), QStringList{QStringLiteral("qvo.mdb")});
    }

    // Declining the confirmation, or cancelling the file dialog, changes nothing.
    void restoreDeclined_data()
    {
        QTest::addColumn<bool>("cancelDialog");
        QTest::newRow("file dialog cancelled") << true;
        QTest::newRow("confirmation answered Não") << false;
    }

    void restoreDeclined()
    {
        QFETCH(bool, cancelDialog);
        openWindow();
        QTemporaryDir elsewhere;
        const QString backup = elsewhere.filePath(QStringLiteral("copia.qvb"));
        QVERIFY(WriteBackup(m_dm->FDConnection, backup));
        SampleMarks{m_dm->FDConnection}.addEmployee(QStringLiteral("Bruno Sá"));
        const QByteArray before = Sha1(m_folder->workingDatabase());
        if (cancelDialog) {
            // Rejecting every dialog cancels the file dialog, so no question should be asked.
            m_dialogs->answerDialog = [](QDialog&) { return int(QDialog::Rejected); };
        } else {
            chooseFile(backup);
            m_dialogs->answers = {Dialogs::Button::Nao};
        }
        clickInfo(RestoreItem);
        QCOMPARE(m_dialogs->asked.size(), cancelDialog ? 0 : 1);
        QCOMPARE(Sha1(m_folder->workingDatabase()), before);
        // No generation is kept unless the restore actually goes ahead.
        QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("qvo.dll.1"))));
        QCOMPARE(Listing(m_folder->file(QStringLiteral("@"))), QStringList{QStringLiteral("qvo.mdb")});
    }

    // An employee being typed is asked about before anything else, as for a change of page.
    void restoreAsksAboutPendingEditFirst()
    {
        openWindow();
        clickNav(1, 0);
        m_main->ActionNewFunc->trigger();
        auto* name = m_main->findChild<QLineEdit*>(QStringLiteral("DBEdit1"));
        QVERIFY(name);
        QTest::keyClicks(name, QStringLiteral("Carla"));
        QStringList order;
        m_dialogs->answers = {Dialogs::Button::Nao};
        // Records, at the moment the file dialog appears, how many questions came before it and
        // whether the register is still being edited.
        m_dialogs->answerDialog = [this, &order](QDialog&) {
            order << QStringLiteral("dialog after %1 questions, %2")
                         .arg(m_dialogs->asked.size())
                         .arg(m_dm->tblFunc.isEditing() ? QStringLiteral("editing") : QStringLiteral("settled"));
            return int(QDialog::Rejected);
        };
        clickInfo(RestoreItem);
        // The save question must come first. Answered Não, it ends the edit before the file dialog
        // opens.
        QCOMPARE(order, QStringList{QStringLiteral("dialog after 1 questions, settled")});
        QCOMPARE(m_dialogs->asked[0].text,
                 QStringLiteral("O registo dos Oficiais de Justiça foi alterado.\r\rGuardar as alterações?"));
        // Answering Não discards the typed employee, so no row is stored.
        QCOMPARE(SampleMarks{m_dm->FDConnection}.count(QStringLiteral("SELECT count(*) FROM OFICIAIS_2024")), 0);
    }

    void backupOverwrite_data()
    {
        QTest::addColumn<Dialogs::Button>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("Sim replaces the file") << Dialogs::Button::Sim << true;
        QTest::newRow("Não keeps it") << Dialogs::Button::Nao << false;
    }

    void backupOverwrite()
    {
        QFETCH(Dialogs::Button, answer);
        QFETCH(bool, replaced);
        openWindow();
        QTemporaryDir elsewhere;
        const QString backup = elsewhere.filePath(QStringLiteral("copia.qvb"));
        QVERIFY(WriteAll(backup, "older"));
        chooseFile(backup);
        m_dialogs->answers = {answer};
        clickInfo(BackupItem);
        // An existing target brings up an overwrite question whose default is Não. Only Sim
        // replaces the file, and nothing else may appear beside it.
        QCOMPARE(
            m_dialogs->asked[0].text,
            QStringLiteral("O ficheiro %1 já existe.\r\rQuer substituí-lo?").arg(QDir::toNativeSeparators(backup)));
        QCOMPARE(m_dialogs->asked[0].defaultIndex, 1);
        QCOMPARE(ReadAll(backup) != QByteArray("older"), replaced);
        QCOMPARE(Listing(elsewhere.path()), QStringList{QStringLiteral("copia.qvb")});
    }

    void backupToAnUnwritableFolder()
    {
        openWindow();
        QTemporaryDir elsewhere;
        QVERIFY(WriteAll(elsewhere.filePath(QStringLiteral("afile")), "x"));
        // A path under a regular file cannot be created. The command must warn, write nothing
        // there and leave the working folder alone.
        chooseFile(elsewhere.filePath(QStringLiteral("afile/copia.qvb")));
        clickInfo(BackupItem);
        QCOMPARE(m_dialogs->asked.size(), 1);
        QCOMPARE(m_dialogs->asked[0].icon, Dialogs::Icon::Warning);
        QVERIFY(
            m_dialogs->asked[0].text.startsWith(QStringLiteral("Não foi possível guardar a cópia de segurança.\r")));
        QCOMPARE(Listing(elsewhere.path()), QStringList{QStringLiteral("afile")});
        QCOMPARE(Listing(m_folder->file(QStringLiteral("@"))), QStringList{QStringLiteral("qvo.mdb")});
    }

    // The program's own database files are never the target of a backup, whatever the dialog was given.
    void backupOverProgramData_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("the data file") << QStringLiteral("qvo.dll");
        QTest::newRow("a generation") << QStringLiteral("qvo.dll.1");
        QTest::newRow("a generation not there yet") << QStringLiteral("qvo.dll.2");
        QTest::newRow("the working database") << QStringLiteral("@/qvo.mdb");
        QTest::newRow("a new file in the working folder") << QStringLiteral("@/copia.qvb");
        // The rows cover existing and not-yet-existing program files and the working folder. The
        // last row expects a path through .. that leads back to the data file to be caught too.
        QTest::newRow("through another spelling") << QStringLiteral("@/../qvo.dll");
    }

    void backupOverProgramData()
    {
        QFETCH(QString, relative);
        openWindow();
        m_folder->addDataFile();
        // A copy of the data file becomes generation 1, so the first two rows aim at files that
        // exist.
        QVERIFY(QFile::copy(m_folder->file(QStringLiteral("qvo.dll")), m_folder->file(QStringLiteral("qvo.dll.1"))));
        // Maps every file in the data folder and the working folder to its hash, so any write,
        // creation or removal changes the result.
        auto contents = [this] {
            QMap<QString, QByteArray> files;
            for (const QString& folder : {m_folder->file(QString()), m_folder->file(QStringLiteral("@"))}) {
                for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
                    files.insert(QDir(folder).filePath(name), Sha1(QDir(folder).filePath(name)));
                }
            }
            return files;
        };
        const auto before = contents();
        const QString target = m_folder->file(relative);
        chooseFile(target);
        // Sim is queued in case an overwrite question comes. The test expects only the warning to
        // be asked.
        m_dialogs->answers = {Dialogs::Button::Sim};
        clickInfo(BackupItem);
        QCOMPARE(m_dialogs->asked.size(), 1);
        QCOMPARE(m_dialogs->asked[0].icon, Dialogs::Icon::Warning);
        const QString text = m_dialogs->asked[0].text;
        QVERIFY2(text.startsWith(QStringLiteral("O ficheiro ")), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral(" faz parte dos dados do programa e não pode ser substituído por uma "
                                              "cópia de segurança.\r\rEscolha outro nome ou outra pasta.")),
                 qPrintable(text));
        QCOMPARE(contents(), before);
    }

    // Without a database in use (the start-up could not open it) neither command has anything to work on.
    void commandsWithoutADatabase_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("text");
        QTest::newRow("backup") << int(BackupItem)
                                << QStringLiteral("A base de dados não está aberta.\r\rNão é possível fazer uma cópia "
                                                  "de segurança.");
        QTest::newRow("restore") << int(RestoreItem)
                                 << QStringLiteral("A base de dados não está aberta.\r\rNão é possível restaurar uma "
                                                   "cópia.");
    }

    void commandsWithoutADatabase()
    {
        QFETCH(int, item);
        QFETCH(QString, text);
        // Built without openWindow: the working database is removed and a data module is made on
        // the folder, so it cannot connect.
        f.setUp(QStringLiteral(KELVOD_PATH));
        QFile::remove(f.folder->workingDatabase());
        f.dm = std::make_unique<TdlgDM1>(f.folder->path(), [](const QString&) {});
        QVERIFY(!f.dm->connected());
        f.createWindow();
        f.showWindow();
        m_main = f.main.get();
        m_dialogs = f.dialogs.get();
        chooseFile(f.folder->file(QStringLiteral("copia.qvb")));
        clickInfo(item);
        // No file dialog runs; the command stops at the warning.
        QCOMPARE(m_dialogs->dialogsRun, QStringList{});
        QCOMPARE(m_dialogs->asked.size(), 1);
        QCOMPARE(m_dialogs->asked[0].text, text);
        QCOMPARE(m_dialogs->asked[0].icon, Dialogs::Icon::Warning);
        QVERIFY(!QFile::exists(f.folder->file(QStringLiteral("copia.qvb"))));
        QVERIFY(!QFile::exists(f.folder->file(QStringLiteral("qvo.dll.1"))));
    }

    // The two commands are buttons of the bar a screen reader names and the keyboard reaches.
    void navigationItems_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("caption");
        QTest::newRow("backup") << int(BackupItem) << QStringLiteral("Cópia de segurança...");
        QTest::newRow("restore") << int(RestoreItem) << QStringLiteral("Restaurar cópia...");
    }

    void navigationItems()
    {
        QFETCH(int, item);
        QFETCH(QString, caption);
        openWindow();
        auto* button = infoButton(item);
        QVERIFY(button);
        QVERIFY(!button->icon().isNull());
        // A bitwise test, because StrongFocus also contains the TabFocus bit.
        QVERIFY(button->focusPolicy() & Qt::TabFocus);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), caption);
        QCOMPARE(accessible->role(), QAccessible::Button);
        // The keyboard runs it: the space bar on the focused item opens the command's file dialog.
        m_dialogs->answerDialog = [](QDialog&) { return int(QDialog::Rejected); };
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        // Counting the one dialog run is enough to show that the key started the command.
        QCOMPARE(m_dialogs->dialogsRun.size(), 1);
    }

private:
    // Gives each test a fresh window. The pointers borrow from f and must not be used after
    // cleanup's tearDown.
    void openWindow()
    {
        f.setUp(QStringLiteral(KELVOD_PATH));
        f.createWindow();
        f.showWindow();
        m_main = f.main.get();
        m_dm = f.dm.get();
        m_dialogs = f.dialogs.get();
        m_folder = f.folder.get();
    }

    void chooseFile(const QString& path)
    {
        // Cleared so that the indexes start at 0 for the command about to run.
        m_shown.clear();
        // Every later dialog goes through this lambda. A file dialog is recorded and then accepted
        // with path; any other dialog is rejected.
        m_dialogs->answerDialog = [this, path](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            if (!files) {
                return int(QDialog::Rejected);
            }
            // selectedFiles is read before selectFile, so proposed holds the name the dialog
            // itself offered.
            m_shown.append({files->windowTitle(), files->nameFilters(), files->directory().absolutePath(),
                            files->selectedFiles().value(0), files->acceptMode()});
            files->selectFile(path);
            return int(QDialog::Accepted);
        };
    }

    // What a file dialog showed before the scripted choice.
    struct Shown
    {
        QString title;
        QStringList filters;
        QString directory;
        QString proposed;
        QFileDialog::AcceptMode mode;
    };
    QList<Shown> m_shown;

    // Explorer bar buttons are named item_<section>_<item>.
    QAbstractButton* infoButton(int item)
    {
        return m_main->LMDExplorerBar1->findChild<QAbstractButton*>(QStringLiteral("item_4_%1").arg(item));
    }

    void clickInfo(int item) { clickNav(4, item); }

    void clickNav(int section, int item)
    {
        auto* button
            = m_main->LMDExplorerBar1->findChild<QAbstractButton*>(QStringLiteral("item_%1_%2").arg(section).arg(item));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Private home holding config and Documentos, alive for the whole test case.
    QTemporaryDir m_home;
    MainWindowFixture f;
    TdlgMain* m_main = nullptr;
    TdlgDM1* m_dm = nullptr;
    ScriptedDialogs* m_dialogs = nullptr;
    TestFolder* m_folder = nullptr;
};

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
