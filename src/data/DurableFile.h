#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryFile>

// A file written beside its final name (as name.XXXXXX) and put in its place only once it is complete and on
// the disk: a failure at any step leaves an earlier file of that name as it was. Unlike QSaveFile, a failed
// flush of the file or of its folder is a failed write.
class DurableFile
{
public:
    explicit DurableFile(const QString& finalPath);
    ~DurableFile(); // removes the temporary file unless it was committed
    DurableFile(const DurableFile&) = delete;
    DurableFile& operator=(const DurableFile&) = delete;

    bool open(QString* error = nullptr);
    QFileDevice& device() { return m_file; }
    QString finalPath() const { return m_finalPath; }
    QString temporaryPath() const { return m_file.fileName(); }

    // Writes the file out and syncs it; commit() does this itself when it has not been done.
    bool flush(QString* error = nullptr);
    // Renames the temporary file over the final name and syncs the folder.
    bool commit(QString* error = nullptr);
    void cancel();

    // Temporary files of this final name that an interrupted write left behind.
    static QStringList leftovers(const QString& finalPath);

private:
    QString m_finalPath;
    QTemporaryFile m_file;
    bool m_flushed = false;
    bool m_done = false;
};
