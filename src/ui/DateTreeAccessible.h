#pragma once

class QAccessibleInterface;
class QModelIndex;
class QTreeWidget;

// The general map's tree as a screen reader should meet it: a tree whose children are the date nodes (level 1)
// with their expandable and expanded states, each holding the names away that day (level 2); the toggle
// action expands or collapses a date. Installed once; the tree's constructor calls it.
void InstallDateTreeAccessible();

// The accessible node of a date or name of the tree, or null.
QAccessibleInterface* DateTreeNodeAccessible(QTreeWidget* tree, const QModelIndex& index);
