#pragma once

#include <QList>
#include <QString>

class QDialog;
class QWidget;

// Every modal question, message and dialog goes through here, so tests can answer them.
class Dialogs
{
public:
    enum class Icon {
        Information,
        Warning,
        Question, // confirmation
        Error,
        None, // a plain box: no icon
    };

    // The buttons of the program's message box, by their captions.
    enum class Button {
        None, // the box was closed without a button
        Sim,
        Nao,
        Entendido,
        Cancelar,
    };

    virtual ~Dialogs() = default;

    // A plain system message box with a single OK button. A carriage return in the text breaks the line.
    virtual void message(const QString& caption, const QString& text, Icon icon) = 0;
    // The program's message box: the buttons in the order given, the default one by its index among them.
    virtual Button ask(const QString& caption, const QString& text, Icon icon, const QList<Button>& buttons,
                       int defaultIndex, QWidget* parent = nullptr)
        = 0;
    // Runs a dialog of the program modally and returns its result.
    virtual int exec(QDialog& dialog) = 0;

    // The toolkit's standard error box for an error that reached the event loop.
    void error(const QString& text);

    // The dialogs in force: the real ones unless a test has put its own in place.
    static Dialogs& current();
    static void setCurrent(Dialogs* dialogs); // nullptr restores the real ones
};

// Dialogs on screen; each message is also written to the log on standard error.
class ScreenDialogs : public Dialogs
{
public:
    void message(const QString& caption, const QString& text, Icon icon) override;
    Button ask(const QString& caption, const QString& text, Icon icon, const QList<Button>& buttons, int defaultIndex,
               QWidget* parent = nullptr) override;
    int exec(QDialog& dialog) override;
};
