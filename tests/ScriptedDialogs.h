#pragma once

#include "Dialogs.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <deque>
#include <functional>

struct Asked
{
    QString caption;
    QString text;
    Dialogs::Icon icon;
    QList<Dialogs::Button> buttons;
    int defaultIndex;
};

// Answers the questions from a queue (the default button when it is empty) and records everything shown.
class ScriptedDialogs : public Dialogs
{
public:
    void message(const QString& caption, const QString& text, Icon icon) override
    {
        asked.append({caption, text, icon, {}, -1});
    }
    Button ask(const QString& caption, const QString& text, Icon icon, const QList<Button>& buttons, int defaultIndex,
               QWidget*) override
    {
        asked.append({caption, text, icon, buttons, defaultIndex});
        if (answers.empty()) {
            return buttons.value(defaultIndex, Button::None);
        }
        const Button answer = answers.front();
        answers.pop_front();
        return answer;
    }
    int exec(QDialog& dialog) override
    {
        dialogsRun << dialog.objectName();
        if (answerDialog) {
            return answerDialog(dialog);
        }
        if (onExec) {
            onExec(dialog);
        }
        dialog.reject();
        return QDialog::Rejected;
    }

    QList<Asked> asked;
    std::deque<Button> answers;
    QStringList dialogsRun;
    std::function<void(QDialog&)> onExec;
    // When set, answers a dialog itself (for example by choosing a file) and gives the result exec returns.
    std::function<int(QDialog&)> answerDialog;
};
