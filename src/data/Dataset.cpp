/*
 * Dataset holds the whole table in memory: load reads every row in ID order, converting each value
 * with fromStorage, and later changes patch m_rows in place instead of reading again. An edit
 * works on m_buffer, a copy of the current row or a row of nulls for an insertion; setValue checks
 * each value into it and post writes it with INSERT or UPDATE inside a Transaction. Every move
 * first calls checkBrowseMode, so a pending edit is posted or dropped before the current row
 * changes. The connection drives two calls from outside: closing it closes the dataset, and a
 * rollback reloads the rows by ID.
 */
#include "Dataset.h"

#include "Connection.h"
#include "DataError.h"
#include "DateText.h"

#include <QDate>
#include <QLocale>
#include <algorithm>
#include <limits>

using Schema::FieldDef;
using Schema::FieldKind;

Dataset::Dataset(Connection& connection, const QString& name, QObject* parent)
    : QObject(parent)
    , m_connection(connection)
{
    setObjectName(name);
    // Closing the connection closes the dataset, which drops its rows and any pending edit without
    // posting it.
    connect(&m_connection, &Connection::aboutToClose, this, &Dataset::close);
    // After a rollback the rows are read again; an edit under way keeps what the user typed.
    connect(&m_connection, &Connection::rolledBack, this, [this] {
        if (isOpen()) {
            reloadRows();
        }
    });
}

void Dataset::setTableName(const QString& tableName)
{
    if (isOpen()) {
        throw EDatabaseError(
            QStringLiteral("%1: não se pode mudar a tabela com o conjunto de dados aberto.").arg(objectName()));
    }
    QString name = tableName.trimmed();
    // Brackets are removed only as a pair: "[SERVIÇO]" becomes SERVIÇO, while "[SERVIÇO" is kept
    // as it is.
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']'))) {
        name = name.mid(1, name.size() - 2);
    }
    m_tableName = name;
    // Schema fields are read again on each table change unless setFields was called; given fields
    // stay even when the table changes.
    if (!m_fieldsGiven) {
        m_fields = Schema::fieldsOf(name);
    }
}

void Dataset::setFields(const QList<FieldDef>& fields)
{
    m_fields = fields;
    m_fieldsGiven = true;
}

void Dataset::addLookupField(const LookupField& field)
{
    m_lookups.append(field);
}

// Lookup names come after the stored ones and are found here, though fieldIndex, which only
// searches stored fields, returns -1 for them.
QStringList Dataset::fieldNames() const
{
    QStringList names;
    for (const FieldDef& field : m_fields) {
        names << field.name;
    }
    for (const LookupField& lookup : m_lookups) {
        names << lookup.name;
    }
    return names;
}

bool Dataset::hasField(const QString& name) const
{
    return fieldNames().contains(name);
}

// The index is also the position of the field's value in each row of m_rows and in m_buffer; the
// first field with the name wins.
int Dataset::fieldIndex(const QString& field) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].name == field) {
            return i;
        }
    }
    return -1;
}

QString Dataset::sqlTable() const
{
    return Schema::quoteIdentifier(m_tableName);
}

void Dataset::requireOpen() const
{
    if (!isOpen()) {
        throw EDatabaseError(QStringLiteral("%1: o conjunto de dados está fechado.").arg(objectName()));
    }
}

void Dataset::setState(State state)
{
    if (m_state != state) {
        m_state = state;
        emit stateChanged(state);
    }
}

void Dataset::open()
{
    if (isOpen()) {
        return;
    }
    // An empty field list means Schema::fieldsOf knew no such table, so the table name is reported
    // as unknown.
    if (m_tableName.isEmpty() || m_fields.isEmpty()) {
        throw EDatabaseError(QStringLiteral("%1: a tabela %2 não é conhecida.").arg(objectName(), m_tableName));
    }
    load(std::nullopt);
    setState(State::Browse);
    emit recordChanged();
}

void Dataset::load(std::optional<qint64> keepId)
{
    // The columns are selected in m_fields order, so query.value(i) lines up with field i.
    QStringList columns;
    for (const FieldDef& field : m_fields) {
        columns << Schema::quoteIdentifier(field.name);
    }
    QSqlQuery query = m_connection.exec(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY \"ID\"").arg(columns.join(QStringLiteral(", ")), sqlTable()));
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        row.reserve(m_fields.size());
        for (int i = 0; i < m_fields.size(); ++i) {
            row << fromStorage(m_fields[i], query.value(i));
        }
        rows << row;
    }
    m_rows = rows;
    m_current = m_rows.isEmpty() ? -1 : 0;
    if (keepId) {
        const int idIndex = fieldIndex(QStringLiteral("ID"));
        // The loop does not stop at a match, so the last row with keepId wins; when none matches,
        // the current row stays at the first row.
        for (int i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i][idIndex].toLongLong() == *keepId) {
                m_current = i;
            }
        }
    }
    // After loading, bof is true on the first row or an empty table, and eof only when the table
    // is empty.
    m_bof = m_current <= 0;
    m_eof = m_rows.isEmpty();
}

void Dataset::reopenOn(const QString& tableName)
{
    // setTableName throws on an open dataset, so closing must come first.
    close();
    setTableName(tableName);
    open();
    first();
}

void Dataset::close()
{
    if (!isOpen()) {
        return;
    }
    m_buffer.clear();
    m_modified = false;
    m_rows.clear();
    m_current = -1;
    m_eof = m_bof = true;
    setState(State::Inactive);
}

void Dataset::refresh()
{
    requireOpen();
    // Unlike a reload after a rollback, a refresh first stores a pending edit, posting it when
    // changed.
    checkBrowseMode();
    reloadRows();
}

void Dataset::reloadRows()
{
    std::optional<qint64> id;
    if (const QVariantList* row = currentRow()) {
        id = row->at(fieldIndex(QStringLiteral("ID"))).toLongLong();
    }
    load(id);
    // The row counts as gone when load fell back to another row or to none: editing ID 7 after a
    // reload without it leaves the first row current, whose ID differs, so the edit is cancelled.
    const bool rowGone
        = id && (!currentRow() || currentRow()->at(fieldIndex(QStringLiteral("ID"))).toLongLong() != *id);
    // Only an Edit is cancelled; an insertion keeps its buffer, since its row is not stored yet.
    if (m_state == State::Edit && rowGone) {
        cancel(); // the row being edited no longer exists
        return;
    }
    emit recordChanged();
}

int Dataset::recordCount() const
{
    return isOpen() ? int(m_rows.size()) : 0;
}

int Dataset::recNo() const
{
    return m_current >= 0 ? m_current + 1 : 0;
}

const QVariantList* Dataset::currentRow() const
{
    return m_current >= 0 && m_current < m_rows.size() ? &m_rows[m_current] : nullptr;
}

void Dataset::moveTo(int recNo)
{
    requireOpen();
    checkBrowseMode();
    if (m_rows.isEmpty()) {
        m_eof = m_bof = true;
        return;
    }
    // The target is clamped while the flags use the asked position: with 3 rows, moveTo(0) lands
    // on row 1 with bof set and moveTo(4) lands on row 3 with eof set.
    const int target = std::clamp(recNo - 1, 0, int(m_rows.size()) - 1);
    m_bof = recNo - 1 <= 0;
    m_eof = recNo - 1 >= m_rows.size();
    // recordChanged is emitted even when the target is the current row.
    if (target != m_current) {
        m_current = target;
    }
    emit recordChanged();
}

void Dataset::first()
{
    moveTo(1);
    // moveTo(1) already covers this except for the empty case; eof is left true only when there
    // are no rows.
    m_eof = m_rows.isEmpty();
}

void Dataset::last()
{
    moveTo(int(m_rows.size()));
    m_eof = m_rows.isEmpty();
    // moveTo on a one-row table sets bof; last clears it unless the table is empty.
    m_bof = m_rows.isEmpty();
}

void Dataset::next()
{
    requireOpen();
    checkBrowseMode();
    // At the last row next stays put and sets eof, so a loop that runs until eof visits each row
    // once.
    if (m_current + 1 < m_rows.size()) {
        ++m_current;
        m_bof = false;
        emit recordChanged();
    } else {
        m_eof = true;
    }
}

void Dataset::prior()
{
    requireOpen();
    checkBrowseMode();
    if (m_current > 0) {
        --m_current;
        m_eof = false;
        emit recordChanged();
    } else {
        m_bof = true;
    }
}

bool Dataset::locate(const QString& field, const QVariant& value)
{
    requireOpen();
    checkBrowseMode();
    const int index = fieldIndex(field);
    if (index < 0) {
        throw EDatabaseError(QStringLiteral("%1: campo %2 não encontrado.").arg(objectName(), field));
    }
    // Both sides are compared in storage form, so a QDate matches a stored date given as ISO text;
    // other kinds are compared as QVariant.
    const QVariant wanted = toStorage(m_fields[index], value);
    for (int i = 0; i < m_rows.size(); ++i) {
        if (toStorage(m_fields[index], m_rows[i][index]) == wanted) {
            m_current = i;
            m_eof = m_bof = false;
            emit recordChanged();
            return true;
        }
    }
    // No match leaves the position, the flags and the signals as they were, though a pending edit
    // has already been stored.
    return false;
}

QVariant Dataset::value(const QString& field) const
{
    const int index = fieldIndex(field);
    if (index >= 0) {
        // During an edit the buffer is read, so typed values are visible before they are posted.
        if (isEditing()) {
            return m_buffer.value(index);
        }
        const QVariantList* row = currentRow();
        return row ? row->at(index) : QVariant();
    }
    for (const LookupField& lookup : m_lookups) {
        if (lookup.name != field) {
            continue;
        }
        // The key is read through value, so a lookup follows the key being typed in an edit.
        const QVariant key = value(lookup.keyField);
        if (key.isNull() || !lookup.lookupDataset) {
            return {};
        }
        Dataset& source = *lookup.lookupDataset;
        if (source.isOpen()) {
            const int keyIndex = source.fieldIndex(lookup.lookupKeyField);
            const int resultIndex = source.fieldIndex(lookup.lookupResultField);
            // An open source is searched in its loaded rows; the first row with an equal key gives
            // the result.
            for (const QVariantList& row : source.m_rows) {
                if (row[keyIndex] == key) {
                    return row[resultIndex];
                }
            }
            return {};
        }
        // The lookup source is not open yet: read the one value straight from its table.
        QSqlQuery query = m_connection.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                                .arg(Schema::quoteIdentifier(lookup.lookupResultField),
                                                     source.sqlTable(), Schema::quoteIdentifier(lookup.lookupKeyField)),
                                            {key});
        return query.next() ? query.value(0) : QVariant();
    }
    throw EDatabaseError(QStringLiteral("%1: campo %2 não encontrado.").arg(objectName(), field));
}

QString Dataset::text(const QString& field) const
{
    const QVariant v = value(field);
    // Dates are shown as short date text; other values use QVariant's text, empty for no value.
    if (v.typeId() == QMetaType::QDate) {
        return ShortDateText(v.toDate());
    }
    return v.toString();
}

QVariant Dataset::fromStorage(const FieldDef& field, const QVariant& value) const
{
    if (value.isNull()) {
        return {};
    }
    switch (field.kind) {
    case FieldKind::AutoInc:
    case FieldKind::Int16:
    case FieldKind::Int32:
        return value.toInt();
    case FieldKind::Text:
        return value.toString();
    case FieldKind::Date:
        // Only the first ten characters are parsed, so stored text with a time after the date
        // still reads as the date; unparseable text gives an invalid QDate, not null.
        return QDate::fromString(value.toString().left(10), Qt::ISODate);
    }
    return value;
}

QVariant Dataset::toStorage(const FieldDef& field, const QVariant& value) const
{
    if (value.isNull()) {
        return {};
    }
    if (field.kind == FieldKind::Date) {
        const QDate date
            = value.typeId() == QMetaType::QDate ? value.toDate() : QDate::fromString(value.toString(), Qt::ISODate);
        // A date that does not parse is stored as no value.
        return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant();
    }
    return value;
}

void Dataset::setValue(const QString& field, const QVariant& newValue)
{
    requireOpen();
    const int index = fieldIndex(field);
    if (index < 0) {
        throw EDatabaseError(QStringLiteral("%1: campo %2 não encontrado.").arg(objectName(), field));
    }
    if (!isEditing()) {
        throw EDatabaseError(QStringLiteral("%1: o registo não está em edição.").arg(objectName()));
    }
    const FieldDef& def = m_fields[index];
    QVariant stored;
    // An empty text is stored as no value, so an empty name slot is one thing only.
    const bool empty = newValue.isNull() || (newValue.typeId() == QMetaType::QString && newValue.toString().isEmpty());
    if (!empty) {
        switch (def.kind) {
        case FieldKind::Text:
            // A text field keeps at most its size in characters.
            stored = newValue.toString().left(def.size);
            break;
        case FieldKind::Date: {
            const QDate date = newValue.typeId() == QMetaType::QDate
                ? newValue.toDate()
                : QDate::fromString(newValue.toString(), Qt::ISODate);
            if (!date.isValid()) {
                throw EDatabaseError(
                    QStringLiteral("'%1' não é uma data válida para o campo %2.").arg(newValue.toString(), field));
            }
            stored = date;
            break;
        }
        case FieldKind::AutoInc:
        case FieldKind::Int16:
        case FieldKind::Int32: {
            bool ok = false;
            // Numbers are parsed from their text, so " 42 " is accepted; for Int16 "40000" is out
            // of -32768 to 32767 and throws, while AutoInc uses the Int32 range.
            const qlonglong number = newValue.toString().trimmed().toLongLong(&ok);
            const qlonglong low = def.kind == FieldKind::Int16 ? std::numeric_limits<qint16>::min()
                                                               : std::numeric_limits<qint32>::min();
            const qlonglong high = def.kind == FieldKind::Int16 ? std::numeric_limits<qint16>::max()
                                                                : std::numeric_limits<qint32>::max();
            if (!ok || number < low || number > high) {
                throw EDatabaseError(QStringLiteral("'%1' não é um valor válido para o campo %2. "
                                                    "O intervalo permitido é de %3 a %4.")
                                         .arg(newValue.toString(), field)
                                         .arg(low)
                                         .arg(high));
            }
            stored = int(number);
            break;
        }
        }
    }
    // Null against a value also counts as a change, so clearing a field marks the row modified;
    // setting the same value leaves modified as it was.
    if (m_buffer[index] != stored || m_buffer[index].isNull() != stored.isNull()) {
        m_buffer[index] = stored;
        m_modified = true;
        emit recordChanged();
    }
}

void Dataset::edit()
{
    requireOpen();
    if (isEditing()) {
        return;
    }
    // append runs checkBrowseMode and needs browse mode, which holds here because isEditing was
    // false.
    if (m_rows.isEmpty()) {
        // Editing an empty table starts its first record.
        append();
        return;
    }
    // beforeEdit is emitted before the buffer is copied from the current row.
    emit beforeEdit();
    m_buffer = m_rows[m_current];
    m_modified = false;
    setState(State::Edit);
}

void Dataset::append()
{
    requireOpen();
    checkBrowseMode();
    // The current row stays where it was during an insertion; it becomes the new row only when
    // post succeeds.
    m_buffer = QVariantList(m_fields.size());
    m_modified = false;
    setState(State::Insert);
    emit recordChanged();
}

void Dataset::post()
{
    requireOpen();
    if (!isEditing()) {
        return;
    }
    // A throwing beforePost leaves before anything is snapshotted or written, so the edit stays
    // open untouched.
    if (beforePost) {
        beforePost();
    }
    const bool inserting = m_state == State::Insert;
    const int idIndex = fieldIndex(QStringLiteral("ID"));
    QStringList columns;
    QVariantList values;
    for (int i = 0; i < m_fields.size(); ++i) {
        // AutoInc fields are left out of the write, so the database assigns them.
        if (m_fields[i].kind == FieldKind::AutoInc) {
            continue;
        }
        columns << Schema::quoteIdentifier(m_fields[i].name);
        values << toStorage(m_fields[i], m_buffer[i]);
    }

    // What the edit looked like, to open it again when the write or its after-post work fails.
    const QList<QVariantList> rowsBefore = m_rows;
    const int currentBefore = m_current;
    const QVariantList bufferBefore = m_buffer;
    const bool modifiedBefore = m_modified;
    const bool eofBefore = m_eof;
    const bool bofBefore = m_bof;
    const State stateBefore = m_state;
    try {
        Transaction transaction(m_connection);
        QVariantList row = m_buffer;
        if (inserting) {
            QStringList marks(columns.size(), QStringLiteral("?"));
            QSqlQuery query = m_connection.exec(
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(sqlTable(), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                values);
            if (m_fields[idIndex].kind == FieldKind::AutoInc) {
                row[idIndex] = query.lastInsertId().toInt();
            }
            int position = int(m_rows.size());
            // Walking back from the end keeps ID order without reading again: with IDs 1, 4, 9 and
            // a new ID 6, the row goes to position 2.
            while (position > 0 && m_rows[position - 1][idIndex].toLongLong() > row[idIndex].toLongLong()) {
                --position;
            }
            m_rows.insert(position, row);
            m_current = position;
        } else {
            QStringList assignments;
            for (const QString& column : columns) {
                assignments << column + QStringLiteral(" = ?");
            }
            // The stored row's ID is bound last, after the SET values, to match the WHERE
            // placeholder.
            values << m_rows[m_current][idIndex];
            m_connection.exec(QStringLiteral("UPDATE %1 SET %2 WHERE \"ID\" = ?")
                                  .arg(sqlTable(), assignments.join(QStringLiteral(", "))),
                              values);
            // The loaded row takes the buffer's values as typed, not as read back from the table.
            m_rows[m_current] = row;
        }
        m_buffer.clear();
        m_modified = false;
        m_eof = m_bof = false;
        setState(State::Browse);
        emit recordChanged();
        emit afterPost(inserting);
        // Committing only after afterPost makes the handlers' work and the row one write: any
        // exception skips the commit.
        transaction.commit();
    } catch (...) {
        // The transaction has been rolled back: the stored rows are as they were, and so is the edit.
        m_rows = rowsBefore;
        m_current = currentBefore;
        m_buffer = bufferBefore;
        m_modified = modifiedBefore;
        m_eof = eofBefore;
        m_bof = bofBefore;
        setState(stateBefore);
        emit recordChanged();
        throw;
    }
}

void Dataset::cancel()
{
    // Nothing is written: a changed edit is dropped, and an insertion's row of nulls is discarded.
    if (!isEditing()) {
        return;
    }
    m_buffer.clear();
    m_modified = false;
    setState(State::Browse);
    emit recordChanged();
}

void Dataset::remove()
{
    requireOpen();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    // A pending edit is discarded, not posted, before the stored row is deleted.
    cancel();
    const QVariantList* row = currentRow();
    if (!row) {
        throw EDatabaseError(QStringLiteral("%1: não há nenhum registo para eliminar.").arg(objectName()));
    }
    m_connection.exec(QStringLiteral("DELETE FROM %1 WHERE \"ID\" = ?").arg(sqlTable()),
                      {row->at(fieldIndex(QStringLiteral("ID")))});
    m_rows.removeAt(m_current);
    // The index stays, so the next row becomes current; deleting the last of 3 rows moves to row
    // 2, and an empty table gives -1.
    if (m_current >= m_rows.size()) {
        m_current = int(m_rows.size()) - 1;
    }
    m_eof = m_rows.isEmpty();
    m_bof = m_current <= 0;
    emit recordChanged();
}

void Dataset::checkBrowseMode()
{
    if (!isEditing()) {
        return;
    }
    // A failing post throws out of here, so the move that called it does not happen and the edit
    // stays open.
    if (m_modified) {
        post();
    } else {
        cancel();
    }
}
