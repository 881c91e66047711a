#include "view/search_pattern.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

#include "listing/row_formatter.h"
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

// Whether the character column shows the bytes of `form` as the character they stand for: the
// listing writes bytes below 20, FD to FF and a lone A0 as "." (DisplayChar), and a character
// that the column never shows is not found by it.
template <class Form>
bool ShownAsItself(const Form& form, const LeadByteSet& leads) noexcept {
    if (form.length == 1) {
        return DisplayChar(form.bytes[0], false) == form.bytes[0];
    }
    return DisplayChar(form.bytes[0], true) == form.bytes[0] &&
           DisplayTrailChar(form.bytes[1], leads.TrailsUpToFE()) == form.bytes[1];
}

// The bytes that the column shows as ".", besides "." itself: a byte alone as DisplayChar
// writes it, a lead byte as it writes it with its trail (GBK's FE A1 shows as "..").
template <class Form>
std::vector<Form> BytesShownAsDots(const LeadByteSet& leads) {
    std::vector<Form> dots;
    for (unsigned b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        if (byte != '.' && DisplayChar(byte, leads.Contains(byte)) == '.') {
            Form form;
            form.bytes[0] = byte;
            form.length = 1;
            dots.push_back(form);
        }
    }
    return dots;
}

}  // namespace

SearchPattern::SearchPattern(std::vector<Unit> units, const CharacterSet* set, bool atCharacters)
    : units_(std::move(units)), set_(set), atCharacters_(atCharacters) {
    bool plain = true;
    for (const Unit& unit : units_) {
        maxLength_ += unit.front().length;
        unitLengths_.push_back(unit.front().length);
        plain = plain && unit.size() == 1;
    }
    for (const Form& form : units_.front()) {
        starts_[form.bytes[0]] = true;
    }
    // Candidates are looked for by their first two bytes where each has one or two values (a
    // letter in either case, the bytes of a pair).
    std::vector<std::uint8_t> firsts;
    std::vector<std::uint8_t> seconds;
    bool secondKnown = true;
    for (const Form& form : units_.front()) {
        firsts.push_back(form.bytes[0]);
        if (form.length >= 2) {
            seconds.push_back(form.bytes[1]);
        } else if (units_.size() > 1) {
            for (const Form& next : units_[1]) {
                seconds.push_back(next.bytes[0]);
            }
        } else {
            secondKnown = false;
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
        if (secondKnown && !seconds.empty() && seconds.size() <= 2) {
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
            return Refusal{platform::Translate("Digits go in pairs: 4E 45")};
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
    return SearchPattern(std::move(units), nullptr, false);
}

Parsed<SearchPattern> SearchPattern::FromText(std::u32string_view text, const CharacterSet& set,
                                              bool matchCase) {
    if (text.empty()) {
        return Refusal{};
    }
    // Every byte string of the set that shows a character: the inverse of the tables the view
    // draws with, less, in a code page, what the listing writes as ".", which "." finds, so what is
    // found is what the listing shows as the text.
    const LeadByteSet& leads = set.LeadBytes();
    std::vector<Unit> units;
    for (char32_t c : text) {
        Unit unit;
        auto add = [&unit](char32_t codePoint, const CharacterSet& from) {
            for (const std::string& bytes : from.Encodings(codePoint)) {
                Form form;
                std::memcpy(form.bytes, bytes.data(), std::min(bytes.size(), sizeof form.bytes));
                form.length = static_cast<std::uint8_t>(std::min(bytes.size(), sizeof form.bytes));
                if (std::find(unit.begin(), unit.end(), form) == unit.end()) {
                    unit.push_back(form);
                }
            }
        };
        add(c, set);
        if (!matchCase && c < 0x80 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            add(c ^ 0x20, set);
        }
        if (unit.empty()) {
            return Refusal{
                set.IsCodePage()
                    ? FillIn(platform::Translate("Not in code page %1: %2"),
                             {std::to_string(set.CodePage()), Utf8(c)})
                    : FillIn(
                          platform::Translate("Not in %1: %2"),
                          {platform::Translate(std::string(set.DisplayName()).c_str()), Utf8(c)})};
        }
        if (set.IsCodePage()) {
            std::erase_if(unit, [&leads](const Form& f) { return !ShownAsItself(f, leads); });
            if (c == U'.') {
                const std::vector<Form> dots = BytesShownAsDots<Form>(leads);
                unit.insert(unit.end(), dots.begin(), dots.end());
            }
            if (unit.empty()) {
                return Refusal{FillIn(platform::Translate("Shown as \".\": %1"), {Utf8(c)})};
            }
        }
        // A unit's forms are compared in its one length; no set here has a character both in
        // forms of one length and of another.
        const std::uint8_t length = unit.front().length;
        std::erase_if(unit, [length](const Form& f) { return f.length != length; });
        units.push_back(std::move(unit));
    }
    // Where every byte is a character of its own, any place starts one.
    const bool singleBytes =
        set.Kind() == CharacterSetKind::kSingleByte || set.Kind() == CharacterSetKind::kEbcdic;
    return SearchPattern(std::move(units), &set, !singleBytes);
}

bool SearchPattern::SameBytes(const SearchPattern& other) const noexcept {
    return units_ == other.units_;
}

std::size_t SearchPattern::MatchAt(const std::uint8_t* data, std::size_t size) const noexcept {
    if (size < maxLength_) {
        return 0;
    }
    if (!plain_.empty()) {
        return size >= plain_.size() && std::memcmp(data, plain_.data(), plain_.size()) == 0
                   ? plain_.size()
                   : 0;
    }
    std::size_t at = 0;
    for (const Unit& unit : units_) {
        const std::uint8_t length = unit.front().length;
        bool matched = false;
        for (const Form& form : unit) {
            if (data[at] == form.bytes[0] &&
                (length == 1 || std::memcmp(data + at + 1, form.bytes + 1, length - 1U) == 0)) {
                matched = true;
                break;
            }
        }
        if (!matched) {
            return 0;
        }
        at += length;
    }
    return at;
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
    return FindWhere(data, size, from, to, last,
                     [trails](std::size_t p) { return (trails[p / 64] >> (p % 64) & 1U) == 0; });
}

Parsed<SearchPatterns> SearchPatterns::FromTextInSets(std::u32string_view text,
                                                      std::span<const CharacterSet* const> sets,
                                                      bool matchCase) {
    SearchPatterns found;
    std::string reason;
    for (const CharacterSet* set : sets) {
        Parsed<SearchPattern> pattern = SearchPattern::FromText(text, *set, matchCase);
        if (!pattern) {
            if (found.patterns_.empty() && reason.empty()) {
                reason = pattern.Reason();
            }
            continue;
        }
        const bool known =
            std::any_of(found.patterns_.begin(), found.patterns_.end(),
                        [&](const SearchPattern& p) { return p.SameBytes(pattern.Value()); });
        if (!known) {
            found.patterns_.push_back(std::move(pattern).Value());
        }
    }
    if (found.patterns_.empty()) {
        return Refusal{reason};
    }
    return found;
}

std::size_t SearchPatterns::MaxLength() const noexcept {
    std::size_t longest = 0;
    for (const SearchPattern& pattern : patterns_) {
        longest = std::max(longest, pattern.MaxLength());
    }
    return longest;
}

}  // namespace tarvil
