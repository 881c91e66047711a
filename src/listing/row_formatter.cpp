#include "listing/row_formatter.h"

#include <array>
#include <cstring>
#include <string>

namespace tarvil {

namespace {

constexpr std::uint8_t Display(std::uint8_t value, bool paired) {
    if (value < 0x20 || value >= 0xFD) {
        return '.';
    }
    if (value == 0xA0 && !paired) {
        return '.';
    }
    return value;
}

template <bool Paired>
constexpr std::array<std::uint8_t, 256> MakeDisplayTable() {
    std::array<std::uint8_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        table[b] = Display(static_cast<std::uint8_t>(b), Paired);
    }
    return table;
}

constexpr auto kAlone = MakeDisplayTable<false>();
constexpr auto kPaired = MakeDisplayTable<true>();

// Two upper-case digits per byte value, so a byte costs one look-up and one 2-byte store
// instead of two divisions.
constexpr std::array<char, 512> MakeHexPairs() {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::array<char, 512> pairs{};
    for (unsigned b = 0; b < 256; ++b) {
        pairs[2 * b] = kDigits[b >> 4];
        pairs[2 * b + 1] = kDigits[b & 15];
    }
    return pairs;
}

constexpr auto kHexPairs = MakeHexPairs();

inline void PutHex(char* out, std::uint8_t value) { std::memcpy(out, &kHexPairs[2 * value], 2); }

// The blanks of a row up to its first character: the offset field, the hex field with every
// byte position empty, and the two spaces that open the character column.
constexpr std::size_t kPrefixLength = 61;
constexpr std::size_t kFirstCharacter = 61;
constexpr char kBlankPrefix[64] = "                                                               ";

// Where the two digits of byte position c (0-based) stand in a row.
constexpr std::size_t HexColumn(std::size_t c) { return 11 + 3 * c + (c >= 8 ? 1 : 0); }

}  // namespace

std::uint8_t DisplayChar(std::uint8_t value, int flag) noexcept {
    return flag == 0 ? kAlone[value] : kPaired[value];
}

RowFormatter::RowFormatter(ListingRows& rows, const LeadByteSet& leadBytes)
    : rows_(rows), singleByte_(leadBytes.Empty()) {
    for (unsigned b = 0; b < 256; ++b) {
        isLead_[b] = leadBytes.Contains(static_cast<std::uint8_t>(b)) ? 1 : 0;
    }
}

char* RowFormatter::BeginRow(const std::uint8_t* bytes, std::size_t count, std::uint32_t offset) {
    char* row = rows_.BeginRow(kMaxRowLength);
    std::memcpy(row, kBlankPrefix, sizeof kBlankPrefix);
    PutHex(row + 1, static_cast<std::uint8_t>(offset >> 24));
    PutHex(row + 3, static_cast<std::uint8_t>(offset >> 16));
    PutHex(row + 5, static_cast<std::uint8_t>(offset >> 8));
    PutHex(row + 7, static_cast<std::uint8_t>(offset));
    for (std::size_t c = 0; c < count; ++c) {
        PutHex(row + HexColumn(c), bytes[c]);
    }
    return row;
}

char* RowFormatter::WriteCharacters(char* out, const std::uint8_t* bytes, std::size_t from,
                                    std::size_t count, const std::uint8_t* next) {
    if (singleByte_) {
        for (std::size_t c = from; c < count; ++c) {
            *out++ = static_cast<char>(kAlone[bytes[c]]);
        }
        return out;
    }
    for (std::size_t c = from; c < count; ++c) {
        const std::uint8_t b = bytes[c];
        if (SplitState != 0) {
            // The trail byte of a pair, whatever its value.
            *out++ = static_cast<char>(kPaired[b]);
            SplitState = 0;
        } else if (isLead_[b] == 0) {
            *out++ = static_cast<char>(kAlone[b]);
        } else if (c + 1 < kBytesPerRow) {
            SplitState = 2;
            *out++ = static_cast<char>(kPaired[b]);
        } else if (next != nullptr) {
            // A lead byte at position 16 takes its trail from the next row of the block.
            SplitState = 2;
            *out++ = static_cast<char>(kPaired[b]);
            *out++ = static_cast<char>(kPaired[*next]);
        } else {
            // The block's last full row: the pair is completed when the next byte comes.
            HeldLeadByte = b;
            SplitState = 1;
        }
    }
    return out;
}

void RowFormatter::CompleteHeldPair(std::uint8_t trail) {
    std::string row(rows_.LastRow());
    row.push_back(static_cast<char>(DisplayChar(HeldLeadByte, 1)));
    row.push_back(static_cast<char>(DisplayChar(trail, 1)));
    rows_.ReplaceLastRow(row);
}

void RowFormatter::FormatFullRow(const std::uint8_t* bytes, std::uint32_t offset,
                                 const std::uint8_t* next) {
    const bool trailFirst = SplitState != 0;
    if (SplitState == 1) {
        // Amend the last row before this one takes the space behind it.
        CompleteHeldPair(bytes[0]);
    }
    char* row = BeginRow(bytes, kBytesPerRow, offset);
    char* out = row + kFirstCharacter;
    std::size_t from = 0;
    if (trailFirst) {
        // The trail byte's own place shows a blank.
        *out++ = ' ';
        SplitState = 0;
        from = 1;
    }
    out = WriteCharacters(out, bytes, from, kBytesPerRow, next);
    rows_.EndRow(static_cast<std::size_t>(out - row));
}

void RowFormatter::FormatTailRow(const std::uint8_t* bytes, std::size_t count,
                                 std::uint32_t offset) {
    const bool trailFirst = SplitState != 0;
    if (SplitState == 1) {
        CompleteHeldPair(bytes[0]);
    }
    char* row = BeginRow(bytes, count, offset);
    char* out = row + kFirstCharacter;
    std::size_t from = 0;
    if (trailFirst) {
        *out++ = ' ';
        SplitState = 0;
        from = 1;
    }
    out = WriteCharacters(out, bytes, from, count, nullptr);
    rows_.EndRow(static_cast<std::size_t>(out - row));
}

void RowFormatter::Finish() {
    if (SplitState == 1 && !rows_.Empty()) {
        std::string row(rows_.LastRow());
        row.push_back(static_cast<char>(DisplayChar(HeldLeadByte, 1)));
        rows_.ReplaceLastRow(row);
    }
    SplitState = 0;
}

}  // namespace tarvil
