#pragma once

#include <QList>
#include <QString>

// A downloaded, checked file and the name it replaces in the program folder.
struct StagedFile
{
    QString staged; // absolute path of the downloaded file
    QString target; // relative to the program folder, already checked with SafeTargetName
    bool executable = false;
};

// Replaces the targets with the staged files, all or none as far as the file system allows: every new file is
// first copied beside its target and only then renamed over it. Existing targets keep their permissions.
bool ReplaceFiles(const QString& programFolder, const QList<StagedFile>& files, QString* error);

// The list the updater reads: one line per file, "staged<TAB>target<TAB>x|-".
QByteArray WriteManifest(const QList<StagedFile>& files);
bool ReadManifest(const QByteArray& text, QList<StagedFile>& files);

// Appends a time-stamped line to the update log.
void AppendUpdateLog(const QString& logFile, const QString& text);
