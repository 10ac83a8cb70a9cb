#pragma once

#include <QObject>
#include <QStringList>
#include <QVariant>

class Connection;

// A read-only query in the program's SQL dialect. Its rows are read when it opens; a column name that repeats
// in the result is numbered, so the second ID is ID_1 and the third ID_2. Values from users travel only as
// bound parameters.
class Query : public QObject
{
    Q_OBJECT

public:
    Query(Connection& connection, const QString& name, QObject* parent = nullptr);

    QStringList sql; // the statement, one entry per line
    QVariantList params; // positional values for the ? marks

    void open();
    void close();
    bool isOpen() const { return m_open; }

    QStringList fieldNames() const { return m_fieldNames; }
    int recordCount() const { return int(m_rows.size()); }
    int recNo() const { return m_current + 1; }
    void first();
    void next();
    bool eof() const { return m_current >= m_rows.size(); }

    // Values of the current row; DATA columns come back as dates.
    QVariant value(const QString& field) const;
    QVariant value(int row, const QString& field) const;

private:
    Connection& m_connection;
    bool m_open = false;
    QStringList m_fieldNames;
    QList<QVariantList> m_rows;
    int m_current = 0;
};
