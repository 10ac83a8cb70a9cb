/*
 * Serves report rows from a live query or from in-memory lists, returning null for any row or
 * field out of range.
 */
#include "ReportDataSet.h"

#include "Query.h"

int QueryDataSet::rowCount() const
{
    return m_query.isOpen() ? m_query.recordCount() : 0;
}

QVariant QueryDataSet::value(int row, const QString& field) const
{
    if (row < 0 || row >= rowCount() || !m_query.fieldNames().contains(field))
        return {};
    return m_query.value(row, field);
}

int QueryDataSet::currentRow() const
{
    // The query's record number counts from 1, so record 1 becomes row 0.
    return m_query.isOpen() ? m_query.recNo() - 1 : 0;
}

QVariant ListDataSet::value(int row, const QString& field) const
{
    const qsizetype column = fields.indexOf(field);
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].size())
        return {};
    return rows[row][column];
}
