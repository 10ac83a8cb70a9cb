#pragma once

#include "Folders.h"

#include <QString>

// The folder that holds the executable, with a trailing separator; set once at start.
extern QString ProgramFolder;

QString ComputeProgramFolder();

// The delivered data file an installed program copies into a new data folder, relative to the program folder.
QString TemplateDataFile(const QString& programFolder);

// Decides where the data live; nothing else does. Portable when the program folder can be written and is not an
// installed program's folder (one with the delivered data file in ../../share/quorvane). Installed otherwise:
// the data folder is $XDG_DATA_HOME/Quorvane/, or ~/.local/share/Quorvane/ when the variable is unset.
Folders ChooseFolders(const QString& programFolder);

// An installed program's data folder: created private, checked writable, and given the delivered data file when it
// has none (an existing one is never replaced). A folder that cannot be used is reported; the program must then
// end. Nothing to do for a portable program.
bool PrepareDataFolder(const Folders& folders);
