/*
 * Routes the program's messages and questions through a replaceable Dialogs object. current()
 * returns whatever setCurrent installed, or an on-screen implementation when none is installed.
 * The screen version logs each caption and text to the dialogs logging category. It then shows a
 * plain-text message box or the program's own button dialog, and runs other dialogs modally.
 */
#include "Dialogs.h"

#include "TmgDlg.h"

#include <QApplication>
#include <QDialog>
#include <QLoggingCategory>
#include <QMessageBox>

Q_LOGGING_CATEGORY(lcDialogs, "quorvane.dialogs", QtInfoMsg)

namespace {

// Not owned. setCurrent stores the pointer as given, and null sends current() back to the screen
// dialogs.
Dialogs* g_current = nullptr;

// The log line lets whoever watches the program (a script, a support call) see what the user was told.
void logShown(const QString& caption, const QString& text)
{
    qCInfo(lcDialogs).noquote() << caption + QStringLiteral(": ")
            + QString(text).replace(QLatin1Char('\r'), QLatin1Char(' '));
}

} // namespace

void Dialogs::error(const QString& text)
{
    message(QApplication::applicationDisplayName(), text, Icon::Error);
}

Dialogs& Dialogs::current()
{
    // Constructed on the first call to current() and kept until the program ends.
    static ScreenDialogs screen;
    return g_current ? *g_current : screen;
}

void Dialogs::setCurrent(Dialogs* dialogs)
{
    g_current = dialogs;
}

void ScreenDialogs::message(const QString& caption, const QString& text, Icon icon)
{
    logShown(caption, text);
    QMessageBox::Icon boxIcon = QMessageBox::Information;
    switch (icon) {
    case Icon::Information:
        boxIcon = QMessageBox::Information;
        break;
    case Icon::Warning:
        boxIcon = QMessageBox::Warning;
        break;
    case Icon::Question:
        boxIcon = QMessageBox::Question;
        break;
    case Icon::Error:
        boxIcon = QMessageBox::Critical;
        break;
    case Icon::None:
        boxIcon = QMessageBox::NoIcon;
        break;
    }
    // Carriage returns become newlines, so the plain-text box breaks lines there.
    QMessageBox box(boxIcon, caption, QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("systemMessage"));
    // Plain text stops markup-like characters in a message from being read as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

Dialogs::Button ScreenDialogs::ask(const QString& caption, const QString& text, Icon icon, const QList<Button>& buttons,
                                   int defaultIndex, QWidget* parent)
{
    logShown(caption, text);
    TmgDlg box(caption, text, icon, buttons, defaultIndex, parent);
    box.exec();
    // The result is whichever button the dialog recorded as pressed.
    return box.pressed();
}

int ScreenDialogs::exec(QDialog& dialog)
{
    return dialog.exec();
}
