#include "listing/character_rows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "listing/row_pairs.h"
#include "listing/row_writing.h"
#include "listing/row_writing_simd.h"
#include "platform/simd.h"

namespace tarvil {

namespace {

using detail::EndRow;
using detail::PutHex;
using detail::PutOffset;

// The bytes a row's last character may reach: its own sixteen and kMaxCarriedBytes after them.
constexpr std::size_t kWindow = kRowBytes + kMaxCarriedBytes;

// The place after the characters that start in [from, 16), scanning from `from`, a character's
// start; -1 when the bytes given cannot tell.
int Walk(const CharacterSet& set, const std::uint8_t* bytes, std::size_t available, bool atEnd,
         std::size_t from) noexcept {
    std::size_t p = from;
    while (p < kRowBytes) {
        const Character c = set.Decode(bytes + p, available - p, atEnd);
        if (c.length == 0) {
            return -1;
        }
        p += c.length;
    }
    return static_cast<int>(p);
}

// Byte classes of the sets that pair bytes, for finding a row's characters all at once.
enum Class : std::uint8_t {
    kLeadClass = 1,          // GB18030 81-FE; EUC-JP A1-FE
    kDigitClass = 2,         // GB18030 30-39, a four-byte form's second and fourth byte
    kTrailClass = 4,         // GB18030 40-7E and 80-FE, a two-byte form's second byte
    kKanaPrefix = 8,         // EUC-JP 8E
    kKanaClass = 16,         // EUC-JP A1-DF, half-width katakana after 8E
    kSupplementPrefix = 32,  // EUC-JP 8F, before two bytes A1-FE
};

constexpr std::array<std::uint8_t, 256> MakeGb18030Classes() {
    std::array<std::uint8_t, 256> c{};
    for (unsigned b = 0; b < 256; ++b) {
        c[b] = static_cast<std::uint8_t>(
            (b >= 0x81 && b <= 0xFE ? kLeadClass : 0) | (b >= 0x30 && b <= 0x39 ? kDigitClass : 0) |
            ((b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE) ? kTrailClass : 0));
    }
    return c;
}

constexpr std::array<std::uint8_t, 256> MakeEucJpClasses() {
    std::array<std::uint8_t, 256> c{};
    for (unsigned b = 0; b < 256; ++b) {
        c[b] = static_cast<std::uint8_t>(
            (b >= 0xA1 && b <= 0xFE ? kLeadClass : 0) | (b == 0x8E ? kKanaPrefix : 0) |
            (b >= 0xA1 && b <= 0xDF ? kKanaClass : 0) | (b == 0x8F ? kSupplementPrefix : 0));
    }
    return c;
}

constexpr auto kGb18030Classes = MakeGb18030Classes();
constexpr auto kEucJpClasses = MakeEucJpClasses();

// The masks of a row's window (its sixteen bytes and the three after them) that pairing needs:
// bit i for byte i.
struct PairMasks {
    std::uint32_t pairs = 0;   // where a two-byte form would begin
    std::uint32_t longer = 0;  // where a three- or four-byte form would begin
};

std::uint32_t ClassBits(const std::array<std::uint8_t, 256>& classes, const std::uint8_t* bytes,
                        std::size_t from, std::size_t to, Class which) noexcept {
    std::uint32_t bits = 0;
    for (std::size_t i = from; i < to; ++i) {
        bits |= static_cast<std::uint32_t>((classes[bytes[i]] & which) != 0) << i;
    }
    return bits;
}

PairMasks Combine(CharacterSetKind kind, std::uint32_t lead, std::uint32_t digit,
                  std::uint32_t trail, std::uint32_t kanaPrefix, std::uint32_t kana,
                  std::uint32_t supplement) noexcept {
    if (kind == CharacterSetKind::kGb18030) {
        return {lead & (trail >> 1), lead & (digit >> 1) & (lead >> 2) & (digit >> 3)};
    }
    return {(lead & (lead >> 1)) | (kanaPrefix & (kana >> 1)),
            supplement & (lead >> 1) & (lead >> 2)};
}

PairMasks PairMasksScalar(CharacterSetKind kind, const std::uint8_t* bytes) noexcept {
    const auto& classes = kind == CharacterSetKind::kGb18030 ? kGb18030Classes : kEucJpClasses;
    auto bits = [&](Class which) { return ClassBits(classes, bytes, 0, kWindow, which); };
    return Combine(kind, bits(kLeadClass), bits(kDigitClass), bits(kTrailClass), bits(kKanaPrefix),
                   bits(kKanaClass), bits(kSupplementPrefix));
}

#ifdef TARVIL_X86_SIMD
// Bytes in [first, last], compared as signed after flipping the top bit.
inline std::uint32_t InRange(__m128i flipped, int first, int last) noexcept {
    const __m128i above =
        _mm_cmpgt_epi8(flipped, _mm_set1_epi8(static_cast<char>((first - 1) ^ 0x80)));
    const __m128i below =
        _mm_cmplt_epi8(flipped, _mm_set1_epi8(static_cast<char>((last + 1) ^ 0x80)));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_and_si128(above, below)));
}

// Bytes in [first, last] as lanes of all ones: unsigned, by how far each lies above `first`.
inline __m128i LanesInRange(__m128i v, int first, int last) noexcept {
    const __m128i above = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(first)));
    const __m128i most = _mm_set1_epi8(static_cast<char>(last - first));
    return _mm_cmpeq_epi8(_mm_max_epu8(above, most), most);
}

// GB18030's masks for the row's sixteen bytes, each form's bytes compared in the lanes of its
// first byte, from four loads one byte apart: only the row's own places can begin a form.
inline PairMasks PairMasksGb18030Sse2(const std::uint8_t* bytes) noexcept {
    auto load = [bytes](std::size_t at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    };
    const __m128i first = load(0);
    const __m128i second = load(1);
    const __m128i lead = LanesInRange(first, 0x81, 0xFE);
    // 40-7E and 80-FE: 40-FE but 7F.
    const __m128i trail = _mm_andnot_si128(_mm_cmpeq_epi8(second, _mm_set1_epi8(0x7F)),
                                           LanesInRange(second, 0x40, 0xFE));
    const __m128i four = _mm_and_si128(
        _mm_and_si128(lead, LanesInRange(second, 0x30, 0x39)),
        _mm_and_si128(LanesInRange(load(2), 0x81, 0xFE), LanesInRange(load(3), 0x30, 0x39)));
    return {static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_and_si128(lead, trail))),
            static_cast<std::uint32_t>(_mm_movemask_epi8(four))};
}

// EUC-JP's masks, the row's sixteen bytes compared at once (SSE2 is part of every x86-64).
PairMasks PairMasksEucJpSse2(const std::uint8_t* bytes) noexcept {
    // The row's sixteen bytes, and the sixteen from its fourth on, which reach the three after
    // it: their bits moved three places up fill in those three.
    const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i row =
        _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)), flip);
    const __m128i on =
        _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 3)), flip);
    auto range = [&](int first, int last) {
        return InRange(row, first, last) | InRange(on, first, last) << 3;
    };
    return Combine(CharacterSetKind::kEucJp, range(0xA1, 0xFE), 0, 0, range(0x8E, 0x8E),
                   range(0xA1, 0xDF), range(0x8F, 0x8F));
}
#endif

// The carried bytes of a set that pairs bytes, where the row holds only one- and two-byte
// characters (and starts with at most one byte of the row before's): the pairs found at once,
// as the Windows code pages' are; -2 where the row needs a scan.
inline int PairedCarry(const PairMasks& masks, std::size_t carryIn) noexcept {
    if ((masks.longer & 0xFFFFU) != 0 || carryIn > 1) {
        return -2;
    }
    const BytePairs found = PairBytes(masks.pairs & 0xFFFFU, carryIn == 1);
    return static_cast<int>((found.starts >> (kRowBytes - 1)) & 1U);
}

// A UTF-8 lead byte's length (0 for any other byte) and the range of the byte after it.
struct Utf8Lead {
    std::uint8_t length = 0;
    std::uint8_t low = 0;
    std::uint8_t high = 0;
};

constexpr std::array<Utf8Lead, 256> MakeUtf8Leads() {
    std::array<Utf8Lead, 256> leads{};
    for (unsigned b = 0xC2; b <= 0xF4; ++b) {
        Utf8Lead& l = leads[b];
        l.length = static_cast<std::uint8_t>(b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4);
        l.low = static_cast<std::uint8_t>(b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80);
        l.high = static_cast<std::uint8_t>(b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF);
    }
    return leads;
}

constexpr auto kUtf8Leads = MakeUtf8Leads();

// What a byte after a lead byte tells: its range (0: 80-8F, 1: 90-9F, 2: A0-BF, 3: any other),
// which the second byte's rule needs, and whether it is a continuation byte.
constexpr unsigned SecondClass(unsigned b) noexcept {
    return b >= 0x80 && b <= 0x8F ? 0 : b >= 0x90 && b <= 0x9F ? 1 : b >= 0xA0 && b <= 0xBF ? 2 : 3;
}

// For a byte at 15 - k (k = 0, 1, 2) and the three after it, by (byte << 4 | the second's class
// << 2 | the third is a continuation << 1 | the fourth is): how far past the row's end the
// character it begins reaches, where it is a lead byte of a valid sequence.
struct Utf8ReachTables {
    std::array<std::array<std::uint8_t, std::size_t{256} * 16>, 3> reach{};
    std::array<std::uint8_t, 256> secondClass{};
};

constexpr Utf8ReachTables MakeUtf8ReachTables() {
    Utf8ReachTables t{};
    for (unsigned b = 0; b < 256; ++b) {
        t.secondClass[b] = static_cast<std::uint8_t>(SecondClass(b));
    }
    for (unsigned k = 0; k < 3; ++k) {
        const unsigned q = 15 - k;
        for (unsigned b = 0; b < 256; ++b) {
            const Utf8Lead& lead = kUtf8Leads[b];
            for (unsigned rest = 0; rest < 16; ++rest) {
                const unsigned cls = rest >> 2;
                const bool third = (rest & 2U) != 0;
                const bool fourth = (rest & 1U) != 0;
                std::uint8_t value = 0;
                if (lead.length != 0) {
                    // The second byte's class stands for its range: 80-8F, 90-9F or A0-BF.
                    const unsigned first = cls == 0 ? 0x80 : cls == 1 ? 0x90 : 0xA0;
                    const unsigned last = cls == 0 ? 0x8F : cls == 1 ? 0x9F : 0xBF;
                    const bool second = cls != 3 && first >= lead.low && last <= lead.high;
                    const bool valid =
                        second && (lead.length < 3 || third) && (lead.length < 4 || fourth);
                    const unsigned end = q + lead.length;
                    value = static_cast<std::uint8_t>(valid && end > 16 ? end - 16 : 0);
                }
                t.reach[k][b << 4 | rest] = value;
            }
        }
    }
    return t;
}

constexpr Utf8ReachTables kUtf8Reach = MakeUtf8ReachTables();

// The carried bytes of a UTF-8 row with the three bytes after it at hand: those of the character
// that begins within three bytes of the row's end and reaches past it. At most one does: the
// bytes between such a character's lead and the row's end are continuation bytes, which neither
// begin a character nor let one begun before them reach past the row. So the reaches of the
// three places are looked up side by side and added, with no choice between them, which random
// lead bytes would mispredict.
inline int Utf8Carry(const std::uint8_t* bytes) noexcept {
    auto cont = [bytes](unsigned i) { return static_cast<unsigned>((bytes[i] & 0xC0U) == 0x80U); };
    auto index = [&](unsigned q) {
        return static_cast<unsigned>(bytes[q]) << 4 |
               static_cast<unsigned>(kUtf8Reach.secondClass[bytes[q + 1]]) << 2 | cont(q + 2) << 1 |
               cont(q + 3);
    };
    return static_cast<int>(kUtf8Reach.reach[0][index(15)] | kUtf8Reach.reach[1][index(14)] |
                            kUtf8Reach.reach[2][index(13)]);
}

#ifdef TARVIL_X86_SIMD
// The same from the sixteen bytes at bytes + 3 (the row's 3 to 15 and the three after it), with
// table look-ups in registers by nibble: what rules a lead byte and the byte after it out, each
// bit a rule that holds only where the lead's two nibbles and the second's high nibble all say
// so, and how long a lead's sequence is, by its high nibble.
enum Utf8Rule : unsigned {
    kNotContinuation = 1,  // the second byte is no continuation byte
    kOverlong3 = 2,        // E0 80-9F
    kSurrogate = 4,        // ED A0-BF
    kOverlong4 = 8,        // F0 80-8F
    kTooLarge = 16,        // F4 90-BF
    kOverlong2 = 32,       // C0 and C1
    kNoLead = 64,          // F5-FF
    kNotLead = 128,        // 00-BF
};

struct Utf8Nibbles {
    alignas(16) std::int8_t leadHigh[16];    // by the lead's high nibble
    alignas(16) std::int8_t leadLow[16];     // by the lead's low nibble
    alignas(16) std::int8_t secondHigh[16];  // by the second byte's high nibble
    // By a lead's high nibble: the top bit for three bytes or more, the next for four.
    alignas(16) std::int8_t length[16];
    // By (valid << 0 | three or four bytes << 3 | four bytes << 6), three bits each for the
    // places 13, 14 and 15: how far past the row's end the character reaches.
    std::array<std::uint8_t, 512> reach;
};

constexpr Utf8Nibbles MakeUtf8Nibbles() {
    Utf8Nibbles n{};
    for (unsigned i = 0; i < 16; ++i) {
        const unsigned high = kNotContinuation | kNotLead * (i < 0xC) | kOverlong2 * (i == 0xC) |
                              (kOverlong3 | kSurrogate) * (i == 0xE) |
                              (kOverlong4 | kTooLarge | kNoLead) * (i == 0xF);
        const unsigned low = kNotContinuation | kNotLead | (kOverlong3 | kOverlong4) * (i == 0) |
                             kSurrogate * (i == 0xD) | kTooLarge * (i == 4) |
                             kOverlong2 * (i <= 1) | kNoLead * (i >= 5);
        const unsigned second =
            kNotLead | kOverlong2 | kNoLead | kNotContinuation * (i < 8 || i > 0xB) |
            kOverlong3 * (i == 8 || i == 9) | kSurrogate * (i == 0xA || i == 0xB) |
            kOverlong4 * (i == 8) | kTooLarge * (i >= 9 && i <= 0xB);
        n.leadHigh[i] = static_cast<std::int8_t>(high);
        n.leadLow[i] = static_cast<std::int8_t>(low);
        n.secondHigh[i] = static_cast<std::int8_t>(second);
        n.length[i] = static_cast<std::int8_t>(i == 0xE ? 0x80 : i == 0xF ? 0xC0 : 0);
    }
    for (unsigned index = 0; index < 512; ++index) {
        unsigned reach = 0;
        for (unsigned k = 0; k < 3; ++k) {  // places 13, 14, 15
            const bool valid = (index >> k & 1U) != 0;
            const unsigned length = 2 + (index >> (3 + k) & 1U) + (index >> (6 + k) & 1U);
            const unsigned end = 13 + k + length;
            reach += valid && end > 16 ? end - 16 : 0;
        }
        n.reach[index] = static_cast<std::uint8_t>(reach > kMaxCarriedBytes ? 0 : reach);
    }
    return n;
}

constexpr Utf8Nibbles kUtf8Nibbles = MakeUtf8Nibbles();

TARVIL_TARGET_SSSE3 inline int Utf8CarrySsse3(__m128i from3) noexcept {
    auto table = [](const std::int8_t* t) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(t));
    };
    auto bits = [](__m128i v) { return static_cast<unsigned>(_mm_movemask_epi8(v)); };
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i high = _mm_and_si128(_mm_srli_epi16(from3, 4), nibble);
    const __m128i low = _mm_and_si128(from3, nibble);
    // Lane i holds the byte at 3 + i; the byte after it is lane i + 1's.
    const __m128i ruled =
        _mm_and_si128(_mm_and_si128(_mm_shuffle_epi8(table(kUtf8Nibbles.leadHigh), high),
                                    _mm_shuffle_epi8(table(kUtf8Nibbles.leadLow), low)),
                      _mm_shuffle_epi8(table(kUtf8Nibbles.secondHigh), _mm_srli_si128(high, 1)));
    const __m128i length = _mm_shuffle_epi8(table(kUtf8Nibbles.length), high);
    const unsigned ok = bits(_mm_cmpeq_epi8(ruled, _mm_setzero_si128()));
    const unsigned three = bits(length);
    const unsigned four = bits(_mm_slli_epi16(length, 1));
    const unsigned continued =
        bits(_mm_cmpeq_epi8(_mm_and_si128(from3, _mm_set1_epi8(static_cast<char>(0xC0))),
                            _mm_set1_epi8(static_cast<char>(0x80))));
    const unsigned valid = ok & (~three | continued >> 2) & (~four | continued >> 3);
    // Lanes 10 to 12 are the places 13 to 15.
    const unsigned index = (valid >> 10 & 7U) | (three >> 10 & 7U) << 3 | (four >> 10 & 7U) << 6;
    return kUtf8Nibbles.reach[index];
}
#endif

// The length of the UTF-8 sequence that a lead byte (C2-F4) at bytes[0] begins, of `available`
// bytes: 1 where it is invalid or cut off by the end (`atEnd`), 0 where the bytes cannot tell.
std::size_t Utf8Length(const std::uint8_t* bytes, std::size_t available, bool atEnd) noexcept {
    const std::uint8_t b = bytes[0];
    const std::size_t length = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    unsigned low = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80;
    unsigned high = b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF;
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= available) {
            return atEnd ? 1 : 0;
        }
        if (bytes[i] < low || bytes[i] > high) {
            return 1;
        }
        low = 0x80;
        high = 0xBF;
    }
    return length;
}

void WriteFieldScalar(char* out, const std::uint8_t* bytes, std::size_t blanks) noexcept {
    for (std::size_t c = 0; c < kRowBytes; ++c) {
        out[c] = c < blanks ? ' ' : CharacterFieldByte(bytes[c]);
    }
}

#ifdef TARVIL_X86_SIMD
// CharacterFieldByte for sixteen bytes at once, the first `blanks` (0 to 3) of them blanks; SSE2
// is part of every x86-64.
inline void WriteFieldSse2(char* out, const std::uint8_t* bytes, std::size_t blanks) noexcept {
    alignas(16) static constexpr std::int8_t kBlankLanes[4][16] = {
        {}, {-1}, {-1, -1}, {-1, -1, -1}};
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i s = _mm_xor_si128(v, _mm_set1_epi8(static_cast<char>(0x80)));  // as signed
    const __m128i control = _mm_cmplt_epi8(s, _mm_set1_epi8(static_cast<char>(0x20 ^ 0x80)));
    const __m128i shown =
        _mm_or_si128(_mm_and_si128(control, _mm_set1_epi8('.')), _mm_andnot_si128(control, v));
    const __m128i lanes = _mm_load_si128(reinterpret_cast<const __m128i*>(kBlankLanes[blanks]));
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(out),
        _mm_or_si128(_mm_and_si128(lanes, _mm_set1_epi8(' ')), _mm_andnot_si128(lanes, shown)));
}
#endif

constexpr std::array<char, kFirstCharacter> MakeBlankPrefix() {
    std::array<char, kFirstCharacter> blanks{};
    blanks.fill(' ');
    return blanks;
}

constexpr auto kBlankPrefix = MakeBlankPrefix();

}  // namespace

void detail::ExtraBits(const std::uint8_t* extras, std::size_t rows, std::uint64_t* longRows,
                       std::uint64_t* longerRows) noexcept {
    for (std::size_t w = 0; w * 64 < rows; ++w) {
        const std::size_t count = std::min<std::size_t>(64, rows - w * 64);
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        std::size_t i = 0;
#ifdef TARVIL_X86_SIMD
        // Sixteen rows at a time: each extra's two bits moved to its byte's top, gathered.
        for (; i + 16 <= count; i += 16) {
            const __m128i e =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(extras + w * 64 + i));
            const __m128i kept = _mm_and_si128(
                e, _mm_cmpeq_epi8(_mm_min_epu8(e, _mm_set1_epi8(kMaxCarriedBytes)), e));
            low |= std::uint64_t{static_cast<std::uint16_t>(
                       _mm_movemask_epi8(_mm_slli_epi16(kept, 7)))}
                   << i;
            high |= std::uint64_t{static_cast<std::uint16_t>(
                        _mm_movemask_epi8(_mm_slli_epi16(kept, 6)))}
                    << i;
        }
#endif
        for (; i < count; ++i) {
            const std::uint8_t e = extras[w * 64 + i];
            const std::uint64_t extra = e <= kMaxCarriedBytes ? e : 0;
            low |= (extra & 1U) << i;
            high |= (extra >> 1) << i;
        }
        longRows[w] = low;
        longerRows[w] = high;
    }
}

int CarriedBytes(const CharacterSet& set, const std::uint8_t* bytes, std::size_t available,
                 bool atEnd, std::size_t carryIn, std::uint64_t rowOffset) noexcept {
    return detail::CarriedBytes(set, bytes, available, atEnd, carryIn, rowOffset, false);
}

namespace {

// CarriedBytes for one kind of set, so that the row writer of that kind has it inline.
template <CharacterSetKind Kind>
inline int CarriedBytesOf(const CharacterSet& set, const std::uint8_t* bytes, std::size_t available,
                          bool atEnd, std::size_t carryIn, std::uint64_t rowOffset,
                          bool vector) noexcept {
    int end = 0;
    switch (Kind) {
        case CharacterSetKind::kSingleByte:
        case CharacterSetKind::kEbcdic:
            return 0;
        case CharacterSetKind::kUtf8:
            // A lead byte always starts a character; only the last one within three bytes of
            // the row's end can reach past it.
            if (available >= kWindow) {
                return Utf8Carry(bytes);
            }
            for (std::size_t q = kRowBytes; q-- > kRowBytes - kMaxCarriedBytes;) {
                if (bytes[q] >= 0xC2 && bytes[q] <= 0xF4) {
                    const std::size_t length = Utf8Length(bytes + q, available - q, atEnd);
                    if (length == 0) {
                        return -1;
                    }
                    return static_cast<int>(std::max(q + length, kRowBytes) - kRowBytes);
                }
            }
            return 0;
        case CharacterSetKind::kUtf16Le:
        case CharacterSetKind::kUtf16Be:
            // From the unit before the one that holds the row's last byte, which may begin a
            // surrogate pair: a unit there begins a character or ends one begun before it.
            if (available >= kWindow) {
                // Every unit it reads is at hand: a high surrogate and a low one after it are
                // one character, any other unit is one of its own.
                const bool little = set.Kind() == CharacterSetKind::kUtf16Le;
                auto unit = [bytes, little](std::size_t at) {
                    return little ? static_cast<unsigned>(bytes[at] | bytes[at + 1] << 8)
                                  : static_cast<unsigned>(bytes[at] << 8 | bytes[at + 1]);
                };
                std::size_t p = 12 + ((rowOffset + 12) & 1U);
                while (p < kRowBytes) {
                    const bool pair =
                        (unit(p) & 0xFC00U) == 0xD800U && (unit(p + 2) & 0xFC00U) == 0xDC00U;
                    p += pair ? 4 : 2;
                }
                return static_cast<int>(p - kRowBytes);
            }
            end = Walk(set, bytes, available, atEnd, 12 + ((rowOffset + 12) & 1U));
            break;
        case CharacterSetKind::kEucJp:
        case CharacterSetKind::kGb18030:
            if (available >= kWindow) {
#ifdef TARVIL_X86_SIMD
                PairMasks masks;
                if (!vector) {
                    masks = PairMasksScalar(Kind, bytes);
                } else if constexpr (Kind == CharacterSetKind::kGb18030) {
                    masks = PairMasksGb18030Sse2(bytes);
                } else {
                    masks = PairMasksEucJpSse2(bytes);
                }
#else
                (void)vector;
                const PairMasks masks = PairMasksScalar(Kind, bytes);
#endif
                const int carried = PairedCarry(masks, carryIn);
                if (carried != -2) {
                    return carried;
                }
                // A row with a longer form: its characters one after the other, by the masks,
                // with no branch on what each is (a place begins a longer form or a pair, never
                // both), which text would mispredict.
                constexpr std::size_t kLongerExtra = Kind == CharacterSetKind::kGb18030 ? 3 : 2;
                std::size_t p = carryIn;
                while (p < kRowBytes) {
                    p += 1 + (masks.pairs >> p & 1U) + kLongerExtra * (masks.longer >> p & 1U);
                }
                return static_cast<int>(p - kRowBytes);
            }
            end = Walk(set, bytes, available, atEnd, carryIn);
            break;
        case CharacterSetKind::kDoubleByte:
            end = Walk(set, bytes, available, atEnd, carryIn);
            break;
    }
    return end < 0 ? -1 : end - static_cast<int>(kRowBytes);
}

}  // namespace

int detail::CarriedBytes(const CharacterSet& set, const std::uint8_t* bytes, std::size_t available,
                         bool atEnd, std::size_t carryIn, std::uint64_t rowOffset,
                         bool vector) noexcept {
    switch (set.Kind()) {
        case CharacterSetKind::kSingleByte:
        case CharacterSetKind::kEbcdic:
            return 0;
        case CharacterSetKind::kUtf8:
            return CarriedBytesOf<CharacterSetKind::kUtf8>(set, bytes, available, atEnd, carryIn,
                                                           rowOffset, vector);
        case CharacterSetKind::kUtf16Le:
        case CharacterSetKind::kUtf16Be:
            return CarriedBytesOf<CharacterSetKind::kUtf16Le>(set, bytes, available, atEnd, carryIn,
                                                              rowOffset, vector);
        case CharacterSetKind::kEucJp:
            return CarriedBytesOf<CharacterSetKind::kEucJp>(set, bytes, available, atEnd, carryIn,
                                                            rowOffset, vector);
        case CharacterSetKind::kGb18030:
            return CarriedBytesOf<CharacterSetKind::kGb18030>(set, bytes, available, atEnd, carryIn,
                                                              rowOffset, vector);
        case CharacterSetKind::kDoubleByte:
            return CarriedBytesOf<CharacterSetKind::kDoubleByte>(set, bytes, available, atEnd,
                                                                 carryIn, rowOffset, vector);
    }
    return 0;
}

CharacterRows::CharacterRows(const CharacterSet& set) : set_(set) {
#ifdef TARVIL_X86_SIMD
    vector_ = true;
    vectorHex_ = platform::HasSsse3();
#endif
    ChooseWriter();
}

void CharacterRows::UseScalarCode() noexcept {
    vector_ = false;
    vectorHex_ = false;
    ChooseWriter();
}

template <CharacterSetKind Kind>
constexpr auto CharacterRows::WriterOf(bool ssse3) noexcept -> WriteFullRowFunction {
#ifdef TARVIL_X86_SIMD
    if (ssse3) {
        return &CharacterRows::WriteFullRowSsse3Of<Kind>;
    }
#else
    (void)ssse3;
#endif
    return &CharacterRows::WriteFullRowOf<Kind>;
}

void CharacterRows::ChooseWriter() noexcept {
    // The writer of the set's kind, chosen once: its carry is then inline.
    switch (set_.Kind()) {
        case CharacterSetKind::kUtf8:
            writeFullRow_ = WriterOf<CharacterSetKind::kUtf8>(vectorHex_);
            break;
        case CharacterSetKind::kGb18030:
            writeFullRow_ = WriterOf<CharacterSetKind::kGb18030>(vectorHex_);
            break;
        case CharacterSetKind::kEucJp:
            writeFullRow_ = WriterOf<CharacterSetKind::kEucJp>(vectorHex_);
            break;
        case CharacterSetKind::kUtf16Le:
        case CharacterSetKind::kUtf16Be:
            writeFullRow_ = WriterOf<CharacterSetKind::kUtf16Le>(vectorHex_);
            break;
        case CharacterSetKind::kEbcdic:
        case CharacterSetKind::kSingleByte:
            writeFullRow_ = WriterOf<CharacterSetKind::kEbcdic>(vectorHex_);
            break;
        case CharacterSetKind::kDoubleByte:
            writeFullRow_ = WriterOf<CharacterSetKind::kDoubleByte>(vectorHex_);
            break;
    }
}

#ifdef TARVIL_X86_SIMD
// A full row with the bytes after it at hand, in one body: the carry, the offset, the hex field
// in a few shuffles and the character field in two stores.
template <CharacterSetKind Kind>
TARVIL_TARGET_SSSE3 char* CharacterRows::WriteFullRowSsse3Of(char* row, const std::uint8_t* bytes,
                                                             std::uint32_t offset,
                                                             std::size_t available,
                                                             bool atEnd) noexcept {
    if (available < kWindow) {
        return WriteFullRowOf<Kind>(row, bytes, offset, available, atEnd);
    }
    const std::size_t carryIn = carryIn_;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i from3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 3));
    int carried = 0;
    if constexpr (Kind == CharacterSetKind::kUtf8) {
        carried = Utf8CarrySsse3(from3);
    } else if constexpr (Kind != CharacterSetKind::kEbcdic) {
        carried =
            CarriedBytesOf<Kind>(set_, bytes, kWindow, atEnd, carryIn, offset - freshStart_, true);
    }
    if (carried < 0) {
        return nullptr;
    }
    PutOffset(row, offset);
    detail::PutHexFieldSsse3(row, v);
    // The row's bytes, the row before's carried ones blank, and the three after it, of which the
    // row end then covers those not carried.
    char* const out = row + kFirstCharacter;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3), detail::CharacterFieldBytesSse2(from3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     detail::BlankLanesSse2(detail::CharacterFieldBytesSse2(v), carryIn));
    carryIn_ = static_cast<std::size_t>(carried);
    return EndRow(out + kRowBytes + carryIn_);
}
#endif

template <CharacterSetKind Kind>
char* CharacterRows::WriteFullRowOf(char* row, const std::uint8_t* bytes, std::uint32_t offset,
                                    std::size_t available, bool atEnd) noexcept {
    const std::size_t carryIn = carryIn_;
    const int carried = Kind == CharacterSetKind::kEbcdic
                            ? 0
                            : CarriedBytesOf<Kind>(set_, bytes, std::min(available, kWindow), atEnd,
                                                   carryIn, offset - freshStart_, vector_);
    if (carried < 0) {
        return nullptr;
    }
    PutOffset(row, offset);
#ifdef TARVIL_X86_SIMD
    if (vectorHex_) {
        detail::WriteHexFieldSsse3(row, bytes);
    } else {
        detail::WriteHexFieldScalar(row, bytes);
    }
#else
    detail::WriteHexFieldScalar(row, bytes);
#endif
    // The row before's last character was written whole at its end: blanks in its bytes'
    // places.
    char* out = row + kFirstCharacter;
#ifdef TARVIL_X86_SIMD
    if (vector_) {
        WriteFieldSse2(out, bytes, carryIn);
    } else {
        WriteFieldScalar(out, bytes, carryIn);
    }
#else
    WriteFieldScalar(out, bytes, carryIn);
#endif
    if (available >= kWindow) {
        // The three bytes after the row, of which CR LF then covers those not carried.
        out[kRowBytes] = CharacterFieldByte(bytes[kRowBytes]);
        out[kRowBytes + 1] = CharacterFieldByte(bytes[kRowBytes + 1]);
        out[kRowBytes + 2] = CharacterFieldByte(bytes[kRowBytes + 2]);
    } else {
        for (int c = 0; c < carried; ++c) {
            out[kRowBytes + static_cast<std::size_t>(c)] =
                CharacterFieldByte(bytes[kRowBytes + static_cast<std::size_t>(c)]);
        }
    }
    carryIn_ = static_cast<std::size_t>(carried);
    return EndRow(out + kRowBytes + carryIn_);
}

char* CharacterRows::WriteTailRow(char* row, const std::uint8_t* bytes, std::size_t count,
                                  std::uint32_t offset) noexcept {
    std::memcpy(row, kBlankPrefix.data(), kBlankPrefix.size());
    PutOffset(row, offset);
    char* out = row + kFirstCharacter;
    for (std::size_t c = 0; c < count; ++c) {
        PutHex(row + HexColumn(c), bytes[c]);
        out[c] = c < carryIn_ ? ' ' : CharacterFieldByte(bytes[c]);
    }
    carryIn_ = 0;
    freshStart_ = std::uint64_t{offset} + count;
    return EndRow(out + count);
}

void CharacterRows::HoldRow(const std::uint8_t* bytes, std::uint32_t offset) noexcept {
    std::memcpy(heldBytes_, bytes, kRowBytes);
    heldOffset_ = offset;
    held_ = true;
}

char* CharacterRows::WriteHeldRow(char* row, const std::uint8_t* next, std::size_t count,
                                  bool atEnd) noexcept {
    held_ = false;
    std::uint8_t window[kWindow] = {};
    std::memcpy(window, heldBytes_, kRowBytes);
    const std::size_t after = std::min(count, kMaxCarriedBytes);
    if (after > 0) {
        std::memcpy(window + kRowBytes, next, after);
    }
    char* end = WriteFullRow(row, window, heldOffset_, kRowBytes + after, atEnd);
    if (end == nullptr) {
        // Fewer bytes came than the row's last character needs, and more may follow: they are
        // read as its end.
        end = WriteFullRow(row, window, heldOffset_, kRowBytes + after, true);
    }
    return end;
}

}  // namespace tarvil
