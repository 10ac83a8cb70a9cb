#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QFileDialog;
class QInputDialog;
class QPrintDialog;
class QWidget;

// What a file dialog of the viewer starts with. The filter is written "Description|*.ext", one entry.
struct FileDialogRequest
{
    QString title;
    QString filter;
    QString fileName;
    QString directory;
};

// The viewer's file, print and one-line input dialogs, so tests can answer them. The real ones run through
// Dialogs::current().exec().
class ViewerDialogs
{
public:
    virtual ~ViewerDialogs() = default;

    // The chosen file, or an empty text when the user cancels.
    virtual QString getSaveFileName(QWidget* parent, const FileDialogRequest& request) = 0;
    virtual QString getOpenFileName(QWidget* parent, const FileDialogRequest& request) = 0;
    // A one-line input; cancel gives the starting value back.
    virtual QString getText(QWidget* parent, const QString& caption, const QString& prompt, const QString& value) = 0;
    // Runs the print dialog; the choices stay in the dialog and its printer. True when the user accepts.
    virtual bool print(QPrintDialog& dialog) = 0;

    // The real dialogs, as the screen implementation shows them.
    static std::unique_ptr<QFileDialog> makeSaveDialog(QWidget* parent, const FileDialogRequest& request);
    static std::unique_ptr<QFileDialog> makeOpenDialog(QWidget* parent, const FileDialogRequest& request);
    static std::unique_ptr<QInputDialog> makeInputDialog(QWidget* parent, const QString& caption, const QString& prompt,
                                                         const QString& value);
    // "Description|*.ext" as a Qt name filter.
    static QString nameFilter(const QString& filter);
    // One Qt name filter per "Description|*.ext" pair; several pairs follow one another: "D1|*.a|D2|*.b".
    static QStringList nameFilters(const QString& filter);

    // The save dialog in force, then the viewer's extension rule: unless the chosen name holds one of the
    // extensions somewhere (letter case counts), the first one is appended, and replacing an existing file of
    // that name is asked about. Empty when the user cancels or will not replace.
    static QString chooseSaveFile(QWidget* parent, const FileDialogRequest& request, const QStringList& extensions);

    // The dialogs in force: the real ones unless a test has put its own in place.
    static ViewerDialogs& current();
    static void setCurrent(ViewerDialogs* dialogs); // nullptr restores the real ones
};

class ScreenViewerDialogs : public ViewerDialogs
{
public:
    QString getSaveFileName(QWidget* parent, const FileDialogRequest& request) override;
    QString getOpenFileName(QWidget* parent, const FileDialogRequest& request) override;
    QString getText(QWidget* parent, const QString& caption, const QString& prompt, const QString& value) override;
    bool print(QPrintDialog& dialog) override;
};
