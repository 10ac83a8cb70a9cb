/*
 * Tests the data-file cipher: the key derived from a pass phrase, the RC4 keystream that key
 * yields, and CryptDataFile, which reads a source file, applies the stream and writes the result
 * to a destination. Known-answer checks pin the key and stream bytes. Round trips at sizes around
 * the 512-byte block boundary show the stream carries on unbroken. Failure cases show that no
 * stray file is left behind and that an existing destination survives. Each test gets a fresh
 * temporary folder from init, which cleanup removes again.
 */
#include "CryptDataFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Known-answer vectors were computed with an independent RC4 and SHA-1 for this pass phrase.
const QString VectorPassPhrase = QStringLiteral("Teste-de-chave:Quorvane/2024#Unidade.Organicªº");

// A file that cannot be opened reads as empty, so callers that care whether a file exists must
// check that separately.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

bool writeAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // True only if the file opened and every byte was written. WriteOnly truncates, so an older,
    // longer file is fully replaced.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// The same seed always gives the same bytes, so each row is reproducible; bounded(256) gives
// values from 0 to 255.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (char& c : data) {
        c = char(generator.bounded(256));
    }
    return data;
}

// Takes data by value and encrypts that copy in a single call, giving the continuous stream that a
// file run must match.
QByteArray rc4Once(const QString& passPhrase, QByteArray data)
{
    Rc4 rc4(DeriveDataFileKey(passPhrase));
    rc4.apply(data.data(), data.size());
    return data;
}

} // namespace

class TestCipher : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void derivesKeyFromFirst23Characters();
    void keystream_data();
    void keystream();
    void encryptsDatabaseHeader();
    void programPassPhrase();
    void roundTrip_data();
    void roundTrip();
    void onlyFirst23CharactersMatter_data();
    void onlyFirst23CharactersMatter();
    void failureWritesNothing_data();
    void failureWritesNothing();
    void failureKeepsExistingDestination_data();
    void failureKeepsExistingDestination();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }

    // Recreated in init and destroyed in cleanup; destroying it deletes the folder and everything
    // in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCipher::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestCipher::cleanup()
{
    // A test may leave a read-only folder behind; make it removable again.
    QFile::setPermissions(path(QStringLiteral("locked")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_dir.reset();
}

void TestCipher::derivesKeyFromFirst23Characters()
{
    // Builds the UTF-16 little-endian bytes of the first 23 characters by hand, low byte first, so
    // the expected digest does not depend on the code under test.
    QByteArray utf16le;
    for (const QChar c : VectorPassPhrase.left(23)) {
        utf16le.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
    }
    QCOMPARE(QCryptographicHash::hash(utf16le, QCryptographicHash::Sha1).toHex(),
             QByteArray("d44390f73421dc3bef67d373767857bfea4e432f"));

    // The key is 16 bytes: the first five bytes of that SHA-1 digest followed by eleven zero
    // bytes.
    QCOMPARE(DeriveDataFileKey(VectorPassPhrase).toHex(), QByteArray("d44390f734" + QByteArray(22, '0')));
}

void TestCipher::keystream_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("bytes 0-15") << 0 << QByteArray("d1645b06caefdb550f067c7205b27e0f");
    QTest::newRow("bytes 512-527") << 512 << QByteArray("773ef0050af7f0a780ca85d36131f9a9");
}

void TestCipher::keystream()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, expected);

    // Zeros encrypt to the keystream itself.
    const QByteArray zeros(600, '\0');
    // 600 zero bytes cover both rows, since the second row reads bytes 512 to 527.
    QCOMPARE(rc4Once(VectorPassPhrase, zeros).mid(offset, 16).toHex(), expected);

    // Through the file the keystream must carry on across the 512-byte block boundary.
    QVERIFY(writeAll(path(QStringLiteral("zeros")), zeros));
    QString error;
    QVERIFY2(
        CryptDataFile(path(QStringLiteral("zeros")), path(QStringLiteral("stream")), VectorPassPhrase, true, &error),
        qPrintable(error));
    QCOMPARE(readAll(path(QStringLiteral("stream"))).mid(offset, 16).toHex(), expected);
}

void TestCipher::encryptsDatabaseHeader()
{
    // The explicit length keeps the trailing NUL, where the plain char pointer constructor would
    // stop, so the header is 16 bytes long.
    const QByteArray header("SQLite format 3\0", 16);
    QVERIFY(writeAll(path(QStringLiteral("plain")), header));

    QVERIFY(CryptDataFile(path(QStringLiteral("plain")), path(QStringLiteral("crypt")), VectorPassPhrase, true));
    QCOMPARE(readAll(path(QStringLiteral("crypt"))).toHex(), QByteArray("8235176fbe8afb336074111371924d0f"));

    // Decrypting the output with the same phrase must restore the header exactly.
    QVERIFY(CryptDataFile(path(QStringLiteral("crypt")), path(QStringLiteral("back")), VectorPassPhrase, false));
    QCOMPARE(readAll(path(QStringLiteral("back"))), header);
}

void TestCipher::programPassPhrase()
{
    // Pins the length and the last two characters, U+00AA and U+00BA, both of which lie beyond the
    // 23 characters the key uses.
    QCOMPARE(QuorvanePassPhrase.size(), 46);
    QCOMPARE(QuorvanePassPhrase.at(44), QChar(0x00aa));
    QCOMPARE(QuorvanePassPhrase.at(45), QChar(0x00ba));
    // Computed independently; a change to the first 23 characters would make delivered data files unreadable.
    QCOMPARE(DeriveDataFileKey(QuorvanePassPhrase).toHex(), QByteArray("3c3e0fc3c6" + QByteArray(22, '0')));
}

void TestCipher::roundTrip_data()
{
    QTest::addColumn<int>("size");

    // The sizes cover empty input, one byte, each side of the 512 and 1024 boundaries, and a file
    // just past 64 KiB.
    for (const int size : {0, 1, 511, 512, 513, 1000, 1024, 5000, 65537}) {
        QTest::addRow("%d bytes", size) << size;
    }
}

void TestCipher::roundTrip()
{
    QFETCH(int, size);

    // The seed follows the size, so each row's data is reproducible.
    const QByteArray plain = randomBytes(size, quint32(size) + 1);
    const QString plainPath = path(QStringLiteral("plain"));
    const QString cryptPath = path(QStringLiteral("crypt"));
    const QString backPath = path(QStringLiteral("back"));
    QVERIFY(writeAll(plainPath, plain));
    // A longer earlier destination must be replaced, not overwritten in place.
    QVERIFY(writeAll(cryptPath, QByteArray(size + 700, 'x')));

    QString error;
    QVERIFY2(CryptDataFile(plainPath, cryptPath, QuorvanePassPhrase, true, &error), qPrintable(error));
    const QByteArray crypt = readAll(cryptPath);
    // The output is exactly as long as the input, so the 700 extra bytes of the earlier file are
    // gone.
    QCOMPARE(crypt.size(), size);
    // Matching a single-pass RC4 over the whole buffer shows that the file run keeps one stream
    // across blocks rather than restarting it for each block.
    QCOMPARE(crypt, rc4Once(QuorvanePassPhrase, plain));

    QVERIFY2(CryptDataFile(cryptPath, backPath, QuorvanePassPhrase, false, &error), qPrintable(error));
    QCOMPARE(readAll(backPath), plain);

    // Decrypting is the same XOR, so applying it twice to the plain file gives it back too.
    QVERIFY(CryptDataFile(plainPath, cryptPath, QuorvanePassPhrase, false));
    QVERIFY(CryptDataFile(cryptPath, backPath, QuorvanePassPhrase, false));
    QCOMPARE(readAll(backPath), plain);

    const QStringList expectedFiles{QStringLiteral("back"), QStringLiteral("crypt"), QStringLiteral("plain")};
    // Hidden is included so that leftover dot-named working files would show up; only the three
    // named files may remain.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expectedFiles);
}

void TestCipher::onlyFirst23CharactersMatter_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("changesOutput");

    // Indices are zero-based: 22 is the last character the key reads and 23 the first it ignores,
    // while 44 and 45 are the two non-ASCII characters at the end.
    QTest::newRow("first") << 0 << true;
    QTest::newRow("23rd") << 22 << true;
    QTest::newRow("24th") << 23 << false;
    QTest::newRow("ordinal a") << 44 << false;
    QTest::newRow("last") << 45 << false;
}

void TestCipher::onlyFirst23CharactersMatter()
{
    QFETCH(int, index);
    QFETCH(bool, changesOutput);

    QString changed = QuorvanePassPhrase;
    // A character outside Latin-1 changes both bytes of its UTF-16 code unit.
    changed[index] = QChar(0x20ac);
    QVERIFY(changed != QuorvanePassPhrase);

    QVERIFY(writeAll(path(QStringLiteral("plain")), randomBytes(1000, 7)));
    QVERIFY(CryptDataFile(path(QStringLiteral("plain")), path(QStringLiteral("a")), QuorvanePassPhrase, true));
    QVERIFY(CryptDataFile(path(QStringLiteral("plain")), path(QStringLiteral("b")), changed, true));

    // The outputs must differ only when the changed character lies within the first 23.
    QCOMPARE(readAll(path(QStringLiteral("a"))) != readAll(path(QStringLiteral("b"))), changesOutput);
}

void TestCipher::failureWritesNothing_data()
{
    QTest::addColumn<QString>("sourceName");
    QTest::addColumn<QString>("destinationName");
    QTest::addColumn<bool>("sourceAtFault");

    // sourceAtFault tells which of the two paths the error text must name.
    QTest::newRow("missing source") << QStringLiteral("missing.mdb") << QStringLiteral("out.dll") << true;
    QTest::newRow("source is a folder") << QStringLiteral("folder") << QStringLiteral("out.dll") << true;
    // A regular file as parent folder stops even root from creating the destination.
    QTest::newRow("parent is a file") << QStringLiteral("plain") << QStringLiteral("plain/out.dll") << false;
}

void TestCipher::failureWritesNothing()
{
    QFETCH(QString, sourceName);
    QFETCH(QString, destinationName);
    QFETCH(bool, sourceAtFault);

    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    QVERIFY(writeAll(path(QStringLiteral("plain")), randomBytes(100, 1)));
    const QString sourcePath = path(sourceName);
    const QString destinationPath = path(destinationName);

    QString error;
    QVERIFY(!CryptDataFile(sourcePath, destinationPath, QuorvanePassPhrase, true, &error));
    // The error must contain the offending path as QDir::toNativeSeparators renders it.
    const QString culprit = QDir::toNativeSeparators(sourceAtFault ? sourcePath : destinationPath);
    QVERIFY2(error.contains(culprit), qPrintable(error));
    // readAll cannot tell a missing file from an empty one, so existence is checked directly. The
    // listing then shows that no stray or temporary file was created.
    QVERIFY(!QFileInfo::exists(destinationPath));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("plain")});
}

void TestCipher::failureKeepsExistingDestination_data()
{
    QTest::addColumn<QString>("sourcePath");
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<bool>("lockFolder");

    QTest::newRow("read-only folder") << QString() << QStringLiteral("locked") << true;
    // Reading /proc/self/mem from offset 0 fails with EIO once the destination is already open, even for root.
    QTest::newRow("read error") << QStringLiteral("/proc/self/mem") << QStringLiteral("open") << false;
}

void TestCipher::failureKeepsExistingDestination()
{
    QFETCH(QString, sourcePath);
    QFETCH(QString, folderName);
    QFETCH(bool, lockFolder);

    // An empty source path in the row means a real 2000-byte file is written here; the read-error
    // row supplies its own source.
    if (sourcePath.isEmpty()) {
        sourcePath = path(QStringLiteral("plain"));
        QVERIFY(writeAll(sourcePath, randomBytes(2000, 3)));
    }
    QVERIFY(QDir(m_dir->path()).mkdir(folderName));
    const QString folder = path(folderName);
    const QString destinationPath = folder + QStringLiteral("/qvo.dll");
    const QByteArray earlier = randomBytes(1500, 5);
    // This 1500-byte destination, written first, is what the failed run must leave untouched.
    QVERIFY(writeAll(destinationPath, earlier));

    if (lockFolder) {
        // With read and execute only, no new file can be created in the folder, though qvo.dll
        // itself stays writable.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        const QString probe = folder + QStringLiteral("/probe");
        // If a probe file can still be written, as it can for root, the case cannot be tested; the
        // probe is removed and the case is skipped.
        if (writeAll(probe, "x")) {
            QFile::remove(probe);
            QSKIP("Folder permissions do not stop this user (root) from writing");
        }
    }

    QString error;
    QVERIFY(!CryptDataFile(sourcePath, destinationPath, QuorvanePassPhrase, true, &error));
    QVERIFY(!error.isEmpty());
    // The destination must keep its earlier bytes, with no temporary file left beside it.
    QCOMPARE(readAll(destinationPath), earlier);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("qvo.dll")});
}

// Starts a QCoreApplication without any GUI before running the tests.
QTEST_GUILESS_MAIN(TestCipher)
#include "tst_cipher.moc"
