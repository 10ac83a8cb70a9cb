/*
 * Tests Dataset working directly on a Connection, with one record current at a time. The tests
 * cover the Browse, Edit and Insert states, the rules for field values, posting when moving,
 * nested transactions, lookup fields, table names, signals and the before- and after-post hooks.
 * Each test starts from init's fresh working database, with m_func open on OFICIAIS_2024.
 * storedNames and storedValue read through the connection with plain SQL, so they show what
 * reached the table rather than what the dataset holds.
 */
#include "Connection.h"
#include "DataError.h"
#include "Dataset.h"
#include "TestFolder.h"

#include <QDate>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

class TestDataset : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        m_folder->decryptWorkingDatabase();
        m_connection = std::make_unique<Connection>();
        m_connection->params << QStringLiteral("Database=") + m_folder->workingDatabase();
        m_connection->open();
        m_func = std::make_unique<Dataset>(*m_connection, QStringLiteral("tblFunc"));
        m_func->setTableName(QStringLiteral("OFICIAIS_2024"));
        m_func->open();
    }

    // The dataset is released before its connection, and the connection before the folder that
    // holds the file.
    void cleanup()
    {
        m_func.reset();
        m_connection.reset();
        m_folder.reset();
    }

    void appendPostEditCancel()
    {
        QCOMPARE(m_func->state(), Dataset::State::Browse);
        QVERIFY(m_func->isEmpty());
        // setValue in Browse state throws instead of starting an edit.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_func->setValue(QStringLiteral("NOME"), QStringLiteral("Ana")));

        addEmployee(QStringLiteral("Ana"), 12);
        addEmployee(QStringLiteral("Bruno"), 3);
        QCOMPARE(m_func->recordCount(), 2);
        // recNo is one-based: the second appended row is record 2.
        QCOMPARE(m_func->recNo(), 2);
        QCOMPARE(storedNames(), (QStringList{"Ana", "Bruno"}));
        QVERIFY(m_func->value(QStringLiteral("ID")).toInt() > 0);

        m_func->first();
        m_func->edit();
        QCOMPARE(m_func->state(), Dataset::State::Edit);
        m_func->setValue(QStringLiteral("NOME"), QStringLiteral("Anabela"));
        QCOMPARE(m_func->text(QStringLiteral("NOME")), QStringLiteral("Anabela"));
        // cancel brings back the stored values of the record.
        m_func->cancel();
        QCOMPARE(m_func->state(), Dataset::State::Browse);
        QCOMPARE(m_func->text(QStringLiteral("NOME")), QStringLiteral("Ana"));
        QCOMPARE(storedNames(), (QStringList{"Ana", "Bruno"}));

        m_func->append();
        m_func->setValue(QStringLiteral("NOME"), QStringLiteral("Carla"));
        // Cancelling an append drops the new row completely, so the count stays at 2.
        m_func->cancel();
        QCOMPARE(m_func->recordCount(), 2);
        QCOMPARE(storedNames(), (QStringList{"Ana", "Bruno"}));

        // After the cancelled append the current record is Ana again, so remove deletes her and
        // Bruno becomes current.
        m_func->remove();
        QCOMPARE(storedNames(), QStringList{"Bruno"});
        QCOMPARE(m_func->text(QStringLiteral("NOME")), QStringLiteral("Bruno"));
    }

    void fieldRules_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("refused");
        // NOME keeps 22 characters: "Maria da Conceição Alb" is the first 22 of the input.
        QTest::newRow("name cut to 22") << "NOME" << QVariant(QStringLiteral("Maria da Conceição Albuquerque"))
                                        << QVariant(QStringLiteral("Maria da Conceição Alb")) << false;
        QTest::newRow("quote in name") << "NOME" << QVariant(QStringLiteral("D'Almeida"))
                                       << QVariant(QStringLiteral("D'Almeida")) << false;
        // An empty string is stored as NULL.
        QTest::newRow("empty text") << "NOME" << QVariant(QString()) << QVariant() << false;
        // SERVICO and DIREITO take the signed 16-bit range -32768 to 32767; one past either end is
        // refused.
        QTest::newRow("16-bit top") << "SERVICO" << QVariant(32767) << QVariant(32767) << false;
        QTest::newRow("16-bit over") << "SERVICO" << QVariant(32768) << QVariant() << true;
        QTest::newRow("16-bit under") << "DIREITO" << QVariant(-32769) << QVariant() << true;
        QTest::newRow("32-bit") << "MECANOGRAFICO" << QVariant(2000000000) << QVariant(2000000000) << false;
        // MECANOGRAFICO and SRH take 32 bits: 3,000,000,000 is above 2,147,483,647 and is refused.
        QTest::newRow("32-bit over") << "SRH" << QVariant(qlonglong(3000000000)) << QVariant() << true;
        QTest::newRow("letters") << "SRH" << QVariant(QStringLiteral("12a")) << QVariant() << true;
        // Text made of digits is converted and its leading blank ignored, so " 42" is stored as
        // 42. Text with a letter in it is refused.
        QTest::newRow("digit text") << "SRH" << QVariant(QStringLiteral(" 42")) << QVariant(42) << false;
    }

    void fieldRules()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, input);
        QFETCH(QVariant, stored);
        QFETCH(bool, refused);
        m_func->append();
        m_func->setValue(QStringLiteral("NOME"), QStringLiteral("X"));
        if (refused) {
            // A refused value throws in setValue and leaves the insert open.
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_func->setValue(field, input));
            QCOMPARE(m_func->state(), Dataset::State::Insert);
            return;
        }
        m_func->setValue(field, input);
        m_func->post();
        // Closing and reopening makes the value come back from the table, not from the edit
        // buffer.
        m_func->close();
        m_func->open();
        m_func->last();
        QCOMPARE(m_func->value(field), stored);
        // A NULL column must read back as null, not as an empty or zero value.
        QCOMPARE(m_func->value(field).isNull(), stored.isNull());
    }

    // Moving stores what was typed: a changed row is posted, an untouched new row is dropped.
    void movingStoresPendingEdit()
    {
        addEmployee(QStringLiteral("Ana"), 1);
        addEmployee(QStringLiteral("Bruno"), 2);
        m_func->first();
        m_func->edit();
        m_func->setValue(QStringLiteral("SERVICO"), 9);
        // next posts the pending SERVICO change before it moves, so the dataset is in Browse state
        // on Bruno.
        m_func->next();
        QCOMPARE(m_func->state(), Dataset::State::Browse);
        QCOMPARE(m_func->text(QStringLiteral("NOME")), QStringLiteral("Bruno"));
        QCOMPARE(storedValue(QStringLiteral("Ana"), QStringLiteral("SERVICO")), QVariant(9));

        // An appended row that was never changed is dropped when first() moves away from it.
        m_func->append();
        m_func->first();
        QCOMPARE(m_func->recordCount(), 2);
        QCOMPARE(storedNames(), (QStringList{"Ana", "Bruno"}));

        // The second next goes past Bruno. eof is set, but Bruno stays current.
        m_func->next();
        m_func->next();
        QVERIFY(m_func->eof());
        QCOMPARE(m_func->text(QStringLiteral("NOME")), QStringLiteral("Bruno"));
    }

    void transactions()
    {
        addEmployee(QStringLiteral("Ana"), 1);
        {
            // Transactions nest. The inner one, destroyed without a commit, rolls back only Carla,
            // and the dataset's count follows.
            Transaction outer(*m_connection);
            addEmployee(QStringLiteral("Bruno"), 2);
            {
                Transaction inner(*m_connection);
                addEmployee(QStringLiteral("Carla"), 3);
            } // rolled back
            QCOMPARE(storedNames(), (QStringList{"Ana", "Bruno"}));
            QCOMPARE(m_func->recordCount(), 2);
            outer.commit();
        }
        QVERIFY(!m_connection->inTransaction());
        {
            // This one is destroyed without a commit, so both the rename to Alberto and the
            // removal are undone, and the dataset shows Ana again.
            Transaction dropped(*m_connection);
            m_func->first();
            m_func->edit();
            m_func->setValue(QStringLiteral("NOME"), QStringLiteral("Alberto"));
            m_func->post();
            m_func->remove();
        }
        QCOMPARE(storedNames(), (QStringList{"Ana", "Bruno"}));
        QCOMPARE(m_func->recordCount(), 2);
        m_func->first();
        QCOMPARE(m_func->text(QStringLiteral("NOME")), QStringLiteral("Ana"));

        // What was committed is in the file: another connection sees it.
        Connection other;
        other.params << QStringLiteral("Database=") + m_folder->workingDatabase();
        other.open();
        QSqlQuery count = other.exec(QStringLiteral("SELECT count(*) FROM OFICIAIS_2024"));
        QVERIFY(count.next());
        QCOMPARE(count.value(0).toInt(), 2);
    }

    void lookupField_data()
    {
        QTest::addColumn<QVariant>("category");
        QTest::addColumn<QString>("expected");
        // Descriptions are not cut to the field size of 30: "Secretário de tribunal superior" has
        // 31 characters.
        QTest::newRow("known") << QVariant(3) << QStringLiteral("Escrivão de direito");
        QTest::newRow("longer than 30") << QVariant(1) << QStringLiteral("Secretário de tribunal superior");
        // No category, or one with no CATEGORIAS row, gives an empty text.
        QTest::newRow("empty") << QVariant() << QString();
        QTest::newRow("unknown") << QVariant(99) << QString();
    }

    void lookupField()
    {
        QFETCH(QVariant, category);
        QFETCH(QString, expected);
        Dataset categories(*m_connection, QStringLiteral("tblCategorias"));
        categories.setTableName(QStringLiteral("CATEGORIAS"));
        m_func->close();
        // The lookup maps CATEGORIA to the DESCRICAO of the CATEGORIAS row with that ID, and is
        // declared 30 characters wide.
        m_func->addLookupField({QStringLiteral("Func_Categoria"), 30, QStringLiteral("CATEGORIA"), &categories,
                                QStringLiteral("ID"), QStringLiteral("DESCRICAO")});
        m_func->open();
        m_func->append();
        m_func->setValue(QStringLiteral("NOME"), QStringLiteral("Ana"));
        m_func->setValue(QStringLiteral("CATEGORIA"), category);
        m_func->post();
        QCOMPARE(m_func->text(QStringLiteral("Func_Categoria")), expected); // read from the table
        categories.open();
        QCOMPARE(m_func->text(QStringLiteral("Func_Categoria")), expected); // read from the open dataset
    }

    void tableNames()
    {
        Dataset service(*m_connection, QStringLiteral("tblServico"));
        service.setTableName(QStringLiteral("[SERVIÇO]"));
        // The square brackets are stripped from the name.
        QCOMPARE(service.tableName(), QStringLiteral("SERVIÇO"));
        service.open();
        QVERIFY(service.isEmpty());
        // The first change on an empty table starts a new record.
        service.edit();
        QCOMPARE(service.state(), Dataset::State::Insert);
        service.setValue(QStringLiteral("TRIBUNAL"), QStringLiteral("Tribunal Judicial"));
        service.post();
        QCOMPARE(service.recordCount(), 1);
        // setTableName on this open dataset throws.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, service.setTableName(QStringLiteral("CONCELHOS")));

        Dataset days(*m_connection, QStringLiteral("tblFerias"));
        days.setTableName(QStringLiteral("2024"));
        days.open();
        // 2024 is a leap year: 366 day rows, the last one dated 31 December.
        QCOMPARE(days.recordCount(), 366);
        days.last();
        QCOMPARE(days.value(QStringLiteral("DATA")).toDate(), QDate(2024, 12, 31));

        Dataset missing(*m_connection, QStringLiteral("tblFerias"));
        // The fields are given in advance, yet open still throws because the 2031 table does not
        // exist, and the dataset stays closed.
        missing.setFields(Schema::dayFields());
        missing.setTableName(QStringLiteral("2031"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, missing.open());
        QVERIFY(!missing.isOpen());
    }

    void signals_()
    {
        addEmployee(QStringLiteral("Ana"), 1);
        QSignalSpy beforeEdit(m_func.get(), &Dataset::beforeEdit);
        QSignalSpy afterPost(m_func.get(), &Dataset::afterPost);
        m_func->edit();
        m_func->edit(); // already editing: no second before-edit
        m_func->setValue(QStringLiteral("SERVICO"), 2);
        m_func->post();
        m_func->append();
        m_func->setValue(QStringLiteral("NOME"), QStringLiteral("Bruno"));
        m_func->post();
        QCOMPARE(beforeEdit.count(), 1);
        // One afterPost per post. Its bool is false for the posted edit and true for the posted
        // insert.
        QCOMPARE(afterPost.count(), 2);
        QCOMPARE(afterPost.at(0).at(0).toBool(), false);
        QCOMPARE(afterPost.at(1).at(0).toBool(), true);
    }

    void hooksUndoThePost_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<bool>("afterWrite"); // the after-post handler fails, else the before-post hook refuses
        QTest::newRow("insert, refused before") << true << false;
        QTest::newRow("insert, failed after") << true << true;
        QTest::newRow("edit, refused before") << false << false;
        QTest::newRow("edit, failed after") << false << true;
    }

    // Refused before the write or failed after it, a post stores nothing and leaves the record open as it was,
    // and the same record is stored once the hooks let it.
    void hooksUndoThePost()
    {
        QFETCH(bool, adding);
        QFETCH(bool, afterWrite);
        addEmployee(QStringLiteral("Ana"), 12);
        bool fail = true;
        if (afterWrite) {
            // fail is captured by reference, so setting it to false later lets the same hook pass.
            connect(m_func.get(), &Dataset::afterPost, this, [&fail] {
                if (fail) {
                    throw EDatabaseError(QStringLiteral("after"));
                }
            });
        } else {
            m_func->beforePost = [&fail] {
                if (fail) {
                    // The check below catches this as EDatabaseError, so ERecordRefused must
                    // derive from EDatabaseError.
                    throw ERecordRefused(QStringLiteral("before"));
                }
            };
        }
        adding ? m_func->append() : m_func->edit();
        m_func->setValue(QStringLiteral("NOME"), QStringLiteral("Bruno"));
        m_func->setValue(QStringLiteral("SERVICO"), 4);
        // next has to post first, so the hook's failure comes out of next.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_func->next());
        QCOMPARE(m_func->state(), adding ? Dataset::State::Insert : Dataset::State::Edit);
        QVERIFY(m_func->modified());
        QCOMPARE(m_func->text(QStringLiteral("NOME")), QStringLiteral("Bruno"));
        QCOMPARE(m_func->intValue(QStringLiteral("SERVICO")), 4);
        // A refused insert is not counted, and for an edit Ana is still the one row.
        QCOMPARE(m_func->recordCount(), 1);
        QCOMPARE(storedNames(), QStringList{"Ana"});
        // Even when afterPost fails after the write, the stored row still has Ana's SERVICO of 12
        // and no transaction is left open.
        QCOMPARE(storedValue(QStringLiteral("Ana"), QStringLiteral("SERVICO")).toInt(), 12);
        QVERIFY(!m_connection->inTransaction());

        fail = false;
        // The same pending values post once fail is cleared: an edit replaces Ana, and an insert
        // adds Bruno.
        m_func->post();
        QCOMPARE(m_func->state(), Dataset::State::Browse);
        QCOMPARE(storedNames(), adding ? QStringList({"Ana", "Bruno"}) : QStringList{"Bruno"});
        QCOMPARE(m_func->recordCount(), adding ? 2 : 1);
        QCOMPARE(m_func->text(QStringLiteral("NOME")), QStringLiteral("Bruno"));
    }

private:
    // Appends and posts a row with the given name; the second argument is stored in SERVICO.
    void addEmployee(const QString& name, int years)
    {
        m_func->append();
        m_func->setValue(QStringLiteral("NOME"), name);
        m_func->setValue(QStringLiteral("SERVICO"), years);
        m_func->post();
    }

    QStringList storedNames() const
    {
        QSqlQuery query = m_connection->exec(QStringLiteral("SELECT NOME FROM OFICIAIS_2024 ORDER BY ID"));
        QStringList names;
        while (query.next()) {
            names << query.value(0).toString();
        }
        return names;
    }

    // The field name is put into the SQL text and the name is bound. Returns an invalid QVariant
    // when no row has that name.
    QVariant storedValue(const QString& name, const QString& field) const
    {
        QSqlQuery query
            = m_connection->exec(QStringLiteral("SELECT %1 FROM OFICIAIS_2024 WHERE NOME = ?").arg(field), {name});
        return query.next() ? query.value(0) : QVariant();
    }

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<Dataset> m_func;
};

QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
