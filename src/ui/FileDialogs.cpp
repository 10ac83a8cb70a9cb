#include "FileDialogs.h"

#include "Dialogs.h"

#include <QFileDialog>

namespace {

QString Run(QFileDialog& dialog, const FileChoice& choice)
{
    dialog.setObjectName(choice.objectName);
    dialog.setWindowTitle(choice.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(choice.nameFilters);
    dialog.setDirectory(choice.directory);
    dialog.setSizeGripEnabled(true);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (!choice.fileName.isEmpty()) {
        dialog.selectFile(choice.fileName);
    }
    if (Dialogs::current().exec(dialog) != QDialog::Accepted) {
        return {};
    }
    return dialog.selectedFiles().value(0);
}

} // namespace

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
