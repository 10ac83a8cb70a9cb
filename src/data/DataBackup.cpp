/*
 * Writes and checks encrypted backups of the database. WriteBackup copies the open database with
 * VACUUM INTO into a private scratch folder and encrypts that copy to the destination.
 * InspectBackup decrypts a candidate into a plain copy. CheckDatabase then opens the copy with its
 * own Connection, runs the integrity check, confirms the expected tables and columns, and counts
 * employees and marked days for each year. ReplaceWorkingDatabase deletes the working database's
 * journals and moves the checked copy over it.
 */
#include "DataBackup.h"

#include "Connection.h"
#include "CryptDataFile.h"
#include "DataError.h"
#include "DataFileStore.h"
#include "FileSync.h"
#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// It returns false so that callers can report and leave in one statement: return Fail(error, ...).
bool Fail(QString* error, const QString& message)
{
    if (error) {
        *error = message;
    }
    return false;
}

QString NativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Every table the program needs, with its columns.
QList<QPair<QString, QList<Schema::FieldDef>>> ExpectedTables()
{
    // There are two tables per year from FirstYear to LastYear, then the three shared tables.
    QList<QPair<QString, QList<Schema::FieldDef>>> tables;
    for (int year = Schema::FirstYear; year <= Schema::LastYear; ++year) {
        tables.append({Schema::employeeTable(year), Schema::employeeFields()});
        tables.append({Schema::dayTable(year), Schema::dayFields()});
    }
    tables.append({Schema::Categories, Schema::categoryFields()});
    tables.append({Schema::Municipalities, Schema::municipalityFields()});
    tables.append({Schema::Service, Schema::serviceFields()});
    return tables;
}

// The first table missing or lacking a column, as a sentence; empty when all are there.
QString MissingStructure(Connection& connection)
{
    for (const auto& [table, fields] : ExpectedTables()) {
        QSqlQuery info = connection.exec(QStringLiteral("PRAGMA table_info(%1)").arg(Schema::quoteIdentifier(table)));
        QSet<QString> columns;
        while (info.next()) {
            // Column 1 of a table_info row is the column name.
            columns.insert(info.value(1).toString());
        }
        // table_info returns no rows for a table that does not exist, which is how a missing table
        // shows up here.
        if (columns.isEmpty()) {
            return QStringLiteral("Falta a tabela %1.").arg(table);
        }
        for (const Schema::FieldDef& field : fields) {
            if (!columns.contains(field.name)) {
                return QStringLiteral("Falta a coluna %1 na tabela %2.").arg(field.name, table);
            }
        }
    }
    return {};
}

int Count(Connection& connection, const QString& sql)
{
    QSqlQuery query = connection.exec(sql);
    // An empty result counts as 0.
    return query.next() ? query.value(0).toInt() : 0;
}

BackupYear ReadYear(Connection& connection, int year)
{
    BackupYear contents;
    contents.year = year;
    contents.employees
        = Count(connection,
                QStringLiteral("SELECT count(*) FROM %1").arg(Schema::quoteIdentifier(Schema::employeeTable(year))));
    QStringList marked;
    for (int slot = 1; slot <= Schema::SlotCount; ++slot) {
        const QString column = Schema::quoteIdentifier(Schema::slotColumn(slot));
        // Each slot term is 1 when the slot holds text and 0 otherwise, with NULL treated as empty
        // through coalesce.
        marked << QStringLiteral("(coalesce(%1, '') <> '')").arg(column);
    }
    // The terms are summed over every row, so a row with slots 1 and 3 filled adds 2. The outer
    // coalesce gives 0 for an empty table instead of NULL.
    contents.markedDays
        = Count(connection,
                QStringLiteral("SELECT coalesce(sum(%1), 0) FROM %2")
                    .arg(marked.join(QStringLiteral(" + ")), Schema::quoteIdentifier(Schema::dayTable(year))));
    return contents;
}

// The reason the plain database is not one of ours, or empty when it is; fills contents on the way.
QString CheckDatabase(const QString& plainCopy, BackupContents* contents)
{
    Connection connection;
    connection.params << QStringLiteral("Database=") + plainCopy;
    try {
        connection.open();
        QSqlQuery check = connection.exec(QStringLiteral("PRAGMA integrity_check"));
        QStringList problems;
        while (check.next()) {
            problems << check.value(0).toString();
        }
        check.finish();
        // A sound database answers with the single row "ok". Otherwise the first three problems at
        // most are joined into the message.
        if (problems != QStringList{QStringLiteral("ok")}) {
            return QStringLiteral("A verificação da base de dados encontrou erros: %1")
                .arg(problems.mid(0, 3).join(QStringLiteral("; ")));
        }
        const QString missing = MissingStructure(connection);
        if (!missing.isEmpty()) {
            return missing;
        }
        // years is filled only after the structure has passed, so a rejected file leaves found
        // without years.
        contents->years.clear();
        for (int year = Schema::FirstYear; year <= Schema::LastYear; ++year) {
            contents->years.append(ReadYear(connection, year));
        }
    } catch (const EDatabaseError& e) {
        // The connection is closed on both paths before returning, so nothing holds the plain copy
        // open.
        connection.close();
        return e.message();
    }
    connection.close();
    return {};
}

} // namespace

bool WriteBackup(Connection& connection, const QString& destination, QString* error)
{
    // The clear snapshot lives only in a private folder beside the working database, never beside the backup.
    const QString workingFolder = QFileInfo(connection.databasePath()).absolutePath();
    // QTemporaryDir replaces XXXXXX with a unique suffix. The folder and the snapshot in it are
    // deleted when scratch leaves scope, which happens after the encryption below.
    QTemporaryDir scratch(QDir(workingFolder).filePath(QStringLiteral("backup-XXXXXX")));
    if (!scratch.isValid()) {
        return Fail(error,
                    QStringLiteral("Não é possível criar uma pasta temporária em %1: %2")
                        .arg(NativePath(workingFolder), scratch.errorString()));
    }
    // Only the owner may enter the folder, since the snapshot in it is clear text.
    QFile::setPermissions(scratch.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString snapshot = scratch.filePath(QStringLiteral("snapshot.mdb"));
    try {
        // VACUUM INTO writes a consistent copy through the open connection without closing it. The
        // path is bound as a value rather than pasted into the SQL.
        connection.exec(QStringLiteral("VACUUM INTO ?"), {snapshot});
    } catch (const EDatabaseError& e) {
        return Fail(error, QStringLiteral("Não é possível copiar a base de dados: %1").arg(e.message()));
    }
    return CryptDataFile(snapshot, destination, QuorvanePassPhrase, true, error);
}

bool InspectBackup(const QString& candidate, const QString& plainCopy, BackupContents* contents, QString* error)
{
    const QFileInfo info(candidate);
    if (!info.isFile()) {
        return Fail(error, QStringLiteral("O ficheiro %1 não existe.").arg(NativePath(candidate)));
    }
    // An empty file is refused before decrypting, since it would only decrypt to an empty copy.
    if (info.size() == 0) {
        return Fail(error, QStringLiteral("O ficheiro %1 está vazio.").arg(NativePath(candidate)));
    }
    QString reason;
    if (!CryptDataFile(candidate, plainCopy, QuorvanePassPhrase, false, &reason)) {
        // The path overload of CryptDataFile cancels its own temporary; this also removes any
        // plainCopy already at that path.
        QFile::remove(plainCopy);
        return Fail(error, reason);
    }
    BackupContents found;
    found.fileDate = info.lastModified();
    reason = CheckDatabase(plainCopy, &found);
    if (!reason.isEmpty()) {
        QFile::remove(plainCopy);
        // CheckDatabase opened the copy with SQLite, which may have left companion files beside
        // it.
        for (const QString& suffix : DataFileStore::JournalSuffixes) {
            QFile::remove(plainCopy + suffix);
        }
        return Fail(error, reason);
    }
    if (contents) {
        *contents = found;
    }
    return true;
}

bool ReplaceWorkingDatabase(const QString& plainCopy, const QString& workingDatabase, QString* error)
{
    // A stale journal must never be applied to the restored file.
    for (const QString& suffix : DataFileStore::JournalSuffixes) {
        QFile::remove(workingDatabase + suffix);
    }
    // The journals are gone before the copy arrives, so SQLite finds nothing of the old file to
    // replay.
    if (!FileSync::replaceFile(plainCopy, workingDatabase, error)) {
        return false;
    }
    // The working database is clear text, so only the owner may read or write it.
    QFile::setPermissions(workingDatabase, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}
