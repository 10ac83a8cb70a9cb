#include "Entitlement.h"

#include "Dataset.h"

#include <QFileInfo>
#include <QLibrary>

namespace {

using KelvodOffFunction = int32_t (*)(const int32_t*);

// The library is loaded for one call only, so a replaced file takes effect on the next save.
class LibraryUnloader
{
public:
    explicit LibraryUnloader(QLibrary& library)
        : m_library(library)
    {
    }
    ~LibraryUnloader() { m_library.unload(); }
    LibraryUnloader(const LibraryUnloader&) = delete;
    LibraryUnloader& operator=(const LibraryUnloader&) = delete;

private:
    QLibrary& m_library;
};

QString cannotLoad(const QString& name, const QString& reason)
{
    return QStringLiteral("Não foi possível carregar a biblioteca %1: %2").arg(name, reason);
}

} // namespace

int32_t CallKelvodOff(const QString& libraryPath, int32_t yearsOfService)
{
    const QFileInfo info(libraryPath);
    const QString path = info.absoluteFilePath();
    const QString name = info.fileName();

    // For a missing file QLibrary would go on to try names with "lib" and ".so" added; only the exact file may answer.
    if (!info.isFile()) {
        throw EEntitlementError(cannotLoad(name, QStringLiteral("o ficheiro %1 não existe.").arg(path)));
    }
    QLibrary library(path);
    if (!library.load()) {
        throw EEntitlementError(cannotLoad(name, library.errorString()));
    }
    LibraryUnloader unloader(library);

    const auto kelvodOff = reinterpret_cast<KelvodOffFunction>(library.resolve("KelvodOff"));
    if (!kelvodOff) {
        throw EEntitlementError(QStringLiteral("A biblioteca %1 não tem a função KelvodOff.").arg(name));
    }
    const int32_t years = yearsOfService;
    return kelvodOff(&years);
}

int32_t ComputeEntitlement(Dataset& employees, const QString& programFolder)
{
    const int32_t days
        = CallKelvodOff(programFolder + EntitlementLibraryName, employees.intValue(QStringLiteral("SERVICO")));
    employees.setValue(QStringLiteral("DIREITO"), days);
    employees.setValue(QStringLiteral("MARCAR"), days - employees.intValue(QStringLiteral("ANO_ANTERIOR")));
    return days;
}
