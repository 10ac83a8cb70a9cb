#pragma once

#include <QString>

// Where the program's files live. The program folder holds the executable, Kelvod.dll and the translations; the
// data folder holds qvo.dll, Quorvane.ini, the working folder @ and WUPDATE.LOG. A portable program keeps both in
// one folder; an installed one keeps its data in a folder of the user's.
struct Folders
{
    // Portable: one folder for everything.
    Folders(const QString& folder = {})
        : program(folder)
        , data(folder)
    {
    }
    Folders(const QString& programFolder, const QString& dataFolder)
        : program(programFolder)
        , data(dataFolder)
    {
    }

    bool installed() const { return program != data; }

    QString program; // with a trailing separator
    QString data; // with a trailing separator
};
