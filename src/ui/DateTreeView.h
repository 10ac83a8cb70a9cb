#pragma once

#include <QColor>
#include <QTreeWidget>

// The general map's tree of dates and names: connecting lines drawn in light grey whatever the style, and
// exposed to screen readers as a real tree (dates, then the names under them) rather than a table of rows.
class TDateTreeView : public QTreeWidget
{
    Q_OBJECT

public:
    static const QColor LineColour;

    explicit TDateTreeView(QWidget* parent = nullptr);

protected:
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    // The tree view's own accessibility events count rows of a table; these speak of tree nodes instead.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    void announceExpansion(const QModelIndex& index, bool expanded);
};
