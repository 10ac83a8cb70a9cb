#pragma once

#include <QLabel>

// A number shown between its caption and its unit. The number is the label's text; a screen reader hears the
// three together ("Escolhidos: 12 dias") and is told when the number changes. It never takes the focus.
class TValueLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TValueLabel(QWidget* parent = nullptr);
    TValueLabel(const QString& caption, const QString& unit, QWidget* parent = nullptr);

    void setCaption(const QString& caption, const QString& unit);
    void setCaption(const QString& caption) { setCaption(caption, m_unit); }
    QString caption() const { return m_caption; }
    // Shows the number and tells the screen reader.
    void setValue(const QString& value);
    QString value() const { return text(); }
    // What a screen reader reads: caption, number and unit.
    QString spokenText() const;

private:
    void announce();

    QString m_caption;
    QString m_unit;
};
