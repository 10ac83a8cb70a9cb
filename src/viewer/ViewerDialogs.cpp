/*
 * Builds and runs the viewer's save, open, print and text-input dialogs behind a replaceable
 * ViewerDialogs object. current() returns the screen implementation unless setCurrent has
 * installed a test double. The static helpers turn the viewer's "Description|*.ext" filters into
 * Qt name filters and build the Qt dialogs that the screen implementation runs. chooseSaveFile
 * adds the extension rule on top of whichever implementation is in force.
 */
#include "ViewerDialogs.h"

#include "Dialogs.h"
#include "FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QPrintDialog>

namespace {

// Null means the built-in screen dialogs; set only through setCurrent.
ViewerDialogs* g_current = nullptr;

// Shared set-up of the save and open dialogs; each caller then sets its own object name and accept
// mode.
std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const FileDialogRequest& request)
{
    auto dialog = std::make_unique<QFileDialog>(parent);
    // Qt's own dialog everywhere: the same options, and patterns matched without regard to case.
    SetUpFileDialog(*dialog, request.title, ViewerDialogs::nameFilters(request.filter), request.directory,
                    request.fileName);
    // Accepts a name that does not exist yet; the load command checks for existence itself
    // afterwards.
    dialog->setFileMode(QFileDialog::AnyFile);
    return dialog;
}

} // namespace

std::unique_ptr<QFileDialog> ViewerDialogs::makeSaveDialog(QWidget* parent, const FileDialogRequest& request)
{
    auto dialog = MakeFileDialog(parent, request);
    dialog->setObjectName(QStringLiteral("SaveDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // Replacing an existing file is asked first.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    // A single filter leaves the default suffix unset, so a bare name comes back without an
    // extension and chooseSaveFile adds it.
    if (dialog->nameFilters().size() > 1) {
        // With a choice of formats, a name typed without extension takes the one of the chosen filter.
        QFileDialog* raw = dialog.get();
        // For "Text (*.txt)": dot is at "*.", end at the ")" that follows it, and the text in
        // between, "txt", becomes the suffix. With no ")" the rest of the string is taken; with
        // several patterns lastIndexOf picks the last one.
        auto follow = [raw](const QString& nameFilter) {
            const qsizetype dot = nameFilter.lastIndexOf(QStringLiteral("*."));
            const qsizetype end = nameFilter.indexOf(QLatin1Char(')'), dot);
            if (dot >= 0)
                raw->setDefaultSuffix(nameFilter.mid(dot + 2, end < 0 ? -1 : end - dot - 2));
        };
        // The first filter is the one selected when the dialog opens, so its suffix applies before
        // the user changes anything.
        follow(dialog->nameFilters().constFirst());
        QObject::connect(raw, &QFileDialog::filterSelected, raw, follow);
    }
    return dialog;
}

std::unique_ptr<QFileDialog> ViewerDialogs::makeOpenDialog(QWidget* parent, const FileDialogRequest& request)
{
    auto dialog = MakeFileDialog(parent, request);
    dialog->setObjectName(QStringLiteral("OpenDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    return dialog;
}

std::unique_ptr<QInputDialog> ViewerDialogs::makeInputDialog(QWidget* parent, const QString& caption,
                                                             const QString& prompt, const QString& value)
{
    auto dialog = std::make_unique<QInputDialog>(parent);
    dialog->setObjectName(QStringLiteral("InputDialog"));
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setWindowTitle(caption);
    dialog->setLabelText(prompt);
    dialog->setTextValue(value);
    return dialog;
}

QString ViewerDialogs::nameFilter(const QString& filter)
{
    // No bar means the text is already a Qt filter and is returned unchanged.
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return filter;
    const QString description = filter.left(bar);
    // "Docs|*.doc;*.txt" gives patterns "*.doc *.txt" and the result "Docs (*.doc *.txt)".
    const QString patterns = filter.mid(bar + 1).replace(QLatin1Char(';'), QLatin1Char(' '));
    // Qt reads the patterns from the last brackets of the description.
    if (description.endsWith(QLatin1Char('(') + patterns + QLatin1Char(')')))
        return description;
    return description + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

QStringList ViewerDialogs::nameFilters(const QString& filter)
{
    // "D1|*.a|D2|*.b" splits into four parts and gives two filters. With an odd number of parts,
    // such as "D1|*.a|D2", the trailing description has no pattern and is dropped.
    const QStringList parts = filter.split(QLatin1Char('|'));
    if (parts.size() <= 2)
        return {nameFilter(filter)};
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << nameFilter(parts.at(i) + QLatin1Char('|') + parts.at(i + 1));
    return filters;
}

QString ViewerDialogs::chooseSaveFile(QWidget* parent, const FileDialogRequest& request, const QStringList& extensions)
{
    // The file dialog in force, so a test double's answer goes through the same extension rule.
    QString path = current().getSaveFileName(parent, request);
    if (path.isEmpty() || extensions.isEmpty())
        return path;
    for (const QString& extension : extensions) {
        // Case-sensitive substring test: "rel.pdf.bak" counts as holding ".pdf" and is returned
        // unchanged.
        if (path.contains(extension))
            return path;
    }
    // Example: "Sem título" with extensions {".pdf"} becomes "Sem título.pdf".
    path += extensions.constFirst();
    // The dialog asked about the name as typed; the file really written is another one.
    if (QFileInfo::exists(path)
        && Dialogs::current().ask(request.title,
                                  QFileInfo(path).fileName() + QStringLiteral(" já existe.\rDeseja substituí-lo?"),
                                  Dialogs::Icon::Warning, {Dialogs::Button::Sim, Dialogs::Button::Nao}, 1, parent)
            != Dialogs::Button::Sim)
        return {};
    return path;
}

// The screen object is a function-local static, made on first use and shared by every caller.
ViewerDialogs& ViewerDialogs::current()
{
    static ScreenViewerDialogs screen;
    return g_current ? *g_current : screen;
}

void ViewerDialogs::setCurrent(ViewerDialogs* dialogs)
{
    g_current = dialogs;
}

QString ScreenViewerDialogs::getSaveFileName(QWidget* parent, const FileDialogRequest& request)
{
    return RunFileDialog(*makeSaveDialog(parent, request));
}

QString ScreenViewerDialogs::getOpenFileName(QWidget* parent, const FileDialogRequest& request)
{
    return RunFileDialog(*makeOpenDialog(parent, request));
}

QString ScreenViewerDialogs::getText(QWidget* parent, const QString& caption, const QString& prompt,
                                     const QString& value)
{
    auto dialog = makeInputDialog(parent, caption, prompt, value);
    // Any result other than Accepted counts as cancel and gives the starting value back.
    if (Dialogs::current().exec(*dialog) != QDialog::Accepted)
        return value;
    return dialog->textValue();
}

bool ScreenViewerDialogs::print(QPrintDialog& dialog)
{
    return Dialogs::current().exec(dialog) == QDialog::Accepted;
}
