#include "view/search_pattern.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

#include "platform/messages.h"
#include "platform/simd.h"
#include "text/fill_in.h"
#include "text/hex_digits.h"
#include "text/unicode.h"

namespace tarvil {

namespace {

bool Blank(char c) noexcept {
    return c == ' ' || c == '\t';
}

}  // namespace

SearchPattern::SearchPattern(std::vector<Unit> units, bool atCharacters)
    : units_(std::move(units)), atCharacters_(atCharacters) {
    bool plain = true;
    for (const Unit& unit : units_) {
        maxLength_ += unit.front().length;
        plain = plain && unit.size() == 1;
    }
    for (const Form& form : units_.front()) {
        starts_[form.bytes[0]] = true;
    }
    // Candidates are looked for by their first two bytes where each has one or two values (a
    // letter in either case, the bytes of a pair).
    std::vector<std::uint8_t> firsts;
    std::vector<std::uint8_t> seconds;
    for (const Form& form : units_.front()) {
        firsts.push_back(form.bytes[0]);
        if (form.length == 2) {
            seconds.push_back(form.bytes[1]);
        }
    }
    if (units_.front().front().length == 1 && units_.size() > 1) {
        for (const Form& form : units_[1]) {
            seconds.push_back(form.bytes[0]);
        }
    }
    for (auto* values : {&firsts, &seconds}) {
        std::sort(values->begin(), values->end());
        values->erase(std::unique(values->begin(), values->end()), values->end());
    }
    if (!firsts.empty() && firsts.size() <= 2) {
        first_[0] = firsts.front();
        first_[1] = firsts.back();
        filter_ = 1;
        if (!seconds.empty() && seconds.size() <= 2) {
            second_[0] = seconds.front();
            second_[1] = seconds.back();
            filter_ = 2;
        }
    }
    if (plain) {
        for (const Unit& unit : units_) {
            plain_.append(reinterpret_cast<const char*>(unit.front().bytes), unit.front().length);
        }
    }
}

Parsed<SearchPattern> SearchPattern::FromHex(std::string_view text) {
    std::vector<Unit> units;
    std::size_t i = 0;
    while (i < text.size()) {
        if (Blank(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !Blank(text[end])) {
            if (HexDigitValue(text[end]) < 0) {
                return Refusal{FillIn(platform::Translate("Not a hex digit: %1"),
                                      {Utf8SequenceAt(text, end)})};
            }
            ++end;
        }
        if ((end - i) % 2 != 0) {
            return Refusal{platform::Translate("Hex digits go in pairs: 4E 45 or 4E45")};
        }
        for (; i < end; i += 2) {
            Form form;
            form.bytes[0] =
                static_cast<std::uint8_t>(HexDigitValue(text[i]) << 4 | HexDigitValue(text[i + 1]));
            form.length = 1;
            units.push_back({form});
        }
    }
    if (units.empty()) {
        return Refusal{};
    }
    return SearchPattern(std::move(units), false);
}

Parsed<SearchPattern> SearchPattern::FromText(std::u32string_view text,
                                              const CodePageDecoder& decoder, bool matchCase) {
    if (text.empty()) {
        return Refusal{};
    }
    // Every byte and pair of the code page that shows a character: the inverse of the tables
    // the view draws with, so what is found is what the listing shows as the text.
    std::vector<Unit> units;
    for (char32_t c : text) {
        Unit unit;
        const std::span<const Form> forms = decoder.BytesOf(c);
        unit.assign(forms.begin(), forms.end());
        if (!matchCase && c < 0x80 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            const std::span<const Form> other = decoder.BytesOf(c ^ 0x20);
            unit.insert(unit.end(), other.begin(), other.end());
        }
        if (unit.empty()) {
            return Refusal{FillIn(platform::Translate("Not in code page %1: %2"),
                                  {std::to_string(decoder.CodePage()), Utf8(c)})};
        }
        // A unit's forms are compared in its one length; no code page here has a character
        // both as a single byte and as a pair.
        const std::uint8_t length = unit.front().length;
        std::erase_if(unit, [length](const Form& f) { return f.length != length; });
        units.push_back(std::move(unit));
    }
    return SearchPattern(std::move(units), !decoder.LeadBytes().Empty());
}

std::size_t SearchPattern::MatchAt(const std::uint8_t* data, std::size_t size) const noexcept {
    if (size < maxLength_) {
        return 0;
    }
    if (!plain_.empty()) {
        return std::memcmp(data, plain_.data(), plain_.size()) == 0 ? maxLength_ : 0;
    }
    std::size_t at = 0;
    for (const Unit& unit : units_) {
        bool matched = false;
        for (const Form& form : unit) {
            if (data[at] == form.bytes[0] && (form.length == 1 || data[at + 1] == form.bytes[1])) {
                matched = true;
                break;
            }
        }
        if (!matched) {
            return 0;
        }
        at += unit.front().length;
    }
    return maxLength_;
}

std::size_t SearchPattern::NextStart(const std::uint8_t* data, std::size_t size, std::size_t from,
                                     std::size_t to) const noexcept {
    std::size_t p = from;
    if (filter_ == 1 && first_[0] == first_[1]) {
        const void* next = std::memchr(data + from, first_[0], to - from);
        return next == nullptr
                   ? to
                   : static_cast<std::size_t>(static_cast<const std::uint8_t*>(next) - data);
    }
#ifdef TARVIL_X86_SIMD
    if (filter_ != 0) {
        // Sixteen places at a time: those whose byte may begin a match and, with two bytes
        // known, whose next byte may follow it.
        const __m128i a0 = _mm_set1_epi8(static_cast<char>(first_[0]));
        const __m128i a1 = _mm_set1_epi8(static_cast<char>(first_[1]));
        const __m128i b0 = _mm_set1_epi8(static_cast<char>(second_[0]));
        const __m128i b1 = _mm_set1_epi8(static_cast<char>(second_[1]));
        for (; p + 16 <= to && p + 17 <= size; p += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
            __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, a0), _mm_cmpeq_epi8(v, a1));
            if (filter_ == 2) {
                const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p + 1));
                hit =
                    _mm_and_si128(hit, _mm_or_si128(_mm_cmpeq_epi8(w, b0), _mm_cmpeq_epi8(w, b1)));
            }
            const auto hits = static_cast<unsigned>(_mm_movemask_epi8(hit));
            if (hits != 0) {
                return p + static_cast<std::size_t>(__builtin_ctz(hits));
            }
        }
    }
#endif
    while (p < to && !starts_[data[p]]) {
        ++p;
    }
    return p;
}

std::size_t SearchPattern::Find(const std::uint8_t* data, std::size_t size,
                                const std::uint64_t* trails, std::size_t from, std::size_t to,
                                bool last) const noexcept {
    std::size_t found = size;
    to = std::min(to, size);
    std::size_t p = from;
    while (p < to) {
        p = NextStart(data, size, p, to);
        if (p >= to) {
            break;
        }
        if ((!atCharacters_ || (trails[p / 64] >> (p % 64) & 1U) == 0) &&
            MatchAt(data + p, size - p) != 0) {
            found = p;
            if (!last) {
                return found;
            }
        }
        ++p;
    }
    return found;
}

}  // namespace tarvil
