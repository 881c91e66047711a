#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "listing/character_rows.h"
#include "listing/character_set.h"
#include "listing/code_page.h"
#include "listing/row_layout.h"
#include "listing/row_list.h"

namespace tarvil {

// The byte written into the character column for `value`: control characters and 0xFD-0xFF
// become "."; 0xA0 becomes "." unless it belongs to a double-byte pair (`paired`).
[[nodiscard]] std::uint8_t DisplayChar(std::uint8_t value, bool paired) noexcept;
// The byte written for the trail byte of a pair: DisplayChar(value, true), except that a trail 0xFD
// or 0xFE stays itself in a code page whose trails reach 0xFE (GBK, UHC, Big5), where it is an
// ordinary trail byte.
[[nodiscard]] std::uint8_t DisplayTrailChar(std::uint8_t value, bool trailsUpToFE) noexcept;

// Where a double-byte pair stands while the formatter goes from byte to byte (RowFormatter's
// SplitState).
enum class PairSplit : std::uint8_t {
    // No pair is open: the next byte starts a character.
    kNone = 0,
    // The previous byte, a lead byte ending a block's last full row, is held in HeldLeadByte and
    // that row was written without it: the next byte completes the pair at the end of that row.
    kLeadHeld = 1,
    // The previous byte was a lead byte and has been written (at the end of a full row, with its
    // trail): the next byte is its trail.
    kLeadWritten = 2,
};

// Turns the bytes of one file, block by block, into listing rows (row_layout.h): the offset
// field, the hex field and a character column that keeps double-byte characters whole, also
// where a pair straddles two rows or two blocks. One formatter serves one run.
class RowFormatter {
public:
    // The full rows of the longest block a run hands over.
    static constexpr std::size_t kMaxBlockRows = 4096 / kRowBytes;

    RowFormatter(RowList& rows, const LeadByteSet& leadBytes);
    // A formatter for the rows of `set`: a Windows code page's as above, with its lead bytes;
    // every other set's as CharacterRows writes them.
    RowFormatter(RowList& rows, const CharacterSet& set);

    // Formats the next 1 to 4096 bytes of the file. `stop()` is asked before each row; once it
    // answers yes no further row is made and the block is given up (a stopped run discards its
    // rows). `rowDone()` is called after each row appended.
    template <class StopTest, class RowHook>
    void FormatBlock(std::span<const std::uint8_t> block, StopTest&& stop, RowHook&& rowDone);

    // Starts the rows at `offset`, the start of a row anywhere in the file, where the first
    // `carriedIn` bytes belong to a character begun before it, which the row before has written
    // whole at its end (0 or 1 in a Windows code page, up to kMaxCarriedBytes in the other
    // sets): a run split into ranges starts each range's formatter so, and the rows are then
    // those a run from the file's start makes (CarriedInto finds `carriedIn`).
    void StartAt(std::uint32_t offset, std::size_t carriedIn) noexcept;
    // Ends the rows of a range before the bytes `after`, those that follow it in the file (up to
    // kMaxCarriedBytes are looked at; `atEnd`: the file ends after them): a lead byte held back at
    // the end of the last row takes its trail from them, and a full row of another set held back
    // for the bytes after it is written with them. Without bytes after it, the same as Finish.
    void EndBefore(std::span<const std::uint8_t> after, bool atEnd);
    // How many bytes at the start of the next row belong to a character that the last row
    // written holds whole: what the next range's formatter starts with (StartAt).
    [[nodiscard]] std::size_t CarriedOut() const noexcept;

    // Ends the run: a lead byte still held back (the file's last byte, at the end of a full row)
    // is written at the end of the last row, as a lone lead byte ending a tail row is; a full row
    // of another set held back for the bytes after it is written, its last character cut off by
    // the end.
    void Finish();

    // Switches from the vector code (chosen by processor) to the plain code, for comparison.
    void UseScalarCode() noexcept;

    std::uint32_t BlockOffset = 0;
    PairSplit SplitState = PairSplit::kNone;
    std::uint8_t HeldLeadByte = 0;

private:
    template <class StopTest, class RowHook>
    void FormatCharacterBlock(std::span<const std::uint8_t> block, StopTest&& stop,
                              RowHook&& rowDone);

    // The row writers take a cursor into the rows' buffer and return it past the row and its
    // CR LF. `next` is the first byte of the following full row of the same block, or null.
    char* WriteFullRow(char* row, const std::uint8_t* bytes, std::uint32_t offset,
                       const std::uint8_t* next);
    char* WriteTailRow(char* row, const std::uint8_t* bytes, std::size_t count,
                       std::uint32_t offset);
    // A full row of a double-byte code page with vector code; requires the lead bytes to form
    // at most two ranges (leadRanges_).
    char* WriteDoubleByteRowSsse3(char* row, const std::uint8_t* bytes, std::uint32_t offset,
                                  const std::uint8_t* next);
    // Starts the characters of a row at `out`; returns the first byte position left to write.
    std::size_t OpenCharacters(char*& out) noexcept;
    // Writes the characters of bytes [from, count) of a row of `count` bytes.
    char* WriteCharacters(char* out, const std::uint8_t* bytes, std::size_t from, std::size_t count,
                          const std::uint8_t* next);
    // Completes the pair held back at the end of the last row with its trail byte; the trail's
    // own place in the next row is then a blank.
    void CompleteHeldPair(std::uint8_t trail);
    // The same for a row just written through a cursor, `rowEnd` being past its CR LF.
    char* AppendHeldPair(char* rowEnd, std::uint8_t trail) noexcept;

    RowList& rows_;
    bool singleByte_;
    bool trailsUpToFE_;
    // The characters of the three roles of a byte (alone, lead, trail), by (role << 8 | byte).
    const std::uint8_t* display_;
    std::uint8_t isLead_[256];
    void (*writeHexField_)(char* row, const std::uint8_t* bytes);
    char* (*writeSingleByteRow_)(char* row, const std::uint8_t* bytes, std::uint32_t offset);
    // The lead bytes as ranges [first, last], when two ranges or fewer describe them.
    int leadRangeCount_ = 0;
    std::uint8_t leadRanges_[2][2] = {};
    bool vectorDoubleByte_ = false;
    // The writer of a set that is no Windows code page; null for a code page.
    std::unique_ptr<CharacterRows> characterRows_;
};

template <class StopTest, class RowHook>
void RowFormatter::FormatBlock(std::span<const std::uint8_t> block, StopTest&& stop,
                               RowHook&& rowDone) {
    if (characterRows_) {
        FormatCharacterBlock(block, stop, rowDone);
        return;
    }
    const std::size_t fullRows = block.size() / kRowBytes;
    const std::size_t tail = block.size() % kRowBytes;
    const std::uint8_t* bytes = block.data();
    if (SplitState == PairSplit::kLeadHeld && !block.empty() && !stop()) {
        // The pair held back at the end of the last block is completed first, in its own row.
        CompleteHeldPair(bytes[0]);
    }
    // The rows are written through a local cursor: the buffer's bookkeeping is settled once per
    // block, not after every row.
    char* const start = rows_.BeginRows((fullRows + 1) * (kLongestRow + kRowEnd.size()));
    char* out = start;
    char* lastRow = start;
    std::size_t made = 0;
    // Which rows are the longest, noted as they are made, for an index of where rows start
    // (RowList::EndRows); a block of more than 4096 bytes is left to the list to work out.
    std::uint64_t longRows[kMaxBlockRows / 64 + 1] = {};
    const std::uint64_t* noted = fullRows <= kMaxBlockRows ? longRows : nullptr;
    auto noteLength = [&](std::size_t row, const char* begin, const char* end) {
        if (noted != nullptr) {
            const bool longest =
                static_cast<std::size_t>(end - begin) == kLongestRow + kRowEnd.size();
            longRows[row / 64] |= static_cast<std::uint64_t>(longest) << (row % 64);
        }
    };
    for (std::size_t r = 0; r < fullRows; ++r) {
        if (stop()) {
            rows_.EndRows(out, made, lastRow, noted);
            return;
        }
        const std::uint8_t* row = bytes + r * kRowBytes;
        lastRow = out;
        out = WriteFullRow(out, row, BlockOffset + static_cast<std::uint32_t>(r * kRowBytes),
                           r + 1 < fullRows ? row + kRowBytes : nullptr);
        noteLength(made, lastRow, out);
        ++made;
        rowDone();
    }
    if (tail > 0) {
        if (stop()) {
            rows_.EndRows(out, made, lastRow, noted);
            return;
        }
        if (SplitState == PairSplit::kLeadHeld) {
            // The block's last full row held a lead byte back; its trail starts the tail row.
            out = AppendHeldPair(out, bytes[fullRows * kRowBytes]);
            if (made > 0) {
                noteLength(made - 1, lastRow, out);
            }
            SplitState = PairSplit::kLeadWritten;
        }
        lastRow = out;
        out = WriteTailRow(out, bytes + fullRows * kRowBytes, tail,
                           BlockOffset + static_cast<std::uint32_t>(fullRows * kRowBytes));
        ++made;
        rowDone();
    }
    rows_.EndRows(out, made, lastRow, noted);
    BlockOffset += static_cast<std::uint32_t>(block.size());
}

template <class StopTest, class RowHook>
void RowFormatter::FormatCharacterBlock(std::span<const std::uint8_t> block, StopTest&& stop,
                                        RowHook&& rowDone) {
    CharacterRows& writer = *characterRows_;
    const std::size_t fullRows = block.size() / kRowBytes;
    const std::size_t tail = block.size() % kRowBytes;
    const std::uint8_t* bytes = block.data();
    // Room for the row held back from the block before, this block's rows and its tail row.
    char* const start = rows_.BeginRows((fullRows + 2) * (kLongestCharacterRow + kRowEnd.size()));
    char* out = start;
    char* lastRow = start;
    std::size_t made = 0;
    // How much longer than a full row each row is, a byte a row (a store, where bits would be a
    // read and a write), turned into the index's bits (RowList::EndRows) once the block is done.
    const bool noting = fullRows < kMaxBlockRows + 1;
    std::uint8_t extras[kMaxBlockRows + 2];
    auto note = [&](const char* begin, const char* end) {
        if (noting) {
            extras[made] = static_cast<std::uint8_t>(static_cast<std::size_t>(end - begin) -
                                                     (kFullRowLength + kRowEnd.size()));
        }
    };
    auto end = [&] {
        if (!noting || !rows_.KeepsIndex()) {
            rows_.EndRows(out, made, lastRow);
            return;
        }
        std::uint64_t longRows[kMaxBlockRows / 64 + 1];
        std::uint64_t longerRows[kMaxBlockRows / 64 + 1];
        // Only the rows before the last need them.
        detail::ExtraBits(extras, made > 0 ? made - 1 : 0, longRows, longerRows);
        rows_.EndRows(out, made, lastRow, longRows, longerRows);
    };
    if (writer.HasHeldRow() && !block.empty()) {
        // The last row of the block before, now that the bytes after it are here; a tail row
        // after it is where its characters end.
        if (stop()) {
            end();
            return;
        }
        lastRow = out;
        out = writer.WriteHeldRow(out, bytes, block.size(),
                                  fullRows == 0 && tail <= kMaxCarriedBytes);
        note(lastRow, out);
        ++made;
        rowDone();
    }
    for (std::size_t r = 0; r < fullRows; ++r) {
        if (stop()) {
            end();
            return;
        }
        const std::uint8_t* row = bytes + r * kRowBytes;
        const std::size_t after = block.size() - (r + 1) * kRowBytes;
        const auto offset = BlockOffset + static_cast<std::uint32_t>(r * kRowBytes);
        // The bytes after the last full row are the tail row's, which ends the characters.
        const bool atEnd = r + 1 == fullRows && after > 0 && after <= kMaxCarriedBytes;
        char* const written = writer.WriteFullRow(out, row, offset, kRowBytes + after, atEnd);
        if (written == nullptr) {
            writer.HoldRow(row, offset);  // the block's last row, until the next block's bytes
            break;
        }
        lastRow = out;
        out = written;
        note(lastRow, out);
        ++made;
        rowDone();
    }
    if (tail > 0) {
        if (stop()) {
            end();
            return;
        }
        lastRow = out;
        out = writer.WriteTailRow(out, bytes + fullRows * kRowBytes, tail,
                                  BlockOffset + static_cast<std::uint32_t>(fullRows * kRowBytes));
        ++made;
        rowDone();
    }
    end();
    BlockOffset += static_cast<std::uint32_t>(block.size());
}

}  // namespace tarvil
