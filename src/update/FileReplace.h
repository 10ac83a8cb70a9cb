#pragma once

#include <QList>
#include <QString>
#include <functional>

// A downloaded, checked file and the name it replaces in the program folder.
struct StagedFile
{
    QString staged; // absolute path of the downloaded file
    QString target; // relative to the program folder, already canonical (CanonicalTargetName)
    bool executable = false;
};

// The renames replacing goes through; tests put a failure into them. Empty: rename(2).
using RenameFunction = std::function<bool(const QString& from, const QString& to)>;

// Checks the targets before anything is touched: no target may be an existing folder, name the same file as
// another (letter case aside) or lie inside another target. Returns false and says why.
bool CheckTargets(const QString& programFolder, const QList<StagedFile>& files, QString* error);

// Replaces the targets with the staged files, all or none: every new file is first copied beside its target, then
// each target is renamed aside and the new file renamed over it; the old files are removed only after the last
// rename succeeded. On any failure every target already replaced gets its old file back, new targets are removed
// again and so are the folders this call created. Existing targets keep their permissions.
bool ReplaceFiles(const QString& programFolder, const QList<StagedFile>& files, QString* error,
                  const RenameFunction& rename = {});

// The list the updater reads: one line per file, "staged<TAB>target<TAB>x|-".
QByteArray WriteManifest(const QList<StagedFile>& files);
bool ReadManifest(const QByteArray& text, QList<StagedFile>& files);

// Appends a time-stamped line to the update log.
void AppendUpdateLog(const QString& logFile, const QString& text);
