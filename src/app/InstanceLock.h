#pragma once

#include <QLockFile>
#include <QString>

// One program per data folder: an exclusive lock file there, held until the program ends. A lock left by a
// program that was killed is taken over.
class InstanceLock
{
public:
    enum class Result {
        Taken,
        HeldByAnother, // another copy of the program is running on this data folder
        Unavailable, // the lock file cannot be made (a folder that does not allow writing)
    };

    explicit InstanceLock(const QString& dataFolder);

    Result take();
    QString fileName() const { return m_fileName; }

private:
    QString m_fileName;
    QLockFile m_lock;
};
