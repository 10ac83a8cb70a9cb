#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The data folder's database files: the data file qvo.dll, its generations qvo.dll.1 (newest) to qvo.dll.5
// (oldest), the working folder @ with the decrypted working database, and whatever an interrupted run left.
// No copy of the data is ever thrown away here: a superseded data file becomes a generation, a damaged
// working database is moved aside.
class DataFileStore
{
public:
    static constexpr int GenerationCount = 5;
    // SQLite's companions of a database file; a stale one must never be applied to another database.
    static const QStringList JournalSuffixes;
    // The smallest SQLite database is one page of at least 512 bytes.
    static constexpr qint64 SmallestDatabase = 512;

    explicit DataFileStore(const QString& dataFolder);

    QString dataFolder() const { return m_folder; }
    QString dataFile() const;
    QString generation(int number) const; // 1 … GenerationCount
    QString workingFolder() const;
    QString workingDatabase() const;
    // Whether path names one of the files kept here (the data file, a generation, anything in the working
    // folder): nothing but this class may write over them.
    bool owns(const QString& path) const;

    // A database that passes SQLite's quick check and holds the register; *problem says what is wrong.
    static bool isSound(const QString& databasePath, QString* problem = nullptr);
    // A data file (or generation) that decrypts to a sound database. Needs the working folder.
    bool isSoundDataFile(const QString& path, QString* problem = nullptr) const;

    // What start-up found of an earlier run that did not shut down.
    struct Recovery
    {
        bool workingDatabaseKept = false; // sound: it is the database of this run
        bool temporaryDataFileUsed = false; // an encrypted copy whose rename was interrupted became the data file
        QString damagedCopy; // an unsound working database, moved here
        bool damagedNotMoved = false; // an unsound working database that could not be moved aside
    };
    // Looks at a leftover working database and at temporary data files, keeps what is sound and newest, and
    // removes the temporary files. Needs the working folder.
    Recovery recoverLeftovers();

    // The data file becomes generation 1; the others move one place down and the oldest is dropped. Nothing
    // happens when generation 1 already holds the same bytes.
    bool keepGeneration(QString* error = nullptr);
    // Keeps a database, encrypted like the data file, as generation 1 in the same way: the state of this run
    // before something replaces it. The database must not be written meanwhile. When encrypting fails, the
    // generations stay as they were.
    bool keepAsGeneration(const QString& database, QString* error = nullptr);
    // The newest generation that decrypts to a sound database, 0 when there is none.
    int newestSoundGeneration() const;

    // Decrypts a data file (the data file itself or a generation) into the working database.
    bool decrypt(const QString& source, QString* error = nullptr);
    // Encrypts the working database into the data file, keeping the old one as a generation first. When
    // nothing changed, the data file stays as it is. False (with *error) when the data file was not replaced.
    bool save(QString* error = nullptr);
    // Removes the working folder; false when the decrypted working database could not be removed.
    bool removeWorkingFolder(QString* error = nullptr);
    // Removes the working folder only when it holds nothing.
    void removeEmptyWorkingFolder();

private:
    QString moveAsideDamaged(const QDateTime& when);
    bool makeRoomForGeneration(QString* error);

    QString m_folder;
};
