#pragma once

#include <QString>

class QGroupBox;
class QAction;
class QComboBox;
class QLabel;
class QToolButton;
class QWidget;

// The look shared by the work pages: group captions in maroon italics over fields in the normal font. The group
// keeps its caption as its accessible name.
QGroupBox* MaroonGroupBox(const QString& name, const QString& caption, QWidget* parent, bool bold = true);
// A label's colour and weight, in the page font.
void SetLabelLook(QLabel* label, const QString& colour, bool bold, int pixelSize = 11);
// A raised, text-only button bound to a command: it shows the command's caption and follows its enabled state.
QToolButton* ActionButton(const char* name, QAction* action, QWidget* parent);

// The entry of a chooser whose text is exactly that entry's text, or -1: typed text selects nothing else.
int ChosenEntry(const QComboBox* chooser);

// The hourglass while a page is rebuilt; the normal cursor comes back however the rebuild ends.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
