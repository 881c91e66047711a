#include "platform/mapped_file.h"

#include <thread>
#include <utility>

namespace tarvil::platform {

namespace {

// Below this, dropping the mappings takes no time worth a thread.
constexpr std::size_t kReleaseInBackgroundFrom = std::size_t{16} << 20;

}  // namespace

void ReleaseInBackground(std::vector<MappedFile> files) noexcept {
    std::size_t bytes = 0;
    for (const MappedFile& file : files) {
        bytes += file.Bytes().size();
    }
    if (bytes < kReleaseInBackgroundFrom) {
        return;  // dropped here, as `files` goes
    }
    try {
        std::thread([held = std::move(files)]() mutable { held.clear(); }).detach();
    } catch (...) {
        // No thread: the files were dropped here after all, with the thread's function.
    }
}

}  // namespace tarvil::platform
