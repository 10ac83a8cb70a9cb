#pragma once

#include <QList>
#include <QString>

// One entry unpacked from a cabinet archive.
struct CabinetEntry
{
    QString name; // the name stored in the archive, separators as '/'
    QString path; // where it was unpacked
    bool executable = false;
};

// Unpacks every entry of the cabinet file into folder (which must exist and be empty), each under a plain
// numbered name so that no stored name can steer where it lands. Returns false and says why on failure.
bool ExtractCabinet(const QString& cabinetFile, const QString& folder, QList<CabinetEntry>& entries, QString* error);
