/*
 * Wraps a QLabel whose text is a number and keeps a caption and a unit beside it for screen
 * readers. setCaption and setValue change state only when something differs, and only then call
 * announce. spokenText builds the spoken form from whatever caption, text and unit hold at that
 * moment.
 */
#include "ValueLabel.h"

#include "Accessibility.h"

#include <QAccessible>

TValueLabel::TValueLabel(QWidget* parent)
    : TValueLabel(QString(), QString(), parent)
{
}

TValueLabel::TValueLabel(const QString& caption, const QString& unit, QWidget* parent)
    : QLabel(parent)
    , m_caption(caption)
    , m_unit(unit)
{
    InstallAccessibleInterfaces();
    setFocusPolicy(Qt::NoFocus);
}

void TValueLabel::setCaption(const QString& caption, const QString& unit)
{
    // Nothing is announced when both caption and unit are unchanged.
    if (caption == m_caption && unit == m_unit) {
        return;
    }
    m_caption = caption;
    m_unit = unit;
    announce();
}

void TValueLabel::setValue(const QString& value)
{
    if (value == text()) {
        return;
    }
    setText(value);
    announce();
}

QString TValueLabel::spokenText() const
{
    QString caption = m_caption.trimmed();
    // A trailing colon is dropped before ": " is added. For example, caption " Total: " with text
    // "3" and no unit gives "Total: 3". With empty text only "Total" is returned, and the unit is
    // left out.
    if (caption.endsWith(QLatin1Char(':'))) {
        caption.chop(1);
    }
    if (text().isEmpty()) {
        return caption;
    }
    QString spoken = caption.isEmpty() ? text() : caption + QStringLiteral(": ") + text();
    if (!m_unit.isEmpty()) {
        spoken += QLatin1Char(' ') + m_unit;
    }
    return spoken;
}

void TValueLabel::announce()
{
    // A name-change event is sent and then a value-change event carrying the new text, both for
    // this label.
    QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
    QAccessibleValueChangeEvent valueChanged(this, text());
    QAccessible::updateAccessibility(&valueChanged);
}
