/*
 * Exercises the data module TdlgDM1 over a fresh decrypted copy of the delivered database. The
 * tests cover whether it connects, the fields of its datasets, and the rules its employee dataset
 * applies when a record is posted. init builds a new folder and module for every test function and
 * collects the errors the module reports in m_errors. The private helpers read and write the day
 * tables directly through FDConnection with bound values, so the checks do not go through the
 * datasets under test. The rename cases check that changing a stored employee's name rewrites the
 * exactly matching day slots of the planning year, as part of the same post.
 */
#include "DataError.h"
#include "DatabaseBuilder.h"
#include "Query.h"
#include "TestFolder.h"
#include "udlgDM1.h"

#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <functional>

// The data module over a fresh copy of the delivered database.
class TestDataModule : public QObject
{
    Q_OBJECT

private slots:
    // A new folder per test function means each test starts from an unchanged database. The
    // working database is decrypted before the module is built, since the module does not create a
    // missing one.
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        m_folder->decryptWorkingDatabase();
        m_errors.clear();
        m_dm = std::make_unique<TdlgDM1>(m_folder->path(), [this](const QString& text) { m_errors << text; });
        QVERIFY(m_dm->connected());
    }

    // The module is released first, because it holds a connection to a file inside the folder.
    void cleanup()
    {
        m_dm.reset();
        m_folder.reset();
    }

    void creation_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no working database at all
        QTest::addColumn<bool>("connected");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("not a database") << QByteArray(4096, 'x') << false;
        // The text "delivered" is a marker telling the test to decrypt the delivered database; it
        // is not content to write.
        QTest::newRow("delivered") << QByteArray("delivered") << true;
    }

    void creation()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, connected);
        TestFolder folder;
        if (content == "delivered") {
            folder.decryptWorkingDatabase();
        } else if (!content.isEmpty()) {
            // The "@" folder is created first, because QFile cannot open a file for writing in a
            // directory that does not exist.
            QDir().mkpath(folder.file(QStringLiteral("@")));
            QFile file(folder.workingDatabase());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QStringList errors;
        TdlgDM1 dm(folder.path(), [&errors](const QString& text) { errors << text; });
        QCOMPARE(dm.connected(), connected);
        // The driver id is the same whether or not the open succeeded.
        QCOMPARE(dm.FDConnection.driverID, QStringLiteral("MSAcc"));
        // A missing database is not reported. A file that is not a database yields exactly one
        // message, with the EDatabaseError prefix followed by some detail.
        if (connected || content.isEmpty()) {
            QVERIFY(errors.isEmpty());
        } else {
            QCOMPARE(errors.size(), 1);
            QVERIFY2(errors.first().startsWith(QStringLiteral("Erro: EDatabaseError, ")), qPrintable(errors.first()));
            QVERIFY(errors.first().size() > QStringLiteral("Erro: EDatabaseError, ").size());
        }
        // A missing database is never created behind the program's back.
        QCOMPARE(QFile::exists(folder.workingDatabase()), !content.isEmpty());
    }

    void datasets()
    {
        // Func_Categoria and NomeConcelho are not columns of their tables, as the report columns
        // below show. NomeConcelho is derived from CONCELHO, as the append at the end shows.
        QCOMPARE(m_dm->tblFunc.fieldNames(),
                 (QStringList{"ID", "NOME", "CATEGORIA", "MECANOGRAFICO", "SRH", "SERVICO", "DIREITO", "ANO_ANTERIOR",
                              "MARCAR", "Func_Categoria"}));
        QCOMPARE(m_dm->tblAcessoria.fieldNames(),
                 (QStringList{"ID", "NOME", "CATEGORIA", "MECANOGRAFICO", "SRH", "SERVICO", "DIREITO", "ANO_ANTERIOR",
                              "MARCAR"}));
        QCOMPARE(m_dm->tblFerias.fieldNames(),
                 (QStringList{"ID", "DATA", "NOME1", "NOME2", "NOME3", "NOME4", "NOME5", "NOME6", "NOME7", "NOME8",
                              "NOME9"}));
        QCOMPARE(m_dm->tblCategorias.fieldNames(), (QStringList{"ID", "DESCRICAO"}));
        QCOMPARE(m_dm->tblServico.fieldNames(), (QStringList{"ID", "CONCELHO", "TRIBUNAL", "UNIDADE", "NomeConcelho"}));
        QCOMPARE(m_dm->tblConcelhos.fieldNames(), (QStringList{"ID", "DESIGNACAO"}));
        // dstblServico.dataSet() must return tblServico itself; the two are compared by address.
        QCOMPARE(&m_dm->dstblServico.dataSet(), &m_dm->tblServico);

        // Posting CONCELHO 3 must fill NomeConcelho with the name held by the CONCELHOS row with
        // ID 3.
        m_dm->tblServico.open();
        m_dm->tblServico.append();
        m_dm->tblServico.setValue(QStringLiteral("CONCELHO"), 3);
        m_dm->tblServico.post();
        QCOMPARE(m_dm->tblServico.text(QStringLiteral("NomeConcelho")), QStringLiteral("Aguiar da Beira"));
    }

    // The rename rule: exact matches only, and only when an existing record's name changes.
    void renameRule_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QStringList>("slot1"); // Ana's slot on the three marked days, after the save
        QTest::newRow("renamed") << QStringLiteral("Ana Maria") << QStringList{"Ana Maria", "Ana Maria", "Ana Maria"};
        // Posting without a change of name leaves the slots as they were.
        QTest::newRow("unchanged name") << QStringLiteral("Ana") << QStringList{"Ana", "Ana", "Ana"};
        // A quote in the new name must come through the rename intact.
        QTest::newRow("quote") << QStringLiteral("D'Almeida") << QStringList{"D'Almeida", "D'Almeida", "D'Almeida"};
    }

    void renameRule()
    {
        QFETCH(QString, newName);
        QFETCH(QStringList, slot1);
        addEmployee(QStringLiteral("Ana"));
        addEmployee(QStringLiteral("Bruno"));
        // Three days spread over 2024, including its last day, all hold Ana in slot 1.
        const QList<QDate> days{QDate(2024, 1, 2), QDate(2024, 8, 5), QDate(2024, 12, 31)};
        for (const QDate& day : days) {
            setSlot(day, 1, QStringLiteral("Ana"));
        }
        // Near misses stay as they are.
        setSlot(QDate(2024, 3, 1), 2, QStringLiteral("ana"));
        // A trailing blank and a longer name that starts with Ana must not count as matches.
        setSlot(QDate(2024, 3, 2), 2, QStringLiteral("Ana "));
        setSlot(QDate(2024, 3, 3), 2, QStringLiteral("Anabela"));

        // first() lands on Ana, the first one added. edit records the name before the change in
        // oldName, which the post compares with the new name.
        m_dm->tblFunc.first();
        m_dm->tblFunc.edit();
        QCOMPARE(m_dm->oldName, QStringLiteral("Ana"));
        m_dm->tblFunc.setValue(QStringLiteral("NOME"), newName);
        m_dm->tblFunc.post();

        QStringList stored;
        for (const QDate& day : days) {
            stored << slot(day, 1);
        }
        QCOMPARE(stored, slot1);
        QCOMPARE(slot(QDate(2024, 3, 1), 2), QStringLiteral("ana"));
        QCOMPARE(slot(QDate(2024, 3, 2), 2), QStringLiteral("Ana "));
        QCOMPARE(slot(QDate(2024, 3, 3), 2), QStringLiteral("Anabela"));
        // Six filled slots in all: Ana's three days plus the three near misses. The rename neither
        // adds nor clears a slot.
        QCOMPARE(markedCount(), 6);
    }

    // Editing A, then adding B: a new record never renames, so A's days keep A's name.
    void newRecordNeverRenames()
    {
        addEmployee(QStringLiteral("Ana"));
        setSlot(QDate(2024, 5, 1), 1, QStringLiteral("Ana"));
        // This edit changes only SERVICO. Adding Bruno afterwards must not be taken as renaming
        // Ana.
        m_dm->tblFunc.edit();
        m_dm->tblFunc.setValue(QStringLiteral("SERVICO"), 4);
        m_dm->tblFunc.post();
        addEmployee(QStringLiteral("Bruno"));
        QCOMPARE(slot(QDate(2024, 5, 1), 1), QStringLiteral("Ana"));
        // Only Ana's one slot is filled; posting Bruno filled none.
        QCOMPARE(markedCount(), 1);
    }

    void renameFollowsPlanningYear()
    {
        // planningYear decides which day table the rename rewrites. The employee dataset is moved
        // to the 2025 register by hand to match it.
        m_dm->planningYear = [] { return QStringLiteral("2025"); };
        m_dm->tblFunc.close();
        m_dm->tblFunc.setTableName(QStringLiteral("OFICIAIS_2025"));
        m_dm->tblFunc.open();
        addEmployee(QStringLiteral("Ana"));
        setSlot(QDate(2025, 2, 3), 1, QStringLiteral("Ana"));
        setSlot(QDate(2024, 2, 3), 1, QStringLiteral("Ana"));
        m_dm->tblFunc.edit();
        m_dm->tblFunc.setValue(QStringLiteral("NOME"), QStringLiteral("Beatriz"));
        m_dm->tblFunc.post();
        QCOMPARE(slot(QDate(2025, 2, 3), 1), QStringLiteral("Beatriz"));
        // The 2024 table still holds the old name on the same weekday, because the rename touches
        // only the planning year's table.
        QCOMPARE(slot(QDate(2024, 2, 3), 1), QStringLiteral("Ana"));
        // The day dataset ends up on the "2025" table as well.
        QCOMPARE(m_dm->tblFerias.tableName(), QStringLiteral("2025"));
        QVERIFY(m_dm->tblFerias.eof());
    }

    void rulesRefusePost_data()
    {
        QTest::addColumn<bool>("adding"); // else Bruno's stored record is edited
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // Both messages are compared in full, including the \r\r between their sentences.
        const QString duplicate
            = QStringLiteral("Já está registado um funcionário com o nome \"Ana\".\r\rPor favor, escolha outro nome.");
        const QString empty
            = QStringLiteral("Não pode registar um funcionário sem nome.\r\rPor favor, escreva o nome do funcionário.");
        // Each refusal is tried both on a new record and on Bruno's stored record.
        for (const bool adding : {false, true}) {
            const char* record = adding ? "new record" : "Bruno";
            // Ana already exists, so either appending Ana or renaming Bruno to Ana would give two
            // employees with the same name.
            QTest::addRow("%s, duplicate", record) << adding << QStringLiteral("Ana") << duplicate;
            QTest::addRow("%s, empty", record) << adding << QString() << empty;
            // A name made only of blanks, or of a tab and a blank, counts as empty as well.
            QTest::addRow("%s, blanks", record) << adding << QStringLiteral("   ") << empty;
            QTest::addRow("%s, tab and blank", record) << adding << QStringLiteral("\t ") << empty;
        }
    }

    // Whatever asks for the post (a post, a move, a refresh), the employee dataset refuses the record before
    // anything is written and keeps it open with what was set.
    void rulesRefusePost()
    {
        QFETCH(bool, adding);
        QFETCH(QString, name);
        QFETCH(QString, message);
        addEmployee(QStringLiteral("Ana"));
        addEmployee(QStringLiteral("Bruno"));
        setSlot(QDate(2024, 6, 3), 1, QStringLiteral("Ana"));
        setSlot(QDate(2024, 6, 4), 2, QStringLiteral("Bruno"));
        Dataset& func = m_dm->tblFunc;
        if (adding) {
            func.append();
            func.setValue(QStringLiteral("SERVICO"), 3);
        } else {
            func.last();
            func.edit();
        }
        func.setValue(QStringLiteral("NOME"), name);
        // The state before the attempts is Insert for a new record and Edit for Bruno. Every
        // refused attempt must leave it unchanged.
        const Dataset::State state = func.state();

        // Each of these four calls must first post the pending record: post itself, moving to the
        // first row, refresh and checkBrowseMode.
        const QList<std::function<void()>> ways{[&] { func.post(); }, [&] { func.first(); }, [&] { func.refresh(); },
                                                [&] { func.checkBrowseMode(); }};
        for (const auto& way : ways) {
            QString refused;
            // The refusal's message is kept. If a call throws nothing, refused stays empty and the
            // comparison below fails.
            try {
                way();
            } catch (const ERecordRefused& e) {
                refused = e.message();
            }
            QCOMPARE(refused, message);
            QCOMPARE(func.state(), state);
            QCOMPARE(func.text(QStringLiteral("NOME")), name);
            QCOMPARE(func.recNo(), 2);
        }
        // Reading straight from the table shows that nothing was written: only the two original
        // names remain, in ID order.
        QSqlQuery stored = m_dm->FDConnection.exec(QStringLiteral("SELECT NOME FROM OFICIAIS_2024 ORDER BY ID"));
        QStringList names;
        while (stored.next()) {
            names << stored.value(0).toString();
        }
        QCOMPARE(names, (QStringList{"Ana", "Bruno"}));
        QCOMPARE(slot(QDate(2024, 6, 3), 1), QStringLiteral("Ana"));
        QCOMPARE(slot(QDate(2024, 6, 4), 2), QStringLiteral("Bruno"));
    }

    // The same name in another year's register is another employee.
    void sameNameInAnotherYear()
    {
        addEmployee(QStringLiteral("Ana"));
        // Ana is added again on the 2025 register. The register holds one record afterwards, so
        // the Ana of 2024 was not taken as a duplicate.
        m_dm->tblFunc.reopenOn(QStringLiteral("OFICIAIS_2025"));
        addEmployee(QStringLiteral("Ana"));
        QCOMPARE(m_dm->tblFunc.recordCount(), 1);
    }

    // The rename belongs to the post: when it fails, the employee is not stored under the new name either and
    // the edit is still open; once it can run, both are stored.
    void renameFailureKeepsRecord()
    {
        addEmployee(QStringLiteral("Ana"));
        setSlot(QDate(2024, 5, 2), 1, QStringLiteral("Ana"));
        m_dm->tblFunc.edit();
        m_dm->tblFunc.setValue(QStringLiteral("NOME"), QStringLiteral("Beatriz"));
        m_dm->planningYear = [] { return QStringLiteral("2031"); }; // no day table for it
        // The rename fails against the missing 2031 day table, and the whole post fails with it.
        // The new name stays only in the edit buffer.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_dm->tblFunc.post());
        QCOMPARE(m_dm->tblFunc.state(), Dataset::State::Edit);
        QCOMPARE(m_dm->tblFunc.text(QStringLiteral("NOME")), QStringLiteral("Beatriz"));
        QSqlQuery stored = m_dm->FDConnection.exec(QStringLiteral("SELECT NOME FROM OFICIAIS_2024"));
        QVERIFY(stored.next());
        QCOMPARE(stored.value(0).toString(), QStringLiteral("Ana"));
        QCOMPARE(slot(QDate(2024, 5, 2), 1), QStringLiteral("Ana"));
        // No transaction is left open after the failure.
        QVERIFY(!m_dm->FDConnection.inTransaction());

        // With the planning year back on 2024, the same pending edit posts, and both the register
        // and the day slot take the new name.
        m_dm->planningYear = [] { return QStringLiteral("2024"); };
        m_dm->tblFunc.post();
        QCOMPARE(m_dm->tblFunc.text(QStringLiteral("NOME")), QStringLiteral("Beatriz"));
        QCOMPARE(slot(QDate(2024, 5, 2), 1), QStringLiteral("Beatriz"));
    }

    // The statements the reports send, exactly as written, with their result columns.
    void reportStatements_data()
    {
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<int>("rows");
        // select * over the day table, the register and CATEGORIAS returns three columns named ID.
        // The later two come back as ID_1 and ID_2, in the order their tables appear.
        const QStringList employeeReport{"ID",           "DATA",      "NOME1",         "NOME2",    "NOME3",   "NOME4",
                                         "NOME5",        "NOME6",     "NOME7",         "NOME8",    "NOME9",   "ID_1",
                                         "NOME",         "CATEGORIA", "MECANOGRAFICO", "SRH",      "SERVICO", "DIREITO",
                                         "ANO_ANTERIOR", "MARCAR",    "ID_2",          "DESCRICAO"};
        QTest::newRow("employee, slot 1") << QStringList{"select * from 2024 ano, OFICIAIS_2024 ofi",
                                                         "left join CATEGORIAS cat on ofi.CATEGORIA = cat.ID",
                                                         "where ano.NOME1 = ofi.NOME", "order by ano.DATA Asc"}
                                          << employeeReport << 3;
        QTest::newRow("employee, slot 2") << QStringList{"select * from 2024 ano, OFICIAIS_2024 ofi",
                                                         "left join CATEGORIAS cat on ofi.CATEGORIA = cat.ID",
                                                         "where ano.NOME2 = ofi.NOME", "order by ano.DATA Asc"}
                                          << employeeReport << 1;
        // The table name is given with its non-ASCII letter, exactly as the report writes it.
        QTest::newRow("service") << QStringList{"select * from SERVIÇO s,CONCELHOS c ", "where s.CONCELHO=c.ID"}
                                 << QStringList{"ID", "CONCELHO", "TRIBUNAL", "UNIDADE", "ID_1", "DESIGNACAO"} << 1;
        // The #...# date literals are month first. From 5 to 31 August inclusive is 31 - 5 + 1 =
        // 27 day rows.
        QTest::newRow("map") << QStringList{"select * from 2024", "where DATA between #08/05/2024#", "and #08/31/2024#"}
                             << QStringList{"ID",    "DATA",  "NOME1", "NOME2", "NOME3", "NOME4",
                                            "NOME5", "NOME6", "NOME7", "NOME8", "NOME9"}
                             << 27;
    }

    void reportStatements()
    {
        QFETCH(QStringList, sql);
        QFETCH(QStringList, columns);
        QFETCH(int, rows);
        // Ana is given category 2 and D'Almeida category 5, so the category join has rows to
        // match.
        addEmployee(QStringLiteral("Ana"), 2);
        addEmployee(QStringLiteral("D'Almeida"), 5);
        // 9 August is set before 5 August, so only the ORDER BY can put them in order. 2 September
        // falls outside the map's range.
        setSlot(QDate(2024, 8, 9), 1, QStringLiteral("Ana"));
        setSlot(QDate(2024, 8, 5), 1, QStringLiteral("Ana"));
        setSlot(QDate(2024, 9, 2), 1, QStringLiteral("Ana"));
        setSlot(QDate(2024, 8, 31), 2, QStringLiteral("D'Almeida"));
        m_dm->tblServico.open();
        m_dm->tblServico.append();
        // One service row on CONCELHO 1, whose designation the service case expects to be
        // Abrantes.
        m_dm->tblServico.setValue(QStringLiteral("CONCELHO"), 1);
        m_dm->tblServico.setValue(QStringLiteral("TRIBUNAL"), QStringLiteral("Tribunal Judicial da Comarca"));
        m_dm->tblServico.post();

        Query query(m_dm->FDConnection, QStringLiteral("qry"));
        query.sql = sql;
        query.open();
        QCOMPARE(query.fieldNames(), columns);
        QCOMPARE(query.recordCount(), rows);
        // ID_2 identifies the employee report. Its dates must strictly rise, the category row's ID
        // must equal the employee's category, and the register's ID_1 must be positive.
        if (columns.contains(QStringLiteral("ID_2"))) {
            // previous starts as an invalid QDate, which compares below every valid date, so the
            // first row always passes.
            QDate previous;
            for (query.first(); !query.eof(); query.next()) {
                QVERIFY(query.value(QStringLiteral("DATA")).toDate() > previous);
                previous = query.value(QStringLiteral("DATA")).toDate();
                QCOMPARE(query.value(QStringLiteral("ID_2")), query.value(QStringLiteral("CATEGORIA")));
                QCOMPARE(query.value(QStringLiteral("ID_1")).toInt() > 0, true);
            }
            // Descriptions are looked up by category minus one, so category N is at index N - 1.
            // QStringList::value gives an empty string for an index out of range.
            const QStringList categories = DatabaseBuilder::referenceCategories();
            QCOMPARE(query.value(0, QStringLiteral("DESCRICAO")).toString(),
                     categories.value(query.value(0, QStringLiteral("CATEGORIA")).toInt() - 1));
        } else if (columns.contains(QStringLiteral("DESIGNACAO"))) {
            QCOMPARE(query.value(QStringLiteral("DESIGNACAO")).toString(), QStringLiteral("Abrantes"));
            QCOMPARE(query.value(QStringLiteral("ID_1")).toInt(), 1);
        } else {
            // The map runs from 5 to 31 August, and the last day carries D'Almeida in slot 2.
            QCOMPARE(query.value(0, QStringLiteral("DATA")).toDate(), QDate(2024, 8, 5));
            QCOMPARE(query.value(rows - 1, QStringLiteral("DATA")).toDate(), QDate(2024, 8, 31));
            QCOMPARE(query.value(rows - 1, QStringLiteral("NOME2")).toString(), QStringLiteral("D'Almeida"));
        }
    }

    void boundNames()
    {
        addEmployee(QStringLiteral("D'Almeida"));
        Query query(m_dm->FDConnection, QStringLiteral("qry"));
        // D'Almeida goes in as a bound value for the ? placeholder, so the quote is never part of
        // the SQL text.
        query.sql = QStringList{"select NOME from OFICIAIS_2024", "where NOME = ?"};
        query.params = {QStringLiteral("D'Almeida")};
        query.open();
        QCOMPARE(query.recordCount(), 1);
        QVERIFY(m_dm->tblFunc.locate(QStringLiteral("NOME"), QStringLiteral("D'Almeida")));
    }

private:
    // Opens tblFunc on the 2024 register only if it is closed, so a test that switched it to
    // another table keeps that table. The category defaults to 3.
    void addEmployee(const QString& name, int category = 3)
    {
        if (!m_dm->tblFunc.isOpen()) {
            m_dm->tblFunc.setTableName(QStringLiteral("OFICIAIS_2024"));
            m_dm->tblFunc.open();
        }
        m_dm->tblFunc.append();
        m_dm->tblFunc.setValue(QStringLiteral("NOME"), name);
        m_dm->tblFunc.setValue(QStringLiteral("CATEGORIA"), category);
        m_dm->tblFunc.post();
    }

    void setSlot(const QDate& day, int slot, const QString& name)
    {
        // Day tables are named by their year, so the name is quoted. For example, 5 August 2024 in
        // slot 2 gives UPDATE "2024" SET NOME2 = ? WHERE DATA = ? with '2024-08-05'. If no row has
        // that date, nothing changes.
        m_dm->FDConnection.exec(QStringLiteral("UPDATE \"%1\" SET NOME%2 = ? WHERE DATA = ?").arg(day.year()).arg(slot),
                                {name, day.toString(Qt::ISODate)});
    }

    QString slot(const QDate& day, int slot) const
    {
        QSqlQuery query = m_dm->FDConnection.exec(
            QStringLiteral("SELECT NOME%2 FROM \"%1\" WHERE DATA = ?").arg(day.year()).arg(slot),
            {day.toString(Qt::ISODate)});
        // An empty QString means either no row for that date or a NULL slot.
        return query.next() ? query.value(0).toString() : QString();
    }

    // Adds up the nine IS NOT NULL tests of each row over the whole 2024 table, counting every
    // filled slot. -1 means the query returned no row.
    int markedCount() const
    {
        QStringList nonEmpty;
        for (int slot = 1; slot <= 9; ++slot) {
            nonEmpty << QStringLiteral("(NOME%1 IS NOT NULL)").arg(slot);
        }
        QSqlQuery query
            = m_dm->FDConnection.exec(QStringLiteral("SELECT sum(%1) FROM \"2024\"").arg(nonEmpty.join(" + ")));
        return query.next() ? query.value(0).toInt() : -1;
    }

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<TdlgDM1> m_dm;
    // Error texts reported through the module's callback; cleared in init.
    QStringList m_errors;
};

QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_datamodule.moc"
