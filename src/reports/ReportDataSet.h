#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>

class Query;

// The rows a report reads. A report walks the rows of its own data set; a data text bound to another data set
// prints that set's current row.
class ReportDataSet
{
public:
    virtual ~ReportDataSet() = default;

    virtual int rowCount() const = 0;
    // Null for a row or field that does not exist.
    virtual QVariant value(int row, const QString& field) const = 0;
    // 0-based; a value past the last row means there is no current row.
    virtual int currentRow() const = 0;
};

// The rows of an open query of the data module; reads the query as it stands when asked.
class QueryDataSet : public ReportDataSet
{
public:
    explicit QueryDataSet(const Query& query)
        : m_query(query)
    {
    }

    int rowCount() const override;
    QVariant value(int row, const QString& field) const override;
    int currentRow() const override;

private:
    const Query& m_query;
};

// Rows held in memory, for reports whose data do not come from a query.
class ListDataSet : public ReportDataSet
{
public:
    ListDataSet() = default;
    ListDataSet(const QStringList& fields, const QList<QVariantList>& rows)
        : fields(fields)
        , rows(rows)
    {
    }

    QStringList fields;
    QList<QVariantList> rows;
    int current = 0;

    int rowCount() const override { return int(rows.size()); }
    QVariant value(int row, const QString& field) const override;
    int currentRow() const override { return current; }
};
