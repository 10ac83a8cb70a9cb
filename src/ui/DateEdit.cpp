/*
 * Builds a date input from a line edit and an arrow button, where the only source of a date is a
 * popup calendar dialog. The widget holds the date, and the edit only shows it through text().
 * Both setDate and the editingFinished handler rewrite that text, so stray typing never survives.
 * An event filter on the edit refuses digits and Backspace with a notice, and opens the calendar
 * on F4 or Alt+Down. Choosing a day in the calendar calls setDate, which emits dateChanged only
 * when the date really differs.
 */
#include "DateEdit.h"

#include "DateText.h"
#include "Dialogs.h"
#include "PlannerCalendarGroup.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

TDateEdit::TDateEdit(QWidget* parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_button(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit);
    layout->addWidget(m_button);
    m_button->setArrowType(Qt::DownArrow);
    // A narrow button, so the whole date fits the input's 89 pixels.
    m_button->setFixedWidth(16);
    m_button->setAccessibleName(QStringLiteral("seleccione a data"));
    m_button->setCursor(Qt::PointingHandCursor);
    m_edit->installEventFilter(this);
    // Focus given to the composite widget passes to the edit, whose keys the filter watches.
    setFocusProxy(m_edit);
    connect(m_button, &QToolButton::clicked, this, &TDateEdit::dropDown);
    // Text typed without digits cannot make a date: the shown date comes back.
    connect(m_edit, &QLineEdit::editingFinished, this, [this] { m_edit->setText(text()); });
}

QString TDateEdit::text() const
{
    return m_date.isValid() ? ShortDateText(m_date) : QString(); // a null date is not shown
}

void TDateEdit::setDate(const QDate& date)
{
    // The text is rewritten even when the date is unchanged, so setDate also clears stray text.
    // The signal fires only on a real change: setting the same date twice emits once.
    const bool changed = date != m_date;
    m_date = date;
    m_edit->setText(text());
    if (changed) {
        emit dateChanged(m_date);
    }
}

void TDateEdit::setCaption(const QString& caption)
{
    setAccessibleName(caption);
    m_edit->setAccessibleName(caption);
    m_button->setAccessibleDescription(caption);
}

void TDateEdit::dropDown()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dateDialog"));
    dialog.setWindowTitle(QStringLiteral("seleccione a data"));
    auto* calendar = new TPlannerCalendarGroup(&dialog);
    calendar->setObjectName(QStringLiteral("dateCalendar"));
    calendar->setRows(1);
    // With no date yet, the calendar opens on today's month but selects nothing, because the null
    // date is passed as the selection.
    const QDate shown = m_date.isValid() ? m_date : QDate::currentDate();
    calendar->setYear(shown.year());
    calendar->setStartMonth(shown.month());
    calendar->setSelectedDate(m_date);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(calendar);
    // The dialog lives on the stack and exec blocks, so capturing it by reference stays valid for
    // as long as the calendar can emit.
    connect(calendar, &TPlannerCalendarGroup::daySelect, &dialog, [this, &dialog](const QDate& date) {
        setDate(date);
        dialog.accept();
    });
    calendar->setFocus();
    // Like every drop-down, the calendar opens under its input, kept on the input's screen.
    dialog.adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        const QSize size = dialog.frameGeometry().size();
        // If the dialog would pass the screen's bottom, it flips above the input. For example, an
        // input top at 700 and a 250-pixel dialog put the dialog at 450.
        if (at.y() + size.height() > area.bottom()) {
            at.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
        }
        // Keeps the left edge on screen. qMax stops the upper bound dropping below the screen's
        // left edge when the dialog is wider than the screen.
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - size.width())));
        at.setY(qMax(area.top(), at.y()));
    }
    dialog.move(at);
    Dialogs::current().exec(dialog);
}

bool TDateEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        // Only a single-character digit counts, so keys with no text, such as the arrows, still
        // reach the edit.
        const bool digit = typed.size() == 1 && typed.at(0).isDigit();
        if (digit || key->key() == Qt::Key_Backspace) {
            Dialogs::current().ask(QStringLiteral("Atenção"), QStringLiteral("Por favor, use o calendário disponível."),
                                   Dialogs::Icon::Information, {Dialogs::Button::Entendido}, 0, this);
            // Returning true consumes the key, so the edit never receives it.
            return true;
        }
        if (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && key->modifiers() & Qt::AltModifier)) {
            dropDown();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
