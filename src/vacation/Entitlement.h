#pragma once

#include "DataError.h"

#include <QString>
#include <cstdint>

class Dataset;

// The entitlement library is missing, cannot be loaded or lacks its export.
class EEntitlementError : public EDatabaseError
{
public:
    using EDatabaseError::EDatabaseError;
    QString typeName() const override { return QStringLiteral("EEntitlementError"); }
};

// File name of the entitlement library, looked up in the program folder.
inline const QString EntitlementLibraryName = QStringLiteral("Kelvod.dll");

// Loads the library at libraryPath, calls KelvodOff with the address of the years of service, unloads it.
// Throws EEntitlementError when the library or its export cannot be had.
int32_t CallKelvodOff(const QString& libraryPath, int32_t yearsOfService);

// Sets DIREITO of the current employee record to the entitled days for its SERVICO and MARCAR to DIREITO minus
// ANO_ANTERIOR (empty numbers count as 0). The record must be in edit or insert mode. Returns the entitled days.
int32_t ComputeEntitlement(Dataset& employees, const QString& programFolder);
