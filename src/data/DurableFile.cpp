/*
 * Writes go to a QTemporaryFile named after the final path plus a six-character suffix. open()
 * creates it, flush() syncs it, commit() renames it over the final path and syncs the folder, and
 * cancel() or the destructor deletes it unless the rename succeeded. Once m_done is set, neither
 * commit() nor cancel() acts again.
 */
#include "DurableFile.h"

#include "FileSync.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

DurableFile::DurableFile(const QString& finalPath)
    : m_finalPath(finalPath)
    , m_file(finalPath + QStringLiteral(".XXXXXX"))
{
    // Removal is left to cancel(), which skips it once the rename has moved the file to the final
    // name.
    m_file.setAutoRemove(false);
}

DurableFile::~DurableFile()
{
    cancel();
}

bool DurableFile::open(QString* error)
{
    if (!m_file.open()) {
        if (error) {
            *error = QStringLiteral("Não é possível criar %1: %2")
                         .arg(QDir::toNativeSeparators(m_finalPath), m_file.errorString());
        }
        return false;
    }
    return true;
}

bool DurableFile::flush(QString* error)
{
    if (!m_flushed) {
        // A successful flush is remembered, so commit() after an explicit flush() syncs only once,
        // and a failed one is tried again on the next call.
        m_flushed = FileSync::flushFile(m_file, error);
    }
    return m_flushed;
}

bool DurableFile::commit(QString* error)
{
    if (m_done || !flush(error)) {
        return false;
    }
    const QString temporary = m_file.fileName();
    m_file.close();
    if (!FileSync::replaceFile(temporary, m_finalPath, error)) {
        return false;
    }
    m_done = true;
    // m_done is set before the folder sync, so a failed folder flush still returns false while the
    // renamed file stays in place and cancel() leaves it alone.
    return FileSync::flushFolder(QFileInfo(m_finalPath).absolutePath(), error);
}

void DurableFile::cancel()
{
    if (!m_done) {
        m_done = true;
        m_file.close();
        QFile::remove(m_file.fileName());
    }
}

QStringList DurableFile::leftovers(const QString& finalPath)
{
    const QFileInfo info(finalPath);
    // This matches exactly name.XXXXXX with six letters or digits: data.db.a1B2c3 matches, and
    // data.db.bak does not.
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(QRegularExpression::escape(info.fileName())
                                                                         + QStringLiteral("\\.[A-Za-z0-9]{6}")));
    QStringList found;
    const QDir folder = info.absoluteDir();
    for (const QString& name : folder.entryList({info.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden)) {
        if (pattern.match(name).hasMatch()) {
            found << folder.filePath(name);
        }
    }
    return found;
}
