/*
 * Runs its statement once on open(), after translating it from the Access dialect, and keeps every
 * row in memory. Afterwards first(), next(), eof() and value() only move over the cached rows.
 * Repeated column names get numbered suffixes, and DATA columns become QDate values. The
 * Connection's aboutToClose signal closes the query and drops its rows.
 */
#include "Query.h"

#include "Connection.h"
#include "DataError.h"
#include "Schema.h"
#include "SqlDialect.h"

#include <QDate>
#include <QHash>
#include <QSqlRecord>

Query::Query(Connection& connection, const QString& name, QObject* parent)
    : QObject(parent)
    , m_connection(connection)
{
    setObjectName(name);
    connect(&m_connection, &Connection::aboutToClose, this, &Query::close);
}

void Query::open()
{
    // An open query is not run again, so changing sql or params needs close() first.
    if (m_open) {
        return;
    }
    QSqlQuery query = m_connection.exec(TranslateAccessSql(sql.join(QLatin1Char('\n'))), params);
    const QSqlRecord record = query.record();
    QHash<QString, int> seen;
    QStringList names;
    QList<bool> isDate;
    for (int i = 0; i < record.count(); ++i) {
        const QString base = record.fieldName(i);
        const int count = seen.value(base, 0);
        seen[base] = count + 1;
        // For example, the columns ID, NOME, ID come out as ID, NOME, ID_1.
        names << (count == 0 ? base : QStringLiteral("%1_%2").arg(base).arg(count));
        isDate << Schema::isDateColumn(base);
    }
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        row.reserve(names.size());
        for (int i = 0; i < names.size(); ++i) {
            const QVariant v = query.value(i);
            // Only the first ten characters (yyyy-MM-dd) are parsed, so any time part is dropped,
            // and a null value stays null.
            row << (isDate[i] && !v.isNull() ? QVariant(QDate::fromString(v.toString().left(10), Qt::ISODate)) : v);
        }
        rows << row;
    }
    m_fieldNames = names;
    m_rows = rows;
    m_current = 0;
    m_open = true;
}

void Query::close()
{
    m_open = false;
    m_rows.clear();
    m_fieldNames.clear();
    m_current = 0;
}

void Query::first()
{
    m_current = 0;
}

void Query::next()
{
    if (m_current < m_rows.size()) {
        ++m_current;
    }
}

QVariant Query::value(const QString& field) const
{
    return value(m_current, field);
}

QVariant Query::value(int row, const QString& field) const
{
    const int column = m_fieldNames.indexOf(field);
    if (column < 0) {
        throw EDatabaseError(QStringLiteral("%1: campo %2 não encontrado.").arg(objectName(), field));
    }
    // An unknown field throws even on an empty result. A row outside the cache, such as the one at
    // eof, gives a null QVariant.
    return row >= 0 && row < m_rows.size() ? m_rows[row][column] : QVariant();
}
