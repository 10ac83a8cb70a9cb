/*
 * Draws a tree widget's connecting lines itself in one fixed colour, and phrases its accessibility
 * events in terms of the nodes from the date tree accessibility code. The constructor installs
 * that factory and forwards expand and collapse as state changes. It also sends a reorder event
 * whenever the model resets or gains or loses rows. currentChanged and selectionChanged run the
 * base item view handlers, then send focus and selection events that name tree nodes.
 */
#include "DateTreeView.h"

#include "DateTreeAccessible.h"

#include <QAccessible>
#include <QPainter>
#include <QStyleOption>

const QColor TDateTreeView::LineColour(200, 200, 200);

TDateTreeView::TDateTreeView(QWidget* parent)
    : QTreeWidget(parent)
{
    // Installed before the widget is first queried, so the framework builds the tree interface for
    // it.
    InstallDateTreeAccessible();
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) { announceExpansion(index, true); });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) { announceExpansion(index, false); });
    // A rebuilt tree has other nodes; a screen reader reads them again.
    const auto reordered = [this] {
        if (QAccessible::isActive()) {
            QAccessibleEvent event(this, QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&event);
        }
    };
    connect(model(), &QAbstractItemModel::modelReset, this, reordered);
    connect(model(), &QAbstractItemModel::rowsInserted, this, reordered);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, reordered);
}

void TDateTreeView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    const int indent = indentation();
    if (indent <= 0 || !index.isValid()) {
        return;
    }
    QList<QModelIndex> chain; // the index and its ancestors, the top-level one first
    for (QModelIndex node = index; node.isValid(); node = node.parent()) {
        chain.prepend(node);
    }
    const bool leftToRight = isLeftToRight();
    // depth is 0 for a date row and 1 for a name row.
    const int depth = int(chain.size()) - 1;
    const int midY = rect.top() + rect.height() / 2;
    const auto columnLeft = [&](int level) {
        // Each level takes one indent-wide column, ending at the branch area's right edge. With
        // indent 20 and a name row whose rect ends at 39, the date column starts at 0 and the name
        // column at 20. Right-to-left layouts mirror this from the left edge.
        return leftToRight ? rect.right() + 1 - (depth + 1 - level) * indent : rect.left() + (depth - level) * indent;
    };
    const auto hasNextSibling
        = [this](const QModelIndex& node) { return node.row() + 1 < model()->rowCount(node.parent()); };

    painter->save();
    painter->setPen(QPen(LineColour, 1, Qt::DotLine));
    for (int level = 0; level <= depth; ++level) {
        const QModelIndex& node = chain.at(level);
        // Lines run down the middle of each column.
        const int x = columnLeft(level) + indent / 2;
        if (level < depth) {
            // An ancestor's line runs on past this row while the ancestor has a sibling below.
            if (hasNextSibling(node)) {
                painter->drawLine(x, rect.top(), x, rect.bottom());
            }
            continue;
        }
        // The first date has nothing above it, so its vertical line starts at the row's middle.
        const bool first = level == 0 && node.row() == 0;
        // A last sibling's line stops at the middle, forming an L. Any other runs to the bottom,
        // forming a T.
        painter->drawLine(x, first ? midY : rect.top(), x, hasNextSibling(node) ? rect.bottom() : midY);
        // The horizontal stub ends two pixels before the column's right edge, or one pixel past
        // its left edge in right-to-left layouts.
        const int end = leftToRight ? columnLeft(level) + indent - 2 : columnLeft(level) + 1;
        painter->drawLine(x, midY, end, midY);
    }
    painter->restore();

    if (model()->hasChildren(index)) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        // The expand sign goes in the node's own column, the deepest one.
        option.rect = QRect(columnLeft(depth), rect.top(), indent, rect.height());
        // Only the expand sign from the style; the lines are ours.
        option.state = (option.state & QStyle::State_Enabled) | QStyle::State_Children
            | (isExpanded(index) ? QStyle::State_Open : QStyle::State_None);
        style()->drawPrimitive(QStyle::PE_IndicatorBranch, &option, painter, this);
    }
}

void TDateTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Repaints the whole viewport, so both the old and the new current row redraw.
    viewport()->update();
    // Calls QAbstractItemView's handler directly, passing over QTreeView's, so the focus event
    // sent is the node event below.
    QAbstractItemView::currentChanged(current, previous);
    // Focus is announced only while the tree has focus, so setting the current item from code
    // elsewhere stays silent.
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        if (QAccessibleInterface* node = DateTreeNodeAccessible(this, current)) {
            QAccessibleEvent event(node, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void TDateTreeView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    if (!QAccessible::isActive()) {
        return;
    }
    // Each selected or deselected index that maps to a node gets its own event; indexes with no
    // node are skipped.
    for (const QModelIndex& index : selected.indexes()) {
        if (QAccessibleInterface* node = DateTreeNodeAccessible(this, index)) {
            QAccessibleEvent event(node, QAccessible::SelectionAdd);
            QAccessible::updateAccessibility(&event);
        }
    }
    for (const QModelIndex& index : deselected.indexes()) {
        if (QAccessibleInterface* node = DateTreeNodeAccessible(this, index)) {
            QAccessibleEvent event(node, QAccessible::SelectionRemove);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void TDateTreeView::announceExpansion(const QModelIndex& index, bool expanded)
{
    if (!QAccessible::isActive()) {
        return;
    }
    if (QAccessibleInterface* node = DateTreeNodeAccessible(this, index)) {
        QAccessible::State changed;
        // Both flags are marked as changed whichever way the node went. The node's state() then
        // reports the new value.
        changed.expanded = true;
        changed.collapsed = true;
        QAccessibleStateChangeEvent event(node, changed);
        QAccessible::updateAccessibility(&event);
    }
    Q_UNUSED(expanded);
}
