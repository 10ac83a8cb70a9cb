#include "InstanceLock.h"

#include <QDir>

InstanceLock::InstanceLock(const QString& dataFolder)
    : m_fileName(QDir(dataFolder).filePath(QStringLiteral("Quorvane.lock")))
    , m_lock(m_fileName)
{
    // Only a lock whose program is gone counts as stale, however long the running program has held it.
    m_lock.setStaleLockTime(0);
}

InstanceLock::Result InstanceLock::take()
{
    if (m_lock.tryLock(0)) {
        return Result::Taken;
    }
    return m_lock.error() == QLockFile::LockFailedError ? Result::HeldByAnother : Result::Unavailable;
}
