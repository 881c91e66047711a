#include "listing/row_formatter.h"

#include <array>
#include <cstring>
#include <string>

#include "listing/row_pairs.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define TARVIL_X86_SIMD 1
#endif

namespace tarvil {

namespace {

// The role of a byte in the character column.
enum Role : unsigned { kStandsAlone = 0, kLead = 1, kTrail = 2 };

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

// Two upper-case digits per byte value, so a byte costs one look-up and one 2-byte store
// instead of two divisions.
constexpr std::array<char, 512> MakeHexPairs() {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::array<char, 512> pairs{};
    for (std::size_t b = 0; b < 256; ++b) {
        pairs[2 * b] = kDigits[b >> 4];
        pairs[2 * b + 1] = kDigits[b & 15];
    }
    return pairs;
}

constexpr auto kHexPairs = MakeHexPairs();

inline void PutHex(char* out, std::uint8_t value) {
    std::memcpy(out, &kHexPairs[std::size_t{2} * value], 2);
}

// The blanks of a row up to its first character: the offset field, the hex field with every
// byte position empty, and the two spaces that open the character column.
constexpr std::array<char, kFirstCharacter> MakeBlankPrefix() {
    std::array<char, kFirstCharacter> blanks{};
    blanks.fill(' ');
    return blanks;
}

constexpr auto kBlankPrefix = MakeBlankPrefix();

// Ends a row at `end` with CR LF; returns where the next row starts.
inline char* EndRow(char* end) {
    std::memcpy(end, kRowEnd.data(), kRowEnd.size());
    return end + kRowEnd.size();
}

static_assert(kOffsetDigits == 2 * sizeof(std::uint32_t),
              "an offset is 32 bits, two digits a byte");

void PutOffset(char* row, std::uint32_t offset) {
    row[0] = ' ';
    char* digits = row + kFirstOffsetDigit;
    PutHex(digits, static_cast<std::uint8_t>(offset >> 24));
    PutHex(digits + 2, static_cast<std::uint8_t>(offset >> 16));
    PutHex(digits + 4, static_cast<std::uint8_t>(offset >> 8));
    PutHex(digits + 6, static_cast<std::uint8_t>(offset));
}

// Hex field writers fill the hex field of a full row and the two spaces after it, up to its
// first character, and may scribble over the characters, which are written after them.
void WriteHexFieldScalar(char* row, const std::uint8_t* bytes) {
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

// The characters of a full row of a single-byte code page.
void WriteSingleByteCharsScalar(char* out, const std::uint8_t* bytes) {
    for (std::size_t c = 0; c < kRowBytes; ++c) {
        out[c] = static_cast<char>(kAlone[bytes[c]]);
    }
}

#ifdef TARVIL_X86_SIMD

// Sixteen bytes become 32 digits with two table look-ups (pshufb); two more shuffles per 16
// bytes of output put each digit pair behind its blank. The masks are derived from the layout,
// which is written down once. The chunks cover the hex field and the two spaces after it, and
// end within the characters.
static_assert(kRowBytes == 16, "one vector register holds the bytes of a row");
constexpr std::size_t kHexChunks = (kFirstCharacter - kHexFieldStart + 15) / 16;
static_assert(kHexFieldStart + 16 * kHexChunks <= kFullRowLength);

struct HexShuffle {
    alignas(16) std::int8_t fromFirst[kHexChunks][16];   // digits of bytes 0-7
    alignas(16) std::int8_t fromSecond[kHexChunks][16];  // digits of bytes 8-15
    alignas(16) std::int8_t blanks[kHexChunks][16];
};

constexpr HexShuffle MakeHexShuffle() {
    HexShuffle h{};
    for (std::size_t chunk = 0; chunk < kHexChunks; ++chunk) {
        for (std::size_t i = 0; i < 16; ++i) {
            const std::size_t position = kHexFieldStart + 16 * chunk + i;
            h.fromFirst[chunk][i] = -128;  // a set top bit makes pshufb write 0
            h.fromSecond[chunk][i] = -128;
            h.blanks[chunk][i] = position < kFirstCharacter ? ' ' : 0;
            for (std::size_t c = 0; c < kRowBytes; ++c) {
                for (std::size_t d = 0; d < 2; ++d) {
                    if (HexColumn(c) + d == position) {
                        auto index = static_cast<std::int8_t>(2 * (c % 8) + d);
                        (c < 8 ? h.fromFirst : h.fromSecond)[chunk][i] = index;
                        h.blanks[chunk][i] = 0;
                    }
                }
            }
        }
    }
    return h;
}

constexpr HexShuffle kHexShuffle = MakeHexShuffle();

inline __m128i Load(const std::int8_t* p) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
}

__attribute__((target("ssse3"))) void WriteHexFieldSsse3(char* row, const std::uint8_t* bytes) {
    const __m128i digits = _mm_setr_epi8('0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B',
                                         'C', 'D', 'E', 'F');
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i high = _mm_shuffle_epi8(digits, _mm_and_si128(_mm_srli_epi16(v, 4), nibble));
    const __m128i low = _mm_shuffle_epi8(digits, _mm_and_si128(v, nibble));
    const __m128i first = _mm_unpacklo_epi8(high, low);
    const __m128i second = _mm_unpackhi_epi8(high, low);
    // Unrolled, the chunks are straight code: as a loop, its speed depended on where the code
    // happened to lie.
#pragma GCC unroll 4
    for (std::size_t chunk = 0; chunk < kHexChunks; ++chunk) {
        __m128i out = _mm_or_si128(_mm_shuffle_epi8(first, Load(kHexShuffle.fromFirst[chunk])),
                                   _mm_shuffle_epi8(second, Load(kHexShuffle.fromSecond[chunk])));
        out = _mm_or_si128(out, Load(kHexShuffle.blanks[chunk]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + kHexFieldStart + 16 * chunk), out);
    }
}

// DisplayChar(b, false) for sixteen bytes at once; SSE2 is part of every x86-64.
void WriteSingleByteCharsSse2(char* out, const std::uint8_t* bytes) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i s = _mm_xor_si128(v, _mm_set1_epi8(static_cast<char>(0x80)));  // as signed
    const __m128i control = _mm_cmplt_epi8(s, _mm_set1_epi8(static_cast<char>(0x20 ^ 0x80)));
    const __m128i top = _mm_cmpgt_epi8(s, _mm_set1_epi8(static_cast<char>(0xFC ^ 0x80)));
    const __m128i nbsp = _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xA0)));
    const __m128i dot = _mm_or_si128(_mm_or_si128(control, top), nbsp);
    const __m128i result =
        _mm_or_si128(_mm_and_si128(dot, _mm_set1_epi8('.')), _mm_andnot_si128(dot, v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), result);
}

// A whole full row of a single-byte code page, in one call.
__attribute__((target("ssse3"))) char* WriteSingleByteRowSsse3(char* row, const std::uint8_t* bytes,
                                                               std::uint32_t offset) {
    PutOffset(row, offset);
    WriteHexFieldSsse3(row, bytes);
    WriteSingleByteCharsSse2(row + kFirstCharacter, bytes);
    return EndRow(row + kFullRowLength);
}

#endif

char* WriteSingleByteRowScalar(char* row, const std::uint8_t* bytes, std::uint32_t offset) {
    PutOffset(row, offset);
    WriteHexFieldScalar(row, bytes);
    WriteSingleByteCharsScalar(row + kFirstCharacter, bytes);
    return EndRow(row + kFullRowLength);
}

}  // namespace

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
    if (__builtin_cpu_supports("ssse3")) {
        writeHexField_ = WriteHexFieldSsse3;
        writeSingleByteRow_ = WriteSingleByteRowSsse3;
        // Lead bytes at 0x00 or 0xFF do not exist; the range tests below rely on that.
        vectorDoubleByte_ =
            !singleByte_ && leadRangeCount_ <= 2 && isLead_[0] == 0 && isLead_[255] == 0;
    }
#endif
}

void RowFormatter::UseScalarCode() noexcept {
    writeHexField_ = WriteHexFieldScalar;
    writeSingleByteRow_ = WriteSingleByteRowScalar;
    vectorDoubleByte_ = false;
}

#ifdef TARVIL_X86_SIMD

namespace {

// The 16 bits of `mask` as 16 bytes of 0xFF (bit set) or 0x00.
__attribute__((target("ssse3"))) inline __m128i ExpandMask(unsigned mask) {
    const __m128i spread =
        _mm_shuffle_epi8(_mm_cvtsi32_si128(static_cast<int>(mask)),
                         _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1));
    const __m128i bits = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
    return _mm_cmpeq_epi8(_mm_and_si128(spread, bits), bits);
}

// Bytes in [first, last] (first > 0, last < 255), compared as signed after flipping the top bit.
inline __m128i InRange(__m128i flipped, std::uint8_t first, std::uint8_t last) {
    const __m128i above =
        _mm_cmpgt_epi8(flipped, _mm_set1_epi8(static_cast<char>((first - 1) ^ 0x80)));
    const __m128i below =
        _mm_cmplt_epi8(flipped, _mm_set1_epi8(static_cast<char>((last + 1) ^ 0x80)));
    return _mm_and_si128(above, below);
}

}  // namespace

__attribute__((target("ssse3"))) char* RowFormatter::WriteDoubleByteRowSsse3(
    char* row, const std::uint8_t* bytes, std::uint32_t offset, const std::uint8_t* next) {
    PutOffset(row, offset);
    WriteHexFieldSsse3(row, bytes);
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i flipped = _mm_xor_si128(v, _mm_set1_epi8(static_cast<char>(0x80)));
    __m128i lead = InRange(flipped, leadRanges_[0][0], leadRanges_[0][1]);
    if (leadRangeCount_ == 2) {
        lead = _mm_or_si128(lead, InRange(flipped, leadRanges_[1][0], leadRanges_[1][1]));
    }
    const BytePairs pairs = PairBytes(static_cast<std::uint32_t>(_mm_movemask_epi8(lead)),
                                      SplitState != PairSplit::kNone);
    const unsigned trails = pairs.trails;
    const unsigned starts = pairs.starts;
    const unsigned paired = trails | starts;

    // The characters of all sixteen: 0xA0 stays itself only inside a pair; 0xFD and 0xFE only
    // as trails of a code page whose trails reach them.
    const __m128i control = _mm_cmplt_epi8(flipped, _mm_set1_epi8(static_cast<char>(0x20 ^ 0x80)));
    __m128i top = _mm_cmpgt_epi8(flipped, _mm_set1_epi8(static_cast<char>(0xFC ^ 0x80)));
    if (trailsUpToFE_) {
        top = _mm_or_si128(_mm_andnot_si128(ExpandMask(trails), top),
                           _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xFF))));
    }
    const __m128i nbsp = _mm_andnot_si128(
        ExpandMask(paired), _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xA0))));
    const __m128i dot = _mm_or_si128(_mm_or_si128(control, top), nbsp);
    const __m128i chars =
        _mm_or_si128(_mm_and_si128(dot, _mm_set1_epi8('.')), _mm_andnot_si128(dot, v));
    char* out = row + kFirstCharacter;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), chars);
    if ((trails & 1U) != 0) {
        out[0] = ' ';  // the trail of the pair that ended the row before
    }
    SplitState = PairSplit::kNone;
    std::size_t length = kBytesPerRow;
    if ((starts >> (kBytesPerRow - 1) & 1U) != 0) {
        if (next != nullptr) {
            out[kBytesPerRow] = static_cast<char>(display_[kTrail << 8 | *next]);
            length = kBytesPerRow + 1;
            SplitState = PairSplit::kLeadWritten;
        } else {
            HeldLeadByte = bytes[kBytesPerRow - 1];
            length = kBytesPerRow - 1;
            SplitState = PairSplit::kLeadHeld;
        }
    }
    return EndRow(out + length);
}

#endif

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
    const bool fullRow = count == kBytesPerRow;
    const std::size_t plain = fullRow ? kBytesPerRow - 1 : count;
    for (std::size_t c = from; c < plain; ++c) {
        const unsigned role = (pairs.starts >> c & 1U) | (pairs.trails >> c & 1U) << 1;
        *out++ = static_cast<char>(display_[role << 8 | bytes[c]]);
    }
    const bool opens = (pairs.starts >> (count - 1) & 1U) != 0;
    if (!fullRow) {
        SplitState = opens ? PairSplit::kLeadWritten : PairSplit::kNone;
        return out;
    }
    const std::uint8_t last = bytes[kBytesPerRow - 1];
    if (!opens) {
        const unsigned role = (pairs.trails >> (kBytesPerRow - 1) & 1U) << 1;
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
    return EndRow(WriteCharacters(out, bytes, from, kBytesPerRow, next));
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

void RowFormatter::Finish() {
    if (SplitState == PairSplit::kLeadHeld && !rows_.Empty()) {
        // No trail byte will come: the lead byte is written alone.
        rows_.ReplaceLastRow(std::string(rows_.LastRow()) +
                             static_cast<char>(DisplayChar(HeldLeadByte, true)));
    }
    SplitState = PairSplit::kNone;
}

}  // namespace tarvil
