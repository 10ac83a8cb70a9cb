#pragma once

#include <QDate>
#include <QWidget>

class QLineEdit;
class QToolButton;

// A date input whose date is chosen on a drop-down calendar; typed digits and Backspace are refused.
class TDateEdit : public QWidget
{
    Q_OBJECT

public:
    explicit TDateEdit(QWidget* parent = nullptr);

    QDate date() const { return m_date; }
    void setDate(const QDate& date);
    QString text() const;
    QLineEdit* editor() const { return m_edit; }
    // The label's text: the accessible name of the input and of its text, whatever date it holds.
    void setCaption(const QString& caption);

    // Opens the calendar; choosing a day there sets the date.
    void dropDown();

signals:
    void dateChanged(const QDate& date);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    QToolButton* m_button;
    QDate m_date;
};
