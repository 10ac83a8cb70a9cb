/*
 * Small builders that give the work pages one look: styled group boxes and labels, command
 * buttons, an exact-match test for editable choosers, and a cursor guard.
 */
#include "PageStyle.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

QGroupBox* MaroonGroupBox(const QString& name, const QString& caption, QWidget* parent, bool bold)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    box->setAccessibleName(caption.trimmed());
    // The selectors name the box by its object name, so nested group boxes keep their own style.
    // With bold false the font loses only its weight.
    box->setStyleSheet(QStringLiteral("QGroupBox#%1 { font: italic %2 12px \"Tahoma\"; color: #800000; }"
                                      "QGroupBox#%1 QWidget { font: 11px \"Tahoma\"; }"
                                      "QGroupBox#%1 QLabel { color: black; }")
                           .arg(name, bold ? QStringLiteral("bold") : QString()));
    return box;
}

void SetLabelLook(QLabel* label, const QString& colour, bool bold, int pixelSize)
{
    // Replaces any earlier style sheet on the label.
    label->setStyleSheet(QStringLiteral("color: %1; font: %2 %3px \"Tahoma\";")
                             .arg(colour, bold ? QStringLiteral("bold") : QString())
                             .arg(pixelSize));
}

QToolButton* ActionButton(const char* name, QAction* action, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

int ChosenEntry(const QComboBox* chooser)
{
    const int index = chooser->currentIndex();
    // For example, current index 2 with text equal to entry 2 gives 2; the same index with one
    // letter typed away gives -1.
    return index >= 0 && chooser->currentText() == chooser->itemText(index) ? index : -1;
}

// Each guard pushes one override cursor and its destructor pops it, so nested guards restore in
// order.
WaitCursor::WaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}
