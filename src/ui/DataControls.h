#pragma once

#include "Accessibility.h"
#include "ValueLabel.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QWidget>

class Dataset;
class QToolButton;

// A text field bound to a field of a dataset: a change of its text starts an edit and writes the field as it goes,
// whether typed, pasted or set by an assistive tool.
class TDBEdit : public QLineEdit
{
    Q_OBJECT

public:
    TDBEdit(Dataset& dataset, const QString& field, int maxLength, bool integer, QWidget* parent = nullptr);

private:
    void showField();
    void changed(const QString& text);

    Dataset& m_dataset;
    QString m_field;
    bool m_integer;
    bool m_showing = false;
};

// A read-only value of the current record.
class TDBText : public TValueLabel
{
    Q_OBJECT

public:
    TDBText(Dataset& dataset, const QString& field, QWidget* parent = nullptr);

private:
    Dataset& m_dataset;
    QString m_field;
};

// A drop-down that lists a lookup table's descriptions and stores the chosen key in the bound field.
class TDBLookupCombo : public TLabelledCombo
{
    Q_OBJECT

public:
    TDBLookupCombo(Dataset& dataset, const QString& keyField, Dataset& lookup, const QString& lookupKey,
                   const QString& lookupDisplay, QWidget* parent = nullptr);

    // Fills the list from the lookup table (it must be open).
    void reloadList();

private:
    void showField();

    Dataset& m_dataset;
    QString m_keyField;
    Dataset& m_lookup;
    QString m_lookupKey;
    QString m_lookupDisplay;
};

// First, previous, next and last record.
class TDBNavigator : public QWidget
{
    Q_OBJECT

public:
    explicit TDBNavigator(Dataset& dataset, QWidget* parent = nullptr);

private:
    void updateButtons();

    Dataset& m_dataset;
    QToolButton* m_first;
    QToolButton* m_prior;
    QToolButton* m_next;
    QToolButton* m_last;
};

// The rows of a dataset as a read-only table; the current record is the selected row.
class TDatasetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString title;
        QString field;
        int width;
    };

    TDatasetModel(Dataset& dataset, const QList<Column>& columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    const QList<Column>& columns() const { return m_columns; }
    // Reads the rows again from the dataset.
    void reload();
    // The record being edited or added, as it stands: an added one is a row of its own after the stored rows.
    void showPending();
    bool hasPendingRow() const { return m_pendingRow; }

private:
    QStringList currentCells() const;

    Dataset& m_dataset;
    QList<Column> m_columns;
    QList<QStringList> m_rows;
    int m_current = -1;
    bool m_pendingRow = false;
};

class TDBGrid : public QTableView
{
    Q_OBJECT

public:
    TDBGrid(Dataset& dataset, const QList<TDatasetModel::Column>& columns, QWidget* parent = nullptr);

    TDatasetModel* datasetModel() const { return m_model; }

private:
    void followDataset();
    void selectOpenRecord();

    Dataset& m_dataset;
    TDatasetModel* m_model;
    bool m_following = false;
};
