/*
 * Counts the processors this process can use: the smaller of the hardware's count and the affinity
 * mask's.
 */
#include <sched.h>

#include <algorithm>
#include <thread>

#include "platform/processors.h"

namespace tarvil::platform {

unsigned UsableProcessorCount() noexcept {
    unsigned count = std::thread::hardware_concurrency();
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const auto affine = static_cast<unsigned>(CPU_COUNT(&allowed));
        // hardware_concurrency gives 0 when it can't tell; the mask's count then stands alone.
        count = count == 0 ? affine : std::min(count, affine);
    }
    return std::max(count, 1U);
}

}  // namespace tarvil::platform
