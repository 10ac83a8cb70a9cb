#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

// The one database connection. Statements that fail throw EDatabaseError with the statement and the driver's
// message. Transactions nest: the outermost one begins and commits, inner ones are savepoints.
class Connection : public QObject
{
    Q_OBJECT

public:
    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    // "MSAcc" names the driver the program was written for; every identity maps to SQLite here.
    QString driverID;
    // Parameter lines; "Database=<path>" names the database file.
    QStringList params;
    // Only the builder of the delivered database makes a new file; the program never does.
    bool createIfMissing = false;

    // Opens the database named by params and checks that it really is a database.
    void open();
    void close();
    bool isOpen() const;
    QString databasePath() const;

    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_transactionDepth > 0; }

    // Prepares and runs a statement in SQLite's dialect with positional values bound in order.
    QSqlQuery exec(const QString& sql, const QVariantList& values = {});

    QSqlDatabase database() const;

signals:
    void aboutToClose();
    // After a rollback, what datasets hold in memory may be out of date.
    void rolledBack();

private:
    QString m_name;
    int m_transactionDepth = 0;
};

// Runs a group of writes as one unit: commit() makes them durable, leaving the scope without it rolls them back.
class Transaction
{
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Connection& m_connection;
    bool m_done = false;
};
