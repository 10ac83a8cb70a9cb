/*
 * Manages the encrypted data file qvo.dll, its numbered generations, and the clear working
 * database qvo.mdb in the "@" folder beside them. At start, recoverLeftovers decides what the last
 * run left behind, and decrypt puts the data file or a generation into the working folder. save
 * encrypts the working database back and keeps the replaced data file as generation 1 first.
 * removeWorkingFolder deletes the clear copy at the end. Soundness checks decrypt a candidate to
 * check.mdb in the working folder, then run SQLite's quick check and look for one table. New files
 * are written through DurableFile, complete and flushed before they take their final name.
 */
#include "DataFileStore.h"

#include "Connection.h"
#include "CryptDataFile.h"
#include "DataError.h"
#include "DurableFile.h"
#include "FileSync.h"
#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlQuery>

// By default the category logs messages at info level and above.
Q_LOGGING_CATEGORY(lcDataFile, "quorvane.datafile", QtInfoMsg)

namespace {

const QString DataFileName = QStringLiteral("qvo.dll");
const QString WorkingFolderName = QStringLiteral("@");
const QString WorkingDatabaseName = QStringLiteral("qvo.mdb");

// SQLite's companions of a database file; they travel with it.

bool sameContent(const QString& first, const QString& second)
{
    QFile a(first);
    QFile b(second);
    // A file that cannot be opened, including a missing one, or a size mismatch, counts as
    // different.
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size()) {
        return false;
    }
    constexpr qint64 Chunk = 64 * 1024;
    while (!a.atEnd()) {
        // Both files are read in equal chunks in step, and their sizes are equal, so the chunks
        // line up until both end together.
        if (a.read(Chunk) != b.read(Chunk)) {
            return false;
        }
    }
    return true;
}

// The copy goes through a DurableFile, so the destination changes only at commit(). Any earlier
// failure returns before that and leaves the file as it was.
bool copyDurably(const QString& source, const QString& destination, QString* error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error) {
            *error
                = QStringLiteral("Não é possível ler %1: %2").arg(QDir::toNativeSeparators(source), in.errorString());
        }
        return false;
    }
    DurableFile out(destination);
    if (!out.open(error)) {
        return false;
    }
    constexpr qint64 Chunk = 64 * 1024;
    while (!in.atEnd()) {
        const QByteArray bytes = in.read(Chunk);
        // An empty read before the end counts as a read error, so the loop cannot spin.
        if (bytes.isEmpty() || out.device().write(bytes) != bytes.size()) {
            if (error) {
                *error = QStringLiteral("Não é possível copiar %1 para %2")
                             .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(destination));
            }
            return false;
        }
    }
    return out.commit(error);
}

} // namespace

// SQLite's rollback journal, write-ahead log and shared-memory index, kept beside a database under
// its own name plus these suffixes.
const QStringList DataFileStore::JournalSuffixes
    = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

// The folder is made absolute once, so every path derived from it stays the same if the current
// directory changes.
DataFileStore::DataFileStore(const QString& dataFolder)
    : m_folder(QDir(dataFolder).absolutePath())
{
}

QString DataFileStore::dataFile() const
{
    return m_folder + QLatin1Char('/') + DataFileName;
}

QString DataFileStore::generation(int number) const
{
    // Generation 2 of /d/qvo.dll is /d/qvo.dll.2.
    return dataFile() + QLatin1Char('.') + QString::number(number);
}

QString DataFileStore::workingFolder() const
{
    return m_folder + QLatin1Char('/') + WorkingFolderName;
}

QString DataFileStore::workingDatabase() const
{
    return workingFolder() + QLatin1Char('/') + WorkingDatabaseName;
}

bool DataFileStore::owns(const QString& path) const
{
    // Through links too: the name the user picked may lead to one of these files.
    auto resolved = [](const QString& name) {
        const QFileInfo info(name);
        if (info.exists()) {
            return info.canonicalFilePath();
        }
        const QString folder = info.absoluteDir().canonicalPath();
        return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                                : folder + QLatin1Char('/') + info.fileName();
    };
    const QString target = resolved(path);
    QStringList own{dataFile()};
    for (int number = 1; number <= GenerationCount; ++number) {
        own << generation(number);
    }
    for (const QString& file : std::as_const(own)) {
        if (resolved(file) == target) {
            return true;
        }
    }
    // Anything inside the working folder belongs to the store too. The trailing slash keeps a
    // sibling such as "@x" from matching.
    return target.startsWith(resolved(workingFolder()) + QLatin1Char('/'));
}

bool DataFileStore::isSound(const QString& databasePath, QString* problem)
{
    auto unsound = [&](const QString& why) {
        if (problem) {
            *problem = why;
        }
        return false;
    };
    const QFileInfo info(databasePath);
    if (!info.isFile()) {
        return unsound(QStringLiteral("O ficheiro não existe."));
    }
    // A file below SmallestDatabase bytes is refused without opening it.
    if (info.size() < SmallestDatabase) {
        return unsound(
            QStringLiteral("O ficheiro é demasiado curto para ser uma base de dados (%1 bytes).").arg(info.size()));
    }
    try {
        Connection probe;
        probe.params << QStringLiteral("Database=") + databasePath;
        probe.open();
        QStringList findings;
        {
            QSqlQuery check = probe.exec(QStringLiteral("PRAGMA quick_check"));
            // At most three findings are kept. A sound file yields the single row "ok".
            while (check.next() && findings.size() < 3) {
                findings << check.value(0).toString();
            }
        }
        bool hasRegister = false;
        {
            QSqlQuery table
                = probe.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"),
                             {Schema::employeeTable(2024)});
            hasRegister = table.next();
        }
        // The probe is closed before the verdict, so the connection no longer holds the file when
        // this returns.
        probe.close();
        if (findings != QStringList{QStringLiteral("ok")}) {
            return unsound(findings.join(QLatin1Char(' ')));
        }
        if (!hasRegister) {
            return unsound(QStringLiteral("Falta a tabela %1.").arg(Schema::employeeTable(2024)));
        }
        return true;
    } catch (const EDatabaseError& e) {
        return unsound(e.message());
    }
}

bool DataFileStore::isSoundDataFile(const QString& path, QString* problem) const
{
    // The check copy sits in the working folder beside the working database. Once it has been
    // checked, it and its companions are deleted whatever the result.
    const QString plain = workingFolder() + QStringLiteral("/check.mdb");
    QString error;
    if (!CryptDataFile(path, plain, QuorvanePassPhrase, false, &error)) {
        if (problem) {
            *problem = error;
        }
        return false;
    }
    const bool sound = isSound(plain, problem);
    QFile::remove(plain);
    for (const QString& suffix : JournalSuffixes) {
        QFile::remove(plain + suffix);
    }
    return sound;
}

DataFileStore::Recovery DataFileStore::recoverLeftovers()
{
    Recovery recovery;
    const QFileInfo working(workingDatabase());
    if (working.isFile() && working.size() == 0) {
        // An empty file holds no work.
        QFile::remove(working.filePath());
    } else if (working.exists()) {
        QString problem;
        // A working database that exists but is not sound ends up in the damaged branch. Only an
        // empty regular file is simply deleted.
        if (isSound(working.filePath(), &problem)) {
            // Whatever the dates say, the working database is the last run's work: the data file it supersedes
            // is kept first.
            recovery.workingDatabaseKept = true;
            QString error;
            // The data file is kept only when one exists. A failure is logged and recovery goes
            // on.
            if (QFileInfo(dataFile()).isFile() && !keepGeneration(&error)) {
                qCWarning(lcDataFile).noquote() << "the superseded data file was not kept:" << error;
            }
            qCInfo(lcDataFile) << "keeping the working database of a run that did not shut down";
        } else {
            qCWarning(lcDataFile).noquote() << "the working database of the last run is damaged:" << problem;
            recovery.damagedCopy = moveAsideDamaged(QDateTime::currentDateTime());
            if (recovery.damagedCopy.isEmpty()) {
                // Decrypting over it would throw it away.
                recovery.damagedNotMoved = true;
                return recovery;
            }
        }
    }

    // An encrypted copy whose rename was interrupted: a candidate when it is complete and newer than the data
    // file, and no sound working database was found.
    const QDateTime dataFileTime = QFileInfo(dataFile()).lastModified();
    QString newest;
    QDateTime newestTime;
    // These are temporaries left beside the data file by a DurableFile write that was never
    // committed.
    const QStringList temporaries = DurableFile::leftovers(dataFile());
    if (!recovery.workingDatabaseKept) {
        for (const QString& path : temporaries) {
            const QDateTime time = QFileInfo(path).lastModified();
            // A temporary must be newer than the data file and than the best found so far. Only
            // then is it decrypted and checked, so an unsound newer file leaves an older sound one
            // in the running.
            if (time > dataFileTime && (newest.isEmpty() || time > newestTime) && isSoundDataFile(path)) {
                newest = path;
                newestTime = time;
            }
        }
    }
    if (!newest.isEmpty()) {
        QString error;
        if (QFileInfo(dataFile()).isFile() && !keepGeneration(&error)) {
            qCWarning(lcDataFile).noquote() << "the superseded data file was not kept:" << error;
        }
        // The folder is flushed after the replacement, so the new name is on disk along with the
        // content.
        if (FileSync::replaceFile(newest, dataFile(), &error) && FileSync::flushFolder(m_folder, &error)) {
            recovery.temporaryDataFileUsed = true;
            qCInfo(lcDataFile) << "the data file written by a run that did not finish its save is kept";
        } else {
            qCWarning(lcDataFile).noquote() << error;
        }
    }
    // Temporaries of the data file, of every generation and of the working database are all
    // deleted. Skipping newest leaves it in place if its replacement failed.
    QStringList rest = temporaries;
    for (int number = 1; number <= GenerationCount; ++number) {
        rest << DurableFile::leftovers(generation(number));
    }
    rest << DurableFile::leftovers(workingDatabase());
    for (const QString& path : std::as_const(rest)) {
        if (path != newest) {
            QFile::remove(path);
        }
    }
    return recovery;
}

QString DataFileStore::moveAsideDamaged(const QDateTime& when)
{
    // The stamp is to the second. If the name is taken, -2, -3 and so on are appended until it is
    // free.
    const QString base = m_folder + QLatin1Char('/') + WorkingDatabaseName + QStringLiteral(".damaged-")
        + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = base;
    for (int n = 2; QFileInfo::exists(target); ++n) {
        target = base + QLatin1Char('-') + QString::number(n);
    }
    QString error;
    if (!FileSync::replaceFile(workingDatabase(), target, &error)) {
        qCWarning(lcDataFile).noquote() << error;
        return {};
    }
    // The copy holds the database in clear text: only the user may read it.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    for (const QString& suffix : JournalSuffixes) {
        if (QFileInfo::exists(workingDatabase() + suffix)) {
            // Each companion follows the database under the same new name plus its suffix, so they
            // stay paired.
            FileSync::replaceFile(workingDatabase() + suffix, target + suffix);
            QFile::setPermissions(target + suffix, QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    // Failures from here on are not reported, because the database itself has already moved.
    FileSync::flushFolder(m_folder);
    return target;
}

bool DataFileStore::keepGeneration(QString* error)
{
    // Kept already (a recovery at start, a save that failed after keeping it): one copy is enough.
    if (sameContent(dataFile(), generation(1))) {
        return true;
    }
    // Making room first frees generation 1 before the copy lands there. The copy is byte for byte,
    // since the data file is already encrypted.
    return makeRoomForGeneration(error) && copyDurably(dataFile(), generation(1), error);
}

bool DataFileStore::keepAsGeneration(const QString& database, QString* error)
{
    // The new generation is complete on disk before any older one moves.
    DurableFile encrypted(generation(1));
    if (!CryptDataFile(database, encrypted, QuorvanePassPhrase, true, error)) {
        return false;
    }
    // If the copy is identical to the newest generation, the temporary is dropped and no
    // generation shifts.
    if (sameContent(encrypted.temporaryPath(), generation(1))) {
        encrypted.cancel();
        return true;
    }
    // commit() puts the new copy at generation 1, which makeRoomForGeneration has just freed.
    return makeRoomForGeneration(error) && encrypted.commit(error);
}

bool DataFileStore::makeRoomForGeneration(QString* error)
{
    // Each generation moves one place down, over the oldest.
    for (int number = GenerationCount - 1; number >= 1; --number) {
        // Starting at GenerationCount - 1 and moving down, each file replaces the next number up,
        // so the highest is overwritten and number 1 ends up free. Missing numbers are skipped.
        if (QFileInfo::exists(generation(number))
            && !FileSync::replaceFile(generation(number), generation(number + 1), error)) {
            return false;
        }
    }
    return true;
}

int DataFileStore::newestSoundGeneration() const
{
    for (int number = 1; number <= GenerationCount; ++number) {
        // Generations are tried newest first, and 0 means none of them is sound.
        if (QFileInfo(generation(number)).isFile() && isSoundDataFile(generation(number))) {
            return number;
        }
    }
    return 0;
}

bool DataFileStore::decrypt(const QString& source, QString* error)
{
    // A stale journal must never be applied to a freshly decrypted file.
    for (const QString& suffix : JournalSuffixes) {
        QFile::remove(workingDatabase() + suffix);
    }
    // The path overload writes beside the working database and renames into place, so a failed
    // decrypt leaves any previous working file untouched.
    return CryptDataFile(source, workingDatabase(), QuorvanePassPhrase, false, error);
}

bool DataFileStore::save(QString* error)
{
    DurableFile encrypted(dataFile());
    if (!CryptDataFile(workingDatabase(), encrypted, QuorvanePassPhrase, true, error)) {
        return false;
    }
    // The key is fixed, so the keystream is the same every time and an unchanged database encrypts
    // to the same bytes. In that case nothing is replaced and no generation is made.
    if (sameContent(encrypted.temporaryPath(), dataFile())) {
        encrypted.cancel();
        return true;
    }
    if (QFileInfo(dataFile()).isFile()) {
        QString generationError;
        // The data file matters more than its history: saving goes on.
        if (!keepGeneration(&generationError)) {
            qCWarning(lcDataFile).noquote()
                << "the previous data file was not kept as a generation:" << generationError;
        }
    }
    QString commitError;
    // If the generation was kept but the commit fails, the next save finds generation 1 identical
    // to the data file and does not keep it twice.
    if (!encrypted.commit(&commitError)) {
        if (error) {
            *error = QStringLiteral("Não é possível guardar %1: %2")
                         .arg(QDir::toNativeSeparators(dataFile()), commitError);
        }
        return false;
    }
    return true;
}

bool DataFileStore::removeWorkingFolder(QString* error)
{
    // The clear-text database first: if anything stays behind, it must not be that silently.
    for (const QString& suffix : JournalSuffixes) {
        // Each removal stops at the first failure and reports it in *error.
        if (!FileSync::removeFile(workingDatabase() + suffix, error)) {
            return false;
        }
    }
    if (!FileSync::removeFile(workingDatabase(), error)) {
        return false;
    }
    // Whatever else is in the folder, such as a leftover check copy, is deleted without reporting
    // errors.
    QDir(workingFolder()).removeRecursively();
    return true;
}

void DataFileStore::removeEmptyWorkingFolder()
{
    // rmdir fails on a folder that is not empty, so "@" goes only when nothing is left in it.
    QDir().rmdir(workingFolder());
}
