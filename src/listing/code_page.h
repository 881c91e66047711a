#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvil {

// The byte values that begin a double-byte character in a code page; empty for single-byte pages.
class LeadByteSet {
public:
    LeadByteSet() = default;
    [[nodiscard]] static LeadByteSet Range(std::uint8_t first, std::uint8_t last);
    void Add(std::uint8_t first, std::uint8_t last);

    [[nodiscard]] bool Contains(std::uint8_t value) const noexcept { return lead_[value]; }
    [[nodiscard]] bool Empty() const noexcept;
    // Bit c set where bytes[c] is a lead byte, for the sixteen bytes of a row at once.
    [[nodiscard]] std::uint32_t LeadBits(const std::uint8_t (&bytes)[16]) const noexcept;

    // Whether the code page's trail bytes reach 0xFE (GBK, UHC, Big5), so that a trail byte 0xFD
    // or 0xFE is part of a character; Shift-JIS trails end at 0xFC.
    [[nodiscard]] bool TrailsUpToFE() const noexcept { return trailsUpToFE_; }
    void SetTrailsUpToFE(bool upToFE) noexcept { trailsUpToFE_ = upToFE; }

private:
    std::array<bool, 256> lead_{};
    // By a byte's high nibble, which low nibbles 0-7 ([0]) and 8-15 ([1]) make lead bytes: the
    // set as two tables that pshufb looks up.
    alignas(16) std::array<std::array<std::uint8_t, 16>, 2> byHighNibble_{};
    bool trailsUpToFE_ = false;
};

// The lead bytes of a Windows code page: 932 0x81-0x9F and 0xE0-0xFC; 936, 949, 950 0x81-0xFE,
// whose trails reach 0xFE.
[[nodiscard]] LeadByteSet LeadBytesOf(int codePage);

// One way a code page writes a character: a single byte, or a lead byte and its trail.
struct CharacterBytes {
    std::uint8_t bytes[2] = {};
    std::uint8_t length = 0;  // 1 or 2
};

// Turns the bytes of listing rows, in one code page, into Unicode for the screen and the
// clipboard. The rows themselves stay bytes. A lead byte takes the next byte as its trail, the
// way the row formatter writes pairs, so a double-byte character covers two cells.
class CodePageDecoder {
public:
    static constexpr char32_t kReplacement = U'\uFFFD';

    explicit CodePageDecoder(int codePage);
    CodePageDecoder(CodePageDecoder&&) noexcept;
    CodePageDecoder& operator=(CodePageDecoder&&) noexcept;
    ~CodePageDecoder();

    [[nodiscard]] int CodePage() const noexcept { return codePage_; }
    [[nodiscard]] const LeadByteSet& LeadBytes() const noexcept { return leadBytes_; }

    // The character of a single byte, and of a lead byte (one of LeadBytes()) with its trail;
    // kReplacement where the code page has none.
    [[nodiscard]] char32_t Single(std::uint8_t byte) const noexcept { return single_[byte]; }
    [[nodiscard]] char32_t Pair(std::uint8_t lead, std::uint8_t trail) const noexcept {
        return pairs_[static_cast<std::size_t>(leadIndex_[lead]) * 256 + trail];
    }

    // Calls visit(codePoint, cells) for each character of `bytes`, cells being 1 or 2. A pair that
    // is no character, and a lead byte without a trail, give kReplacement.
    template <class Visit>
    void DecodeCells(std::string_view bytes, Visit&& visit) const;

    // Appends `bytes` to `out` as UTF-16.
    void AppendUtf16(std::string_view bytes, std::u16string& out) const;

    // Every character a byte or a pair of the code page stands for, kReplacement included, each
    // once and in ascending order.
    [[nodiscard]] std::vector<char32_t> Characters() const;

    // The inverse of Single and Pair: every single byte and every pair that shows `c`, the
    // single bytes first, each in ascending order; none for a character the code page does not
    // have, nor for kReplacement. The first call makes the inverse tables for every character,
    // once.
    [[nodiscard]] std::span<const CharacterBytes> BytesOf(char32_t c) const;

private:
    struct Inverse;

    int codePage_;
    LeadByteSet leadBytes_;
    std::array<char32_t, 256> single_{};
    std::array<std::uint8_t, 256> leadIndex_{};
    std::vector<char32_t> pairs_;
    std::unique_ptr<Inverse> inverse_;
};

template <class Visit>
void CodePageDecoder::DecodeCells(std::string_view bytes, Visit&& visit) const {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t b = p[i];
        if (!leadBytes_.Contains(b)) {
            visit(single_[b], 1);
        } else if (i + 1 < n) {
            visit(Pair(b, p[i + 1]), 2);
            ++i;
        } else {
            visit(kReplacement, 1);
        }
    }
}

}  // namespace tarvil
