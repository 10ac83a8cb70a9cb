#include "FileReplace.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

const QString NewSuffix = QStringLiteral(".wu-new");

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

} // namespace

bool ReplaceFiles(const QString& programFolder, const QList<StagedFile>& files, QString* error)
{
    const QDir folder(programFolder);
    QStringList copies;
    auto removeCopies = [&copies] {
        for (const QString& copy : copies) {
            QFile::remove(copy);
        }
    };
    for (const StagedFile& file : files) {
        const QString target = folder.filePath(file.target);
        const QString copy = target + NewSuffix;
        QFile::remove(copy);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(file.staged, copy)
            || !QFile::setPermissions(copy, permissionsFor(target, file.executable))) {
            if (error) {
                *error = QStringLiteral("cannot write %1").arg(copy);
            }
            QFile::remove(copy);
            removeCopies();
            return false;
        }
        copies << copy;
    }
    for (const StagedFile& file : files) {
        const QString target = folder.filePath(file.target);
        // rename(2) replaces the target in one step, also a running executable.
        if (std::rename(QFile::encodeName(target + NewSuffix).constData(), QFile::encodeName(target).constData())
            != 0) {
            if (error) {
                *error = QStringLiteral("cannot replace %1").arg(target);
            }
            removeCopies();
            return false;
        }
    }
    return true;
}

QByteArray WriteManifest(const QList<StagedFile>& files)
{
    QByteArray text;
    for (const StagedFile& file : files) {
        text += file.staged.toUtf8() + '\t' + file.target.toUtf8() + '\t' + (file.executable ? "x" : "-") + '\n';
    }
    return text;
}

bool ReadManifest(const QByteArray& text, QList<StagedFile>& files)
{
    files.clear();
    for (const QByteArray& line : text.split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 3 || fields[0].isEmpty() || fields[1].isEmpty()) {
            return false;
        }
        files.append({QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]), fields[2] == "x"});
    }
    return true;
}

void AppendUpdateLog(const QString& logFile, const QString& text)
{
    QFile log(logFile);
    if (log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        log.write(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss ")).toUtf8() + text.toUtf8()
                  + '\n');
    }
}
