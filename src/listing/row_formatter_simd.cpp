// The row formatter's vector code: the hex field in a few shuffles (row_writing_simd.h), a
// single-byte row's characters, and a whole full row of a double-byte code page with its pairs
// found in one go.
// Each writes what its plain counterpart in row_formatter.cpp writes (the fuzz target compares
// them); the formatter picks these where the processor has SSSE3.

#include "listing/row_formatter.h"
#include "listing/row_pairs.h"
#include "listing/row_writing.h"
#include "listing/row_writing_simd.h"
#include "platform/simd.h"
#include "text/hex_digits.h"

#ifdef TARVIL_X86_SIMD

namespace tarvil {

namespace detail {

namespace {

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

// The 16 bits of `mask` as 16 bytes of 0xFF (bit set) or 0x00.
TARVIL_TARGET_SSSE3 inline __m128i ExpandMask(unsigned mask) {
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

TARVIL_TARGET_SSSE3 void WriteHexFieldSsse3(char* row, const std::uint8_t* bytes) {
    PutHexFieldSsse3(row, _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
}

TARVIL_TARGET_SSSE3 char* WriteSingleByteRowSsse3(char* row, const std::uint8_t* bytes,
                                                  std::uint32_t offset) {
    PutOffset(row, offset);
    PutHexFieldSsse3(row, _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
    WriteSingleByteCharsSse2(row + kFirstCharacter, bytes);
    return EndRow(row + kFullRowLength);
}

}  // namespace detail

using namespace detail;

TARVIL_TARGET_SSSE3 char* RowFormatter::WriteDoubleByteRowSsse3(char* row,
                                                                const std::uint8_t* bytes,
                                                                std::uint32_t offset,
                                                                const std::uint8_t* next) {
    PutOffset(row, offset);
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    PutHexFieldSsse3(row, v);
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
    std::size_t length = kRowBytes;
    if ((starts >> (kRowBytes - 1) & 1U) != 0) {
        if (next != nullptr) {
            out[kRowBytes] = static_cast<char>(display_[kTrail << 8 | *next]);
            length = kRowBytes + 1;
            SplitState = PairSplit::kLeadWritten;
        } else {
            HeldLeadByte = bytes[kRowBytes - 1];
            length = kRowBytes - 1;
            SplitState = PairSplit::kLeadHeld;
        }
    }
    return EndRow(out + length);
}

}  // namespace tarvil

#endif
