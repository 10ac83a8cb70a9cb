/*
 * Tests the store that saves the decrypted working database back into the data file, keeping
 * earlier data files as numbered generations. A changed save puts the replaced data file into
 * generation 1 and shifts the others up, dropping the oldest past GenerationCount, unless
 * generation 1 already holds those bytes or nothing changed. A fault injector installed through
 * FileSync makes chosen flushes fail, so the tests can check that a generation that cannot be kept
 * is only logged and the save still succeeds. Other cases check how DurableFile finds temporaries
 * left by interrupted writes, and what DataFileStore::isSound accepts as a database.
 */
#include "Connection.h"
#include "CryptDataFile.h"
#include "DataFileStore.h"
#include "DurableFile.h"
#include "FileSync.h"
#include "TestFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <cerrno>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file reads as empty content
// instead of failing here.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed QVERIFY or QCOMPARE returns only from this helper; QTest still records the failure, but
// the calling test goes on.
void writeAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(data), data.size());
}

} // namespace

class TestDataFileStore : public QObject
{
    Q_OBJECT

private slots:
    // The injector is process-wide state in FileSync, so it is cleared after every test function;
    // otherwise a failing-flush rule would leak into the next row.
    void cleanup() { FileSync::setFaultInjector({}); }

    // The generations at a save: "old" stands for the data file being replaced, "" for no file.
    void rotation_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<bool>("changed"); // the working database differs from the data file
        QTest::addColumn<QString>("failingFlush"); // file name prefix whose flush fails
        QTest::addColumn<QStringList>("after");
        QTest::newRow("none yet") << QStringList() << true << QString() << QStringList{"old"};
        QTest::newRow("two present") << QStringList{"g1", "g2"} << true << QString() << QStringList{"old", "g1", "g2"};
        QTest::newRow("five present: the oldest dropped") << QStringList{"g1", "g2", "g3", "g4", "g5"} << true
                                                          << QString() << QStringList{"old", "g1", "g2", "g3", "g4"};
        // The gap shifts along with the generations: g1 moves to 2, the empty slot to 3 and g3 to
        // 4.
        QTest::newRow("a gap") << QStringList{"g1", "", "g3"} << true << QString()
                               << QStringList{"old", "g1", "", "g3"};
        // Generation 1 already holds the data file's bytes, so nothing shifts.
        QTest::newRow("kept already") << QStringList{"old", "g2"} << true << QString() << QStringList{"old", "g2"};
        // The data file is not rewritten, so the generations stay as they were.
        QTest::newRow("nothing changed") << QStringList{"g1"} << false << QString() << QStringList{"g1"};
        // The flush of generation 1's temporary file fails, so slot 1 ends up empty. The older
        // generations still shift to 2 and 3, and the save itself succeeds.
        QTest::newRow("write failure while keeping one")
            << QStringList{"g1", "g2"} << true << QStringLiteral("qvo.dll.1.") << QStringList{"", "g1", "g2"};
    }

    void rotation()
    {
        QFETCH(QStringList, before);
        QFETCH(bool, changed);
        QFETCH(QString, failingFlush);
        QFETCH(QStringList, after);
        TestFolder folder;
        folder.addDataFile();
        folder.decryptWorkingDatabase();
        DataFileStore store(folder.path());
        // The label "old" in a row stands for these bytes. Any other label is written as its own
        // text, so each generation can be identified by its content after the shift.
        const QByteArray old = readAll(store.dataFile());
        auto content = [&](const QString& name) { return name == QLatin1String("old") ? old : name.toUtf8(); };
        // Generation numbers are one-based: before[0] goes to generation 1, and an empty label
        // leaves that number without a file.
        for (int i = 0; i < before.size(); ++i) {
            if (!before[i].isEmpty()) {
                writeAll(store.generation(i + 1), content(before[i]));
            }
        }
        // An insert through a separate connection makes the working database differ from the data
        // file, so the save has new bytes to write.
        if (changed) {
            Connection connection;
            connection.params << QStringLiteral("Database=") + store.workingDatabase();
            connection.open();
            connection.exec(QStringLiteral("INSERT INTO OFICIAIS_2024 (NOME) VALUES ('Ana')"));
        }
        QStringList failed;
        // Returns EIO for the flush of any file whose name starts with the prefix and 0 otherwise.
        // Each hit is recorded, so the test can prove the injected fault was actually reached.
        FileSync::setFaultInjector([&](const QString& path) {
            const bool hit = !failingFlush.isEmpty() && QFileInfo(path).fileName().startsWith(failingFlush);
            if (hit) {
                failed << path;
            }
            return hit ? EIO : 0;
        });

        if (!failingFlush.isEmpty()) {
            // Logged, and saving goes on.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not kept as a generation")));
        }
        QString error;
        QVERIFY2(store.save(&error), qPrintable(error));
        QCOMPARE(failed.isEmpty(), failingFlush.isEmpty());
        // The data file keeps its old bytes exactly when the database was not changed.
        QCOMPARE(readAll(store.dataFile()) == old, !changed);
        // Every generation number up to the count is checked; a number past the row's list must
        // have no file at all.
        for (int number = 1; number <= DataFileStore::GenerationCount; ++number) {
            const QString expected = number <= after.size() ? after[number - 1] : QString();
            QCOMPARE(QFileInfo::exists(store.generation(number)), !expected.isEmpty());
            if (!expected.isEmpty()) {
                QCOMPARE(readAll(store.generation(number)), content(expected));
            }
        }
        // No temporary file is left, whatever failed.
        QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("qvo.dll.*.*"), QStringLiteral("qvo.dll.??????")}),
                 QStringList());
    }

    // Temporary files an interrupted write leaves are found by their final name, and never a generation.
    void leftovers()
    {
        TestFolder folder;
        // Only the final name, a dot and exactly six letters or digits counts. A numbered
        // generation, the longer suffix, the dotted tail and the name without the dot are all
        // ignored.
        for (const char* name : {"qvo.dll", "qvo.dll.1", "qvo.dll.5", "qvo.dll.Ab12Cd", "qvo.dll.zz99ZZ",
                                 "qvo.dll.1.Xy34Wv", "qvo.dll.toolong1", "qvo.dll.a.b.c.", "qvo.dllAb12Cd"}) {
            writeAll(folder.file(QString::fromLatin1(name)), "x");
        }
        QStringList found = DurableFile::leftovers(folder.file(QStringLiteral("qvo.dll")));
        found.sort();
        QCOMPARE(found, (QStringList{folder.file("qvo.dll.Ab12Cd"), folder.file("qvo.dll.zz99ZZ")}));
        // qvo.dll.1.Xy34Wv belongs to generation 1 and not to qvo.dll, because leftovers are
        // matched against the exact final name.
        QCOMPARE(DurableFile::leftovers(folder.file(QStringLiteral("qvo.dll.1"))),
                 QStringList{folder.file("qvo.dll.1.Xy34Wv")});

        // The names the writes really use are found the same way, and a cancelled write leaves nothing.
        for (int i = 0; i < 20; ++i) {
            DurableFile writing(folder.file(QStringLiteral("qvo.mdb")));
            QVERIFY(writing.open());
            QCOMPARE(DurableFile::leftovers(folder.file(QStringLiteral("qvo.mdb"))),
                     QStringList{writing.temporaryPath()});
        }
        QCOMPARE(DurableFile::leftovers(folder.file(QStringLiteral("qvo.mdb"))), QStringList());
    }

    // What counts as a sound database.
    void soundness_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: the delivered database
        QTest::addColumn<bool>("sound");
        QTest::newRow("delivered database") << QByteArray() << true;
        QTest::newRow("0 bytes") << QByteArray("") << false;
        QTest::newRow("1 byte") << QByteArray("S") << false;
        // A valid SQLite header followed by noise is still refused, so soundness is not judged
        // from the header alone.
        QTest::newRow("header and noise") << (QByteArray("SQLite format 3\0", 16) + QByteArray(5000, 'z')) << false;
    }

    void soundness()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, sound);
        TestFolder folder;
        const QString path = folder.file(QStringLiteral("x.mdb"));
        // isNull separates the delivered-database row, a default QByteArray, from the zero-byte
        // row, which is empty but not null.
        if (bytes.isNull()) {
            QVERIFY(QFile::copy(TestFolder::plainDatabase(), path));
        } else {
            writeAll(path, bytes);
        }
        QString problem;
        QCOMPARE(DataFileStore::isSound(path, &problem), sound);
        // A problem text is given exactly when the database is refused.
        QCOMPARE(problem.isEmpty(), sound);
    }

    // A database that is sound but not ours (no register) does not count either.
    void foreignDatabaseIsNotSound()
    {
        TestFolder folder;
        const QString path = folder.file(QStringLiteral("x.mdb"));
        {
            Connection connection;
            connection.createIfMissing = true;
            connection.params << QStringLiteral("Database=") + path;
            connection.open();
            connection.exec(QStringLiteral("CREATE TABLE OUTRA (A INTEGER)"));
            connection.exec(QStringLiteral("INSERT INTO OUTRA VALUES (1)"));
        }
        QVERIFY(!DataFileStore::isSound(path));
    }
};

QTEST_MAIN(TestDataFileStore)
#include "tst_datafilestore.moc"
