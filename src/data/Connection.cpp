/*
 * Wraps one SQLite file behind a Qt SQL connection registered under a name unique to each
 * Connection, so several can be open at once. open() refuses a missing file unless createIfMissing
 * is set, then opens the file and reads the schema to prove it is a database. exec() prepares,
 * binds and runs a statement, and throws EDatabaseError at any failing step. Nested transactions
 * are numbered savepoints, counted by m_transactionDepth. Transaction rolls its level back on
 * scope exit unless commit() was called. close() abandons any open transaction, and the destructor
 * also unregisters the name.
 */
#include "Connection.h"

#include "DataError.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <atomic>

namespace {

QString nextConnectionName()
{
    // The counter is static and atomic, so names never repeat across instances or threads: the
    // first connection is quorvane-1 and the next is quorvane-2.
    static std::atomic<int> counter{0};
    return QStringLiteral("quorvane-%1").arg(++counter);
}

QString savepointName(int depth)
{
    // Depth 1 gives quorvane_1, so each nesting level has its own savepoint for RELEASE and
    // ROLLBACK TO to target.
    return QStringLiteral("quorvane_%1").arg(depth);
}

} // namespace

Connection::Connection(QObject* parent)
    : QObject(parent)
    , driverID(QStringLiteral("MSAcc"))
    , m_name(nextConnectionName())
{
}

Connection::~Connection()
{
    close();
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase::removeDatabase(m_name);
    }
}

QString Connection::databasePath() const
{
    for (const QString& line : params) {
        if (line.startsWith(QStringLiteral("Database="), Qt::CaseInsensitive)) {
            // 9 is the length of "Database=". The prefix matches in any case, but the path keeps
            // its own case.
            return line.mid(9);
        }
    }
    return {};
}

void Connection::open()
{
    if (isOpen()) {
        return;
    }
    const QString path = databasePath();
    if (path.isEmpty()) {
        throw EDatabaseError(QStringLiteral("Não foi indicada a base de dados."));
    }
    // SQLite would create a missing file; only the builder wants that.
    if (!createIfMissing && !QFileInfo(path).isFile()) {
        throw EDatabaseError(QStringLiteral("O ficheiro %1 não existe.").arg(QDir::toNativeSeparators(path)));
    }
    // Reopening after close() reuses the name already registered instead of adding it a second
    // time.
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    if (!db.open()) {
        const QString message = db.lastError().text();
        db.close();
        throw EDatabaseError(message);
    }
    // SQLite opens any file lazily; reading the schema proves it is a database.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QString message
            = probe.lastError().databaseText().isEmpty() ? probe.lastError().text() : probe.lastError().databaseText();
        probe.finish();
        db.close();
        throw EDatabaseError(message);
    }
    probe.finish();
    m_transactionDepth = 0;
}

void Connection::close()
{
    if (!QSqlDatabase::contains(m_name)) {
        return;
    }
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.isOpen()) {
        return;
    }
    // Listeners hear this while the database is still open.
    emit aboutToClose();
    if (m_transactionDepth > 0) {
        // Whatever was not committed is abandoned.
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        m_transactionDepth = 0;
    }
    db.close();
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Connection::database() const
{
    if (!isOpen()) {
        throw EDatabaseError(QStringLiteral("A ligação à base de dados não está aberta."));
    }
    return QSqlDatabase::database(m_name, false);
}

QSqlQuery Connection::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(database());
    // With forward-only, rows can be read only once and in order with next().
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        throw EDatabaseError(query.lastError().text(), sql);
    }
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        throw EDatabaseError(query.lastError().text(), sql);
    }
    return query;
}

void Connection::startTransaction()
{
    // Outside any transaction, SQLite begins one at a savepoint, and releasing the outermost
    // savepoint commits it. The depth grows only once the statement has succeeded.
    exec(QStringLiteral("SAVEPOINT ") + savepointName(m_transactionDepth + 1));
    ++m_transactionDepth;
}

void Connection::commit()
{
    if (m_transactionDepth == 0) {
        throw EDatabaseError(QStringLiteral("Não há nenhuma transacção aberta."));
    }
    exec(QStringLiteral("RELEASE ") + savepointName(m_transactionDepth));
    --m_transactionDepth;
}

void Connection::rollback()
{
    if (m_transactionDepth == 0) {
        throw EDatabaseError(QStringLiteral("Não há nenhuma transacção aberta."));
    }
    const QString name = savepointName(m_transactionDepth);
    --m_transactionDepth;
    // ROLLBACK TO undoes the work but leaves the savepoint open. The RELEASE that follows removes
    // it, and at the outermost level that ends the transaction.
    exec(QStringLiteral("ROLLBACK TO ") + name);
    exec(QStringLiteral("RELEASE ") + name);
    emit rolledBack();
}

Transaction::Transaction(Connection& connection)
    : m_connection(connection)
{
    m_connection.startTransaction();
}

Transaction::~Transaction()
{
    // A closed connection has already rolled back in close(), so nothing is left to undo.
    if (!m_done && m_connection.isOpen()) {
        try {
            m_connection.rollback();
        } catch (const EDatabaseError&) {
            // Nothing more can be done from a destructor.
        }
    }
}

void Transaction::commit()
{
    m_connection.commit();
    // This is set only after commit() returns, so a commit that throws is still rolled back when
    // the object is destroyed.
    m_done = true;
}
