// The updater: waits for the program to end, puts the downloaded files in place and starts the program again.
// Arguments: process number, logging (1 or 0), the program's path, the download folder holding wupdate.lst.
#include "ControlFile.h"
#include "FileReplace.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <cerrno>
#include <csignal>

namespace {

bool processRunning(qint64 pid)
{
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM) {
        return false;
    }
    // A process that has ended but was not reaped yet is over for us.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        if (close > 0 && line.size() > close + 2 && line.at(close + 2) == 'Z') {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        return 2;
    }
    bool ok = false;
    const qint64 pid = args[1].toLongLong(&ok);
    const bool logging = args[2] == QLatin1String("1");
    const QString program = QFileInfo(args[3]).absoluteFilePath();
    const QString programFolder = QFileInfo(program).absolutePath();
    const QString staging = QDir(args[4]).absolutePath();
    const QString logFile = QDir(programFolder).filePath(QStringLiteral("WUPDATE.LOG"));
    auto log = [&](const QString& text) {
        if (logging) {
            AppendUpdateLog(logFile, QStringLiteral("updater: ") + text);
        }
    };
    if (!ok || pid <= 0) {
        return 2;
    }

    log(QStringLiteral("waiting for process %1 to end").arg(pid));
    // The program writes its data file back before it ends; that takes seconds, not minutes.
    const QDeadlineTimer deadline(120000);
    while (processRunning(pid)) {
        if (deadline.hasExpired()) {
            log(QStringLiteral("process %1 did not end; nothing replaced").arg(pid));
            return 1;
        }
        QThread::msleep(100);
    }

    QFile manifest(QDir(staging).filePath(QStringLiteral("wupdate.lst")));
    QList<StagedFile> files;
    if (!manifest.open(QIODevice::ReadOnly) || !ReadManifest(manifest.readAll(), files)) {
        log(QStringLiteral("no readable file list in %1; nothing replaced").arg(staging));
        return 1;
    }
    for (const StagedFile& file : files) {
        const bool inStaging = QFileInfo(file.staged).absoluteFilePath().startsWith(staging + QLatin1Char('/'));
        if (!inStaging || CanonicalTargetName(file.target) != file.target) {
            log(QStringLiteral("refused entry %1 -> %2; nothing replaced").arg(file.staged, file.target));
            return 1;
        }
    }
    // All or nothing: a failure puts back every file already replaced.
    QString error;
    int result = 0;
    if (ReplaceFiles(programFolder, files, &error)) {
        for (const StagedFile& file : files) {
            log(QStringLiteral("replaced %1").arg(file.target));
        }
        QDir(staging).removeRecursively();
    } else {
        log(QStringLiteral("replacing failed, every file left as it was: %1").arg(error));
        result = 1;
    }

    if (QProcess::startDetached(program, {}, programFolder)) {
        log(QStringLiteral("started %1").arg(program));
    } else {
        log(QStringLiteral("could not start %1").arg(program));
        result = 1;
    }
    // The updater was unpacked into a folder of its own; it leaves nothing behind.
    const QDir own(QCoreApplication::applicationDirPath());
    if (own.dirName().startsWith(QLatin1String("wuQuorvane-"))) {
        QDir(own).removeRecursively();
    }
    return result;
}
