#include "listing/row_pairs.h"

#include "platform/simd.h"
#include "text/hex_digits.h"

namespace tarvil {

namespace {

#ifdef TARVIL_X86_SIMD
// A full row is read in one go, since searching reads every row of a listing: its first 64
// characters in four registers, the blanks and digits checked against masks made from the
// layout, and the digits turned into nibbles and gathered with pshufb.
static_assert(kFirstCharacter <= 64 && kFullRowLength - 1 >= 64);

struct FullRowMasks {
    std::uint64_t blanks = 0;  // where a full row has a blank, among its first 61 characters
    std::uint64_t digits = 0;  // where it has a digit
    alignas(16) std::int8_t high[4][16] = {};  // pshufb masks per register: each byte's digits
    alignas(16) std::int8_t low[4][16] = {};
};

constexpr FullRowMasks MakeFullRowMasks() {
    FullRowMasks m;
    for (std::size_t i = kFirstOffsetDigit; i < kFirstOffsetDigit + kOffsetDigits; ++i) {
        m.digits |= std::uint64_t{1} << i;
    }
    for (std::size_t c = 0; c < kRowBytes; ++c) {
        m.digits |= std::uint64_t{3} << HexColumn(c);
    }
    m.blanks = ~m.digits & ((std::uint64_t{1} << kFirstCharacter) - 1);
    for (std::size_t r = 0; r < 4; ++r) {
        for (std::size_t c = 0; c < kRowBytes; ++c) {
            const std::size_t at = HexColumn(c);
            // A set top bit makes pshufb write 0.
            m.high[r][c] = static_cast<std::int8_t>(at / 16 == r ? at % 16 : 0x80);
            m.low[r][c] = static_cast<std::int8_t>((at + 1) / 16 == r ? (at + 1) % 16 : 0x80);
        }
    }
    return m;
}

constexpr FullRowMasks kFullRow = MakeFullRowMasks();

TARVIL_TARGET_SSSE3 bool ReadFullRowSsse3(const char* row, RowBytes& out) noexcept {
    __m128i r[4];
    std::uint64_t blanks = 0;
    std::uint64_t digits = 0;
    const __m128i blank = _mm_set1_epi8(' ');
    for (std::size_t k = 0; k < 4; ++k) {
        r[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16 * k));
        const __m128i decimal = _mm_sub_epi8(r[k], _mm_set1_epi8('0'));
        const __m128i letter = _mm_sub_epi8(r[k], _mm_set1_epi8('A'));
        const __m128i digit =
            _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(decimal, _mm_set1_epi8(9)), decimal),
                         _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(5)), letter));
        const auto shift = static_cast<unsigned>(16 * k);
        blanks |= std::uint64_t{static_cast<std::uint16_t>(
                      _mm_movemask_epi8(_mm_cmpeq_epi8(r[k], blank)))}
                  << shift;
        digits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(digit))} << shift;
        // A digit's value: its low four bits, and 9 more for a letter.
        r[k] =
            _mm_add_epi8(_mm_and_si128(r[k], _mm_set1_epi8(0x0F)),
                         _mm_and_si128(_mm_cmpgt_epi8(r[k], _mm_set1_epi8('9')), _mm_set1_epi8(9)));
    }
    if ((blanks & kFullRow.blanks) != kFullRow.blanks ||
        (digits & kFullRow.digits) != kFullRow.digits) {
        return false;
    }
    __m128i high = _mm_setzero_si128();
    __m128i low = _mm_setzero_si128();
    for (std::size_t k = 0; k < 4; ++k) {
        high = _mm_or_si128(
            high, _mm_shuffle_epi8(
                      r[k], _mm_load_si128(reinterpret_cast<const __m128i*>(kFullRow.high[k]))));
        low = _mm_or_si128(
            low, _mm_shuffle_epi8(
                     r[k], _mm_load_si128(reinterpret_cast<const __m128i*>(kFullRow.low[k]))));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out.bytes),
                     _mm_or_si128(_mm_slli_epi16(high, 4), low));
    // The offset's eight nibbles, most significant first, paired into four bytes.
    static_assert(kFirstOffsetDigit == 1 && kOffsetDigits == 8);
    const __m128i pairs =
        _mm_maddubs_epi16(_mm_shuffle_epi8(r[0], _mm_setr_epi8(1, 2, 3, 4, 5, 6, 7, 8, -128, -128,
                                                               -128, -128, -128, -128, -128, -128)),
                          _mm_setr_epi8(16, 1, 16, 1, 16, 1, 16, 1, 0, 0, 0, 0, 0, 0, 0, 0));
    const auto big = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(pairs, pairs)));
    out.offset = __builtin_bswap32(big);
    out.count = kRowBytes;
    return true;
}
#endif

}  // namespace

std::optional<RowBytes> ReadRowBytes(std::string_view row) noexcept {
#ifdef TARVIL_X86_SIMD
    // A full row, with its last character held back, whole, or with the next row's trail (or up
    // to three bytes of a character that runs past it, in the other character sets).
    if (row.size() + 1 >= kFullRowLength && row.size() <= kLongestCharacterRow &&
        platform::HasSsse3()) {
        RowBytes bytes;
        if (ReadFullRowSsse3(row.data(), bytes)) {
            return bytes;
        }
    }
#endif
    return detail::ReadRowBytesPlain(row);
}

namespace detail {

std::optional<RowBytes> ReadRowBytesPlain(std::string_view row) noexcept {
    if (row.size() <= kFirstCharacter || row.size() > kLongestCharacterRow || row[0] != ' ') {
        return std::nullopt;
    }
    for (std::size_t i = kFirstOffsetDigit; i < kFirstOffsetDigit + kOffsetDigits; ++i) {
        if (UpperHexDigitValue(row[i]) < 0) {
            return std::nullopt;
        }
    }
    RowBytes bytes;
    for (std::size_t i = kFirstOffsetDigit; i < kFirstOffsetDigit + kOffsetDigits; ++i) {
        bytes.offset = bytes.offset << 4 | static_cast<std::uint64_t>(UpperHexDigitValue(row[i]));
    }
    std::size_t blank = kHexFieldStart;  // the next position that must be a space
    for (std::size_t c = 0; c < kRowBytes; ++c) {
        const std::size_t at = HexColumn(c);
        for (; blank < at; ++blank) {
            if (row[blank] != ' ') {
                return std::nullopt;
            }
        }
        blank = at + 2;
        const int high = UpperHexDigitValue(row[at]);
        const int low = UpperHexDigitValue(row[at + 1]);
        if (high >= 0 && low >= 0 && bytes.count == c) {
            bytes.bytes[c] = static_cast<std::uint8_t>(high << 4 | low);
            ++bytes.count;
        } else if (row[at] != ' ' || row[at + 1] != ' ') {
            return std::nullopt;  // a position after an empty one is empty as well
        }
    }
    for (; blank < kFirstCharacter; ++blank) {
        if (row[blank] != ' ') {
            return std::nullopt;
        }
    }
    // A tail row has one character per byte; a full row may lack its last one (a lead byte held
    // back for its trail) or carry the trail from the next row.
    const bool fits = bytes.count == kRowBytes ? row.size() + 1 >= kFullRowLength
                                               : row.size() == TailRowLength(bytes.count);
    if (bytes.count == 0 || !fits) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace detail

RowPairs PairRow(const RowBytes& bytes, std::size_t rowLength, bool firstIsTrail,
                 const LeadByteSet& leads) noexcept {
    if (bytes.count == 0) {
        return {};
    }
    const std::uint32_t leadMask = leads.LeadBits(bytes.bytes) & ((1U << bytes.count) - 1);
    RowPairs paired;
    paired.pairs = PairBytes(leadMask, firstIsTrail);
    paired.opensPair = bytes.count == kRowBytes
                           ? CarriesNextTrail(rowLength)
                           : (paired.pairs.starts >> (bytes.count - 1) & 1U) != 0;
    return paired;
}

}  // namespace tarvil
