/*
 * Builds and runs the program's open and save file dialogs. Each chooser sets its own mode, Run
 * names the dialog and applies the shared setup, and RunFileDialog runs it through the current
 * Dialogs and returns the first selected path.
 */
#include "FileDialogs.h"

#include "Dialogs.h"

#include <QFileDialog>

namespace {

QString Run(QFileDialog& dialog, const FileChoice& choice)
{
    dialog.setObjectName(choice.objectName);
    SetUpFileDialog(dialog, choice.title, choice.nameFilters, choice.directory, choice.fileName);
    return RunFileDialog(dialog);
}

} // namespace

void SetUpFileDialog(QFileDialog& dialog, const QString& title, const QStringList& nameFilters,
                     const QString& directory, const QString& fileName)
{
    dialog.setWindowTitle(title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(nameFilters);
    dialog.setDirectory(directory);
    dialog.setSizeGripEnabled(true);
    dialog.setWindowModality(Qt::ApplicationModal);
    // An empty proposed name leaves the dialog's own selection alone.
    if (!fileName.isEmpty()) {
        dialog.selectFile(fileName);
    }
}

QString RunFileDialog(QFileDialog& dialog)
{
    if (Dialogs::current().exec(dialog) != QDialog::Accepted) {
        return {};
    }
    // value(0) yields an empty text if nothing is selected.
    return dialog.selectedFiles().value(0);
}

QString ChooseSaveFile(QWidget* parent, const FileChoice& choice)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setDefaultSuffix(choice.defaultSuffix);
    return Run(dialog, choice);
}

QString ChooseOpenFile(QWidget* parent, const FileChoice& choice)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return Run(dialog, choice);
}
