#pragma once

#include <QString>

// The file name of the program's own translation of Qt's dialogs, kept beside the executable.
inline const QString QtTranslationName = QStringLiteral("qtbase_pt_PT");

// Qt's own dialogs (file, print and input dialogs, the standard buttons) speak European Portuguese whatever the
// system's language: the program's translation from the program folder first, then Qt's Brazilian one for what
// it lacks, then English. Returns false when the program's translation could not be loaded.
bool InstallQtTranslation(const QString& programFolder);
