#pragma once

#include <QString>
#include <functional>

class QFileDevice;

// Getting written bytes onto the disk. A failed flush means the bytes may never reach it, so every caller treats
// it as a failed write.
namespace FileSync {

// Writes Qt's buffer out and syncs the file's data (fdatasync).
bool flushFile(QFileDevice& file, QString* error = nullptr);

// Syncs a folder, so a rename or removal inside it survives a power cut.
bool flushFolder(const QString& folder, QString* error = nullptr);

// Renames from over to, replacing an existing file at to in one step.
bool replaceFile(const QString& from, const QString& to, QString* error = nullptr);

// Removes a file; a file that is not there counts as removed.
bool removeFile(const QString& path, QString* error = nullptr);

// Tests put a failing disk in place: the function gets the path being flushed (a file or a folder) or removed
// and returns the error number to fail with, or 0 to go on for real. An empty function restores the real disk.
using FaultInjector = std::function<int(const QString& path)>;
void setFaultInjector(FaultInjector injector);

} // namespace FileSync
