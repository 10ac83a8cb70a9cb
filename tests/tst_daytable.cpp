/*
 * Checks the day-table operations of TdlgDM1 (marking and unmarking a name on a date, listing and
 * clearing a name's days, counting absences and deleting an employee) on a fresh decrypted copy of
 * the database for every test function. Each day row has nine name slots, NOME1 to NOME9, and an
 * employee's slot is its position in OFICIAIS_2024, so the fourth employee added marks NOME4. The
 * helpers write employees and slots with raw SQL through FDConnection and read the stored rows
 * back as a Marks map, so the checks see the table itself rather than the datasets.
 */
#include "DataError.h"
#include "DayTable.h"
#include "TestFolder.h"
#include "udlgDM1.h"

#include <QDate>
#include <QLocale>
#include <QSqlQuery>
#include <QTest>

// Marked rows of the day table: date -> slots NOME1.. up to the last filled one; rows with no name left out.
using Marks = QMap<QDate, QStringList>;

namespace {

// Dates inside 2024 that have their own rows. NextYear has no row in the 2024 day table, so an
// operation on it must change nothing there.
const QDate Mar4(2024, 3, 4);
const QDate Mar5(2024, 3, 5);
const QDate Mar6(2024, 3, 6);
const QDate Mar7(2024, 3, 7);
const QDate NextYear(2025, 1, 1);

} // namespace

// The day-table operations on a fresh copy of the delivered database, planning year 2024.
class TestDayTable : public QObject
{
    Q_OBJECT

private slots:
    // Portuguese (Portugal) is made the default locale once, before any test runs, so
    // locale-dependent code under test runs with it.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal)); }

    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        // Each test works on its own decrypted copy, so writes from one test never reach the next.
        m_folder->decryptWorkingDatabase();
        // The callback only logs the data module's messages as warnings, so they show in the
        // output without failing the test.
        m_dm = std::make_unique<TdlgDM1>(m_folder->path(), [](const QString& text) { qWarning() << text; });
        QVERIFY(m_dm->connected());
        // 2024 is a leap year, so the day table has one row per date: 366. Tests compare
        // rowCount() with m_rows to show that no row was added or removed.
        m_rows = rowCount();
        QCOMPARE(m_rows, 366);
    }

    void cleanup()
    {
        // The data module is released first, before the folder holding its database goes away.
        m_dm.reset();
        m_folder.reset();
    }

    void funcSlot_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("slot"); // 0: none
        QTest::newRow("first") << "Ana" << 1;
        QTest::newRow("fourth, after a later name") << "Ana Maria" << 4;
        QTest::newRow("ninth") << "Helena" << 9;
        // Only nine slots exist, so the tenth employee gets none. The rows after it show that only
        // an exact match counts: no prefix, no other case and no trailing blank.
        QTest::newRow("tenth has no slot") << "Inês" << 0;
        QTest::newRow("prefix") << "Ana M" << 0;
        QTest::newRow("other case") << "ana" << 0;
        QTest::newRow("trailing blank") << "Ana " << 0;
    }

    void funcSlot()
    {
        QFETCH(QString, name);
        QFETCH(int, slot);
        addEmployees(TenNames);
        m_dm->tblFunc.setTableName(QStringLiteral("OFICIAIS_2024"));
        m_dm->tblFunc.open();
        // Record 2 is Bruno. The final check shows whether FuncSlot moved the register's cursor.
        m_dm->tblFunc.moveTo(2);
        const std::optional<int> found = FuncSlot(*m_dm, name);
        // value_or(0) maps a missing slot to the 0 used in the data table.
        QCOMPARE(found.value_or(0), slot);
        // A registered name leaves the register on its record; any other leaves it where it was.
        const bool registered = TenNames.contains(name);
        QCOMPARE(m_dm->tblFunc.text(QStringLiteral("NOME")), registered ? name : QStringLiteral("Bruno"));
    }

    void markDay_data()
    {
        QTest::addColumn<QStringList>("before"); // slots of 4 March
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QStringList>("after");
        // Carla is third in TenNames, so she lands in NOME3 and the two slots before it stay
        // empty.
        QTest::newRow("own slot, earlier ones free")
            << QStringList() << "Carla" << Mar4 << QStringList{"", "", "Carla"};
        QTest::newRow("beside other names")
            << QStringList{"Ana", "Bruno"} << "Carla" << Mar4 << QStringList{"Ana", "Bruno", "Carla"};
        QTest::newRow("already marked") << QStringList{"", "", "Carla"} << "Carla" << Mar4
                                        << QStringList{"", "", "Carla"};
        // A slot that already holds someone else is not overwritten, so the row stays as it was.
        QTest::newRow("slot holds another name")
            << QStringList{"", "", "Bruno"} << "Carla" << Mar4 << QStringList{"", "", "Bruno"};
        // Ana Maria is fourth, so she goes to NOME4. Her name starting with Ana has no effect on
        // slot 1.
        QTest::newRow("longer name") << QStringList() << "Ana Maria" << Mar4 << QStringList{"", "", "", "Ana Maria"};
        QTest::newRow("other case") << QStringList() << "ana" << Mar4 << QStringList();
        QTest::newRow("not registered") << QStringList() << "Zé" << Mar4 << QStringList();
        QTest::newRow("tenth employee") << QStringList() << "Inês" << Mar4 << QStringList();
        // The date has no row, so nothing is written and Ana stays on 4 March.
        QTest::newRow("date without a row") << QStringList{"Ana"} << "Ana" << NextYear << QStringList{"Ana"};
    }

    void markDay()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, name);
        QFETCH(QDate, date);
        QFETCH(QStringList, after);
        addEmployees(TenNames);
        // setSlots writes all nine slots, so an empty before clears 4 March first.
        setSlots(Mar4, before);
        MarkDay(*m_dm, name, date);
        // Only 4 March may change. marks() drops rows with no name, so an empty after means no
        // marks anywhere.
        QCOMPARE(marks(), (after.isEmpty() ? Marks() : Marks{{Mar4, after}}));
        QCOMPARE(rowCount(), m_rows);
        // No transaction may stay open after MarkDay, whichever case it took.
        QVERIFY(!m_dm->FDConnection.inTransaction());
    }

    void unmarkDay_data()
    {
        QTest::addColumn<QStringList>("before"); // slots of 4 March
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QStringList>("after");
        // Every slot holding exactly Ana is cleared, not only her own slot 1. Ana Maria and ana
        // are different names and remain.
        QTest::newRow("every copy, others stay") << QStringList{"Ana", "Bruno", "Ana", "", "Ana Maria", "ana"} << Mar4
                                                 << QStringList{"", "Bruno", "", "", "Ana Maria", "ana"};
        // Clearing the only name leaves 4 March empty, so marks() lists nothing.
        QTest::newRow("row left empty") << QStringList{"Ana"} << Mar4 << QStringList();
        QTest::newRow("name not on the date") << QStringList{"Bruno"} << Mar4 << QStringList{"Bruno"};
        QTest::newRow("date without a row") << QStringList{"Ana"} << NextYear << QStringList{"Ana"};
    }

    void unmarkDay()
    {
        QFETCH(QStringList, before);
        QFETCH(QDate, date);
        QFETCH(QStringList, after);
        addEmployees({"Ana", "Bruno"});
        setSlots(Mar4, before);
        UnmarkDay(*m_dm, QStringLiteral("Ana"), date);
        QCOMPARE(marks(), (after.isEmpty() ? Marks() : Marks{{Mar4, after}}));
        QCOMPARE(rowCount(), m_rows);
    }

    void listFuncDays_data()
    {
        QTest::addColumn<Marks>("stored");
        QTest::addColumn<QList<QDate>>("marked"); // MarkDay calls for the name, in order
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<QDate>>("dates");
        QTest::addColumn<int>("remainder");
        const Marks none;
        // Ana may mark 2 days, everyone else 22.
        QTest::newRow("marked twice") << none << QList<QDate>{Mar4, Mar4} << "Ana" << QList<QDate>{Mar4} << 1;
        // MarkDay does not stop at MARCAR: three days against 2 leave -1.
        QTest::newRow("beyond MARCAR") << none << QList<QDate>{Mar4, Mar5, Mar6} << "Ana"
                                       << QList<QDate>{Mar4, Mar5, Mar6} << -1;
        // Dates come back in row order, 1 January before 31 December, whatever order they were
        // marked in.
        QTest::newRow("in row order") << none << QList<QDate>{QDate(2024, 12, 31), QDate(2024, 1, 1)} << "Ana"
                                      << QList<QDate>{QDate(2024, 1, 1), QDate(2024, 12, 31)} << 0;
        // A date with no row is not marked, so the count stays 0 and the remainder stays 2.
        QTest::newRow("date without a row") << none << QList<QDate>{NextYear} << "Ana" << QList<QDate>() << 2;
        // Ana in two slots of one date counts as a single day.
        QTest::newRow("two slots, listed once")
            << Marks{{Mar4, {"Ana", "", "Ana"}}} << QList<QDate>() << "Ana" << QList<QDate>{Mar4} << 1;
        // Similar names on separate dates. Only an exact, case-sensitive match without a trailing
        // blank counts.
        const Marks similar{{Mar4, {"Ana"}}, {Mar5, {"", "", "", "Ana Maria"}}, {Mar6, {"ana"}}, {Mar7, {"Ana "}}};
        QTest::newRow("Ana, not Ana Maria") << similar << QList<QDate>() << "Ana" << QList<QDate>{Mar4} << 1;
        // Ana Maria was registered with the default 22, so one day leaves 21.
        QTest::newRow("Ana Maria, not Ana") << similar << QList<QDate>() << "Ana Maria" << QList<QDate>{Mar5} << 21;
    }

    void listFuncDays()
    {
        QFETCH(Marks, stored);
        QFETCH(QList<QDate>, marked);
        QFETCH(QString, name);
        QFETCH(QList<QDate>, dates);
        QFETCH(int, remainder);
        // Ana goes first with MARCAR 2 and so owns slot 1. Ana Maria is fourth, which matches the
        // NOME4 in the stored rows.
        addEmployees({"Ana"}, 2);
        addEmployees({"Bruno", "Carla", "Ana Maria"});
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            setSlots(it.key(), it.value());
        }
        for (const QDate& date : marked) {
            MarkDay(*m_dm, name, date);
        }
        const FuncDays days = ListFuncDays(*m_dm, name);
        QCOMPARE(days.dates, dates);
        // count must agree with the listed dates, and texts() must give each date as dd/MM/yyyy in
        // the same order.
        QCOMPARE(days.count, dates.size());
        QCOMPARE(days.remainder(), remainder);
        QStringList texts;
        for (const QDate& date : dates) {
            texts << date.toString(QStringLiteral("dd/MM/yyyy"));
        }
        QCOMPARE(days.texts(), texts);
    }

    void countDayAbsences_data()
    {
        QTest::addColumn<QStringList>("names"); // slots of 4 March
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("away");
        QTest::addColumn<int>("present");
        // Away counts the filled slots, 4 of the seven employees, and present is the rest: 7 - 4 =
        // 3.
        QTest::newRow("four filled of seven")
            << QStringList{"Ana", "Bruno", "", "Duarte", "", "", "Gil"} << Mar4 << 4 << 3;
        // Slots are counted, not distinct names: Ana in two slots makes 2 away and 5 present.
        QTest::newRow("one name in two slots") << QStringList{"Ana", "", "Ana"} << Mar4 << 2 << 5;
        QTest::newRow("nobody away") << QStringList() << Mar4 << 0 << 7;
        // With no row for the date nobody is away, so all seven are present.
        QTest::newRow("date without a row") << QStringList{"Ana"} << NextYear << 0 << 7;
    }

    void countDayAbsences()
    {
        QFETCH(QStringList, names);
        QFETCH(QDate, date);
        QFETCH(int, away);
        QFETCH(int, present);
        addEmployees({"Ana", "Bruno", "Carla", "Duarte", "Eva", "Filipe", "Gil"});
        setSlots(Mar4, names);
        const DayAbsences absences = CountDayAbsences(*m_dm, date);
        QCOMPARE(absences.away, away);
        QCOMPARE(absences.present, present);
    }

    void clearFuncDays()
    {
        addEmployees({"Ana", "Bruno"});
        setSlots(Mar4, {"Ana", "Bruno", "Ana"});
        // On 5 March Ana sits in slot 9, far from her own slot 1, and is still cleared. Ana Maria
        // and ana stay.
        setSlots(Mar5, {"Ana Maria", "ana", "", "", "", "", "", "", "Ana"});
        setSlots(QDate(2024, 12, 31), {"Ana"});
        ClearFuncDays(*m_dm, QStringLiteral("Ana"));
        // 31 December drops out of marks() because Ana was its only name.
        QCOMPARE(marks(), (Marks{{Mar4, {"", "Bruno"}}, {Mar5, {"Ana Maria", "ana"}}}));
        QCOMPARE(rowCount(), m_rows);
        // Afterwards the day dataset is open on table 2024 at its first record and reads the
        // cleared value.
        QCOMPARE(m_dm->tblFerias.tableName(), QStringLiteral("2024"));
        QCOMPARE(m_dm->tblFerias.recNo(), 1);
        m_dm->tblFerias.moveTo(Mar4.dayOfYear());
        QCOMPARE(m_dm->tblFerias.text(QStringLiteral("NOME1")), QString());
    }

    // A write the database refuses leaves the rows, the transaction depth and the dataset as they were.
    void failedWriteRollsBackSilently_data()
    {
        QTest::addColumn<bool>("unmark");
        QTest::newRow("MarkDay") << false;
        QTest::newRow("UnmarkDay") << true;
    }

    void failedWriteRollsBackSilently()
    {
        QFETCH(bool, unmark);
        addEmployees({"Ana", "Bruno"});
        setSlots(Mar4, {"Ana"});
        // The trigger aborts every UPDATE on the day table, so the write inside MarkDay or
        // UnmarkDay fails in the database. It is created after setSlots, so the setup itself still
        // succeeds.
        m_dm->FDConnection.exec(
            QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"2024\" BEGIN SELECT RAISE(ABORT, 'x'); END"));
        if (unmark) {
            // The refusal is absorbed: neither call lets an exception out.
            QVERIFY_THROWS_NO_EXCEPTION(UnmarkDay(*m_dm, QStringLiteral("Ana"), Mar4));
        } else {
            QVERIFY_THROWS_NO_EXCEPTION(MarkDay(*m_dm, QStringLiteral("Bruno"), Mar4));
        }
        QCOMPARE(marks(), (Marks{{Mar4, {"Ana"}}}));
        QVERIFY(!m_dm->FDConnection.inTransaction());
        // The dataset is back in Browse and still shows the stored values, with no edit pending.
        QCOMPARE(m_dm->tblFerias.state(), Dataset::State::Browse);
        QCOMPARE(m_dm->tblFerias.text(QStringLiteral("NOME1")), QStringLiteral("Ana"));
        QCOMPARE(m_dm->tblFerias.text(QStringLiteral("NOME2")), QString());
        // Once the database accepts writes again the same call goes through.
        m_dm->FDConnection.exec(QStringLiteral("DROP TRIGGER refuse"));
        if (unmark) {
            UnmarkDay(*m_dm, QStringLiteral("Ana"), Mar4);
            QCOMPARE(marks(), Marks());
        } else {
            MarkDay(*m_dm, QStringLiteral("Bruno"), Mar4);
            QCOMPARE(marks(), (Marks{{Mar4, {"Ana", "Bruno"}}}));
        }
    }

    void deleteEmployee_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<Marks>("after");
        // Deleting Ana moves Bruno from NOME2 to NOME1 and Carla from NOME3 to NOME2 on every
        // date. 5 March becomes Bruno alone, and 7 March keeps an empty NOME1 before Carla.
        QTest::newRow("first")
            << 1 << Marks{{Mar4, {"Bruno", "Carla"}}, {Mar5, {"Bruno"}}, {Mar6, {"", "Carla"}}, {Mar7, {"", "Carla"}}};
        // Deleting Bruno clears NOME2 and moves Carla down into it. 5 March held only Bruno, so it
        // drops out.
        QTest::newRow("middle") << 2
                                << Marks{{Mar4, {"Ana", "Carla"}}, {Mar6, {"", "Carla"}}, {Mar7, {"Ana", "Carla"}}};
        // Deleting the last employee moves no one. It only clears NOME3.
        QTest::newRow("last") << 3 << Marks{{Mar4, {"Ana", "Bruno"}}, {Mar5, {"", "Bruno"}}, {Mar7, {"Ana"}}};
    }

    // The employees behind the deleted one keep their days in the slot of their new position.
    void deleteEmployee()
    {
        QFETCH(int, position);
        QFETCH(Marks, after);
        addThreeWithMarks();
        const QStringList names{"Ana", "Bruno", "Carla"};
        m_dm->tblFunc.setTableName(QStringLiteral("OFICIAIS_2024"));
        m_dm->tblFunc.open();
        // DeleteEmployee removes the register's current record.
        m_dm->tblFunc.moveTo(position);
        DeleteEmployee(*m_dm);
        QCOMPARE(marks(), after);
        QCOMPARE(rowCount(), m_rows);
        QVERIFY(!m_dm->FDConnection.inTransaction());
        QStringList remaining = names;
        remaining.removeAt(position - 1);
        QCOMPARE(storedNames(), remaining);
        QCOMPARE(m_dm->tblFunc.recordCount(), 2);
        // The register then sits on the record that took the deleted one's position, or on the new
        // last record when the last one was deleted.
        QCOMPARE(m_dm->tblFunc.text(QStringLiteral("NOME")), remaining.value(position - 1, remaining.last()));
        QCOMPARE(m_dm->tblFerias.tableName(), QStringLiteral("2024"));
        QCOMPARE(m_dm->tblFerias.recNo(), 1);
        // The day dataset was read again: it shows the moved names.
        m_dm->tblFerias.moveTo(Mar4.dayOfYear());
        QCOMPARE(m_dm->tblFerias.text(QStringLiteral("NOME1")), after.value(Mar4).value(0));
    }

    void deleteEmployeeFailure_data()
    {
        QTest::addColumn<QString>("when"); // the trigger's condition
        // Each condition refuses one UPDATE of the delete: clearing Ana's slot, moving Bruno into
        // NOME1, or moving Carla into NOME2.
        QTest::newRow("clearing the name") << "OLD.NOME1 = 'Ana' AND NEW.NOME1 IS NULL";
        QTest::newRow("first move") << "NEW.NOME1 = 'Bruno'";
        QTest::newRow("second move") << "NEW.NOME2 = 'Carla'";
    }

    // A failure at any step undoes the delete and every slot change before it.
    void deleteEmployeeFailure()
    {
        QFETCH(QString, when);
        addThreeWithMarks();
        const Marks before = marks();
        m_dm->tblFunc.setTableName(QStringLiteral("OFICIAIS_2024"));
        m_dm->tblFunc.open();
        // Ana, the first employee, is deleted, so every step of the shift has to run.
        m_dm->tblFunc.first();
        m_dm->FDConnection.exec(
            QStringLiteral(
                "CREATE TRIGGER refuse BEFORE UPDATE ON \"2024\" WHEN %1 BEGIN SELECT RAISE(ABORT, 'x'); END")
                .arg(when));
        // Unlike MarkDay and UnmarkDay, DeleteEmployee lets the database error out as
        // EDatabaseError.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, DeleteEmployee(*m_dm));
        QCOMPARE(marks(), before);
        QCOMPARE(storedNames(), (QStringList{"Ana", "Bruno", "Carla"}));
        QVERIFY(!m_dm->FDConnection.inTransaction());
        // The register still holds three records and stays on Ana.
        QCOMPARE(m_dm->tblFunc.recordCount(), 3);
        QCOMPARE(m_dm->tblFunc.text(QStringLiteral("NOME")), QStringLiteral("Ana"));
    }

private:
    // The order gives each name its slot. Ana Maria is fourth, and Inês is tenth, beyond the nine
    // slots.
    inline static const QStringList TenNames{"Ana",    "Bruno", "Carla", "Ana Maria", "Duarte",
                                             "Filipe", "Gil",   "Eva",   "Helena",    "Inês"};

    // MARCAR is the number of days a name may mark. The listFuncDays cases expect its remainder to
    // be MARCAR minus the days listed.
    void addEmployees(const QStringList& names, int marcar = 22)
    {
        for (const QString& name : names) {
            m_dm->FDConnection.exec(QStringLiteral("INSERT INTO \"OFICIAIS_2024\" (NOME, MARCAR) VALUES (?, ?)"),
                                    {name, marcar});
        }
    }

    // Ana, Bruno and Carla, each with its days in its own slot.
    void addThreeWithMarks()
    {
        addEmployees({"Ana", "Bruno", "Carla"});
        setSlots(Mar4, {"Ana", "Bruno", "Carla"});
        setSlots(Mar5, {"", "Bruno"});
        setSlots(Mar6, {"", "", "Carla"});
        setSlots(Mar7, {"Ana", "", "Carla"});
    }

    // Free slots are written as empty texts: every reader must take them for free.
    void setSlots(const QDate& date, const QStringList& names)
    {
        QStringList assignments;
        QVariantList values;
        for (int slot = 1; slot <= 9; ++slot) {
            assignments << QStringLiteral("NOME%1 = ?").arg(slot);
            values << names.value(slot - 1, QLatin1String(""));
        }
        // DATA is bound last, after the nine slot values, to match the order of the ? marks.
        values << date.toString(Qt::ISODate);
        // The table name is the date's year, so each date is written to its own year's day table.
        m_dm->FDConnection.exec(
            QStringLiteral("UPDATE \"%1\" SET %2 WHERE DATA = ?").arg(date.year()).arg(assignments.join(", ")), values);
    }

    // Reads every row of 2024, where NULL and empty slots both read as empty text. Trailing empty
    // slots are cut and rows with no name are skipped, so "", Bruno followed by seven empties
    // becomes "", Bruno.
    Marks marks() const
    {
        Marks result;
        QSqlQuery query = m_dm->FDConnection.exec(
            QStringLiteral("SELECT DATA, NOME1, NOME2, NOME3, NOME4, NOME5, NOME6, NOME7, NOME8, NOME9 FROM \"2024\""));
        while (query.next()) {
            QStringList names;
            for (int slot = 1; slot <= 9; ++slot) {
                names << query.value(slot).toString();
            }
            while (!names.isEmpty() && names.last().isEmpty()) {
                names.removeLast();
            }
            if (!names.isEmpty()) {
                result.insert(QDate::fromString(query.value(0).toString(), Qt::ISODate), names);
            }
        }
        return result;
    }

    int rowCount() const
    {
        QSqlQuery query = m_dm->FDConnection.exec(QStringLiteral("SELECT count(DISTINCT DATA) FROM \"2024\""));
        // Returns -1 when the query yields no row, so the 366 check in init fails.
        return query.next() ? query.value(0).toInt() : -1;
    }

    QStringList storedNames() const
    {
        QStringList names;
        // Ordered by ID, so the names come back in the register's order.
        QSqlQuery query = m_dm->FDConnection.exec(QStringLiteral("SELECT NOME FROM \"OFICIAIS_2024\" ORDER BY ID"));
        while (query.next()) {
            names << query.value(0).toString();
        }
        return names;
    }

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<TdlgDM1> m_dm;
    // The row count seen in init. Every operation must keep it.
    int m_rows = 0;
};

QTEST_GUILESS_MAIN(TestDayTable)
#include "tst_daytable.moc"
