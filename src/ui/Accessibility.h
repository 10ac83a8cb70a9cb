#pragma once

#include <QComboBox>
#include <QToolButton>

// Accessible interfaces the toolkit's own do not give, installed once before the first window is built:
// - a combo box with an accessible name (TLabelledCombo, TDBLookupCombo) keeps its label as its name whatever it
//   holds; the chosen or typed text is its value;
// - a value label reads as caption, number and unit, with the number as its value;
// - a command button is a push button whose press runs its command, even when the command is checkable (the
//   button then only shows that its setting is in force).
// The toolkit answers for its own classes first, so each of these is a class of its own.
void InstallAccessibleInterfaces();

class TLabelledCombo : public QComboBox
{
    Q_OBJECT

public:
    explicit TLabelledCombo(QWidget* parent = nullptr);
};

class TCommandButton : public QToolButton
{
    Q_OBJECT

public:
    explicit TCommandButton(QWidget* parent = nullptr);
};
