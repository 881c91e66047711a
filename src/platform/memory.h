#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvil::platform {

// One contiguous region of memory obtained directly from the system, for buffers of hundreds of
// megabytes: untouched pages cost nothing, large regions use huge pages where the system offers
// them, and growing keeps the content without copying where the system can remap.
class ByteRegion {
public:
    ByteRegion() = default;
    ByteRegion(const ByteRegion&) = delete;
    ByteRegion& operator=(const ByteRegion&) = delete;
    ByteRegion(ByteRegion&& other) noexcept;
    ByteRegion& operator=(ByteRegion&& other) noexcept;
    ~ByteRegion();

    // Makes room for at least `capacity` bytes, keeping the first `keep` bytes of the content.
    // Throws std::bad_alloc when the system refuses.
    void Grow(std::size_t capacity, std::size_t keep);
    void Release() noexcept;

    [[nodiscard]] char* Data() const noexcept { return data_; }
    [[nodiscard]] std::size_t Capacity() const noexcept { return capacity_; }

private:
    char* data_ = nullptr;
    std::size_t capacity_ = 0;
};

// Memory the system can still hand out without swapping, in bytes; 0 when unknown.
[[nodiscard]] std::uint64_t AvailableMemoryBytes();

}  // namespace tarvil::platform
