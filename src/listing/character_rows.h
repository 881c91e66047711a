#pragma once

#include <cstddef>
#include <cstdint>

#include "listing/character_set.h"
#include "listing/row_layout.h"

namespace tarvil {

// The byte the character column holds for a file's byte in the rows of a character set that is
// no Windows code page: the byte itself, and "." for one below 0x20, so that no row holds a
// control byte (CR LF stay the rows' only line ends) and valid UTF-8, EUC-JP or GB18030 text
// stays readable in its own set. Readers take the characters from the bytes, never from here.
[[nodiscard]] constexpr char CharacterFieldByte(std::uint8_t b) noexcept {
    return b < 0x20 ? '.' : static_cast<char>(b);
}

// How many bytes at the start of the row after a full row of `set` belong to that row's last
// character (0 to kMaxCarriedBytes), from its sixteen bytes and `available - 16` bytes after
// them (`available` >= 16); `atEnd`: no byte follows those. `carryIn` is how many of the row's
// own first bytes belong to the row before's last character; `rowOffset` where the row lies from
// the place its characters were read from (the file's start, or a tail row's end), from which
// UTF-16's units count. -1 when the bytes given cannot
// tell (only when !atEnd and fewer than three bytes follow the row).
[[nodiscard]] int CarriedBytes(const CharacterSet& set, const std::uint8_t* bytes,
                               std::size_t available, bool atEnd, std::size_t carryIn,
                               std::uint64_t rowOffset) noexcept;

namespace detail {
// The bits of a block's rows for RowList::EndRows from how much longer than a full row each of
// its first `rows` rows is (`extras`, 0 to kMaxCarriedBytes; any other value, a shorter row,
// takes no bit, and the list then finds the rows by their line ends): bit i of `longRows` for
// one longer, of `longerRows` for two longer, both for three. Fills (rows + 63) / 64 words of
// each.
void ExtraBits(const std::uint8_t* extras, std::size_t rows, std::uint64_t* longRows,
               std::uint64_t* longerRows) noexcept;

// CarriedBytes, with the processor's vector code where `vector` and the processor has it.
[[nodiscard]] int CarriedBytes(const CharacterSet& set, const std::uint8_t* bytes,
                               std::size_t available, bool atEnd, std::size_t carryIn,
                               std::uint64_t rowOffset, bool vector) noexcept;
}  // namespace detail

// Writes the rows of a character set that is no Windows code page (character_set.h), for the
// row formatter. One cell a byte, so hex and characters stay over each other; the character
// column holds CharacterFieldByte of each byte. A character that runs past a full row's last
// byte carries its remaining bytes (1 to 3) at the end of that row, which then has 77 to 80
// characters, and the next row shows blanks in their places. A tail row (a block's short last
// row) ends its characters: a sequence it cuts off is read as cut off by the data's end, and the
// row after it starts afresh.
class CharacterRows {
public:
    explicit CharacterRows(const CharacterSet& set);

    // Writes a full row of the 16 `bytes` at `offset`, of `available` bytes there (the row's and
    // those after it; up to 3 after it are looked at), `atEnd` saying nothing follows them;
    // returns past its CR LF, or null when they do not tell its last character (the row is then
    // to be held, and nothing is written).
    char* WriteFullRow(char* row, const std::uint8_t* bytes, std::uint32_t offset,
                       std::size_t available, bool atEnd) noexcept {
        return (this->*writeFullRow_)(row, bytes, offset, available, atEnd);
    }
    // Writes a tail row of `count` bytes (1 to 15); the row after it starts afresh.
    char* WriteTailRow(char* row, const std::uint8_t* bytes, std::size_t count,
                       std::uint32_t offset) noexcept;

    // A full row kept back until the bytes after it come.
    void HoldRow(const std::uint8_t* bytes, std::uint32_t offset) noexcept;
    [[nodiscard]] bool HasHeldRow() const noexcept { return held_; }
    // Writes the held row with the `count` bytes after it (`atEnd`: nothing follows them).
    char* WriteHeldRow(char* row, const std::uint8_t* next, std::size_t count, bool atEnd) noexcept;

    // The blanks the next row starts with.
    [[nodiscard]] std::size_t CarryIn() const noexcept { return carryIn_; }
    // Starts afresh from a row whose first `carriedIn` bytes belong to the row before's last
    // character: the place a range of a run split into ranges starts from. Its offsets count
    // from the file's start, as the UTF-16 units do.
    void StartAt(std::size_t carriedIn) noexcept {
        carryIn_ = carriedIn;
        freshStart_ = 0;
        held_ = false;
    }
    void UseScalarCode() noexcept;

private:
    using WriteFullRowFunction = char* (CharacterRows::*)(char*, const std::uint8_t*, std::uint32_t,
                                                          std::size_t, bool) noexcept;

    template <CharacterSetKind Kind>
    char* WriteFullRowOf(char* row, const std::uint8_t* bytes, std::uint32_t offset,
                         std::size_t available, bool atEnd) noexcept;
    // The same with the processor's SSSE3 code (platform/simd.h), where it has it.
    template <CharacterSetKind Kind>
    char* WriteFullRowSsse3Of(char* row, const std::uint8_t* bytes, std::uint32_t offset,
                              std::size_t available, bool atEnd) noexcept;
    template <CharacterSetKind Kind>
    static constexpr WriteFullRowFunction WriterOf(bool ssse3) noexcept;
    void ChooseWriter() noexcept;

    const CharacterSet& set_;
    WriteFullRowFunction writeFullRow_ = nullptr;
    std::size_t carryIn_ = 0;
    // Where the characters were last read afresh: the file's start, or the end of a tail row.
    // UTF-16's units count from there.
    std::uint64_t freshStart_ = 0;
    bool held_ = false;
    std::uint8_t heldBytes_[kRowBytes] = {};
    std::uint32_t heldOffset_ = 0;
    bool vector_ = false;
    bool vectorHex_ = false;  // SSSE3 for the hex field
};

}  // namespace tarvil
