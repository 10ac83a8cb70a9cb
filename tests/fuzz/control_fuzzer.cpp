// Feeds arbitrary bytes to the update control file's signature check and parser (see ControlFuzzCheck.h).

#include "ControlFuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const ControlFuzz::Result result = ControlFuzz::check(bytes);
    if (!result.broken.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(result.broken));
        __builtin_trap();
    }
    return 0;
}
