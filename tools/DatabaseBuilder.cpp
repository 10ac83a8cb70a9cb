/*
 * Builds the database the program ships with and then its encrypted data file. The category and
 * municipality lists come from text files read one trimmed, non-empty line per entry.
 * buildDatabase writes the per-year employee and day tables, the category, municipality and
 * service tables, all inside one transaction committed at the end. buildDataFile builds that plain
 * database inside a QTemporaryDir, which is removed when the function returns, then encrypts it to
 * the target path. Every failure reaches the caller as an EDatabaseError.
 */
#include "DatabaseBuilder.h"

#include "Connection.h"
#include "CryptDataFile.h"
#include "DataError.h"
#include "Schema.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

namespace DatabaseBuilder {

QStringList readList(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        throw EDatabaseError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    }
    QStringList entries;
    // Splitting on '\n' and trimming drops stray '\r' and blank lines, so "A\r\n\r\nB\n" gives
    // ["A", "B"].
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString entry = line.trimmed();
        if (!entry.isEmpty()) {
            entries << entry;
        }
    }
    return entries;
}

QStringList referenceCategories()
{
    // The data folder macro must expand to a string literal, since it is joined to the file name
    // by literal concatenation.
    return readList(QStringLiteral(QUORVANE_REFERENCE_DATA_DIR "/categorias.txt"));
}

QStringList referenceMunicipalities()
{
    return readList(QStringLiteral(QUORVANE_REFERENCE_DATA_DIR "/concelhos.txt"));
}

void buildDatabase(const QString& path, const QStringList& categories, const QStringList& municipalities)
{
    // Refusing an existing file keeps tables from being added to a database that already holds
    // data.
    if (QFile::exists(path)) {
        throw EDatabaseError(QStringLiteral("%1 already exists").arg(path));
    }
    Connection connection;
    connection.params << QStringLiteral("Database=") + path;
    connection.createIfMissing = true;
    connection.open();
    // Every table and row below is written under this transaction and is committed only after the
    // service table exists.
    Transaction transaction(connection);

    for (int year = Schema::FirstYear; year <= Schema::LastYear; ++year) {
        const QString employees = Schema::employeeTable(year);
        const QString days = Schema::dayTable(year);
        connection.exec(Schema::createTableSql(employees, Schema::employeeFields()));
        connection.exec(Schema::createTableSql(days, Schema::dayFields()));
        // One row per calendar date, in date order, all slots empty.
        const QString insertDay = QStringLiteral("INSERT INTO %1 (DATA) VALUES (?)").arg(Schema::quoteIdentifier(days));
        // The loop stops once the date crosses into the next year, so a leap year gets 366 rows
        // and any other year 365.
        for (QDate date(year, 1, 1); date.year() == year; date = date.addDays(1)) {
            connection.exec(insertDay, {date.toString(Qt::ISODate)});
        }
    }

    connection.exec(Schema::createTableSql(Schema::Categories, Schema::categoryFields()));
    for (int i = 0; i < categories.size(); ++i) {
        // IDs follow list order starting at 1, so the third line of the list gets ID 3, and
        // duplicate lines get separate IDs.
        connection.exec(QStringLiteral("INSERT INTO CATEGORIAS (ID, DESCRICAO) VALUES (?, ?)"), {i + 1, categories[i]});
    }
    connection.exec(Schema::createTableSql(Schema::Municipalities, Schema::municipalityFields()));
    for (const QString& municipality : municipalities) {
        connection.exec(QStringLiteral("INSERT INTO CONCELHOS (DESIGNACAO) VALUES (?)"), {municipality});
    }
    connection.exec(Schema::createTableSql(Schema::Service, Schema::serviceFields()));

    transaction.commit();
    connection.close();
}

void buildDataFile(const QString& dataFilePath, const QStringList& categories, const QStringList& municipalities)
{
    QTemporaryDir work;
    if (!work.isValid()) {
        throw EDatabaseError(QStringLiteral("Cannot create a temporary folder: %1").arg(work.errorString()));
    }
    const QString plain = work.filePath(QStringLiteral("qvo.mdb"));
    buildDatabase(plain, categories, municipalities);
    QString error;
    // Failure text from CryptDataFile is passed on unchanged as the exception message.
    if (!CryptDataFile(plain, dataFilePath, QuorvanePassPhrase, true, &error)) {
        throw EDatabaseError(error);
    }
}

} // namespace DatabaseBuilder
