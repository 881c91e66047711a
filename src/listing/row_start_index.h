#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "listing/character_set.h"
#include "listing/code_page.h"

namespace tarvil {

namespace platform {
class File;
}

// How many bytes at a row's start belong to a character begun in the row before, as a run over
// the file from its first byte finds them (RowFormatter::StartAt takes it): 0 or 1 in a Windows
// code page (`set` null, with `leadBytes`), 0 to kMaxCarriedBytes in another set. The row starts
// at bytes[at]; bytes[0] lies at `dataOffset` in the file, and the bytes run on past the row's
// start (three are enough; `atEnd`: the file ends after them). nullopt when the bytes before
// the row do not reach back far enough to tell: a double-byte page's bytes since the last one
// that is no lead byte, and EUC-JP's and GB18030's since the last that ends every character,
// pair the same whatever came before; UTF-8 and UTF-16 need three bytes back at most.
[[nodiscard]] std::optional<std::size_t> CarriedIntoRow(const CharacterSet* set,
                                                        const LeadByteSet& leadBytes,
                                                        std::span<const std::uint8_t> bytes,
                                                        std::size_t at, std::uint64_t dataOffset,
                                                        bool atEnd);

// The bytes carried into any row of a file, found by reading a few kilobytes back from the row,
// and where that does not tell (a long run of lead bytes), from a checkpoint every `stride`
// bytes whose carried bytes are known: a background scan (IndexNext, from the file's start on)
// notes them at the speed of reading, and a row asked for before the scan has come to it works
// its checkpoint out from the nearest one known, noting those it passes. One byte a checkpoint:
// 1.6 MB for 100 GiB at the default stride. The file is read with ReadAt, so CarriedAt and
// IndexNext may run on two threads at once. A file that changes while it is read gives rows
// that may not match each other, and nothing worse.
class RowStartIndex {
public:
    static constexpr std::uint64_t kDefaultStride = std::uint64_t{1} << 16;
    // How far back a row's carried bytes are looked for before a checkpoint is asked.
    static constexpr std::size_t kLookBack = 4096;

    // `file` (of `size` bytes) must outlive the index; `stride` a multiple of 16.
    RowStartIndex(platform::File& file, std::uint64_t size, const CharacterSet* set,
                  const LeadByteSet& leadBytes, std::uint64_t stride = kDefaultStride);
    RowStartIndex(const RowStartIndex&) = delete;
    RowStartIndex& operator=(const RowStartIndex&) = delete;

    // The bytes carried into the row at `offset`, a multiple of 16. Throws OsError.
    [[nodiscard]] std::size_t CarriedAt(std::uint64_t offset) const;

    // Whether the set can pair bytes over runs too long to look back over, so that the
    // background scan has anything to do.
    [[nodiscard]] bool NeedsIndex() const noexcept { return needsIndex_; }
    // Notes the next checkpoint that the scan has not yet reached; false once every checkpoint
    // is known. Throws OsError.
    bool IndexNext();
    // The memory the checkpoints take, in bytes.
    [[nodiscard]] std::size_t MemoryBytes() const noexcept {
        return needsIndex_ ? checkpoints_ : 0;
    }

private:
    static constexpr std::uint8_t kUnknown = 0xFF;

    // The carried bytes at `offset` from the bytes up to `lookBack` before it; nullopt when
    // they do not tell.
    [[nodiscard]] std::optional<std::size_t> Local(std::uint64_t offset,
                                                   std::size_t lookBack) const;
    // The carried bytes at `to`, reading on from `from`, where `carried` are known.
    [[nodiscard]] std::size_t ScanForward(std::uint64_t from, std::size_t carried,
                                          std::uint64_t to) const;
    // The carried bytes at checkpoint `k`, worked out and noted where not yet known.
    [[nodiscard]] std::size_t Checkpoint(std::size_t k) const;
    [[nodiscard]] std::size_t Known(std::size_t k) const noexcept {
        return known_[k].load(std::memory_order_relaxed);
    }
    void Note(std::size_t k, std::size_t carried) const noexcept {
        known_[k].store(static_cast<std::uint8_t>(carried), std::memory_order_relaxed);
    }

    platform::File& file_;
    std::uint64_t size_;
    const CharacterSet* set_;
    const LeadByteSet& leadBytes_;
    std::uint64_t stride_;
    bool needsIndex_;
    std::size_t checkpoints_ = 0;
    // Each checkpoint's carried bytes, or kUnknown; both threads may note one, the same value.
    std::unique_ptr<std::atomic<std::uint8_t>[]> known_;
    // The next checkpoint of the background scan.
    std::size_t next_ = 0;
};

}  // namespace tarvil
