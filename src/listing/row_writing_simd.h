#pragma once

// The vector pieces of the row writers, inline, so that a writer built for SSSE3 has them in its
// own body rather than a call away: the hex field in a few shuffles and the character field of
// the character sets' rows. Each has a plain counterpart (row_writing.h, character_rows.cpp)
// that writes the same.

#include <cstddef>
#include <cstdint>

#include "listing/row_layout.h"
#include "platform/simd.h"
#include "text/hex_digits.h"

#ifdef TARVIL_X86_SIMD

namespace tarvil::detail {

// Sixteen bytes become 32 digits with two table look-ups (pshufb); two more shuffles per 16
// bytes of output put each digit pair behind its blank. The masks are derived from the layout,
// which is written down once. The chunks cover the hex field and the two spaces after it, and
// end within the characters.
static_assert(kRowBytes == 16, "one vector register holds the bytes of a row");
inline constexpr std::size_t kHexChunks = (kFirstCharacter - kHexFieldStart + 15) / 16;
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

inline constexpr HexShuffle kHexShuffle = MakeHexShuffle();

inline __m128i LoadMask(const std::int8_t* p) noexcept {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
}

// The hex field of a full row of the 16 `bytes` and the two spaces after it, up to its first
// character; scribbles over the characters, which are written after it.
TARVIL_TARGET_SSSE3 inline void PutHexFieldSsse3(char* row, __m128i v) noexcept {
    static_assert(kHexDigits.size() == 16);
    const __m128i digits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kHexDigits.data()));
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i high = _mm_shuffle_epi8(digits, _mm_and_si128(_mm_srli_epi16(v, 4), nibble));
    const __m128i low = _mm_shuffle_epi8(digits, _mm_and_si128(v, nibble));
    const __m128i first = _mm_unpacklo_epi8(high, low);
    const __m128i second = _mm_unpackhi_epi8(high, low);
    // Unrolled, the chunks are straight code: as a loop, its speed depended on where the code
    // happened to lie.
#pragma GCC unroll 4
    for (std::size_t chunk = 0; chunk < kHexChunks; ++chunk) {
        __m128i out =
            _mm_or_si128(_mm_shuffle_epi8(first, LoadMask(kHexShuffle.fromFirst[chunk])),
                         _mm_shuffle_epi8(second, LoadMask(kHexShuffle.fromSecond[chunk])));
        out = _mm_or_si128(out, LoadMask(kHexShuffle.blanks[chunk]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + kHexFieldStart + 16 * chunk), out);
    }
}

// The character field's bytes of a character set's row (CharacterFieldByte): the bytes as they
// are, "." for one below 0x20.
inline __m128i CharacterFieldBytesSse2(__m128i v) noexcept {
    const __m128i s = _mm_xor_si128(v, _mm_set1_epi8(static_cast<char>(0x80)));  // as signed
    const __m128i control = _mm_cmplt_epi8(s, _mm_set1_epi8(static_cast<char>(0x20 ^ 0x80)));
    return _mm_or_si128(_mm_and_si128(control, _mm_set1_epi8('.')), _mm_andnot_si128(control, v));
}

// The first `blanks` (0 to 3) lanes of `shown` made blanks.
inline __m128i BlankLanesSse2(__m128i shown, std::size_t blanks) noexcept {
    alignas(16) static constexpr std::int8_t kBlankLanes[4][16] = {
        {}, {-1}, {-1, -1}, {-1, -1, -1}};
    const __m128i lanes = _mm_load_si128(reinterpret_cast<const __m128i*>(kBlankLanes[blanks]));
    return _mm_or_si128(_mm_and_si128(lanes, _mm_set1_epi8(' ')), _mm_andnot_si128(lanes, shown));
}

}  // namespace tarvil::detail

#endif
