/*
 * Supplies accessibility interfaces for the date tree widget, so screen readers meet a two-level
 * tree. A factory installed once builds a TreeAccessible for each TDateTreeView. That interface
 * hands out NodeAccessible objects keyed by their (row, child) position. Each one is registered
 * with the accessibility framework and its id is cached, so the same place yields the same
 * interface. Nodes keep only positions and a guarded pointer to the tree, and look up their item
 * on every call. Parent and child links go back through the tree's interface, found by querying
 * the framework for the widget.
 */
#include "DateTreeAccessible.h"

#include "DateTreeView.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace {

class TreeAccessible;

// Declared ahead because NodeAccessible::parent and child need it, and their bodies follow once
// TreeAccessible is complete.
TreeAccessible* treeAccessible(QTreeWidget* tree);

// A node by its place: a date row, or a name row under a date (child >= 0). It follows whatever item stands
// there, so rebuilding the tree leaves it valid as long as the place exists.
class NodeAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    NodeAccessible(QTreeWidget* tree, int row, int child)
        : m_tree(tree)
        , m_row(row)
        , m_child(child)
    {
    }

    int row() const { return m_row; }
    int childRow() const { return m_child; }

    QTreeWidgetItem* item() const
    {
        // The item is looked up afresh on each call. A destroyed tree, a row past the end, or a
        // child past the date's end all give null, which the other methods treat as a vanished
        // node.
        QTreeWidgetItem* date = m_tree ? m_tree->topLevelItem(m_row) : nullptr;
        return date && m_child >= 0 ? date->child(m_child) : date;
    }

    bool isValid() const override { return item() != nullptr; }
    // Nodes wrap no QObject; they are reached through the ids that the tree interface registers.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessible::Role role() const override { return QAccessible::TreeItem; }

    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;

    int childCount() const override
    {
        QTreeWidgetItem* node = item();
        // Only date nodes report children; a name node reports none.
        return node && m_child < 0 ? node->childCount() : 0;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* node = dynamic_cast<const NodeAccessible*>(child);
        // A node counts as a child here only when this is a date node and the other is a name node
        // with the same row. Its index is then its own child position.
        return node && m_child < 0 && node->m_row == m_row && node->m_child >= 0 ? node->m_child : -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int index = 0; index < childCount(); ++index) {
            QAccessibleInterface* node = child(index);
            // Hit testing asks each child for its screen rectangle. Hidden children have an empty
            // rectangle, so they are never hit.
            if (node && node->rect().contains(x, y)) {
                return node;
            }
        }
        return nullptr;
    }

    QString text(QAccessible::Text type) const override
    {
        QTreeWidgetItem* node = item();
        if (!node) {
            return {};
        }
        switch (type) {
        case QAccessible::Name:
            return node->text(0);
        case QAccessible::Description:
            return node->data(0, Qt::AccessibleDescriptionRole).toString();
        default:
            return {};
        }
    }

    void setText(QAccessible::Text, const QString&) override { }

    QRect rect() const override
    {
        QTreeWidgetItem* node = item();
        // A name under a collapsed date has no place on screen, so its rectangle is reported
        // empty.
        if (!node || !shown(node)) {
            return {};
        }
        const QRect local = m_tree->visualItemRect(node);
        // visualItemRect is in viewport coordinates, so its corner is mapped to global screen
        // coordinates.
        return QRect(m_tree->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        QTreeWidgetItem* node = item();
        if (!node) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        state.selected = node->isSelected();
        state.focused = m_tree->hasFocus() && m_tree->currentItem() == node;
        if (m_child < 0 && node->childCount() > 0) {
            state.expandable = true;
            state.expanded = node->isExpanded();
            state.collapsed = !node->isExpanded();
        }
        // A node hidden under a collapsed date is invisible. One that is shown but scrolled out of
        // the viewport is offscreen.
        if (!shown(node)) {
            state.invisible = true;
        } else if (!m_tree->viewport()->rect().intersects(m_tree->visualItemRect(node))) {
            state.offscreen = true;
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the action interface is offered; any other interface type gets null.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        QStringList names{QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::setFocusAction()};
        if (childCount() > 0) {
            // Toggle is listed first, and only for date nodes that hold names.
            names.prepend(QAccessibleActionInterface::toggleAction());
        }
        return names;
    }

    QString localizedActionDescription(const QString& name) const override
    {
        if (name == QAccessibleActionInterface::toggleAction()) {
            QTreeWidgetItem* node = item();
            return node && node->isExpanded() ? QStringLiteral("Fechar") : QStringLiteral("Abrir");
        }
        return QAccessibleActionInterface::localizedActionDescription(name);
    }

    void doAction(const QString& name) override
    {
        QTreeWidgetItem* node = item();
        if (!node) {
            return;
        }
        if (name == QAccessibleActionInterface::toggleAction()) {
            if (node->childCount() > 0) {
                // Toggling a date with no names does nothing, which matches actionNames not
                // offering the action there.
                node->setExpanded(!node->isExpanded());
            }
        } else if (name == QAccessibleActionInterface::pressAction()) {
            // Press makes the node the current item without moving keyboard focus. setFocus does
            // the same and also focuses the tree.
            m_tree->setCurrentItem(node);
        } else if (name == QAccessibleActionInterface::setFocusAction()) {
            m_tree->setCurrentItem(node);
            m_tree->setFocus(Qt::OtherFocusReason);
        }
    }

    QStringList keyBindingsForAction(const QString& name) const override
    {
        if (name == QAccessibleActionInterface::toggleAction()) {
            // Right and Left are the tree view's keys for expanding and collapsing.
            return {QStringLiteral("Right"), QStringLiteral("Left")};
        }
        return {};
    }

private:
    // A date is always shown; a name is shown only while its date is expanded.
    static bool shown(QTreeWidgetItem* node) { return !node->parent() || node->parent()->isExpanded(); }

    // The guarded pointer becomes null when the tree is destroyed. A node that outlives the tree
    // then turns invalid instead of dangling.
    QPointer<QTreeWidget> m_tree;
    int m_row;
    int m_child;
};

class TreeAccessible : public QAccessibleWidget
{
public:
    explicit TreeAccessible(QTreeWidget* tree)
        : QAccessibleWidget(tree, QAccessible::Tree)
    {
    }

    ~TreeAccessible() override
    {
        // Each cached node was registered with the framework. Deleting by id releases them all
        // when the tree's interface goes.
        for (QAccessible::Id id : std::as_const(m_nodes)) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    QAccessibleInterface* node(int row, int child) const
    {
        // The row goes into the high 32 bits and child+1 into the low bits, so a date's child of
        // -1 becomes 0. For example, row 3 with child -1 gives 3<<32|0, and row 3 with child 0
        // gives 3<<32|1.
        const quint64 key = (quint64(quint32(row)) << 32) | quint32(child + 1);
        auto found = m_nodes.constFind(key);
        if (found != m_nodes.cend()) {
            // Returns the interface already registered for this place, so repeated queries for one
            // node give the same object.
            return QAccessible::accessibleInterface(*found);
        }
        auto* node = new NodeAccessible(tree(), row, child);
        // Registration gives the node an id and hands its ownership to the framework.
        m_nodes.insert(key, QAccessible::registerAccessibleInterface(node));
        return node;
    }

    int childCount() const override { return tree()->topLevelItemCount(); }

    QAccessibleInterface* child(int index) const override
    {
        return index >= 0 && index < childCount() ? node(index, -1) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* node = dynamic_cast<const NodeAccessible*>(child);
        // Only date nodes are direct children of the tree, and only while their row still exists.
        return node && node->childRow() < 0 && node->row() < childCount() ? node->row() : -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint local = tree()->viewport()->mapFromGlobal(QPoint(x, y));
        QTreeWidgetItem* item = tree()->itemAt(local);
        // The item under the point, found in viewport coordinates, is turned into its date or name
        // node through its model index.
        return item ? DateTreeNodeAccessible(tree(), tree()->indexFromItem(item)) : nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        QTreeWidgetItem* current = tree()->currentItem();
        // No node has focus unless the tree itself does.
        if (!tree()->hasFocus() || !current) {
            return nullptr;
        }
        return DateTreeNodeAccessible(tree(), tree()->indexFromItem(current));
    }

private:
    QTreeWidget* tree() const { return static_cast<QTreeWidget*>(object()); }

    mutable QHash<quint64, QAccessible::Id> m_nodes;
};

TreeAccessible* treeAccessible(QTreeWidget* tree)
{
    // The query goes through the installed factory, so for the date tree it yields a
    // TreeAccessible. For any other interface the cast gives null.
    return dynamic_cast<TreeAccessible*>(QAccessible::queryAccessibleInterface(tree));
}

QAccessibleInterface* NodeAccessible::parent() const
{
    TreeAccessible* tree = m_tree ? treeAccessible(m_tree) : nullptr;
    if (!tree) {
        return nullptr;
    }
    // A date's parent is the tree interface; a name's parent is the node of its date.
    return m_child < 0 ? static_cast<QAccessibleInterface*>(tree) : tree->node(m_row, -1);
}

QAccessibleInterface* NodeAccessible::child(int index) const
{
    TreeAccessible* tree = m_tree ? treeAccessible(m_tree) : nullptr;
    return tree && index >= 0 && index < childCount() ? tree->node(m_row, index) : nullptr;
}

QAccessibleInterface* treeFactory(const QString& className, QObject* object)
{
    // The class name is matched as the framework passes it, so only TDateTreeView widgets get this
    // interface. Returning null leaves other classes to other factories.
    if (className == QLatin1String("TDateTreeView") && object && object->isWidgetType()) {
        return new TreeAccessible(static_cast<QTreeWidget*>(object));
    }
    return nullptr;
}

} // namespace

void InstallDateTreeAccessible()
{
    // The function-local static runs the lambda once, so each later call skips the installation.
    static const bool installed = [] {
        QAccessible::installFactory(treeFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

QAccessibleInterface* DateTreeNodeAccessible(QTreeWidget* tree, const QModelIndex& index)
{
    TreeAccessible* accessible = tree && index.isValid() ? treeAccessible(tree) : nullptr;
    if (!accessible) {
        return nullptr;
    }
    const QModelIndex parent = index.parent();
    if (parent.isValid()) {
        // An index whose parent has a parent of its own is three levels deep and has no node.
        // Otherwise the parent's row gives the date and the index's row gives the name.
        return parent.parent().isValid() ? nullptr : accessible->node(parent.row(), index.row());
    }
    return accessible->node(index.row(), -1);
}
