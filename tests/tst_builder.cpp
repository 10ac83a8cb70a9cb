/*
 * Qt Test cases that check the database produced by the builder: one table per planning year, the
 * reference lists, and a command-line build step that writes an encrypted data file only when none
 * exists. initTestCase opens the shared connection m_db on the plain database file, and dayTables
 * and lists query it. dayTables is data-driven and runs once for each year from Schema::FirstYear
 * to Schema::LastYear. toolKeepsExistingDataFile does not use m_db: it runs the build executable,
 * decrypts its output into a temporary directory and opens that copy through its own Connection.
 */
#include "Connection.h"
#include "CryptDataFile.h"
#include "DatabaseBuilder.h"
#include "Schema.h"
#include "TestFolder.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

class TestBuilder : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before any test slot, so m_db is open for every query below.
    void initTestCase()
    {
        m_db.params << QStringLiteral("Database=") + TestFolder::plainDatabase();
        m_db.open();
    }

    // The expected row count comes from QDate, so leap years are covered without a table: 2024
    // gives 366 and 2023 gives 365.
    void dayTables_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("days");
        for (int year = Schema::FirstYear; year <= Schema::LastYear; ++year) {
            QTest::addRow("%d", year) << year << QDate(year, 1, 1).daysInYear();
        }
    }

    void dayTables()
    {
        QFETCH(int, year);
        QFETCH(int, days);
        QSqlQuery rows = m_db.exec(
            QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(Schema::quoteIdentifier(Schema::dayTable(year))));
        // Column names are read from the record in order, so a reordered or renamed column fails
        // the comparison.
        QStringList columns;
        for (int i = 0; i < rows.record().count(); ++i) {
            columns << rows.record().fieldName(i);
        }
        QCOMPARE(columns,
                 (QStringList{"ID", "DATA", "NOME1", "NOME2", "NOME3", "NOME4", "NOME5", "NOME6", "NOME7", "NOME8",
                              "NOME9"}));
        // The rows are read in ID order and must hold consecutive ISO dates from 1 January, with
        // every slot column still null.
        QDate expected(year, 1, 1);
        int count = 0;
        while (rows.next()) {
            QCOMPARE(rows.value(QStringLiteral("DATA")).toString(), expected.toString(Qt::ISODate));
            for (int slot = 1; slot <= Schema::SlotCount; ++slot) {
                QVERIFY(rows.value(Schema::slotColumn(slot)).isNull());
            }
            expected = expected.addDays(1);
            ++count;
        }
        // The count must equal daysInYear, and the walk must end on 1 January of the next year, so
        // the rows span exactly the whole year.
        QCOMPARE(count, days);
        QCOMPARE(expected, QDate(year + 1, 1, 1));

        // Each year's employee table must exist and start empty.
        QSqlQuery employees = m_db.exec(QStringLiteral("SELECT count(*) FROM ") + Schema::employeeTable(year));
        QVERIFY(employees.next());
        QCOMPARE(employees.value(0).toInt(), 0);
    }

    void lists()
    {
        const QStringList categories = DatabaseBuilder::referenceCategories();
        QCOMPARE(categories.size(), 8);
        // IDs must run 1 to 8 in the order of referenceCategories, and the final next() rejects
        // any extra row.
        QSqlQuery category = m_db.exec(QStringLiteral("SELECT ID, DESCRICAO FROM CATEGORIAS ORDER BY ID"));
        for (int i = 0; i < categories.size(); ++i) {
            QVERIFY(category.next());
            QCOMPARE(category.value(0).toInt(), i + 1);
            QCOMPARE(category.value(1).toString(), categories[i]);
        }
        QVERIFY(!category.next());

        QSqlQuery municipalities = m_db.exec(QStringLiteral("SELECT ID, DESIGNACAO FROM CONCELHOS ORDER BY ID"));
        QStringList names;
        while (municipalities.next()) {
            // IDs must be consecutive from 1, so a gap or a duplicate ID fails here.
            QCOMPARE(municipalities.value(0).toInt(), names.size() + 1);
            names << municipalities.value(1).toString();
        }
        QCOMPARE(names.size(), 308);
        QCOMPARE(names, DatabaseBuilder::referenceMunicipalities());
        QCOMPARE(names.first(), QStringLiteral("Abrantes"));

        // The table name is quoted because it contains a non-ASCII letter; the table must exist
        // and be empty.
        QSqlQuery service = m_db.exec(QStringLiteral("SELECT count(*) FROM \"SERVIÇO\""));
        QVERIFY(service.next());
        QCOMPARE(service.value(0).toInt(), 0);
    }

    // The build writes qvo.dll only where there is none: a user's data file is never replaced.
    void toolKeepsExistingDataFile()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("qvo.dll"));
        QCOMPARE(QProcess::execute(QStringLiteral(QUORVANE_BUILDDB), {QStringLiteral("--if-missing"), target}), 0);
        QFile written(target);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // A plain SQLite file begins with the text "SQLite format 3", so a header without it shows
        // the output is not a plain database.
        const QByteArray header = written.read(16);
        written.close();
        QVERIFY(!header.startsWith("SQLite format 3")); // encrypted

        const QString plain = dir.filePath(QStringLiteral("check.mdb"));
        // The decrypted copy is opened as an ordinary database to prove the encrypted file holds a
        // complete build.
        QVERIFY(CryptDataFile(target, plain, QuorvanePassPhrase, false));
        Connection check;
        check.params << QStringLiteral("Database=") + plain;
        check.open();
        // 2024 is a leap year, so its day table has 366 rows.
        QSqlQuery rows = check.exec(QStringLiteral("SELECT count(*) FROM \"2024\""));
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toInt(), 366);
        // The query is finished before close so the connection is not closed with an active
        // statement.
        rows.finish();
        check.close();

        // The file is overwritten with known bytes, and the second run with --if-missing must
        // leave them unchanged.
        QVERIFY(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
        written.write("user data");
        written.close();
        QCOMPARE(QProcess::execute(QStringLiteral(QUORVANE_BUILDDB), {QStringLiteral("--if-missing"), target}), 0);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("user data"));
    }

private:
    Connection m_db;
};

QTEST_GUILESS_MAIN(TestBuilder)
#include "tst_builder.moc"
