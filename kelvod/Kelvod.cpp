#include <cstdint>

// Days of vacation for the given years of service: 22, plus one for each full ten years.
extern "C" __attribute__((visibility("default"))) int32_t KelvodOff(const int32_t* years)
{
    const int32_t service = years ? *years : 0;
    return service <= 0 ? 22 : 22 + service / 10;
}
