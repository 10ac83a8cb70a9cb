#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

// What a file dialog of the main window starts with.
struct FileChoice
{
    QString objectName;
    QString title;
    QStringList nameFilters; // Qt name filters, "Description (*.ext)"
    QString directory;
    QString fileName; // proposed name, save dialogs only
    QString defaultSuffix; // added by the dialog to a name typed without one, save dialogs only
};

// Qt's own file dialogs run through Dialogs::current().exec(), so tests answer them. The chosen file, or an empty
// text when the user cancels. The save dialog does not ask about replacing a file: the caller asks through the
// dialogs seam about the name it really writes.
QString ChooseSaveFile(QWidget* parent, const FileChoice& choice);
QString ChooseOpenFile(QWidget* parent, const FileChoice& choice);

// What every file dialog of the program shares: Qt's own dialog, application-modal and resizable, with its title,
// filters, folder and proposed name.
void SetUpFileDialog(QFileDialog& dialog, const QString& title, const QStringList& nameFilters,
                     const QString& directory, const QString& fileName = {});
// Runs a file dialog through Dialogs::current().exec(): the chosen file, or an empty text when cancelled.
QString RunFileDialog(QFileDialog& dialog);
