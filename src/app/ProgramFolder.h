#pragma once

#include <QString>

// The folder that holds the executable, with a trailing separator; set once at start.
extern QString ProgramFolder;

QString ComputeProgramFolder();
