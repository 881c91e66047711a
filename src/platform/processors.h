#pragma once

namespace tarvil::platform {

// How many processors this process may run on at once: the system's processors, as far as the
// process's affinity lets it use them (`taskset -c 0,1` gives 2); at least 1.
[[nodiscard]] unsigned UsableProcessorCount() noexcept;

}  // namespace tarvil::platform
