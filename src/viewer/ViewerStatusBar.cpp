#include "ViewerStatusBar.h"

#include <QPainter>
#include <qdrawutil.h>

ViewerStatusBar::ViewerStatusBar(const QList<Panel>& panels, QWidget* parent)
    : QWidget(parent)
    , m_panels(panels)
{
}

QString ViewerStatusBar::panelText(int index) const
{
    return index >= 0 && index < m_panels.size() ? m_panels[index].text : QString();
}

void ViewerStatusBar::setPanelText(int index, const QString& text)
{
    if (index < 0 || index >= m_panels.size() || m_panels[index].text == text)
        return;
    m_panels[index].text = text;
    update(panelRect(index));
}

QRect ViewerStatusBar::panelRect(int index) const
{
    int left = 0;
    for (int i = 0; i < index && i < m_panels.size(); ++i)
        left += m_panels[i].width;
    const int width = index == m_panels.size() - 1 ? qMax(m_panels[index].width, this->width() - left)
                                                   : m_panels.value(index).width;
    return QRect(left, 0, width, height());
}

void ViewerStatusBar::setWebAddress(const QString& address)
{
    m_webAddress = address;
    if (!m_panels.isEmpty())
        update(panelRect(int(m_panels.size()) - 1));
}

void ViewerStatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    for (int i = 0; i < m_panels.size(); ++i) {
        const QRect r = panelRect(i).adjusted(0, 1, -2, -1);
        qDrawShadePanel(&painter, r, palette(), true, 1);
        if (i == m_panels.size() - 1) {
            // The last panel is cleared and carries the web address instead of a text.
            painter.setPen(Qt::blue);
            const QRect text(r.left() + webAddressOffset, r.top(), qMax(0, width() - r.left() - webAddressOffset),
                             fontMetrics().height());
            painter.drawText(text, Qt::AlignLeft | Qt::AlignTop, m_webAddress);
            continue;
        }
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(r.adjusted(3, 0, -3, 0), int(m_panels[i].alignment | Qt::AlignVCenter) | Qt::TextSingleLine,
                         m_panels[i].text);
    }
}
