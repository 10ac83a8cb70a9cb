/*
 * Provides widgets bound to a Dataset: an edit, a label, a lookup combo, a navigator, and a grid
 * with its table model. Each widget listens to recordChanged and stateChanged and redraws from the
 * dataset, while user actions start an edit, set a field or move the cursor. The m_showing and
 * m_following flags and QSignalBlocker keep a widget's own redraw from echoing back as a user
 * change. A move can throw EDatabaseError when storing what was typed fails. The navigator and the
 * grid catch it, show it, and leave the view on the record still open.
 */
#include "DataControls.h"

#include "DataError.h"
#include "DataErrorBox.h"
#include "Dataset.h"
#include "Dialogs.h"
#include "Fonts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QToolButton>

TDBEdit::TDBEdit(Dataset& dataset, const QString& field, int maxLength, bool integer, QWidget* parent)
    : QLineEdit(parent)
    , m_dataset(dataset)
    , m_field(field)
    , m_integer(integer)
{
    setMaxLength(maxLength);
    if (integer) {
        // Digits and a sign only, as the field's type accepts.
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+]?\\d*")), this));
    }
    connect(&m_dataset, &Dataset::recordChanged, this, &TDBEdit::showField);
    connect(&m_dataset, &Dataset::stateChanged, this, &TDBEdit::showField);
    // The field follows the text, not the keys: text set through the accessibility interface counts as typed.
    connect(this, &QLineEdit::textChanged, this, &TDBEdit::changed);
    showField();
}

void TDBEdit::showField()
{
    // A closed dataset shows an empty field.
    const QString shown = m_dataset.isOpen() ? m_dataset.text(m_field) : QString();
    // While the user types a lone sign, the field holds no value yet: keep what is on screen.
    if (shown != text() && !(m_integer && shown.isEmpty() && (text() == "-" || text() == "+"))) {
        // The flag makes changed ignore the textChanged this setText emits, so showing a value
        // never writes it back.
        m_showing = true;
        setText(shown);
        m_showing = false;
    }
}

void TDBEdit::changed(const QString& text)
{
    if (m_showing || !m_dataset.isOpen()) {
        return;
    }
    // Text set from outside the keyboard passes no validator: what the field cannot take is refused.
    int position = 0;
    QString candidate = text;
    // Only Invalid is refused and the stored text is put back; Intermediate text such as a lone
    // sign goes through.
    if (validator() && validator()->validate(candidate, position) == QValidator::Invalid) {
        m_showing = true;
        setText(m_dataset.text(m_field));
        m_showing = false;
        return;
    }
    // The first change of a record puts the dataset into edit.
    if (!m_dataset.isEditing()) {
        m_dataset.edit();
    }
    const bool signOnly = m_integer && (text == "-" || text == "+");
    // A lone sign is stored as an empty value, since it is not yet a number.
    m_dataset.setValue(m_field, signOnly ? QString() : text);
}

TDBText::TDBText(Dataset& dataset, const QString& field, QWidget* parent)
    : TValueLabel(parent)
    , m_dataset(dataset)
    , m_field(field)
{
    // Display only: the label reads the field on each signal and has no path back to the dataset.
    auto show = [this] { setValue(m_dataset.isOpen() ? m_dataset.text(m_field) : QString()); };
    connect(&m_dataset, &Dataset::recordChanged, this, show);
    connect(&m_dataset, &Dataset::stateChanged, this, show);
    show();
}

TDBLookupCombo::TDBLookupCombo(Dataset& dataset, const QString& keyField, Dataset& lookup, const QString& lookupKey,
                               const QString& lookupDisplay, QWidget* parent)
    : TLabelledCombo(parent)
    , m_dataset(dataset)
    , m_keyField(keyField)
    , m_lookup(lookup)
    , m_lookupKey(lookupKey)
    , m_lookupDisplay(lookupDisplay)
{
    connect(&m_dataset, &Dataset::recordChanged, this, &TDBLookupCombo::showField);
    connect(&m_dataset, &Dataset::stateChanged, this, &TDBLookupCombo::showField);
    // "activated" fires only on a user's choice, so the setCurrentIndex calls in showField never
    // write to the dataset. A negative index is ignored.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!m_dataset.isOpen() || index < 0) {
            return;
        }
        if (!m_dataset.isEditing()) {
            m_dataset.edit();
        }
        // The stored value is the item's data, which is the lookup key, not the text shown.
        m_dataset.setValue(m_keyField, itemData(index));
    });
}

void TDBLookupCombo::reloadList()
{
    // Signals are blocked while the list is rebuilt. Reading the lookup moves its cursor over rows
    // 1 to recordCount and then leaves it on the first record, not where it was.
    const QSignalBlocker blocker(this);
    clear();
    if (m_lookup.isOpen()) {
        for (int row = 1; row <= m_lookup.recordCount(); ++row) {
            m_lookup.moveTo(row);
            addItem(m_lookup.text(m_lookupDisplay), m_lookup.value(m_lookupKey));
        }
        m_lookup.first();
    }
    showField();
}

void TDBLookupCombo::showField()
{
    const QSignalBlocker blocker(this);
    const QVariant key = m_dataset.isOpen() ? m_dataset.value(m_keyField) : QVariant();
    // A null key shows no selection, and so does a key missing from the list, since findData then
    // gives -1.
    setCurrentIndex(key.isNull() ? -1 : findData(key));
}

TDBNavigator::TDBNavigator(Dataset& dataset, QWidget* parent)
    : QWidget(parent)
    , m_dataset(dataset)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // move is a pointer to a Dataset member, which each button's click calls on m_dataset.
    auto makeButton = [&](const char* name, Qt::ArrowType arrow, const QString& hint, auto move) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setArrowType(arrow);
        button->setToolTip(hint);
        button->setAccessibleName(hint);
        button->setFixedSize(24, 22);
        connect(button, &QToolButton::clicked, this, [this, move] {
            if (!m_dataset.isOpen()) {
                return;
            }
            // A move stores what was typed; when that is refused, the record stays open and nothing moves.
            try {
                (m_dataset.*move)();
            } catch (const EDatabaseError& e) {
                ShowDataError(e, this);
            }
        });
        layout->addWidget(button);
        return button;
    };
    m_first = makeButton("navFirst", Qt::UpArrow, QStringLiteral("primeiro"), &Dataset::first);
    m_prior = makeButton("navPrior", Qt::LeftArrow, QStringLiteral("anterior"), &Dataset::prior);
    m_next = makeButton("navNext", Qt::RightArrow, QStringLiteral("seguinte"), &Dataset::next);
    m_last = makeButton("navLast", Qt::DownArrow, QStringLiteral("último"), &Dataset::last);
    connect(&m_dataset, &Dataset::recordChanged, this, &TDBNavigator::updateButtons);
    connect(&m_dataset, &Dataset::stateChanged, this, &TDBNavigator::updateButtons);
    updateButtons();
}

void TDBNavigator::updateButtons()
{
    const int count = m_dataset.recordCount();
    const int at = m_dataset.recNo();
    const bool editing = m_dataset.isEditing();
    // Moving back is possible past the first record or while editing, since a move then stores the
    // edit. For example, with count 5, at 5 and no edit, first and prior are on and next and last
    // are off.
    m_first->setEnabled(count > 0 && (at > 1 || editing));
    m_prior->setEnabled(count > 0 && (at > 1 || editing));
    m_next->setEnabled(count > 0 && (at < count || editing));
    m_last->setEnabled(count > 0 && (at < count || editing));
}

TDatasetModel::TDatasetModel(Dataset& dataset, const QList<Column>& columns, QObject* parent)
    : QAbstractTableModel(parent)
    , m_dataset(dataset)
    , m_columns(columns)
{
}

void TDatasetModel::reload()
{
    // Walks every record with the dataset's signals blocked, then moves back to the record it
    // started on. It is skipped while editing, when the stored rows cannot be read.
    beginResetModel();
    m_rows.clear();
    m_current = -1;
    if (m_dataset.isOpen() && !m_dataset.isEditing()) {
        const int current = m_dataset.recNo();
        const QSignalBlocker blocker(&m_dataset);
        for (int row = 1; row <= m_dataset.recordCount(); ++row) {
            m_dataset.moveTo(row);
            QStringList cells;
            for (const Column& column : m_columns) {
                cells << m_dataset.text(column.field);
            }
            m_rows << cells;
        }
        // A recNo of 0 means no current record: there is no move back, and m_current becomes -1.
        if (current > 0) {
            m_dataset.moveTo(current);
        }
        m_current = current - 1;
    }
    m_pendingRow = false;
    endResetModel();
}

QStringList TDatasetModel::currentCells() const
{
    QStringList cells;
    for (const Column& column : m_columns) {
        cells << m_dataset.text(column.field);
    }
    return cells;
}

void TDatasetModel::showPending()
{
    if (m_dataset.state() == Dataset::State::Insert) {
        // A row already pending is the last row; otherwise the new one goes at the end. For
        // example, with 4 rows, the first call inserts row 4 and later calls update row 5 - 1 = 4.
        const int row = int(m_rows.size()) - (m_pendingRow ? 1 : 0);
        if (!m_pendingRow) {
            beginInsertRows({}, row, row);
            m_rows << currentCells();
            m_pendingRow = true;
            endInsertRows();
        } else {
            m_rows[row] = currentCells();
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        }
        const int before = m_current;
        m_current = row;
        // Refreshes from the old marker row to the new one, so the old marker is cleared. For
        // example, before = 1 and row = 4 refresh sections 1 to 4.
        emit headerDataChanged(Qt::Vertical, qMin(before < 0 ? row : before, row), row);
    } else if (m_dataset.state() == Dataset::State::Edit) {
        // While editing a stored record, its row is refreshed in place from recNo; an out-of-range
        // row is skipped.
        const int row = m_dataset.recNo() - 1;
        if (row >= 0 && row < m_rows.size()) {
            m_rows[row] = currentCells();
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        }
    }
}

int TDatasetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TDatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TDatasetModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::DisplayRole && index.row() < m_rows.size()) {
        return m_rows[index.row()].value(index.column());
    }
    return {};
}

QVariant TDatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole && section < m_columns.size()) {
            return m_columns[section].title;
        }
        if (role == Qt::TextAlignmentRole) {
            return int(Qt::AlignCenter);
        }
        // The whole title, should a column be too narrow for it.
        if (role == Qt::ToolTipRole && section < m_columns.size()) {
            return m_columns[section].title;
        }
        return {};
    }
    // The record indicator: a marker on the current row, a star on a record being added.
    if (role == Qt::DisplayRole) {
        if (section != m_current) {
            return QString();
        }
        // Only the current row is marked; it shows a star when it is the pending row at the end.
        return m_pendingRow && section == m_rows.size() - 1 ? QStringLiteral("*") : QStringLiteral("▶");
    }
    return {};
}

TDBGrid::TDBGrid(Dataset& dataset, const QList<TDatasetModel::Column>& columns, QWidget* parent)
    : QTableView(parent)
    , m_dataset(dataset)
    , m_model(new TDatasetModel(dataset, columns, this))
{
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    // Nothing to edit cell by cell: Tab moves on to the next control.
    setTabKeyNavigation(false);
    verticalHeader()->setDefaultSectionSize(18);
    // The narrow fixed header holds only the record marker drawn by headerData.
    verticalHeader()->setFixedWidth(14);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    // The columns keep their widths; the titles take the narrow font so they fit them.
    horizontalHeader()->setFont(NarrowCaptionFont());
    for (int i = 0; i < columns.size(); ++i) {
        setColumnWidth(i, columns[i].width);
    }
    connect(&m_dataset, &Dataset::recordChanged, this, &TDBGrid::followDataset);
    connect(&m_dataset, &Dataset::stateChanged, this, &TDBGrid::followDataset);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                // The guard keeps selection changes made by followDataset or selectOpenRecord from
                // moving the dataset.
                if (m_following || !current.isValid() || !m_dataset.isOpen()) {
                    return;
                }
                // Moving to another record stores what was typed, as every move of the dataset does.
                try {
                    // Dataset rows count from 1 while model rows count from 0.
                    m_dataset.moveTo(current.row() + 1);
                } catch (const EDatabaseError& e) {
                    // The store was refused or failed: the selection goes back to the record still open.
                    m_following = true;
                    if (previous.isValid()) {
                        selectRow(previous.row());
                    } else {
                        clearSelection();
                        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
                    }
                    m_following = false;
                    ShowDataError(e, this);
                    // A click goes on to highlight the row it was on once this returns: take the highlight back
                    // to the open record after it.
                    QMetaObject::invokeMethod(this, &TDBGrid::selectOpenRecord, Qt::QueuedConnection);
                }
            });
    followDataset();
}

void TDBGrid::selectOpenRecord()
{
    if (!m_dataset.isOpen()) {
        return;
    }
    // A pending row is always the model's last row. Otherwise the open record is recNo - 1, and -1
    // means there is no record to select.
    const int row = m_model->hasPendingRow() ? m_model->rowCount() - 1 : m_dataset.recNo() - 1;
    if (row < 0) {
        return;
    }
    m_following = true;
    selectRow(row);
    m_following = false;
}

void TDBGrid::followDataset()
{
    if (m_following) {
        return;
    }
    // The flag stays set for the whole update, so selectRow here does not move the dataset.
    m_following = true;
    if (m_dataset.isEditing()) {
        // The stored rows cannot be read while a record is pending: show the pending one over them.
        m_model->showPending();
        if (m_model->hasPendingRow()) {
            selectRow(m_model->rowCount() - 1);
        }
    } else {
        m_model->reload();
        const int row = m_dataset.recNo() - 1;
        if (row >= 0) {
            selectRow(row);
        }
    }
    m_following = false;
}
