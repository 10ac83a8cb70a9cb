/*
 * Item delegate that lets the viewer draw each thumbnail cell through a callback, on top of Qt's
 * standard cell painting.
 */
#include "ThumbDelegate.h"

#include <QPainter>

ThumbDelegate::ThumbDelegate(DrawCell draw, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_draw(std::move(draw))
{
}

void ThumbDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Painted first, so the callback draws over the background and selection highlight.
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    // The clip keeps a thumbnail from spilling into neighbouring rows; save and restore stop the
    // callback's pen, brush and font from carrying over to the next cell.
    painter->setClipRect(option.rect);
    m_draw(*painter, option.rect, index.row());
    painter->restore();
}
