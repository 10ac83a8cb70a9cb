/*
 * Decides where the program's data live and makes that folder ready to use. ChooseFolders picks a
 * portable layout, with data beside the executable, or an installed layout, with data under the
 * user's data home. PrepareDataFolder then works only on an installed layout: it creates the
 * folder private to the user, proves it can be written with a probe file, and copies the delivered
 * data file in when none is there. Each failure is shown through Dialogs::current() by refuse, and
 * the caller receives false.
 */
#include "ProgramFolder.h"

#include "Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

// Assigned by Program::run from its program folder.
QString ProgramFolder;

namespace {

const QString DataFileName = QStringLiteral("qvo.dll");

QString withSeparator(const QString& folder)
{
    // Adds a separator only when one is missing: "/opt/q" becomes "/opt/q/", and "/opt/q/" stays
    // as it is.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

void refuse(const QString& folder, const QString& reason)
{
    Dialogs::current().message(QStringLiteral("Atenção"),
                               QStringLiteral("Não foi possível usar a pasta de dados %1.\r%2\r\rO programa vai "
                                              "encerrar.")
                                   .arg(QDir::toNativeSeparators(folder), reason),
                               Dialogs::Icon::Warning);
}

// Creates the data folder private to the user; its parents get the usual modes.
bool createPrivateFolder(const QString& folder)
{
    // An existing folder is accepted as it is, and its modes are left unchanged.
    if (QFileInfo(folder).isDir()) {
        return true;
    }
    // cleanPath drops the trailing separator, so path() gives the parent:
    // "/home/u/.local/share/Quorvane/" gives "/home/u/.local/share".
    const QString path = QDir::cleanPath(folder);
    return QDir().mkpath(QFileInfo(path).path())
        && QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Copies the template under a temporary name and renames it into place, which fails when a data file appeared in
// the meantime: an existing one is never replaced.
bool copyTemplate(const QString& templateFile, const QString& dataFile)
{
    // The temporary name sits beside the data file, so the rename stays in one folder.
    // Auto-removal deletes the partial copy on every early return.
    QTemporaryFile copy(dataFile + QStringLiteral(".XXXXXX"));
    QFile source(templateFile);
    if (!copy.open() || !source.open(QIODevice::ReadOnly)) {
        return false;
    }
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        // An empty chunk before atEnd means a read error.
        if (chunk.isEmpty() || copy.write(chunk) != chunk.size()) {
            return false;
        }
    }
    if (!copy.flush() || !copy.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        return false;
    }
    copy.close();
    // A data file made by someone else in the meantime counts as success, and the temporary copy
    // is removed.
    if (QFile::exists(dataFile)) {
        return true;
    }
    // QFile's rename does not overwrite, so a failure caused by a file that just appeared is still
    // success.
    if (!copy.rename(dataFile)) {
        return QFile::exists(dataFile);
    }
    // After the rename, auto-removal would delete the renamed data file itself.
    copy.setAutoRemove(false);
    return true;
}

} // namespace

QString ComputeProgramFolder()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

QString TemplateDataFile(const QString& programFolder)
{
    // For example, "/usr/bin/" gives "/usr/share/quorvane/qvo.dll".
    return QDir::cleanPath(withSeparator(programFolder) + QStringLiteral("../../share/quorvane/") + DataFileName);
}

Folders ChooseFolders(const QString& programFolder)
{
    const QString program = withSeparator(programFolder);
    // Portable needs both conditions. A writable folder that holds the template is still treated
    // as installed.
    if (QFileInfo(program).isWritable() && !QFileInfo::exists(TemplateDataFile(program))) {
        return Folders(program);
    }
    // An unset variable gives an empty string, which falls back to the same default as a relative
    // one.
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative value is invalid and ignored.
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        base = QDir::homePath() + QStringLiteral("/.local/share");
    }
    return Folders(program, withSeparator(QDir::cleanPath(base)) + QStringLiteral("Quorvane/"));
}

bool PrepareDataFolder(const Folders& folders)
{
    // A layout that is not installed needs no preparation.
    if (!folders.installed()) {
        return true;
    }
    const QString folder = folders.data;
    if (!createPrivateFolder(folder)) {
        refuse(folder, QStringLiteral("A pasta não pode ser criada."));
        return false;
    }
    {
        // The probe is removed when this block ends, so it leaves nothing behind.
        QTemporaryFile probe(folder + QStringLiteral(".probe-XXXXXX"));
        if (!probe.open() || probe.write("x", 1) != 1 || !probe.flush()) {
            refuse(folder, QStringLiteral("Não é possível escrever na pasta."));
            return false;
        }
    }
    const QString dataFile = folder + DataFileName;
    const QString templateFile = TemplateDataFile(folders.program);
    // Without a template the start-up reports the missing data file, as it says.
    if (!QFileInfo::exists(dataFile) && QFileInfo::exists(templateFile) && !copyTemplate(templateFile, dataFile)) {
        refuse(folder, QStringLiteral("Não foi possível copiar o ficheiro qvo.dll para a pasta."));
        return false;
    }
    return true;
}
