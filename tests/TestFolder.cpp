/*
 * Gives each test its own program folder in a fresh temporary directory, and copies into it files
 * made once per run in a shared temporary directory: a plain database from the builder and an
 * encrypted data file made from that database. Function-local statics build each shared file on
 * first use and keep it until the process exits. decryptWorkingDatabase copies the plain database
 * straight into the "@" working folder.
 */
#include "TestFolder.h"

#include "CryptDataFile.h"
#include "DatabaseBuilder.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

QString sharedDirPath()
{
    // Static, so one directory serves the whole run and is removed only when the process ends.
    static QTemporaryDir shared;
    return shared.path();
}

QString sharedDataFile()
{
    static const QString path = [] {
        const QString target = sharedDirPath() + QStringLiteral("/qvo.dll");
        // A failure here is fatal because every test that adds the data file depends on it.
        if (!CryptDataFile(TestFolder::plainDatabase(), target, QuorvanePassPhrase, true)) {
            qFatal("cannot encrypt the test data file");
        }
        return target;
    }();
    return path;
}

} // namespace

QString TestFolder::plainDatabase()
{
    static const QString path = [] {
        const QString target = sharedDirPath() + QStringLiteral("/delivered.mdb");
        DatabaseBuilder::buildDatabase(target, DatabaseBuilder::referenceCategories(),
                                       DatabaseBuilder::referenceMunicipalities());
        return target;
    }();
    return path;
}

TestFolder::TestFolder()
{
    if (!m_dir.isValid()) {
        qFatal("cannot create a temporary program folder");
    }
}

QString TestFolder::path() const
{
    return m_dir.path() + QLatin1Char('/');
}

QString TestFolder::file(const QString& name) const
{
    return path() + name;
}

void TestFolder::addDataFile() const
{
    // QFile::copy does not overwrite, so if the file is already there the existing copy stays.
    QFile::copy(sharedDataFile(), file(QStringLiteral("qvo.dll")));
}

void TestFolder::addLibrary(const QString& libraryPath) const
{
    QFile::copy(libraryPath, file(QStringLiteral("Kelvod.dll")));
}

void TestFolder::decryptWorkingDatabase() const
{
    QDir().mkpath(file(QStringLiteral("@")));
    QFile::copy(plainDatabase(), workingDatabase());
    // Owner read and write are set so the program can open the working copy for writing.
    QFile(workingDatabase()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}
