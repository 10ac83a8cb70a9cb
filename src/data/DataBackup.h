#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class Connection;

// What one planning year of a backup holds.
struct BackupYear
{
    int year = 0;
    int employees = 0;
    int markedDays = 0; // one per employee per marked date
};

// What a backup (or a kept generation of the data file) holds, read from its decrypted copy.
struct BackupContents
{
    QDateTime fileDate;
    QList<BackupYear> years; // 2022 to 2030, in order
};

// Writes a consistent snapshot of the database open on connection (SQLite's VACUUM INTO, into a private folder
// beside the working database), encrypted exactly like the data file, to destination. The destination is written
// beside itself and renamed at the end, so a failure leaves nothing partial and any earlier file as it was.
// Returns false with a message in *error when it cannot be written.
bool WriteBackup(Connection& connection, const QString& destination, QString* error = nullptr);

// Decrypts candidate into plainCopy and checks that it is a sound database of this program: the engine's integrity
// check passes and every table (the employee and day tables of each year, the category, municipality and service
// tables) is there with its columns. On success fills *contents; otherwise returns false with the reason in
// *error and removes plainCopy.
bool InspectBackup(const QString& candidate, const QString& plainCopy, BackupContents* contents,
                   QString* error = nullptr);

// Puts a checked plain copy in place of the working database (a rename in the same folder). The connection to the
// working database must be closed.
bool ReplaceWorkingDatabase(const QString& plainCopy, const QString& workingDatabase, QString* error = nullptr);
