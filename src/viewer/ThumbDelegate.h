#pragma once

#include <QStyledItemDelegate>
#include <functional>

// Paints each thumbnail row on demand: the usual cell background and selection, then whatever the viewer draws.
class ThumbDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using DrawCell = std::function<void(QPainter& painter, const QRect& cell, int row)>;

    ThumbDelegate(DrawCell draw, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    DrawCell m_draw;
};
