#pragma once

#include "Schema.h"

#include <QList>
#include <QObject>
#include <QVariant>
#include <functional>
#include <optional>

class Connection;

// A table dataset: the rows of one table in ascending ID order, a current row, and a browse / edit / insert
// state. A posted or deleted row is written at once, inside whatever transaction is open on the connection.
class Dataset : public QObject
{
    Q_OBJECT

public:
    enum class State {
        Inactive,
        Browse,
        Edit,
        Insert,
    };
    Q_ENUM(State)

    // A field computed on reading from another dataset's rows; never stored.
    struct LookupField
    {
        QString name;
        int size = 0;
        QString keyField; // in this dataset
        Dataset* lookupDataset = nullptr;
        QString lookupKeyField;
        QString lookupResultField;
    };

    Dataset(Connection& connection, const QString& name, QObject* parent = nullptr);

    Connection& connection() const { return m_connection; }

    // The table, as written in the program: a bracketed name such as "[SERVIÇO]" is accepted.
    // Throws when the dataset is open.
    void setTableName(const QString& tableName);
    QString tableName() const { return m_tableName; }

    // The stored fields, in order; when none are set, the table's fields from the schema are used.
    void setFields(const QList<Schema::FieldDef>& fields);
    QList<Schema::FieldDef> fields() const { return m_fields; }
    void addLookupField(const LookupField& field);
    QStringList fieldNames() const; // stored fields, then lookup fields
    bool hasField(const QString& name) const;

    void open();
    void close();
    // Closes the dataset, points it at another table, opens it and goes to its first row.
    void reopenOn(const QString& tableName);
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    int recNo() const; // 1-based position of the current row, 0 when there is none

    // Moving stores a pending edit first: a changed row is posted, an untouched new row is dropped.
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int recNo);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    // Moves to the first row whose field equals value exactly; stays put and returns false when there is none.
    bool locate(const QString& field, const QVariant& value);

    QVariant value(const QString& field) const;
    QString text(const QString& field) const;
    int intValue(const QString& field) const { return value(field).toInt(); } // empty counts as 0
    // Needs edit or insert mode. Text longer than the field's size is cut to it; integers must fit their type.
    void setValue(const QString& field, const QVariant& value);
    bool modified() const { return m_modified; }

    // Runs at the start of every post, whatever asked for it (a save, a move, a refresh). It refuses the post by
    // throwing: nothing is written and the edit or insertion stays open with what was typed.
    std::function<void()> beforePost;

    void edit();
    void append();
    // Writes the row, then emits afterPost inside the same transaction: when an after-post handler fails, the row
    // is not stored either and the edit or insertion is open again as it was.
    void post();
    void cancel();
    // Deletes the current stored row; a row being inserted is only abandoned.
    void remove();
    // Stores a pending edit the way a move does.
    void checkBrowseMode();
    // Reads the rows again, keeping the current row where it still exists.
    void refresh();

signals:
    void beforeEdit();
    void afterPost(bool wasInsert);
    void stateChanged(Dataset::State state);
    // The current row moved or its values changed.
    void recordChanged();

private:
    int fieldIndex(const QString& field) const;
    const QVariantList* currentRow() const;
    void requireOpen() const;
    void setState(State state);
    void load(std::optional<qint64> keepId);
    void reloadRows();
    QVariant toStorage(const Schema::FieldDef& field, const QVariant& value) const;
    QVariant fromStorage(const Schema::FieldDef& field, const QVariant& value) const;
    QString sqlTable() const;

    Connection& m_connection;
    QString m_tableName;
    QList<Schema::FieldDef> m_fields;
    bool m_fieldsGiven = false;
    QList<LookupField> m_lookups;
    QList<QVariantList> m_rows;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    State m_state = State::Inactive;
    QVariantList m_buffer;
    bool m_modified = false;
};
