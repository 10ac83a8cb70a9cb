#pragma once

#include <QString>
#include <QTemporaryDir>

// A program folder in a temporary directory: the delivered data file (built once per test run and copied), the
// entitlement library, nothing else unless a test adds it.
class TestFolder
{
public:
    TestFolder();

    QString path() const; // with a trailing separator, as the program keeps it
    QString file(const QString& name) const;
    QString workingDatabase() const { return file(QStringLiteral("@/qvo.mdb")); }

    void addDataFile() const;
    void addLibrary(const QString& libraryPath) const;
    // Decrypts the data file into the working folder as start-up does.
    void decryptWorkingDatabase() const;

    // A plain database built by the builder, shared by the tests of one run.
    static QString plainDatabase();

private:
    QTemporaryDir m_dir;
};
