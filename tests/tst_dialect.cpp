/*
 * Checks TranslateAccessSql, which rewrites Access-style statements for SQLite. Numeric table
 * names and non-ASCII names get double quotes, brackets become double quotes, and #...# date
 * literals become quoted ISO dates. String literals, quoted names and comments pass through
 * unchanged. translate and dateForms compare the output text, and invalidDate expects an
 * EDatabaseError that carries the statement. runsOnSqlite executes the translated statements on an
 * in-memory database built from Schema in initTestCase and checks the IDs in the first column.
 */
#include "DataError.h"
#include "Schema.h"
#include "SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>

namespace {

// Joins with newlines by default. The separator lets a test build the same statement with CRLF.
QString lines(const QStringList& parts, const QString& separator = QStringLiteral("\n"))
{
    return parts.join(separator);
}

// The day table as written, bare or quoted, and the year it stands for.
QString dayJoin(const QString& dayTable, int year, int slot)
{
    // slot picks the NOMEn column matched to the employee name, and year picks the OFICIAIS_
    // table. The first selected column is ano.ID, which runsOnSqlite reads.
    return lines({QStringLiteral("select * from %1 ano, OFICIAIS_%2 ofi, CATEGORIAS cat").arg(dayTable).arg(year),
                  QStringLiteral("where ano.NOME%1 = ofi.NOME").arg(slot), QStringLiteral("and ofi.CATEGORIA = cat.ID"),
                  QStringLiteral("order by ano.DATA Asc")});
}

// The employee report's statement: the category joined from the left.
QString dayLeftJoin(const QString& dayTable, int year, int slot)
{
    // Same as dayJoin, but the category is left-joined, so an employee without a category keeps
    // his rows.
    return lines({QStringLiteral("select * from %1 ano, OFICIAIS_%2 ofi").arg(dayTable).arg(year),
                  QStringLiteral("left join CATEGORIAS cat on ofi.CATEGORIA = cat.ID"),
                  QStringLiteral("where ano.NOME%1 = ofi.NOME").arg(slot), QStringLiteral("order by ano.DATA Asc")});
}

// Date literals are month first, so #08/05/2024# is 5 August. The range covers 5 to 31 August,
// both ends included.
QString august(const QString& separator = QStringLiteral("\n"))
{
    return lines({QStringLiteral("select * from 2024"), QStringLiteral("where DATA between #08/05/2024#"),
                  QStringLiteral("and #08/31/2024#")},
                 separator);
}

} // namespace

// Tests the dialect translation both as text and by running its output on SQLite.
class TestDialect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void translate_data();
    void translate();
    void dateForms_data();
    void dateForms();
    void invalidDate_data();
    void invalidDate();
    void runsOnSqlite_data();
    void runsOnSqlite();

private:
    // A named connection keeps the test's in-memory database apart from the default connection.
    const QString m_connection = QStringLiteral("tst_dialect");
};

void TestDialect::translate_data()
{
    QTest::addColumn<QString>("access");
    QTest::addColumn<QString>("sqlite");

    // Only the numeric day table name is quoted. OFICIAIS_2024 and the aliases stay bare.
    QTest::newRow("day table join, slot 1")
        << dayJoin(QStringLiteral("2024"), 2024, 1) << dayJoin(QStringLiteral("\"2024\""), 2024, 1);
    QTest::newRow("day table join, slot 9, 2022")
        << dayJoin(QStringLiteral("2022"), 2022, 9) << dayJoin(QStringLiteral("\"2022\""), 2022, 9);
    QTest::newRow("day table, left join")
        << dayLeftJoin(QStringLiteral("2024"), 2024, 1) << dayLeftJoin(QStringLiteral("\"2024\""), 2024, 1);
    // SERVIÇO is quoted for its non-ASCII letter, while the alias s and CONCELHOS stay bare.
    QTest::newRow("non-ASCII table keeps alias")
        << lines({QStringLiteral("select * from SERVIÇO s,CONCELHOS c "), QStringLiteral("where s.CONCELHO=c.ID")})
        << lines({QStringLiteral("select * from \"SERVIÇO\" s,CONCELHOS c "), QStringLiteral("where s.CONCELHO=c.ID")});
    QTest::newRow("between dates") << august()
                                   << lines({QStringLiteral("select * from \"2024\""),
                                             QStringLiteral("where DATA between '2024-08-05'"),
                                             QStringLiteral("and '2024-08-31'")});
    // Line breaks of either kind are kept as written.
    QTest::newRow("between dates, CRLF") << august(QStringLiteral("\r\n"))
                                         << QStringLiteral("select * from \"2024\"\r\nwhere DATA between "
                                                           "'2024-08-05'\r\nand '2024-08-31'");
    QTest::newRow("bracketed name") << QStringLiteral("select * from [SERVIÇO]")
                                    << QStringLiteral("select * from \"SERVIÇO\"");
    // Brackets become double quotes both for the table and for the table prefix of a column.
    QTest::newRow("bracketed digits") << QStringLiteral("select [2024].ID from [2024]")
                                      << QStringLiteral("select \"2024\".ID from \"2024\"");
    // Text inside a string literal is never rewritten, even when it looks like a date, a bracket
    // or a table list.
    QTest::newRow("string literal untouched")
        << QStringLiteral("select * from 2024 where NOME1 = '#08/05/2024# [x] from 2024'")
        << QStringLiteral("select * from \"2024\" where NOME1 = '#08/05/2024# [x] from 2024'");
    // A doubled quote does not end the literal, so the bracket after the literal is still
    // translated.
    QTest::newRow("doubled quote in literal")
        << QStringLiteral("select * from OFICIAIS_2024 where NOME = 'D''Almeida' and CATEGORIA = [x]")
        << QStringLiteral("select * from OFICIAIS_2024 where NOME = 'D''Almeida' and CATEGORIA = \"x\"");
    // A number is quoted only as a table name in the table list. The selected 1 and the compared
    // 2024 stay numbers.
    QTest::newRow("digits outside table list") << QStringLiteral("select 1, ID from CATEGORIAS where ID = 2024")
                                               << QStringLiteral("select 1, ID from CATEGORIAS where ID = 2024");
    // The table list ends at ORDER BY, so the column positions 2 and 1 stay numeric.
    QTest::newRow("list ends at ORDER") << QStringLiteral("select * from 2024, 2023 order by 2, 1")
                                        << QStringLiteral("select * from \"2024\", \"2023\" order by 2, 1");
    // A table named after JOIN is quoted too.
    QTest::newRow("join") << QStringLiteral("select * from 2024 a inner join 2023 b on a.ID = b.ID")
                          << QStringLiteral("select * from \"2024\" a inner join \"2023\" b on a.ID = b.ID");
    // The table lists inside and after the subquery are each found, and the IN list stays numeric.
    QTest::newRow("subquery") << QStringLiteral("select * from (select ID from 2023) x, 2024 y where x.ID in (1, 2)")
                              << QStringLiteral(
                                     "select * from (select ID from \"2023\") x, \"2024\" y where x.ID in (1, 2)");
    QTest::newRow("update") << QStringLiteral("UPDATE 2024 SET NOME1 = 'a', NOME2 = 2 WHERE ID = 7")
                            << QStringLiteral("UPDATE \"2024\" SET NOME1 = 'a', NOME2 = 2 WHERE ID = 7");
    // INSERT INTO names its table like FROM does. The one-digit #1/2/2024# becomes 2 January.
    QTest::newRow("insert") << QStringLiteral("INSERT INTO 2024 (ID, DATA) VALUES (1, #1/2/2024#)")
                            << QStringLiteral("INSERT INTO \"2024\" (ID, DATA) VALUES (1, '2024-01-02')");
    QTest::newRow("delete") << QStringLiteral("DELETE FROM 2024 WHERE DATA < #12/31/2023#")
                            << QStringLiteral("DELETE FROM \"2024\" WHERE DATA < '2023-12-31'");
    // Double-quoted names, line comments and block comments are copied as they are.
    QTest::newRow("quoted names and comments untouched")
        << QStringLiteral("select \"[x]\" from \"2024\" -- from 2023 [y] #1/1/2024#\nwhere /* [z] */ ID = 1")
        << QStringLiteral("select \"[x]\" from \"2024\" -- from 2023 [y] #1/1/2024#\nwhere /* [z] */ ID = 1");
    // A non-ASCII column is quoted after its alias prefix.
    QTest::newRow("non-ASCII column") << QStringLiteral("select s.DESCRIÇÃO from SERVIÇO s")
                                      << QStringLiteral("select s.\"DESCRIÇÃO\" from \"SERVIÇO\" s");
}

void TestDialect::translate()
{
    QFETCH(QString, access);
    QFETCH(QString, sqlite);
    QCOMPARE(TranslateAccessSql(access), sqlite);
}

void TestDialect::dateForms_data()
{
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QString>("iso");

    QTest::newRow("slashes") << QStringLiteral("#08/05/2024#") << QStringLiteral("'2024-08-05'");
    QTest::newRow("one digit") << QStringLiteral("#8/5/2024#") << QStringLiteral("'2024-08-05'");
    QTest::newRow("dashes") << QStringLiteral("#12-31-2030#") << QStringLiteral("'2030-12-31'");
    // Month-first order holds with dots as well: #2.29.2024# is the leap day of 2024.
    QTest::newRow("dots") << QStringLiteral("#2.29.2024#") << QStringLiteral("'2024-02-29'");
    // Without separators the eight digits split as MMDDYYYY.
    QTest::newRow("no separator") << QStringLiteral("#01152022#") << QStringLiteral("'2022-01-15'");
    QTest::newRow("blank separator") << QStringLiteral("#01 15 2022#") << QStringLiteral("'2022-01-15'");
    // A four-digit year at the front is read as year-month-day.
    QTest::newRow("ISO") << QStringLiteral("#2024-08-05#") << QStringLiteral("'2024-08-05'");
}

void TestDialect::dateForms()
{
    QFETCH(QString, literal);
    QFETCH(QString, iso);
    QCOMPARE(TranslateAccessSql(QStringLiteral("select ID from 2024 where DATA = ") + literal),
             QStringLiteral("select ID from \"2024\" where DATA = ") + iso);
}

void TestDialect::invalidDate_data()
{
    QTest::addColumn<QString>("statement");

    // Each literal must fail: impossible month or day, a day the month lacks, mixed separators,
    // plain text, or no closing #.
    QTest::newRow("month 13, day 45") << QStringLiteral("select * from 2024 where DATA = #13/45/2024#");
    QTest::newRow("30 February") << QStringLiteral("select * from 2024 where DATA = #02/30/2024#");
    // 2023 is not a leap year, so 29 February does not exist.
    QTest::newRow("29 February, not leap") << QStringLiteral("select * from 2023 where DATA = #2/29/2023#");
    QTest::newRow("mixed separators") << QStringLiteral("select * from 2024 where DATA = #08/05-2024#");
    QTest::newRow("not a date") << QStringLiteral("select * from 2024 where DATA = #tomorrow#");
    QTest::newRow("unterminated") << QStringLiteral("select * from 2024 where DATA = #08/05/2024");
}

void TestDialect::invalidDate()
{
    QFETCH(QString, statement);
    try {
        TranslateAccessSql(statement);
        // Reached only when no exception was thrown.
        QFAIL("no EDatabaseError");
    } catch (const EDatabaseError& error) {
        // The message must contain Data inválida in any letter case, and the error must carry the
        // whole untranslated statement.
        QVERIFY2(error.message().contains(QStringLiteral("Data inválida"), Qt::CaseInsensitive),
                 qPrintable(error.message()));
        QCOMPARE(error.statement(), statement);
    }
}

void TestDialect::initTestCase()
{
    // An in-memory database lasts only as long as its connection, so every run starts empty.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY2(db.open(), qPrintable(db.lastError().text()));

    // Rows out of date order, with dates just outside August, so both ends and the ordering are checked.
    const QStringList setup{
        Schema::createTableSql(Schema::dayTable(2024), Schema::dayFields()),
        Schema::createTableSql(Schema::employeeTable(2024), Schema::employeeFields()),
        Schema::createTableSql(Schema::Categories, Schema::categoryFields()),
        Schema::createTableSql(Schema::Service, Schema::serviceFields()),
        Schema::createTableSql(Schema::Municipalities, Schema::municipalityFields()),
        QStringLiteral("insert into \"2024\" (ID, DATA, NOME1, NOME9) values (1, '2024-08-31', 'Ana', null), "
                       "(2, '2024-08-04', 'Ana', 'Rui'), (3, '2024-08-05', 'Zé', 'Rui'), "
                       "(4, '2024-09-01', 'Ana', null), (5, '2024-08-15', 'Rui', 'Ana'), "
                       "(6, '2024-07-31', null, 'Zé')"),
        QStringLiteral("insert into OFICIAIS_2024 (ID, NOME, CATEGORIA) values (10, 'Ana', 1), (11, 'Rui', 2), "
                       "(12, 'Zé', null)"),
        QStringLiteral("insert into CATEGORIAS (ID, DESCRICAO) values (1, 'Chefe'), (2, 'Adjunto')"),
        QStringLiteral("insert into CONCELHOS (ID, DESIGNACAO) values (1, 'Braga'), (2, 'Porto')"),
        QStringLiteral("insert into \"SERVIÇO\" (ID, CONCELHO, TRIBUNAL) values (7, 2, 'T1'), (8, 1, 'T2')"),
    };
    // Each statement is checked on its own, so a setup failure shows which statement failed and
    // why.
    QSqlQuery query(db);
    for (const QString& sql : setup) {
        QVERIFY2(query.exec(sql), qPrintable(sql + QLatin1Char('\n') + query.lastError().text()));
    }
}

void TestDialect::cleanupTestCase()
{
    // Closed and then removed, so no connection stays registered after the test case.
    QSqlDatabase::database(m_connection).close();
    QSqlDatabase::removeDatabase(m_connection);
}

void TestDialect::runsOnSqlite_data()
{
    QTest::addColumn<QString>("access");
    QTest::addColumn<QVariantList>("firstColumn");
    QTest::addColumn<bool>("ordered");

    // Rows 1 (31 August), 3 (5 August) and 5 (15 August) fall in range. Rows 2, 4 and 6 lie just
    // outside it, so both ends are shown to be inclusive.
    QTest::newRow("August, both ends") << august() << QVariantList{1, 3, 5} << false;
    QTest::newRow("August, CRLF") << august(QStringLiteral("\r\n")) << QVariantList{1, 3, 5} << false;
    // NOME1 of rows 2, 5, 1 and 4 is Ana or Rui, listed in DATA order. Row 3 drops because Zé has
    // no category to join.
    QTest::newRow("day table join, slot 1")
        << dayJoin(QStringLiteral("2024"), 2024, 1) << QVariantList{2, 5, 1, 4} << true;
    // NOME9 is Rui in rows 2 and 3 and Ana in row 5. Row 6 holds Zé, who again has no category.
    QTest::newRow("day table join, slot 9")
        << dayJoin(QStringLiteral("2024"), 2024, 9) << QVariantList{2, 3, 5} << true;
    // Zé has no category: only the left join keeps his days.
    QTest::newRow("left join, slot 1") << dayLeftJoin(QStringLiteral("2024"), 2024, 1) << QVariantList{2, 3, 5, 1, 4}
                                       << true;
    // With the left join, row 6 (31 July, Zé) comes back first.
    QTest::newRow("left join, slot 9") << dayLeftJoin(QStringLiteral("2024"), 2024, 9) << QVariantList{6, 2, 3, 5}
                                       << true;
    // Braga (service 8) sorts before Porto (service 7).
    QTest::newRow("service with municipality")
        << lines({QStringLiteral("select * from SERVIÇO s,CONCELHOS c "), QStringLiteral("where s.CONCELHO=c.ID"),
                  QStringLiteral("order by c.DESIGNACAO")})
        << QVariantList{8, 7} << true;
}

void TestDialect::runsOnSqlite()
{
    QFETCH(QString, access);
    QFETCH(QVariantList, firstColumn);
    QFETCH(bool, ordered);

    const QString sql = TranslateAccessSql(access);
    QSqlQuery query(QSqlDatabase::database(m_connection));
    // The translated statement must run. On failure it is printed together with the database
    // error.
    QVERIFY2(query.exec(sql), qPrintable(sql + QLatin1Char('\n') + query.lastError().text()));
    QList<int> ids;
    while (query.next()) {
        // Only the first column is read: the ID of the day row or of the service.
        ids << query.value(0).toInt();
    }
    // Without ORDER BY the engine may return rows in any order.
    if (!ordered) {
        std::sort(ids.begin(), ids.end());
    }
    // Converted so that QCOMPARE can compare it with the QVariantList column of the data table.
    const QVariantList actual(ids.cbegin(), ids.cend());
    QCOMPARE(actual, firstColumn);
}

QTEST_GUILESS_MAIN(TestDialect)
#include "tst_dialect.moc"
