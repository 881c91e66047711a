#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "listing/code_page.h"
#include "listing/listing_rows.h"

namespace tarvil {

// The byte written into the character column for `value`: control characters and 0xFD-0xFF
// become "."; 0xA0 becomes "." unless it belongs to a double-byte pair (flag non-zero).
[[nodiscard]] std::uint8_t DisplayChar(std::uint8_t value, int flag) noexcept;

// Turns the bytes of one file, block by block, into listing rows: a 9-character offset field,
// a 50-character hex field and a character column that keeps double-byte characters whole, also
// where a pair straddles two rows or two blocks. One formatter serves one run.
class RowFormatter {
public:
    static constexpr std::size_t kBytesPerRow = 16;
    static constexpr std::size_t kMaxBlock = 4096;
    static constexpr std::size_t kMaxRowLength = 78;

    RowFormatter(ListingRows& rows, const LeadByteSet& leadBytes);

    // Formats the next 1 to 4096 bytes of the file. `stop()` is asked before each row; once it
    // answers yes no further row is made and the block is given up (a stopped run discards its
    // rows). `rowDone()` is called after each row appended.
    template <class StopTest, class RowHook>
    void FormatBlock(std::span<const std::uint8_t> block, StopTest&& stop, RowHook&& rowDone);

    // Ends the run: a lead byte still held back (the file's last byte, at the end of a full row)
    // is written at the end of the last row, as a lone lead byte ending a tail row is.
    void Finish();

    std::uint32_t BlockOffset = 0;
    int SplitState = 0;
    std::uint8_t HeldLeadByte = 0;

private:
    // Appends full row `row` of the block; `next` is the first byte of the following row of the
    // same block, or null when this is the block's last full row.
    void FormatFullRow(const std::uint8_t* bytes, std::uint32_t offset, const std::uint8_t* next);
    void FormatTailRow(const std::uint8_t* bytes, std::size_t count, std::uint32_t offset);
    // Completes the pair held back at the end of the last row with its trail byte.
    void CompleteHeldPair(std::uint8_t trail);
    // Writes the hex field and the start of the character field of a row; returns where the
    // characters go.
    char* BeginRow(const std::uint8_t* bytes, std::size_t count, std::uint32_t offset);
    // Writes the characters of bytes [from, count) of a row of `count` bytes.
    char* WriteCharacters(char* out, const std::uint8_t* bytes, std::size_t from,
                          std::size_t count, const std::uint8_t* next);

    ListingRows& rows_;
    bool singleByte_;
    std::uint8_t isLead_[256];
};

template <class StopTest, class RowHook>
void RowFormatter::FormatBlock(std::span<const std::uint8_t> block, StopTest&& stop,
                               RowHook&& rowDone) {
    const std::size_t fullRows = block.size() / kBytesPerRow;
    const std::size_t tail = block.size() % kBytesPerRow;
    const std::uint8_t* bytes = block.data();
    for (std::size_t r = 0; r < fullRows; ++r) {
        if (stop()) {
            return;
        }
        const std::uint8_t* row = bytes + r * kBytesPerRow;
        FormatFullRow(row, BlockOffset + static_cast<std::uint32_t>(r * kBytesPerRow),
                      r + 1 < fullRows ? row + kBytesPerRow : nullptr);
        rowDone();
    }
    if (tail > 0) {
        if (stop()) {
            return;
        }
        FormatTailRow(bytes + fullRows * kBytesPerRow, tail,
                      BlockOffset + static_cast<std::uint32_t>(fullRows * kBytesPerRow));
        rowDone();
    }
    BlockOffset += static_cast<std::uint32_t>(block.size());
}

}  // namespace tarvil
