#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "listing/character_set.h"
#include "listing/code_page.h"

namespace tarvil {

namespace platform {
class File;
}

// A run split into ranges formats them at once, each from its own start, and their rows are
// those of one run from the file's start: a range's formatter starts with the bytes at its start
// that belong to a character begun before it (RowFormatter::StartAt), which the bytes before it
// tell.

// How many bytes at `offset`, the start of a row, belong to a character begun before it, as a run
// over the file from its first byte finds them. In a Windows code page (`set` null, whose lead
// bytes are `leadBytes`) 0 or 1: the byte before opens a pair when an odd number of lead bytes
// runs back from it to the nearest byte that is none, or to the file's start. In another `set`
// up to kMaxCarriedBytes: from the place CharacterSet::ScanStart gives, by ContinuationAt.
// `before` holds bytes just before `offset` (all of them when as long as `offset`), `after` the
// bytes from it on (up to kMaxCarriedBytes are needed; `atEnd`: the file ends after them).
// nullopt when `before` does not reach back far enough to tell (a long run of lead bytes).
[[nodiscard]] std::optional<std::size_t> CarriedInto(
    const CharacterSet* set, const LeadByteSet& leadBytes, std::uint64_t offset,
    std::span<const std::uint8_t> before, std::span<const std::uint8_t> after, bool atEnd);

// The same, reading the bytes around `offset` from `file`, `size` bytes long: back from it a few
// hundred bytes first, more while they cannot tell, `limit` at most. Throws OsError.
[[nodiscard]] std::optional<std::size_t> ReadCarriedInto(platform::File& file, std::uint64_t size,
                                                         std::uint64_t offset, std::size_t limit,
                                                         const CharacterSet* set,
                                                         const LeadByteSet& leadBytes);

// Where the ranges of a file of `size` bytes start when it is cut into `count` ranges of about
// the same length, each start (after the first, 0) a multiple of `alignment`; fewer ranges where
// the file is too short for `count` of at least one alignment.
[[nodiscard]] std::vector<std::uint64_t> RangeStarts(std::uint64_t size, std::size_t count,
                                                     std::uint64_t alignment);

}  // namespace tarvil
