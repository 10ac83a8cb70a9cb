/*
 * Runs the backup and restore commands of the main window. Backup checks that the database is
 * connected, asks for a target file outside the program's own data files, confirms any overwrite,
 * writes under a wait cursor and reports the outcome. Restore first settles edits under way. It
 * then unpacks and checks the chosen file into a temporary folder beside the working database and
 * describes its contents. After confirmation it closes the connection, keeps the current database
 * as a generation, puts the copy in its place, reopens the connection and the datasets that were
 * open, and refreshes the page in view.
 */
#include "BackupCommands.h"

#include "DataBackup.h"
#include "DataFileStore.h"
#include "Dialogs.h"
#include "FileDialogs.h"
#include "PageStyle.h"
#include "udlgDM1.h"
#include "udlgMain.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

const QString Caption = QStringLiteral("Atenção");
const QStringList BackupFilters{QStringLiteral("Cópias de segurança (*.qvb)"),
                                QStringLiteral("Todos os ficheiros (*)")};

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

void Tell(TdlgMain& main, const QString& caption, const QString& text, Dialogs::Icon icon)
{
    // Each message offers a single "Entendido" button, which is also the default (index 0).
    Dialogs::current().ask(caption, text, icon, {Dialogs::Button::Entendido}, 0, &main);
}

QString Plural(int count, const QString& one, const QString& many)
{
    // For example, Plural(1, "dia marcado", "dias marcados") gives "1 dia marcado", while 0 and 3
    // take the plural, as in "3 dias marcados".
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

// What the backup holds, one line per year that has anything.
QString Describe(const BackupContents& contents)
{
    QStringList lines;
    for (const BackupYear& year : contents.years) {
        // A year with neither employees nor marked days is left out. If every year is left out,
        // the single placeholder line below stands in.
        if (year.employees == 0 && year.markedDays == 0) {
            continue;
        }
        lines << QStringLiteral("%1: %2, %3")
                     .arg(year.year)
                     .arg(Plural(year.employees, QStringLiteral("funcionário"), QStringLiteral("funcionários")),
                          Plural(year.markedDays, QStringLiteral("dia marcado"), QStringLiteral("dias marcados")));
    }
    if (lines.isEmpty()) {
        lines << QStringLiteral("nenhum funcionário registado");
    }
    // Joined with carriage returns, the same line break the dialog texts use.
    return lines.join(QLatin1Char('\r'));
}

// Re-opens on the same tables the datasets that were open, after the connection came back.
void ReopenDatasets(const QList<Dataset*>& datasets)
{
    for (Dataset* dataset : datasets) {
        // Each dataset reopens at its first record, not where it stood before the connection
        // closed.
        dataset->open();
        dataset->first();
    }
}

} // namespace

void ActionBackupExecute(TdlgMain& main)
{
    TdlgDM1& dm = main.dm();
    if (!dm.connected()) {
        Tell(main, Caption,
             QStringLiteral("A base de dados não está aberta.\r\rNão é possível fazer uma cópia de segurança."),
             Dialogs::Icon::Warning);
        return;
    }
    FileChoice choice;
    choice.objectName = QStringLiteral("BackupDialog");
    choice.title = QStringLiteral("Cópia de segurança");
    choice.nameFilters = BackupFilters;
    choice.directory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(choice.directory).isDir()) {
        choice.directory = QDir::homePath(); // a system without a documents folder
    }
    // The suggested name carries today's date in ISO form, so successive backups sort by day.
    choice.fileName = QStringLiteral("Quorvane-%1.qvb").arg(QDate::currentDate().toString(Qt::ISODate));
    choice.defaultSuffix = QStringLiteral("qvb");
    const QString path = ChooseSaveFile(&main, choice);
    if (path.isEmpty()) {
        return;
    }
    // The data file and its generations are replaced only with their own care, never by a backup.
    if (DataFileStore(main.dataFolder()).owns(path)) {
        Tell(main, Caption,
             QStringLiteral("O ficheiro %1 faz parte dos dados do programa e não pode ser substituído por uma cópia "
                            "de segurança.\r\rEscolha outro nome ou outra pasta.")
                 .arg(Native(path)),
             Dialogs::Icon::Warning);
        return;
    }
    // The question defaults to "Não" (index 1); any answer but "Sim" cancels before anything is
    // written.
    if (QFileInfo::exists(path)
        && Dialogs::current().ask(Caption,
                                  QStringLiteral("O ficheiro %1 já existe.\r\rQuer substituí-lo?").arg(Native(path)),
                                  Dialogs::Icon::Question, {Dialogs::Button::Sim, Dialogs::Button::Nao}, 1, &main)
            != Dialogs::Button::Sim) {
        return;
    }
    QString error;
    bool written = false;
    {
        // The wait cursor lives only inside this block, so it is gone before any message box
        // appears.
        const WaitCursor hourglass;
        written = WriteBackup(dm.FDConnection, path, &error);
    }
    // On failure WriteBackup has filled error, which is shown under the first line of the message.
    if (!written) {
        Tell(main, Caption,
             QStringLiteral("Não foi possível guardar a cópia de segurança.\r%1\r\rVerifique se a pasta escolhida "
                            "permite escrita.")
                 .arg(error),
             Dialogs::Icon::Warning);
        return;
    }
    Tell(main, QStringLiteral("Informação"),
         QStringLiteral("A cópia de segurança foi guardada em:\r%1").arg(Native(path)), Dialogs::Icon::Information);
}

void ActionRestoreExecute(TdlgMain& main)
{
    TdlgDM1& dm = main.dm();
    // As for any change of page: edits under way are settled first.
    if (!main.ConfirmPendingEdits()) {
        return; // the save was refused and the record stays open
    }
    // Drops whatever is still pending after the question, so no edit is open when the connection
    // is closed later on.
    dm.cancelPendingEdits();
    if (!dm.connected()) {
        // The start-up has said why; without a database in use there is nothing to keep or to replace.
        Tell(main, Caption, QStringLiteral("A base de dados não está aberta.\r\rNão é possível restaurar uma cópia."),
             Dialogs::Icon::Warning);
        return;
    }

    FileChoice choice;
    choice.objectName = QStringLiteral("RestoreDialog");
    choice.title = QStringLiteral("Restaurar cópia");
    choice.nameFilters = BackupFilters;
    // Opens in the program's data folder rather than the documents folder used for saving.
    choice.directory = main.dataFolder();
    const QString path = ChooseOpenFile(&main, choice);
    if (path.isEmpty()) {
        return;
    }

    const QString working = dm.FDConnection.databasePath();
    // The clear copy stays in the private working folder until it replaces the working database.
    QTemporaryDir scratch(QFileInfo(working).absoluteDir().filePath(QStringLiteral("restore-XXXXXX")));
    const QString plain = scratch.filePath(QStringLiteral("restored.mdb"));
    BackupContents contents;
    QString error;
    bool sound = false;
    {
        const WaitCursor hourglass;
        // InspectBackup runs only when the temporary folder exists. Otherwise the folder's own
        // error string becomes the reason shown.
        sound = scratch.isValid() && InspectBackup(path, plain, &contents, &error);
        if (!scratch.isValid()) {
            error = scratch.errorString();
        }
    }
    if (!sound) {
        Tell(main, Caption,
             QStringLiteral("O ficheiro %1 não é uma cópia de segurança do Quorvane ou está danificado.\r%2\r\r"
                            "Os dados actuais não foram alterados.")
                 .arg(Native(path), error),
             Dialogs::Icon::Warning);
        return;
    }
    const QString when = QLocale().toString(contents.fileDate, QLocale::ShortFormat);
    const auto answer = Dialogs::current().ask(
        Caption,
        QStringLiteral("A cópia %1, de %2, contém:\r%3\r\rOs dados actuais serão guardados como qvo.dll.1 e "
                       "substituídos pelos desta cópia.\r\rRestaurar esta cópia?")
            .arg(Native(path), when, Describe(contents)),
        Dialogs::Icon::Question, {Dialogs::Button::Sim, Dialogs::Button::Nao}, 1, &main);
    // As with overwriting, "Não" is the default and any other answer leaves the data untouched.
    if (answer != Dialogs::Button::Sim) {
        return;
    }

    // Records only the datasets open now, so the reopen after the swap leaves closed ones closed.
    QList<Dataset*> open;
    for (Dataset* dataset :
         {&dm.tblFunc, &dm.tblAcessoria, &dm.tblFerias, &dm.tblCategorias, &dm.tblServico, &dm.tblConcelhos}) {
        if (dataset->isOpen()) {
            open << dataset;
        }
    }
    bool restored = false;
    {
        const WaitCursor hourglass;
        // The connection is closed around the file swap and reopened whether or not the swap
        // succeeded. On failure the previous database is back in use with its datasets reopened.
        dm.FDConnection.close();
        // The current database is kept as a generation first; if that fails,
        // ReplaceWorkingDatabase is never tried.
        restored = DataFileStore(main.dataFolder()).keepAsGeneration(working, &error)
            && ReplaceWorkingDatabase(plain, working, &error);
        dm.FDConnection.open();
        ReopenDatasets(open);
    }
    if (!restored) {
        Tell(main, Caption,
             QStringLiteral("Não foi possível restaurar a cópia.\r%1\r\rOs dados actuais não foram alterados.")
                 .arg(error),
             Dialogs::Icon::Warning);
        return;
    }
    // Every page shows the restored data: the work page in view is set up now, the others on their next entry.
    if (!main.PageControl->isHidden()) {
        emit main.workPageEntered(main.PageControl->currentIndex());
    } else if (main.currentPage() && main.currentPage()->inherits("TdlgApresenta")) {
        main.ShowFormPage(TdlgMain::PageClass::TdlgApresenta);
    }
    Tell(main, QStringLiteral("Informação"),
         QStringLiteral("A cópia %1 foi restaurada.\rOs dados que substituiu foram guardados em %2.")
             .arg(Native(path), Native(DataFileStore(main.dataFolder()).generation(1))),
         Dialogs::Icon::Information);
}
