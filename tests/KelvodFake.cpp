#include <cstdint>

#define KELVOD_FAKE_EXPORT __attribute__((visibility("default")))

extern "C" {

// What the last call read through its argument, so tests can see the years arrived by address.
KELVOD_FAKE_EXPORT int32_t KelvodFakeLastYears = 0;
KELVOD_FAKE_EXPORT int32_t KelvodFakeCalls = 0;

KELVOD_FAKE_EXPORT int32_t KelvodOff(const int32_t* years)
{
    ++KelvodFakeCalls;
    KelvodFakeLastYears = years ? *years : 0;
    return 25;
}
}
