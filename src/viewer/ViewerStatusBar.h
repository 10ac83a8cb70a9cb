#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;

// A status bar of fixed panels side by side; the last panel reaches to the right edge and shows a web address in
// blue. Each panel's text is a label of its own, so a screen reader reads it.
class ViewerStatusBar : public QWidget
{
    Q_OBJECT

public:
    struct Panel
    {
        int width = 0;
        Qt::Alignment alignment = Qt::AlignLeft;
        QString text;
    };

    explicit ViewerStatusBar(const QList<Panel>& panels, QWidget* parent = nullptr);

    int panelCount() const { return int(m_panels.size()); }
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);
    // The panel's rectangle in the bar's coordinates.
    QRect panelRect(int index) const;

    // Drawn in the last panel at webAddressOffset pixels from its left edge, at its top.
    void setWebAddress(const QString& address);
    QString webAddress() const { return m_webAddress; }
    static constexpr int webAddressOffset = 170;

    // The label that shows the panel's text.
    QLabel* panelLabel(int index) const { return m_labels.value(index); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeLabels();

    QList<Panel> m_panels;
    QList<QLabel*> m_labels;
    QString m_webAddress;
};
