#pragma once

#include <QString>

// Every modal question and message goes through here, so tests can answer them.
class Dialogs
{
public:
    enum class Icon {
        Information,
        Warning,
        Question,
        Error,
    };

    virtual ~Dialogs() = default;

    // A plain message box with a single OK button. A carriage return in the text breaks the line.
    virtual void message(const QString& caption, const QString& text, Icon icon) = 0;
    // The toolkit's standard error box for an error that reached the event loop.
    void error(const QString& text);

    // The dialogs in force: the real ones unless a test has put its own in place.
    static Dialogs& current();
    static void setCurrent(Dialogs* dialogs); // nullptr restores the real ones
};

// Message boxes on screen; each message is also written to the log on standard error.
class ScreenDialogs : public Dialogs
{
public:
    void message(const QString& caption, const QString& text, Icon icon) override;
};
