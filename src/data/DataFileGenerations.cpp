/*
 * Rotates encrypted copies of a working database through numbered files in the data folder.
 * KeepDataFileGeneration first writes the new copy completely as qvo.dll.1.new. It then deletes
 * the oldest, shifts each remaining generation up by one from the highest down, and finally
 * renames the pending file to generation 1.
 */
#include "DataFileGenerations.h"

#include "CryptDataFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString DataFileGenerationPath(const QString& dataFolder, int generation)
{
    // Generation 3 in /data is /data/qvo.dll.3.
    return QDir(dataFolder).filePath(QStringLiteral("qvo.dll.%1").arg(generation));
}

bool KeepDataFileGeneration(const QString& dataFolder, const QString& workingDatabase, QString* error)
{
    auto fail = [error](const QString& message) {
        if (error) {
            *error = message;
        }
        return false;
    };

    // The new generation is complete on disk before any older one moves.
    const QString pending = DataFileGenerationPath(dataFolder, 1) + QStringLiteral(".new");
    QString reason;
    if (!CryptDataFile(workingDatabase, pending, QuorvanePassPhrase, true, &reason)) {
        QFile::remove(pending);
        return fail(reason);
    }

    const QString oldest = DataFileGenerationPath(dataFolder, DataFileGenerationCount);
    // A missing oldest file is fine. Only a file that exists and cannot be deleted stops the
    // rotation.
    if (QFileInfo::exists(oldest) && !QFile::remove(oldest)) {
        QFile::remove(pending);
        return fail(QStringLiteral("Não é possível eliminar %1.").arg(QDir::toNativeSeparators(oldest)));
    }
    // Going from the highest down, each rename targets a name just freed: 4 to 5, then 3 to 4, and
    // down to 1 to 2. Missing generations are skipped.
    for (int generation = DataFileGenerationCount - 1; generation >= 1; --generation) {
        const QString from = DataFileGenerationPath(dataFolder, generation);
        if (!QFileInfo::exists(from)) {
            continue;
        }
        const QString to = DataFileGenerationPath(dataFolder, generation + 1);
        // On failure the pending file is removed, and generations already moved keep their new
        // numbers.
        if (!QFile::rename(from, to)) {
            QFile::remove(pending);
            return fail(QStringLiteral("Não é possível mudar o nome de %1 para %2.")
                            .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to)));
        }
    }
    const QString newest = DataFileGenerationPath(dataFolder, 1);
    if (!QFile::rename(pending, newest)) {
        QFile::remove(pending);
        return fail(QStringLiteral("Não é possível criar %1.").arg(QDir::toNativeSeparators(newest)));
    }
    return true;
}
