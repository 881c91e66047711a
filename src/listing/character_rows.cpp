#include "listing/character_rows.h"

#include <algorithm>
#include <array>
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

// Bit i set where bytes[i] (of kWindow) has class `which`.
struct ClassBits {
    std::uint32_t bits[6] = {};
    [[nodiscard]] std::uint32_t operator[](Class which) const noexcept {
        return bits[std::countr_zero(static_cast<unsigned>(which))];
    }
};

ClassBits ClassesOf(const std::array<std::uint8_t, 256>& classes,
                    const std::uint8_t* bytes) noexcept {
    ClassBits out;
    for (std::size_t i = 0; i < kWindow; ++i) {
        const std::uint8_t c = classes[bytes[i]];
        for (unsigned k = 0; k < 6; ++k) {
            out.bits[k] |= static_cast<std::uint32_t>((c >> k) & 1U) << i;
        }
    }
    return out;
}

// The carried bytes of a set that pairs bytes, where the row holds only one- and two-byte
// characters (and starts with at most one byte of the row before's): the pairs found at once,
// as the Windows code pages' are; -2 where the row needs a scan.
int PairedCarry(CharacterSetKind kind, const std::uint8_t* bytes, std::size_t carryIn) noexcept {
    std::uint32_t pairs = 0;
    std::uint32_t longer = 0;
    if (kind == CharacterSetKind::kGb18030) {
        const ClassBits c = ClassesOf(kGb18030Classes, bytes);
        const std::uint32_t lead = c[kLeadClass];
        const std::uint32_t digit = c[kDigitClass];
        pairs = lead & (c[kTrailClass] >> 1);
        longer = lead & (digit >> 1) & (lead >> 2) & (digit >> 3);
    } else {
        const ClassBits c = ClassesOf(kEucJpClasses, bytes);
        const std::uint32_t lead = c[kLeadClass];
        pairs = (lead & (lead >> 1)) | (c[kKanaPrefix] & (c[kKanaClass] >> 1));
        longer = c[kSupplementPrefix] & (lead >> 1) & (lead >> 2);
    }
    if ((longer & 0xFFFFU) != 0 || carryIn > 1) {
        return -2;
    }
    const BytePairs found = PairBytes(pairs & 0xFFFFU, carryIn == 1);
    return static_cast<int>((found.starts >> (kRowBytes - 1)) & 1U);
}

void WriteFieldScalar(char* out, const std::uint8_t* bytes) noexcept {
    for (std::size_t c = 0; c < kRowBytes; ++c) {
        out[c] = CharacterFieldByte(bytes[c]);
    }
}

#ifdef TARVIL_X86_SIMD
// CharacterFieldByte for sixteen bytes at once; SSE2 is part of every x86-64.
void WriteFieldSse2(char* out, const std::uint8_t* bytes) noexcept {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i s = _mm_xor_si128(v, _mm_set1_epi8(static_cast<char>(0x80)));  // as signed
    const __m128i control = _mm_cmplt_epi8(s, _mm_set1_epi8(static_cast<char>(0x20 ^ 0x80)));
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(out),
        _mm_or_si128(_mm_and_si128(control, _mm_set1_epi8('.')), _mm_andnot_si128(control, v)));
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
    int end = 0;
    switch (set.Kind()) {
        case CharacterSetKind::kSingleByte:
        case CharacterSetKind::kEbcdic:
            return 0;
        case CharacterSetKind::kUtf8:
            // A lead byte always starts a character; only the last one within three bytes of
            // the row's end can reach past it.
            for (std::size_t q = kRowBytes; q-- > kRowBytes - kMaxCarriedBytes;) {
                if (bytes[q] >= 0xC2 && bytes[q] <= 0xF4) {
                    const Character c = set.Decode(bytes + q, available - q, atEnd);
                    if (c.length == 0) {
                        return -1;
                    }
                    return static_cast<int>(std::max(q + c.length, kRowBytes) - kRowBytes);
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
                const int carried = PairedCarry(set.Kind(), bytes, carryIn);
                if (carried != -2) {
                    return carried;
                }
            }
            end = Walk(set, bytes, available, atEnd, carryIn);
            break;
        case CharacterSetKind::kDoubleByte:
            end = Walk(set, bytes, available, atEnd, carryIn);
            break;
    }
    return end < 0 ? -1 : end - static_cast<int>(kRowBytes);
}

CharacterRows::CharacterRows(const CharacterSet& set) : set_(set) {
    writeHexField_ = detail::WriteHexFieldScalar;
#ifdef TARVIL_X86_SIMD
    vector_ = true;
    if (platform::HasSsse3()) {
        writeHexField_ = detail::WriteHexFieldSsse3;
    }
#endif
}

char* CharacterRows::WriteFullRow(char* row, const std::uint8_t* bytes, std::uint32_t offset,
                                  const std::uint8_t* next, std::size_t nextCount,
                                  bool atEnd) noexcept {
    const std::size_t after = std::min(nextCount, kMaxCarriedBytes);
    std::uint8_t window[kWindow] = {};
    std::memcpy(window, bytes, kRowBytes);
    if (after > 0) {
        std::memcpy(window + kRowBytes, next, after);
    }
    const int carried =
        CarriedBytes(set_, window, kRowBytes + after, atEnd, carryIn_, offset - freshStart_);
    if (carried < 0) {
        return nullptr;
    }
    PutOffset(row, offset);
    if (vector_) {
        writeHexField_(row, bytes);
    } else {
        detail::WriteHexFieldScalar(row, bytes);
    }
    char* out = row + kFirstCharacter;
#ifdef TARVIL_X86_SIMD
    if (vector_) {
        WriteFieldSse2(out, bytes);
    } else {
        WriteFieldScalar(out, bytes);
    }
#else
    WriteFieldScalar(out, bytes);
#endif
    // The row before's last character was written whole at its end.
    for (std::size_t c = 0; c < carryIn_; ++c) {
        out[c] = ' ';
    }
    for (int c = 0; c < carried; ++c) {
        out[kRowBytes + static_cast<std::size_t>(c)] = CharacterFieldByte(next[c]);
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
    char* end = WriteFullRow(row, heldBytes_, heldOffset_, next, count, atEnd);
    if (end == nullptr) {
        // Fewer bytes came than the row's last character needs, and more may follow: they are
        // read as its end.
        end = WriteFullRow(row, heldBytes_, heldOffset_, next, count, true);
    }
    return end;
}

}  // namespace tarvil
