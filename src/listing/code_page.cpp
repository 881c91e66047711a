/*
 * Builds the lookup tables behind a Windows code page: which bytes open a pair, what each byte or
 * pair shows, and which bytes write a given character. The decoder's constructor takes its lead
 * bytes from LeadBytesOf and fills the single-byte and pair tables, so later decoding needs no
 * call to the platform converter. The reverse table is derived from those two on the first BytesOf
 * call and kept.
 */
#include "listing/code_page.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/simd.h"
#include "platform/text_codec.h"
#include "text/unicode.h"

namespace tarvil {

namespace {

#ifdef TARVIL_X86_SIMD
// Tests sixteen bytes by table look-up: a byte's high nibble picks a row of eight flags, from the
// first table for low nibbles 0-7 or the second for 8-15, and its low three bits pick the flag.
// For 0x9D that is byHigh[1][9], tested with 0x20. Needs SSSE3, which LeadBits checks before
// calling.
TARVIL_TARGET_SSSE3 std::uint32_t LeadBitsSsse3(
    const std::uint8_t* bytes, const std::array<std::array<std::uint8_t, 16>, 2>& byHigh) noexcept {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i low = _mm_and_si128(v, nibble);
    // The shift works on 16-bit lanes, so the mask must drop the bits that come over from the
    // neighbouring byte.
    const __m128i high = _mm_and_si128(_mm_srli_epi16(v, 4), nibble);
    const __m128i lowHalf =
        _mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(byHigh[0].data())), high);
    const __m128i highHalf =
        _mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(byHigh[1].data())), high);
    const __m128i upper = _mm_cmpgt_epi8(low, _mm_set1_epi8(7));
    const __m128i row =
        _mm_or_si128(_mm_and_si128(upper, highHalf), _mm_andnot_si128(upper, lowHalf));
    const __m128i bit = _mm_shuffle_epi8(
        _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128), low);
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(row, bit), bit)));
}
#endif

}  // namespace

LeadByteSet LeadByteSet::Range(std::uint8_t first, std::uint8_t last) {
    LeadByteSet set;
    set.Add(first, last);
    return set;
}

void LeadByteSet::Add(std::uint8_t first, std::uint8_t last) {
    // The counter is wider than a byte so that the loop also ends when last is 0xFF; a first above
    // last adds nothing.
    for (unsigned b = first; b <= last; ++b) {
        lead_[b] = true;
        byHighNibble_[(b >> 3) & 1][b >> 4] |= static_cast<std::uint8_t>(1U << (b & 7));
    }
}

std::uint32_t LeadByteSet::LeadBits(const std::uint8_t (&bytes)[16]) const noexcept {
#ifdef TARVIL_X86_SIMD
    if (platform::HasSsse3()) {
        return LeadBitsSsse3(bytes, byHighNibble_);
    }
#endif
    std::uint32_t bits = 0;
    for (std::size_t c = 0; c < 16; ++c) {
        bits |= (lead_[bytes[c]] ? 1U : 0U) << c;
    }
    return bits;
}

bool LeadByteSet::Empty() const noexcept {
    for (bool lead : lead_) {
        if (lead) {
            return false;
        }
    }
    return true;
}

LeadByteSet LeadBytesOf(int codePage) {
    switch (codePage) {
        case 932: {
            LeadByteSet set = LeadByteSet::Range(0x81, 0x9F);
            set.Add(0xE0, 0xFC);
            return set;
        }
        case 936:
        case 949:
        case 950: {
            LeadByteSet set = LeadByteSet::Range(0x81, 0xFE);
            set.SetTrailsUpToFE(true);
            return set;
        }
        default:
            return {};
    }
}

// The characters of the code page in ascending order, and beside each the bytes that write it,
// made on the first BytesOf.
struct CodePageDecoder::Inverse {
    std::once_flag made;
    std::vector<char32_t> characters;
    std::vector<CharacterBytes> bytes;  // bytes[i] writes characters[i]
};

CodePageDecoder::CodePageDecoder(int codePage)
    : codePage_(codePage),
      leadBytes_(LeadBytesOf(codePage)),
      inverse_(std::make_unique<Inverse>()) {
    for (unsigned b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        // ASCII is the same in every code page; a byte the page leaves undefined shows as the
        // replacement character.
        single_[b] =
            b < 0x80 ? static_cast<char32_t>(b)
                     : platform::DecodeCodePageCharacter(codePage, &byte, 1).value_or(kReplacement);
    }
    // All pairs are decoded once, here, so that decoding a whole listing is a table look-up.
    std::size_t leads = 0;
    // Numbers the lead bytes densely so that pairs_ holds rows for them only: in 932, 0x81-0x9F
    // get 0-30 and 0xE0-0xFC get 31-59, 60 rows of 256. Other bytes keep index 0, the first lead's
    // row, so Pair must be given a real lead byte.
    for (unsigned b = 0; b < 256; ++b) {
        if (leadBytes_.Contains(static_cast<std::uint8_t>(b))) {
            leadIndex_[b] = static_cast<std::uint8_t>(leads++);
        }
    }
    pairs_.assign(leads * 256, kReplacement);
    for (unsigned lead = 0; lead < 256; ++lead) {
        if (!leadBytes_.Contains(static_cast<std::uint8_t>(lead))) {
            continue;
        }
        for (unsigned trail = 0; trail < 256; ++trail) {
            const unsigned char pair[2] = {static_cast<unsigned char>(lead),
                                           static_cast<unsigned char>(trail)};
            pairs_[static_cast<std::size_t>(leadIndex_[lead]) * 256 + trail] =
                platform::DecodeCodePageCharacter(codePage, pair, 2).value_or(kReplacement);
        }
    }
}

// Defaulted here, where Inverse is a complete type, as unique_ptr needs to destroy it. A
// moved-from decoder has no Inverse, so BytesOf must not be called on it.
CodePageDecoder::CodePageDecoder(CodePageDecoder&&) noexcept = default;
CodePageDecoder& CodePageDecoder::operator=(CodePageDecoder&&) noexcept = default;
CodePageDecoder::~CodePageDecoder() = default;

void CodePageDecoder::AppendUtf16(std::string_view bytes, std::u16string& out) const {
    DecodeCells(bytes, [&out](char32_t c, int) { tarvil::AppendUtf16(c, out); });
}

std::span<const CharacterBytes> CodePageDecoder::BytesOf(char32_t c) const {
    Inverse& inverse = *inverse_;
    // Concurrent first calls wait here until one of them has filled the tables. They do not change
    // afterwards, so a returned span stays valid as long as the Inverse lives.
    std::call_once(inverse.made, [this, &inverse] {
        // In byte order, so that a stable sort by character keeps each character's single bytes
        // first and its pairs after them, each ascending.
        std::vector<std::pair<char32_t, CharacterBytes>> all;
        all.reserve(256 + pairs_.size());
        for (unsigned b = 0; b < 256; ++b) {
            const auto byte = static_cast<std::uint8_t>(b);
            // A lead byte alone is skipped even if single_ has a character for it, because
            // DecodeCells never shows it that way.
            if (!leadBytes_.Contains(byte) && single_[b] != kReplacement) {
                all.push_back({single_[b], CharacterBytes{{byte, 0}, 1}});
            }
        }
        for (unsigned lead = 0; lead < 256; ++lead) {
            const auto leadByte = static_cast<std::uint8_t>(lead);
            if (!leadBytes_.Contains(leadByte)) {
                continue;
            }
            for (unsigned trail = 0; trail < 256; ++trail) {
                const auto trailByte = static_cast<std::uint8_t>(trail);
                const char32_t shown = Pair(leadByte, trailByte);
                if (shown != kReplacement) {
                    all.push_back({shown, CharacterBytes{{leadByte, trailByte}, 2}});
                }
            }
        }
        std::stable_sort(all.begin(), all.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        inverse.characters.reserve(all.size());
        inverse.bytes.reserve(all.size());
        for (const auto& [character, bytes] : all) {
            inverse.characters.push_back(character);
            inverse.bytes.push_back(bytes);
        }
    });
    // The two vectors run in parallel, so the range found in characters gives the same positions
    // in bytes; a character that is not there gives an empty span.
    const auto [from, to] =
        std::equal_range(inverse.characters.begin(), inverse.characters.end(), c);
    return {inverse.bytes.data() + (from - inverse.characters.begin()),
            static_cast<std::size_t>(to - from)};
}

std::vector<char32_t> CodePageDecoder::Characters() const {
    std::vector<char32_t> characters(single_.begin(), single_.end());
    characters.insert(characters.end(), pairs_.begin(), pairs_.end());
    // Added even if no table entry is undefined, since DecodeCells also shows it for a lead byte
    // at the end of its input; unique drops the duplicate.
    characters.push_back(kReplacement);
    std::sort(characters.begin(), characters.end());
    characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
    return characters;
}

}  // namespace tarvil
