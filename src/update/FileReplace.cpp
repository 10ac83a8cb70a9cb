/*
 * Replaces files in the program folder all or none, and writes and reads the list handed to the
 * updater. CheckTargets finds conflicts before any file is touched, and ReplaceFiles runs it again
 * itself. ReplaceFiles copies every staged file to target.wu-new, then renames each existing
 * target to target.wu-old and the copy over it. It records each step so its undo lambda can roll
 * back in reverse. A later run clears the .wu-new and .wu-old files left by one that was killed
 * before it begins. WriteManifest and ReadManifest share one tab-separated line format.
 */
#include "FileReplace.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cstdio>

namespace {

const QString NewSuffix = QStringLiteral(".wu-new");
const QString OldSuffix = QStringLiteral(".wu-old");

// An existing target keeps its own permissions. A new one gets owner read and write plus group and
// other read, and execute for everyone when executable.
QFile::Permissions permissionsFor(const QString& target, bool executable)
{
    if (QFileInfo::exists(target)) {
        return QFile::permissions(target);
    }
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (executable) {
        permissions |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    }
    return permissions;
}

bool systemRename(const QString& from, const QString& to)
{
    // rename(2) replaces the target in one step, also a running executable.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// A dangling symbolic link does not exist for QFileInfo but still occupies the name, so it counts
// as present.
bool present(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Creates the folders up to path and remembers the ones that did not exist, outermost first.
bool makeFolders(const QString& path, QStringList& created)
{
    // The walk goes upward from path until it reaches a folder that exists. A symbolic link on the
    // way, or reaching the root while nothing exists, refuses. Prepending keeps the list outermost
    // first, so each mkdir finds its parent in place, and undo removes them innermost first.
    QStringList missing;
    for (QString folder = path; !QFileInfo(folder).exists(); folder = QFileInfo(folder).absolutePath()) {
        if (QFileInfo(folder).isSymLink() || QFileInfo(folder).absolutePath() == folder) {
            return false;
        }
        missing.prepend(folder);
    }
    for (const QString& folder : missing) {
        if (!QDir().mkdir(folder)) {
            return false;
        }
        created << folder;
    }
    return QFileInfo(path).isDir();
}

} // namespace

bool CheckTargets(const QString& programFolder, const QList<StagedFile>& files, QString* error)
{
    const QDir folder(programFolder);
    // Names are compared lower-cased, so "A.dll" and "a.dll" count as the same target.
    QHash<QString, QString> seen; // lower-case name -> target
    auto fail = [error](const QString& text) {
        if (error) {
            *error = text;
        }
        return false;
    };
    for (const StagedFile& file : files) {
        const QString key = file.target.toLower();
        if (seen.contains(key)) {
            return fail(QStringLiteral("%1 is named twice").arg(file.target));
        }
        seen.insert(key, file.target);
        if (QFileInfo(folder.filePath(file.target)).isDir()) {
            return fail(QStringLiteral("%1 is a folder").arg(file.target));
        }
    }
    // A file cannot also be the folder of another file.
    for (const StagedFile& file : files) {
        // Each lower-cased prefix is tried as another target. For "a/b/c" the loop checks "a/b"
        // and then "a", and it stops when no slash remains after the first character.
        QString parent = file.target.toLower();
        for (qsizetype slash = parent.lastIndexOf(QLatin1Char('/')); slash > 0;
             slash = parent.lastIndexOf(QLatin1Char('/'))) {
            parent.truncate(slash);
            if (seen.contains(parent)) {
                return fail(QStringLiteral("%1 is a folder of %2").arg(seen.value(parent), file.target));
            }
        }
    }
    return true;
}

bool ReplaceFiles(const QString& programFolder, const QList<StagedFile>& files, QString* error,
                  const RenameFunction& rename)
{
    // An empty rename function falls back to systemRename.
    const RenameFunction move = rename ? rename : RenameFunction(systemRename);
    if (!CheckTargets(programFolder, files, error)) {
        return false;
    }
    const QDir folder(programFolder);
    QStringList createdFolders;
    QStringList copies;
    QList<int> replaced; // indexes, in order
    // An index sits in backups from the moment its old file is renamed aside. It is in replaced
    // only once the new file is in place.
    QHash<int, QString> backups; // index -> old file kept beside the target
    auto undo = [&](const QString& text) {
        // Newest first, so a target touched twice ends as it began.
        for (auto i = replaced.crbegin(); i != replaced.crend(); ++i) {
            const QString target = folder.filePath(files.at(*i).target);
            if (backups.contains(*i)) {
                move(backups.take(*i), target);
            } else {
                QFile::remove(target);
            }
        }
        // These are targets whose old file was renamed aside but whose new file never arrived. The
        // loop over replaced has already taken its own entries out.
        for (auto i = backups.cbegin(); i != backups.cend(); ++i) {
            move(i.value(), folder.filePath(files.at(i.key()).target));
        }
        // Copies whose rename succeeded were removed from this list, so only leftover .wu-new
        // files are deleted here.
        for (const QString& copy : copies) {
            QFile::remove(copy);
        }
        for (auto i = createdFolders.crbegin(); i != createdFolders.crend(); ++i) {
            QDir().rmdir(*i);
        }
        if (error) {
            *error = text;
        }
        return false;
    };

    for (const StagedFile& file : files) {
        const QString target = folder.filePath(file.target);
        const QString copy = target + NewSuffix;
        // A stale .wu-new from an earlier run would otherwise make the copy fail, because
        // QFile::copy does not overwrite.
        QFile::remove(copy);
        // A run that was killed between its two renames left the old file aside: it goes back first.
        if (!present(target) && present(target + OldSuffix)) {
            move(target + OldSuffix, target);
        }
        // Any .wu-old still present at this point belongs to no pending step and is discarded.
        QFile::remove(target + OldSuffix);
        if (!makeFolders(QFileInfo(target).absolutePath(), createdFolders)) {
            return undo(QStringLiteral("cannot create the folder of %1").arg(target));
        }
        // The copy is made while nothing is replaced yet, so a full disk fails here and the
        // program folder stays untouched.
        if (!QFile::copy(file.staged, copy)) {
            QFile::remove(copy);
            return undo(QStringLiteral("cannot write %1").arg(copy));
        }
        copies << copy;
        if (!QFile::setPermissions(copy, permissionsFor(target, file.executable))) {
            return undo(QStringLiteral("cannot write %1").arg(copy));
        }
    }
    for (int i = 0; i < files.size(); ++i) {
        const QString target = folder.filePath(files.at(i).target);
        if (present(target)) {
            // The target is renamed aside rather than deleted, so undo can put it back.
            if (!move(target, target + OldSuffix)) {
                return undo(QStringLiteral("cannot replace %1").arg(target));
            }
            backups.insert(i, target + OldSuffix);
        }
        if (!move(target + NewSuffix, target)) {
            return undo(QStringLiteral("cannot replace %1").arg(target));
        }
        copies.removeOne(target + NewSuffix);
        replaced << i;
    }
    // Old files are deleted only after every rename has succeeded; until then undo could still
    // need each of them.
    for (const QString& backup : std::as_const(backups)) {
        QFile::remove(backup);
    }
    return true;
}

QByteArray WriteManifest(const QList<StagedFile>& files)
{
    QByteArray text;
    for (const StagedFile& file : files) {
        // Each line is staged path, target and "x" or "-", separated by tabs, in the order the
        // list is given.
        text += file.staged.toUtf8() + '\t' + file.target.toUtf8() + '\t' + (file.executable ? "x" : "-") + '\n';
    }
    return text;
}

bool ReadManifest(const QByteArray& text, QList<StagedFile>& files)
{
    // On a bad line this returns false, and files keeps the entries read before it.
    files.clear();
    for (const QByteArray& line : text.split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 3 || fields[0].isEmpty() || fields[1].isEmpty()) {
            return false;
        }
        // Any third field other than "x" reads as not executable.
        files.append({QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]), fields[2] == "x"});
    }
    return true;
}

void AppendUpdateLog(const QString& logFile, const QString& text)
{
    QFile log(logFile);
    // When the log cannot be opened the line is dropped without notice.
    if (log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        log.write(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss ")).toUtf8() + text.toUtf8()
                  + '\n');
    }
}
