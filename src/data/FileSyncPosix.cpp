// The POSIX calls behind FileSync: fdatasync, fsync on a folder, rename.
#include "FileSync.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The injector is empty in normal runs, so injectedFault returns 0 and every call goes to the real
// disk.
FileSync::FaultInjector g_injector;

int injectedFault(const QString& path)
{
    return g_injector ? g_injector(path) : 0;
}

// fail() always returns false, so callers can write return fail(...). The message ends with the
// strerror text of the given number, which may be an injected one.
bool fail(QString* error, const QString& what, const QString& path, int number)
{
    if (error) {
        *error = QStringLiteral("%1 %2: %3")
                     .arg(what, QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(number)));
    }
    return false;
}

} // namespace

namespace FileSync {

bool flushFile(QFileDevice& file, QString* error)
{
    // Qt's buffer goes out first, because fdatasync reaches only bytes already handed to the
    // operating system.
    if (!file.flush()) {
        if (error) {
            *error = QStringLiteral("Não é possível escrever %1: %2")
                         .arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
        }
        return false;
    }
    // The injector is asked after the buffer flush and before fdatasync, so a test fault acts like
    // a failed sync of data already written.
    if (const int fault = injectedFault(file.fileName())) {
        return fail(error, QStringLiteral("Não é possível gravar no disco"), file.fileName(), fault);
    }
    if (::fdatasync(file.handle()) != 0) {
        return fail(error, QStringLiteral("Não é possível gravar no disco"), file.fileName(), errno);
    }
    return true;
}

bool flushFolder(const QString& folder, QString* error)
{
    if (const int fault = injectedFault(folder)) {
        return fail(error, QStringLiteral("Não é possível gravar no disco a pasta"), folder, fault);
    }
    // A folder can be synced only through its own descriptor, and O_DIRECTORY makes opening
    // anything but a folder fail.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return fail(error, QStringLiteral("Não é possível abrir a pasta"), folder, errno);
    }
    // Some file systems cannot sync a folder at all (EINVAL); there is nothing more to wait for on them.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    // errno is saved before close(), which can change it.
    const int number = errno;
    ::close(fd);
    // The error number is used only when the sync failed, since synced is true otherwise.
    return synced || fail(error, QStringLiteral("Não é possível gravar no disco a pasta"), folder, number);
}

bool replaceFile(const QString& from, const QString& to, QString* error)
{
    // On POSIX, rename replaces an existing target in one step. Unlike the flush and remove calls,
    // it does not consult the injector.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        if (error) {
            *error = QStringLiteral("Não é possível mudar o nome de %1 para %2: %3")
                         .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to),
                              QString::fromLocal8Bit(std::strerror(errno)));
        }
        return false;
    }
    return true;
}

bool removeFile(const QString& path, QString* error)
{
    if (const int fault = injectedFault(path)) {
        return fail(error, QStringLiteral("Não é possível apagar"), path, fault);
    }
    // ENOENT counts as success, so removing the same file twice is not an error.
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) {
        return fail(error, QStringLiteral("Não é possível apagar"), path, errno);
    }
    return true;
}

void setFaultInjector(FaultInjector injector)
{
    g_injector = std::move(injector);
}

} // namespace FileSync
