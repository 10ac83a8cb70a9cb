#include "ProgramFolder.h"

#include <QCoreApplication>

QString ProgramFolder;

QString ComputeProgramFolder()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}
