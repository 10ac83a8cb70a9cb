// Feeds arbitrary bytes to the saved-report loader. Whatever it accepts must save and load back unchanged.

#include "ReportWriters.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const std::optional<ReportDocument> document = LoadQrp(bytes, &error);
    if (!document) {
        if (error.isEmpty())
            __builtin_trap(); // a refusal must say why
        return 0;
    }
    const std::optional<ReportDocument> again = LoadQrp(QrpBytes(*document), &error);
    if (!again || !(*again == *document))
        __builtin_trap();
    return 0;
}
