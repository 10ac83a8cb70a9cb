/*
 * Supplies accessible interfaces for value labels, named combo boxes and command buttons through
 * one factory registered with QAccessible. Factory answers only for the object's own most-derived
 * class name. It then tries TValueLabel, a QComboBox with a non-empty accessible name, and
 * TCommandButton, in that order, and returns nullptr for anything else. The TLabelledCombo and
 * TCommandButton constructors call InstallAccessibleInterfaces themselves, so creating either
 * widget registers the factory, and the static flag stops a second registration.
 */
#include "Accessibility.h"

#include "ValueLabel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

QString withoutMnemonic(QString text)
{
    // Removes each "&" that is not followed by another "&". In "&&" only the second matches, so
    // "Sim && Não" reads "Sim & Não" and "&Guardar" reads "Guardar".
    return text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
}

class ValueLabelAccessible : public QAccessibleWidget
{
public:
    explicit ValueLabelAccessible(TValueLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // The static_cast relies on Factory creating this interface only for a TValueLabel.
        const auto* label = static_cast<const TValueLabel*>(widget());
        switch (t) {
        case QAccessible::Name:
            // The name is the label's whole spoken text, while the value is its bare value.
            return label->spokenText();
        case QAccessible::Value:
            return label->value();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Read-only and unfocusable whatever the base state reports, since the label only shows
        // data.
        s.readOnly = true;
        s.focusable = false;
        return s;
    }
};

// The label stays the name; the chosen or typed text is the value.
class LabelledComboAccessible : public QAccessibleWidget
{
public:
    explicit LabelledComboAccessible(QComboBox* combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox)
    {
    }

    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            // Only the accessible name is used; Factory builds this interface only when that name
            // is non-empty, so the current text never takes its place.
            return widget()->accessibleName();
        case QAccessible::Value:
            // An editable combo reports its line edit's text, so text typed but not yet chosen is
            // already the value.
            return combo()->isEditable() ? combo()->lineEdit()->text() : combo()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.hasPopup = true;
        // Both flags follow whether the popup list is visible at the moment of the query.
        s.expanded = combo()->view()->isVisible();
        s.collapsed = !s.expanded;
        s.editable = combo()->isEditable();
        return s;
    }

    // The list of entries first, then the edit field of an editable combo.
    int childCount() const override { return combo()->lineEdit() ? 2 : 1; }

    // Index 0 is always the list view; index 1 exists only with a line edit, matching childCount.
    // Any other index gives nullptr.
    QAccessibleInterface* child(int index) const override
    {
        if (index == 0) {
            return QAccessible::queryAccessibleInterface(combo()->view());
        }
        if (index == 1 && combo()->lineEdit()) {
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        }
        return nullptr;
    }

    // The inverse of child(): the view is 0, the line edit is 1, and null or unknown objects give
    // -1.
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child) {
            return -1;
        }
        if (child->object() == combo()->view()) {
            return 0;
        }
        if (combo()->lineEdit() && child->object() == combo()->lineEdit()) {
            return 1;
        }
        return -1;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString& actionName) override
    {
        // Both action names do the same thing, toggling the popup: hidden becomes shown and shown
        // becomes hidden. Other names are ignored.
        if (actionName != showMenuAction() && actionName != pressAction()) {
            return;
        }
        if (combo()->view()->isVisible()) {
            combo()->hidePopup();
        } else {
            combo()->showPopup();
        }
    }
};

// A push button whose press runs its command at once.
class PushButtonAccessible : public QAccessibleWidget
{
public:
    explicit PushButtonAccessible(QAbstractButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            // Falls back to the button text, with its mnemonic removed, only when no accessible
            // name is set. The description likewise falls back to the tooltip only when none is
            // set.
            return name.isEmpty() ? withoutMnemonic(button()->text()) : name;
        }
        if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty()) {
            return button()->toolTip();
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Held down or checked both read as pressed, and checkable and checked are cleared, so a
        // checkable command still reads as a plain push button.
        s.pressed = button()->isDown() || button()->isChecked();
        s.checkable = false;
        s.checked = false;
        return s;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& actionName) override
    {
        // A press on a disabled button does nothing.
        if (actionName == pressAction() && button()->isEnabled()) {
            button()->click();
        }
    }
};

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    // Asked once per class of the object's ancestry: answer for the object's own class only.
    if (!object || !object->isWidgetType() || className != QLatin1String(object->metaObject()->className())) {
        return nullptr;
    }
    if (auto* label = qobject_cast<TValueLabel*>(object)) {
        return new ValueLabelAccessible(label);
    }
    // A combo without an accessible name gets nullptr here, which leaves it to the toolkit's own
    // interface.
    if (auto* combo = qobject_cast<QComboBox*>(object); combo && !combo->accessibleName().isEmpty()) {
        return new LabelledComboAccessible(combo);
    }
    if (auto* button = qobject_cast<TCommandButton*>(object)) {
        return new PushButtonAccessible(button);
    }
    return nullptr;
}

} // namespace

void InstallAccessibleInterfaces()
{
    // Only the first call installs the factory; later calls from each widget constructor return at
    // once.
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(&Factory);
        installed = true;
    }
}

TLabelledCombo::TLabelledCombo(QWidget* parent)
    : QComboBox(parent)
{
    // Registering from the constructor guarantees the factory exists before this combo's interface
    // is first requested.
    InstallAccessibleInterfaces();
}

TCommandButton::TCommandButton(QWidget* parent)
    : QToolButton(parent)
{
    InstallAccessibleInterfaces();
}
