#include "DayTable.h"

#include "DataError.h"
#include "DateText.h"
#include "Schema.h"
#include "udlgDM1.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

struct Employee
{
    int id = 0;
    QString name;
    int marcar = 0;
};

// The register as stored, in position order; reading it never moves tblFunc.
QList<Employee> storedRegister(Connection& connection, const QString& table)
{
    QSqlQuery query = connection.exec(QStringLiteral("SELECT \"ID\", \"NOME\", \"MARCAR\" FROM %1 ORDER BY \"ID\"")
                                          .arg(Schema::quoteIdentifier(table)));
    QList<Employee> employees;
    while (query.next()) {
        employees.append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toInt()});
    }
    return employees;
}

// 0-based position of the exact name, -1 when it is not registered.
int indexOf(const QList<Employee>& employees, const QString& name)
{
    if (name.isEmpty()) {
        return -1;
    }
    for (int i = 0; i < employees.size(); ++i) {
        if (employees[i].name == name) {
            return i;
        }
    }
    return -1;
}

QString dayTableSql(TdlgDM1& dm)
{
    return Schema::quoteIdentifier(dm.planningYear());
}

QString slotList()
{
    QStringList columns;
    for (int slot = 1; slot <= Schema::SlotCount; ++slot) {
        columns << Schema::slotColumn(slot);
    }
    return columns.join(QStringLiteral(", "));
}

// An open dataset already on the table keeps its rows and current record.
void pointAt(Dataset& dataset, const QString& table)
{
    if (dataset.isOpen() && dataset.tableName() == table) {
        return;
    }
    dataset.reopenOn(table);
}

// Rows come one per date from 1 January, so the date's offset finds its row at once; locate covers other ranges.
bool moveToDate(Dataset& days, const QString& year, const QDate& date)
{
    if (!date.isValid() || days.isEmpty()) {
        return false;
    }
    const qint64 guess = QDate(year.toInt(), 1, 1).daysTo(date) + 1;
    if (guess >= 1 && guess <= days.recordCount()) {
        days.moveTo(int(guess));
        if (days.value(QStringLiteral("DATA")).toDate() == date) {
            return true;
        }
    }
    return days.locate(QStringLiteral("DATA"), date);
}

// One post of the current day row in its own transaction; a failure leaves the stored rows as they were.
template <typename Change> void postSilently(TdlgDM1& dm, Change change)
{
    Dataset& days = dm.tblFerias;
    try {
        Transaction transaction(dm.FDConnection);
        days.edit();
        change(days);
        days.post();
        transaction.commit();
    } catch (const EDatabaseError&) {
        // The rollback has re-read the rows; only the unposted edit is left to drop.
        days.cancel();
    }
}

void clearName(TdlgDM1& dm, const QString& name)
{
    QStringList assignments;
    QVariantList values;
    for (int slot = 1; slot <= Schema::SlotCount; ++slot) {
        assignments << QStringLiteral("%1 = NULLIF(%1, ?)").arg(Schema::slotColumn(slot));
        values << name;
    }
    values << name;
    dm.FDConnection.exec(QStringLiteral("UPDATE %1 SET %2 WHERE ? IN (%3)")
                             .arg(dayTableSql(dm), assignments.join(QStringLiteral(", ")), slotList()),
                         values);
}

// Moves the name from slot `from` to slot `to` on every row where `to` is free or holds the name already.
void moveName(TdlgDM1& dm, const QString& name, int from, int to)
{
    const QString source = Schema::slotColumn(from);
    const QString target = Schema::slotColumn(to);
    dm.FDConnection.exec(QStringLiteral("UPDATE %1 SET %3 = %2, %2 = NULL WHERE %2 = ? "
                                        "AND (%3 IS NULL OR %3 = '' OR %3 = %2)")
                             .arg(dayTableSql(dm), source, target),
                         {name});
}

} // namespace

QStringList FuncDays::texts() const
{
    QStringList result;
    result.reserve(dates.size());
    for (const QDate& date : dates) {
        result << ShortDateText(date);
    }
    return result;
}

std::optional<int> FuncSlot(TdlgDM1& dm, const QString& name)
{
    const QString table = Schema::employeeTable(dm.planningYear());
    const QList<Employee> employees = storedRegister(dm.FDConnection, table);
    const int index = indexOf(employees, name);
    if (index < 0) {
        return std::nullopt;
    }
    // The employee report reads the record's other fields from here.
    pointAt(dm.tblFunc, table);
    dm.tblFunc.locate(QStringLiteral("ID"), employees[index].id);
    if (index >= Schema::SlotCount) {
        return std::nullopt;
    }
    return index + 1;
}

FuncDays ListFuncDays(TdlgDM1& dm, const QString& name)
{
    FuncDays result;
    if (name.isEmpty()) {
        return result;
    }
    const QList<Employee> employees = storedRegister(dm.FDConnection, Schema::employeeTable(dm.planningYear()));
    const int index = indexOf(employees, name);
    if (index >= 0) {
        result.marcar = employees[index].marcar;
    }
    QSqlQuery query = dm.FDConnection.exec(
        QStringLiteral("SELECT \"DATA\" FROM %1 WHERE ? IN (%2) ORDER BY \"ID\"").arg(dayTableSql(dm), slotList()),
        {name});
    while (query.next()) {
        result.dates << QDate::fromString(query.value(0).toString().left(10), Qt::ISODate);
    }
    result.count = int(result.dates.size());
    return result;
}

void MarkDay(TdlgDM1& dm, const QString& name, const QDate& date)
{
    const QString year = dm.planningYear();
    const QList<Employee> employees = storedRegister(dm.FDConnection, Schema::employeeTable(year));
    const int index = indexOf(employees, name);
    if (index < 0 || index >= Schema::SlotCount) {
        return;
    }
    Dataset& days = dm.tblFerias;
    pointAt(days, year);
    if (!moveToDate(days, year, date)) {
        return;
    }
    const QString column = Schema::slotColumn(index + 1);
    // A filled slot is either this employee's mark already or another employee's day, which is never overwritten.
    if (!days.text(column).isEmpty()) {
        return;
    }
    const QString stored = employees[index].name;
    postSilently(dm, [&](Dataset& row) { row.setValue(column, stored); });
}

void UnmarkDay(TdlgDM1& dm, const QString& name, const QDate& date)
{
    if (name.isEmpty()) {
        return;
    }
    const QString year = dm.planningYear();
    Dataset& days = dm.tblFerias;
    pointAt(days, year);
    if (!moveToDate(days, year, date)) {
        return;
    }
    QStringList columns;
    for (int slot = 1; slot <= Schema::SlotCount; ++slot) {
        if (days.text(Schema::slotColumn(slot)) == name) {
            columns << Schema::slotColumn(slot);
        }
    }
    if (columns.isEmpty()) {
        return;
    }
    postSilently(dm, [&](Dataset& row) {
        for (const QString& column : columns) {
            row.setValue(column, QString());
        }
    });
}

DayAbsences CountDayAbsences(TdlgDM1& dm, const QDate& date)
{
    DayAbsences result;
    QSqlQuery row
        = dm.FDConnection.exec(QStringLiteral("SELECT %1 FROM %2 WHERE \"DATA\" = ?").arg(slotList(), dayTableSql(dm)),
                               {date.toString(Qt::ISODate)});
    if (row.next()) {
        for (int slot = 0; slot < Schema::SlotCount; ++slot) {
            if (!row.value(slot).toString().isEmpty()) {
                ++result.away;
            }
        }
    }
    QSqlQuery employees
        = dm.FDConnection.exec(QStringLiteral("SELECT count(*) FROM %1")
                                   .arg(Schema::quoteIdentifier(Schema::employeeTable(dm.planningYear()))));
    const int registered = employees.next() ? employees.value(0).toInt() : 0;
    result.present = registered - result.away;
    return result;
}

void ClearFuncDays(TdlgDM1& dm, const QString& name)
{
    if (!name.isEmpty()) {
        Transaction transaction(dm.FDConnection);
        clearName(dm, name);
        transaction.commit();
    }
    dm.tblFerias.reopenOn(dm.planningYear());
}

void DeleteEmployee(TdlgDM1& dm)
{
    Dataset& func = dm.tblFunc;
    if (func.state() == Dataset::State::Insert) {
        // The record being added is the one to throw away; the stored one behind it stays.
        func.cancel();
        return;
    }
    func.cancel();
    const QVariant id = func.value(QStringLiteral("ID"));
    const QString name = func.text(QStringLiteral("NOME"));
    const QList<Employee> employees = storedRegister(dm.FDConnection, func.tableName());
    const auto deleted = std::find_if(employees.cbegin(), employees.cend(),
                                      [&](const Employee& employee) { return employee.id == id.toInt(); });
    const int position = int(deleted - employees.cbegin()); // 0-based; past the end when not stored
    try {
        Transaction transaction(dm.FDConnection);
        func.remove();
        clearName(dm, name);
        // In position order, so each slot is vacated before the next employee moves into it.
        const int lastSlotted = std::min(int(employees.size()), Schema::SlotCount);
        for (int behind = position + 1; behind < lastSlotted; ++behind) {
            moveName(dm, employees[behind].name, behind + 1, behind);
        }
        transaction.commit();
    } catch (const EDatabaseError&) {
        // The rollback brought the record back; the user still looks at it.
        if (id.isValid()) {
            func.locate(QStringLiteral("ID"), id);
        }
        throw;
    }
    dm.tblFerias.reopenOn(dm.planningYear());
}
