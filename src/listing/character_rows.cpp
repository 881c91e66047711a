#include "listing/character_rows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "listing/row_pairs.h"
#include "listing/row_writing.h"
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

// The same masks, the row's sixteen bytes compared at once (SSE2 is part of every x86-64).
PairMasks PairMasksSse2(CharacterSetKind kind, const std::uint8_t* bytes) noexcept {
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
    if (kind == CharacterSetKind::kGb18030) {
        return Combine(kind, range(0x81, 0xFE), range(0x30, 0x39),
                       range(0x40, 0x7E) | range(0x80, 0xFE), 0, 0, 0);
    }
    return Combine(kind, range(0xA1, 0xFE), 0, 0, range(0x8E, 0x8E), range(0xA1, 0xDF),
                   range(0x8F, 0x8F));
}
#endif

// The carried bytes of a set that pairs bytes, where the row holds only one- and two-byte
// characters (and starts with at most one byte of the row before's): the pairs found at once,
// as the Windows code pages' are; -2 where the row needs a scan.
int PairedCarry(const PairMasks& masks, std::size_t carryIn) noexcept {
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
// << 2 | the third is a continuation << 1 | the fourth is): 4 where it is a lead byte, plus how
// far past the row's end its character reaches where the sequence is valid.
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
                    value = static_cast<std::uint8_t>(4 + (valid && end > 16 ? end - 16 : 0));
                }
                t.reach[k][b << 4 | rest] = value;
            }
        }
    }
    return t;
}

constexpr Utf8ReachTables kUtf8Reach = MakeUtf8ReachTables();

// The carried bytes of a UTF-8 row with the three bytes after it at hand: those of the last lead
// byte within three bytes of the row's end. The three candidates are looked up side by side from
// the bytes themselves, then the last lead's taken: where the last lead stands is anyone's guess
// on random bytes and on text alike, and a chain of look-ups through it was the row's slowest part.
inline int Utf8Carry(const std::uint8_t* bytes) noexcept {
    auto cont = [bytes](unsigned i) { return static_cast<unsigned>((bytes[i] & 0xC0U) == 0x80U); };
    auto index = [&](unsigned q) {
        return static_cast<unsigned>(bytes[q]) << 4 |
               static_cast<unsigned>(kUtf8Reach.secondClass[bytes[q + 1]]) << 2 | cont(q + 2) << 1 |
               cont(q + 3);
    };
    const unsigned at15 = kUtf8Reach.reach[0][index(15)];
    const unsigned at14 = kUtf8Reach.reach[1][index(14)];
    const unsigned at13 = kUtf8Reach.reach[2][index(13)];
    const unsigned last = (at15 & 4U) != 0 ? at15 : (at14 & 4U) != 0 ? at14 : at13;
    return static_cast<int>(last & 3U);
}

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
            end = Walk(set, bytes, available, atEnd, 12 + ((rowOffset + 12) & 1U));
            break;
        case CharacterSetKind::kEucJp:
        case CharacterSetKind::kGb18030:
            if (available >= kWindow) {
#ifdef TARVIL_X86_SIMD
                const PairMasks masks =
                    vector ? PairMasksSse2(Kind, bytes) : PairMasksScalar(Kind, bytes);
#else
                (void)vector;
                const PairMasks masks = PairMasksScalar(Kind, bytes);
#endif
                const int carried = PairedCarry(masks, carryIn);
                if (carried != -2) {
                    return carried;
                }
                // A row with a longer form: its characters one after the other, by the masks.
                const std::size_t longest = Kind == CharacterSetKind::kGb18030 ? 4 : 3;
                std::size_t p = carryIn;
                while (p < kRowBytes) {
                    p += (masks.longer >> p & 1U) != 0  ? longest
                         : (masks.pairs >> p & 1U) != 0 ? 2
                                                        : 1;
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
    // The writer of the set's kind, chosen once: its carry is then inline.
    switch (set.Kind()) {
        case CharacterSetKind::kUtf8:
            writeFullRow_ = &CharacterRows::WriteFullRowOf<CharacterSetKind::kUtf8>;
            break;
        case CharacterSetKind::kGb18030:
            writeFullRow_ = &CharacterRows::WriteFullRowOf<CharacterSetKind::kGb18030>;
            break;
        case CharacterSetKind::kEucJp:
            writeFullRow_ = &CharacterRows::WriteFullRowOf<CharacterSetKind::kEucJp>;
            break;
        case CharacterSetKind::kUtf16Le:
        case CharacterSetKind::kUtf16Be:
            writeFullRow_ = &CharacterRows::WriteFullRowOf<CharacterSetKind::kUtf16Le>;
            break;
        case CharacterSetKind::kEbcdic:
        case CharacterSetKind::kSingleByte:
            writeFullRow_ = &CharacterRows::WriteFullRowOf<CharacterSetKind::kEbcdic>;
            break;
        case CharacterSetKind::kDoubleByte:
            writeFullRow_ = &CharacterRows::WriteFullRowOf<CharacterSetKind::kDoubleByte>;
            break;
    }
#ifdef TARVIL_X86_SIMD
    vector_ = true;
    vectorHex_ = platform::HasSsse3();
#endif
}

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
#ifdef TARVIL_X86_SIMD
    if (vectorHex_ && available >= kWindow) {
        carryIn_ = static_cast<std::size_t>(carried);
        return detail::WriteCharacterRowSsse3(row, bytes, offset, carryIn, carryIn_);
    }
#endif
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
