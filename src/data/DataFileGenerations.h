#pragma once

#include <QString>

// Older copies of the data file kept in the data folder: qvo.dll.1 is the newest, qvo.dll.5 the oldest.
constexpr int DataFileGenerationCount = 5;

// The path of generation n (1 to DataFileGenerationCount) in the data folder.
QString DataFileGenerationPath(const QString& dataFolder, int generation);

// Keeps the database in workingDatabase as the newest generation: encrypts it like the data file into a temporary
// file beside qvo.dll.1 (flushed to disk), moves qvo.dll.1 … qvo.dll.4 one place on (the oldest is dropped) and
// renames the temporary file to qvo.dll.1. The database must not be written while this runs. When encrypting
// fails, the generations are left as they were; returns false with a message in *error on any failure.
bool KeepDataFileGeneration(const QString& dataFolder, const QString& workingDatabase, QString* error = nullptr);
