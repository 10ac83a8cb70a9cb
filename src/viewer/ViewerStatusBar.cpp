/*
 * Status bar drawn by hand: each panel gets a sunken frame, and its text lives in a child label
 * placed inside that frame. Panel rectangles come from the fixed widths laid side by side, the
 * last one stretching to the right edge. The last label is kept for the web address, so panel text
 * changes only reach the other labels. The labels are placed again after every resize.
 */
#include "ViewerStatusBar.h"

#include <QLabel>
#include <QPainter>
#include <qdrawutil.h>

ViewerStatusBar::ViewerStatusBar(const QList<Panel>& panels, QWidget* parent)
    : QWidget(parent)
    , m_panels(panels)
{
    // Each label gets a stable object name, statusPanel0, statusPanel1 and so on, in panel order.
    setAccessibleName(QStringLiteral("Barra de estado"));
    for (int i = 0; i < m_panels.size(); ++i) {
        auto* label = new QLabel(m_panels[i].text, this);
        label->setObjectName(QStringLiteral("statusPanel%1").arg(i));
        // Plain text, so panel text is never read as rich text markup.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(m_panels[i].alignment | Qt::AlignVCenter);
        m_labels << label;
    }
    if (!m_labels.isEmpty()) {
        // The web address sits at the top of the last panel, in blue.
        QLabel* last = m_labels.last();
        // Replaces the panel's own alignment: the last label always sits at top left.
        last->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QPalette blue = last->palette();
        blue.setColor(QPalette::WindowText, Qt::blue);
        last->setPalette(blue);
    }
    // Gives the labels their first geometry; after this, resizeEvent keeps them in place.
    placeLabels();
}

QString ViewerStatusBar::panelText(int index) const
{
    // Returns an empty text for an index out of range.
    return index >= 0 && index < m_panels.size() ? m_panels[index].text : QString();
}

void ViewerStatusBar::setPanelText(int index, const QString& text)
{
    // Out-of-range indexes and unchanged text do nothing at all.
    if (index < 0 || index >= m_panels.size() || m_panels[index].text == text)
        return;
    m_panels[index].text = text;
    // The last label shows the web address, so for the last panel the text is stored but the label
    // is left alone.
    if (index < m_panels.size() - 1)
        m_labels[index]->setText(text);
}

QRect ViewerStatusBar::panelRect(int index) const
{
    // The left edge is the sum of the widths of the panels before. With widths 40, 300, 120 and
    // 50, panel 2 starts at 340.
    int left = 0;
    for (int i = 0; i < index && i < m_panels.size(); ++i)
        left += m_panels[i].width;
    // The last panel takes the larger of its own width and the room that is left: in a 954-pixel
    // bar, panel 3 starts at 460 and is 494 wide. Other indexes go through value(), so an index
    // out of range gets width 0.
    const int width = index == m_panels.size() - 1 ? qMax(m_panels[index].width, this->width() - left)
                                                   : m_panels.value(index).width;
    return QRect(left, 0, width, height());
}

void ViewerStatusBar::setWebAddress(const QString& address)
{
    m_webAddress = address;
    if (!m_labels.isEmpty())
        m_labels.last()->setText(address);
}

void ViewerStatusBar::placeLabels()
{
    for (int i = 0; i < m_labels.size(); ++i) {
        // The same inset as the frame drawn in paintEvent, so each label sits inside its own
        // frame.
        const QRect r = panelRect(i).adjusted(0, 1, -2, -1);
        if (i == m_labels.size() - 1) {
            // In a 954-pixel bar the last panel starts at 460, so the address label starts at 630
            // and is 954 - 460 - 170 = 324 wide, clamped at 0 for narrow bars.
            m_labels[i]->setGeometry(r.left() + webAddressOffset, r.top(),
                                     qMax(0, width() - r.left() - webAddressOffset), r.height());
        } else {
            // The other labels keep 3 pixels clear on each side of their frame.
            m_labels[i]->setGeometry(r.adjusted(3, 0, -3, 0));
        }
    }
}

void ViewerStatusBar::resizeEvent(QResizeEvent*)
{
    placeLabels();
}

void ViewerStatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The whole bar is filled first, then each panel gets a sunken frame one pixel wide.
    painter.fillRect(rect(), palette().window());
    for (int i = 0; i < m_panels.size(); ++i)
        qDrawShadePanel(&painter, panelRect(i).adjusted(0, 1, -2, -1), palette(), true, 1);
}
