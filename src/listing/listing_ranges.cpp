/*
 * Computes where to cut a file into ranges and how many bytes at a given offset belong to a
 * character begun earlier. ReadCarriedInto reads the bytes around the offset and hands them to
 * CarriedInto, reading further back each time that answers nullopt, until it can tell or may go no
 * further.
 */
#include "listing/listing_ranges.h"

#include <algorithm>
#include <cstring>

#include "listing/row_layout.h"
#include "platform/file_io.h"

namespace tarvil {

std::optional<std::size_t> CarriedInto(const CharacterSet* set, const LeadByteSet& leadBytes,
                                       std::uint64_t offset, std::span<const std::uint8_t> before,
                                       std::span<const std::uint8_t> after, bool atEnd) {
    const bool fromStart = before.size() >= offset;
    if (set == nullptr) {
        if (leadBytes.Empty()) {
            return 0;
        }
        // A byte that is no lead byte ends a character (alone, or as a pair's trail), so the pairs
        // from the one after it are fixed: the run of lead bytes that follows pairs off.
        std::size_t leads = 0;
        while (leads < before.size() && leadBytes.Contains(before[before.size() - 1 - leads])) {
            ++leads;
        }
        // The run fills the whole window and may go on before it, so its parity is unknown.
        if (leads == before.size() && !fromStart) {
            return std::nullopt;
        }
        // After 41 81 81 81 in page 932, the first two lead bytes pair up and the third takes the
        // byte at offset: 3 % 2 is 1.
        return leads % 2;
    }
    std::vector<std::uint8_t> bytes(before.size() + after.size());
    if (!before.empty()) {
        std::memcpy(bytes.data(), before.data(), before.size());
    }
    if (!after.empty()) {
        std::memcpy(bytes.data() + before.size(), after.data(), after.size());
    }
    // This would wrap if before were longer than offset, so callers must pass at most offset
    // bytes.
    const std::uint64_t dataOffset = offset - before.size();
    const std::optional<std::size_t> from =
        set->ScanStart(bytes.data(), before.size(), before.size(), dataOffset);
    if (!from) {
        return std::nullopt;
    }
    return set->ContinuationAt(bytes.data(), bytes.size(), *from, before.size(), atEnd);
}

std::optional<std::size_t> ReadCarriedInto(platform::File& file, std::uint64_t size,
                                           std::uint64_t offset, std::size_t limit,
                                           const CharacterSet* set, const LeadByteSet& leadBytes) {
    std::uint8_t after[kMaxCarriedBytes] = {};
    const std::size_t got = offset < size ? file.ReadAt(after, sizeof after, offset) : 0;
    const bool atEnd = offset + got >= size;
    std::vector<std::uint8_t> before;
    // The windows are 256, 4096, 65536 bytes and so on, each capped by limit and offset and read
    // afresh.
    for (std::size_t back = 256;; back *= 16) {
        const auto reach = static_cast<std::size_t>(
            std::min<std::uint64_t>(std::min<std::size_t>(back, limit), offset));
        before.resize(reach);
        before.resize(file.ReadAt(before.data(), reach, offset - reach));
        if (before.size() < reach) {
            return std::nullopt;  // the file shrank meanwhile: nothing sure to start from
        }
        if (auto carried = CarriedInto(set, leadBytes, offset, before, {after, got}, atEnd)) {
            return carried;
        }
        if (reach == offset || reach >= limit) {
            return std::nullopt;
        }
    }
}

std::vector<std::uint64_t> RangeStarts(std::uint64_t size, std::size_t count,
                                       std::uint64_t alignment) {
    // Rounds up so that a partial last unit counts. With size 100, alignment 16 and count 3 there
    // are 7 units and the starts are 0, 32 and 64; an empty file gives the single start 0. The
    // alignment must not be 0.
    const std::uint64_t units = (size + alignment - 1) / alignment;
    const std::uint64_t ranges = std::max<std::uint64_t>(1, std::min<std::uint64_t>(count, units));
    std::vector<std::uint64_t> starts;
    starts.reserve(static_cast<std::size_t>(ranges));
    for (std::uint64_t r = 0; r < ranges; ++r) {
        starts.push_back(units * r / ranges * alignment);
    }
    return starts;
}

}  // namespace tarvil
