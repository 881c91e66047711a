#include "listing/row_formatter.h"

#include <array>
#include <cstring>
#include <string>

#include "listing/row_pairs.h"
#include "listing/row_writing.h"
#include "platform/simd.h"

namespace tarvil {

using namespace detail;

namespace {

constexpr std::uint8_t Display(std::uint8_t value, Role role, bool trailsUpToFE) {
    if (value < 0x20 || value == 0xFF) {
        return '.';
    }
    if (value >= 0xFD && !(role == kTrail && trailsUpToFE)) {
        return '.';
    }
    if (value == 0xA0 && role == kStandsAlone) {
        return '.';
    }
    return value;
}

// The characters of the three roles one after the other, indexed by (role << 8 | byte): the
// choice becomes an address, not a branch that random lead bytes would mispredict.
template <bool TrailsUpToFE>
constexpr std::array<std::uint8_t, 768> MakeDisplayTable() {
    std::array<std::uint8_t, 768> table{};
    for (unsigned role = 0; role < 3; ++role) {
        for (unsigned b = 0; b < 256; ++b) {
            table[role << 8 | b] =
                Display(static_cast<std::uint8_t>(b), static_cast<Role>(role), TrailsUpToFE);
        }
    }
    return table;
}

constexpr auto kDisplayShiftJis = MakeDisplayTable<false>();
constexpr auto kDisplayTrailsUpToFE = MakeDisplayTable<true>();
constexpr const std::uint8_t* kAlone = kDisplayShiftJis.data();
constexpr const std::uint8_t* kPaired = kDisplayShiftJis.data() + (kLead << 8);

// The blanks of a row up to its first character: the offset field, the hex field with every
// byte position empty, and the two spaces that open the character column.
constexpr std::array<char, kFirstCharacter> MakeBlankPrefix() {
    std::array<char, kFirstCharacter> blanks{};
    blanks.fill(' ');
    return blanks;
}

constexpr auto kBlankPrefix = MakeBlankPrefix();

// The characters of a full row of a single-byte code page.
void WriteSingleByteCharsScalar(char* out, const std::uint8_t* bytes) {
    for (std::size_t c = 0; c < kRowBytes; ++c) {
        out[c] = static_cast<char>(kAlone[bytes[c]]);
    }
}

char* WriteSingleByteRowScalar(char* row, const std::uint8_t* bytes, std::uint32_t offset) {
    PutOffset(row, offset);
    WriteHexFieldScalar(row, bytes);
    WriteSingleByteCharsScalar(row + kFirstCharacter, bytes);
    return EndRow(row + kFullRowLength);
}

}  // namespace

// Hex field writers fill the hex field of a full row and the two spaces after it, up to its
// first character, and may scribble over the characters, which are written after them.
void detail::WriteHexFieldScalar(char* row, const std::uint8_t* bytes) {
    std::memcpy(row + kHexFieldStart, kBlankPrefix.data(), kFirstCharacter - kHexFieldStart);
    // The bytes go to registers first: stores into the row may alias them, and reloading each
    // byte after every store halves the speed.
    std::uint64_t low;
    std::uint64_t high;
    std::memcpy(&low, bytes, 8);
    std::memcpy(&high, bytes + 8, 8);
    static_assert(kRowBytes == 2 * sizeof low);
    for (std::size_t c = 0; c < sizeof low; ++c) {
        PutHex(row + HexColumn(c), static_cast<std::uint8_t>(low >> (8 * c)));
        PutHex(row + HexColumn(c + sizeof low), static_cast<std::uint8_t>(high >> (8 * c)));
    }
}

std::uint8_t DisplayChar(std::uint8_t value, bool paired) noexcept {
    return paired ? kPaired[value] : kAlone[value];
}

std::uint8_t DisplayTrailChar(std::uint8_t value, bool trailsUpToFE) noexcept {
    return (trailsUpToFE ? kDisplayTrailsUpToFE : kDisplayShiftJis)[kTrail << 8 | value];
}

RowFormatter::RowFormatter(RowList& rows, const LeadByteSet& leadBytes)
    : rows_(rows),
      singleByte_(leadBytes.Empty()),
      trailsUpToFE_(leadBytes.TrailsUpToFE()),
      display_(trailsUpToFE_ ? kDisplayTrailsUpToFE.data() : kDisplayShiftJis.data()) {
    for (unsigned b = 0; b < 256; ++b) {
        isLead_[b] = leadBytes.Contains(static_cast<std::uint8_t>(b)) ? 1 : 0;
    }
    // The lead bytes of every double-byte code page form one or two ranges.
    int ranges = 0;
    for (unsigned b = 0; b < 256; ++b) {
        if (isLead_[b] != 0 && (b == 0 || isLead_[b - 1] == 0)) {
            if (ranges < 2) {
                leadRanges_[ranges][0] = static_cast<std::uint8_t>(b);
            }
            ++ranges;
        }
        if (isLead_[b] != 0 && (b == 255 || isLead_[b + 1] == 0) && ranges <= 2) {
            leadRanges_[ranges - 1][1] = static_cast<std::uint8_t>(b);
        }
    }
    leadRangeCount_ = ranges;
    UseScalarCode();
#ifdef TARVIL_X86_SIMD
    if (platform::HasSsse3()) {
        writeHexField_ = WriteHexFieldSsse3;
        writeSingleByteRow_ = WriteSingleByteRowSsse3;
        // Lead bytes at 0x00 or 0xFF do not exist; the range tests below rely on that.
        vectorDoubleByte_ =
            !singleByte_ && leadRangeCount_ <= 2 && isLead_[0] == 0 && isLead_[255] == 0;
    }
#endif
}

RowFormatter::RowFormatter(RowList& rows, const CharacterSet& set)
    : RowFormatter(rows, set.IsCodePage() ? set.LeadBytes() : LeadByteSet()) {
    if (!set.IsCodePage()) {
        characterRows_ = std::make_unique<CharacterRows>(set);
    }
}

void RowFormatter::UseScalarCode() noexcept {
    if (characterRows_) {
        characterRows_->UseScalarCode();
    }
    writeHexField_ = WriteHexFieldScalar;
    writeSingleByteRow_ = WriteSingleByteRowScalar;
    vectorDoubleByte_ = false;
}

char* RowFormatter::WriteCharacters(char* out, const std::uint8_t* bytes, std::size_t from,
                                    std::size_t count, const std::uint8_t* next) {
    // On entry no pair is open: a trail byte at position 1 has been written by the caller.
    if (singleByte_) {
        for (std::size_t c = from; c < count; ++c) {
            *out++ = static_cast<char>(kAlone[bytes[c]]);
        }
        return out;
    }
    // Every byte before position 16 gives exactly one character, written by its role in the
    // pairs. Kept free of branches, since lead bytes come at random.
    std::uint32_t leads = 0;
    for (std::size_t c = 0; c < count; ++c) {
        leads |= static_cast<std::uint32_t>(isLead_[bytes[c]]) << c;
    }
    const BytePairs pairs = PairBytes(leads, from != 0);
    const bool fullRow = count == kRowBytes;
    const std::size_t plain = fullRow ? kRowBytes - 1 : count;
    for (std::size_t c = from; c < plain; ++c) {
        const unsigned role = (pairs.starts >> c & 1U) | (pairs.trails >> c & 1U) << 1;
        *out++ = static_cast<char>(display_[role << 8 | bytes[c]]);
    }
    const bool opens = (pairs.starts >> (count - 1) & 1U) != 0;
    if (!fullRow) {
        SplitState = opens ? PairSplit::kLeadWritten : PairSplit::kNone;
        return out;
    }
    const std::uint8_t last = bytes[kRowBytes - 1];
    if (!opens) {
        const unsigned role = (pairs.trails >> (kRowBytes - 1) & 1U) << 1;
        *out++ = static_cast<char>(display_[role << 8 | last]);
        SplitState = PairSplit::kNone;
    } else if (next != nullptr) {
        // A lead byte at position 16 takes its trail from the next row of the block.
        *out++ = static_cast<char>(display_[kLead << 8 | last]);
        *out++ = static_cast<char>(display_[kTrail << 8 | *next]);
        SplitState = PairSplit::kLeadWritten;
    } else {
        // The block's last full row: the pair is completed when the next byte comes.
        HeldLeadByte = last;
        SplitState = PairSplit::kLeadHeld;
    }
    return out;
}

void RowFormatter::CompleteHeldPair(std::uint8_t trail) {
    std::string row(rows_.LastRow());
    row.push_back(static_cast<char>(DisplayChar(HeldLeadByte, true)));
    row.push_back(static_cast<char>(DisplayTrailChar(trail, trailsUpToFE_)));
    rows_.ReplaceLastRow(row);
    SplitState = PairSplit::kLeadWritten;
}

char* RowFormatter::AppendHeldPair(char* rowEnd, std::uint8_t trail) noexcept {
    // The pair takes the place of the CR LF, which moves behind it.
    char* const end = rowEnd - kRowEnd.size();
    end[0] = static_cast<char>(DisplayChar(HeldLeadByte, true));
    end[1] = static_cast<char>(DisplayTrailChar(trail, trailsUpToFE_));
    return EndRow(end + 2);
}

std::size_t RowFormatter::OpenCharacters(char*& out) noexcept {
    if (SplitState == PairSplit::kNone) {
        return 0;
    }
    // The row starts with the trail of a pair written in the row before: its own place shows a
    // blank.
    *out++ = ' ';
    SplitState = PairSplit::kNone;
    return 1;
}

char* RowFormatter::WriteFullRow(char* row, const std::uint8_t* bytes, std::uint32_t offset,
                                 const std::uint8_t* next) {
    if (singleByte_) {
        return writeSingleByteRow_(row, bytes, offset);
    }
#ifdef TARVIL_X86_SIMD
    if (vectorDoubleByte_) {
        return WriteDoubleByteRowSsse3(row, bytes, offset, next);
    }
#endif
    PutOffset(row, offset);
    writeHexField_(row, bytes);
    char* out = row + kFirstCharacter;
    const std::size_t from = OpenCharacters(out);
    return EndRow(WriteCharacters(out, bytes, from, kRowBytes, next));
}

char* RowFormatter::WriteTailRow(char* row, const std::uint8_t* bytes, std::size_t count,
                                 std::uint32_t offset) {
    std::memcpy(row, kBlankPrefix.data(), kBlankPrefix.size());
    PutOffset(row, offset);
    for (std::size_t c = 0; c < count; ++c) {
        PutHex(row + HexColumn(c), bytes[c]);
    }
    char* out = row + kFirstCharacter;
    const std::size_t from = OpenCharacters(out);
    return EndRow(WriteCharacters(out, bytes, from, count, nullptr));
}

void RowFormatter::StartAt(std::uint32_t offset, std::size_t carriedIn) noexcept {
    BlockOffset = offset;
    HeldLeadByte = 0;
    if (characterRows_) {
        characterRows_->StartAt(carriedIn);
        SplitState = PairSplit::kNone;
    } else {
        SplitState = carriedIn > 0 ? PairSplit::kLeadWritten : PairSplit::kNone;
    }
}

void RowFormatter::EndBefore(std::span<const std::uint8_t> after, bool atEnd) {
    if (after.empty()) {
        Finish();
        return;
    }
    if (characterRows_ && characterRows_->HasHeldRow()) {
        char* const row = rows_.BeginRows(kLongestCharacterRow + kRowEnd.size());
        rows_.EndRows(characterRows_->WriteHeldRow(row, after.data(), after.size(), atEnd), 1, row);
    }
    if (SplitState == PairSplit::kLeadHeld && !rows_.Empty()) {
        CompleteHeldPair(after[0]);
    }
}

std::size_t RowFormatter::CarriedOut() const noexcept {
    if (characterRows_) {
        return characterRows_->CarryIn();
    }
    return SplitState == PairSplit::kNone ? 0 : 1;
}

void RowFormatter::Finish() {
    if (characterRows_ && characterRows_->HasHeldRow()) {
        char* const row = rows_.BeginRows(kLongestCharacterRow + kRowEnd.size());
        rows_.EndRows(characterRows_->WriteHeldRow(row, nullptr, 0, true), 1, row);
    }
    if (SplitState == PairSplit::kLeadHeld && !rows_.Empty()) {
        // No trail byte will come: the lead byte is written alone.
        rows_.ReplaceLastRow(std::string(rows_.LastRow()) +
                             static_cast<char>(DisplayChar(HeldLeadByte, true)));
    }
    SplitState = PairSplit::kNone;
}

}  // namespace tarvil
