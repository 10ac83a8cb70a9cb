#pragma once

#include "Connection.h"
#include "Schema.h"

#include <QDate>
#include <QSqlQuery>

// Writes employees and marked days straight into a database, as the register and marking pages would leave them.
struct SampleMarks
{
    Connection& connection;
    QString year = QStringLiteral("2024");

    // Appends an employee; returns its register position (its slot).
    int addEmployee(const QString& name, int category = 3)
    {
        const QString table = Schema::quoteIdentifier(Schema::employeeTable(year));
        connection.exec(QStringLiteral("INSERT INTO %1 (NOME, CATEGORIA, SERVICO, DIREITO, MARCAR) VALUES (?, ?, 10, "
                                       "25, 25)")
                            .arg(table),
                        {name, category});
        QSqlQuery count = connection.exec(QStringLiteral("SELECT count(*) FROM %1").arg(table));
        return count.next() ? count.value(0).toInt() : 0;
    }

    void mark(int slot, const QString& name, const QDate& first, const QDate& last = {})
    {
        const QString sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE DATA BETWEEN ? AND ?")
                                .arg(Schema::quoteIdentifier(year), Schema::slotColumn(slot));
        connection.exec(sql,
                        {name, first.toString(Qt::ISODate), (last.isValid() ? last : first).toString(Qt::ISODate)});
    }

    int count(const QString& sql)
    {
        QSqlQuery query = connection.exec(sql);
        return query.next() ? query.value(0).toInt() : -1;
    }
};
