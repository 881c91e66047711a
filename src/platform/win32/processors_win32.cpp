/*
 * Counts the processors this process may run on, never fewer than one.
 */
#include <windows.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <thread>

#include "platform/processors.h"

namespace tarvil::platform {

unsigned UsableProcessorCount() noexcept {
    unsigned count = std::thread::hardware_concurrency();
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    // With 16 processors and an affinity mask of 0x0F the result is 4. A zero mask or a failed
    // call leaves the first count standing.
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
        const auto affine =
            static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process)));
        // hardware_concurrency gives 0 when it cannot tell, and min would then keep that 0.
        count = count == 0 ? affine : std::min(count, affine);
    }
    return std::max(count, 1U);
}

}  // namespace tarvil::platform
