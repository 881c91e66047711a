#include "view/listing_search.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "listing/row_layout.h"
#include "listing/row_pairs.h"
#include "platform/simd.h"
#include "text/hex_digits.h"
#include "text/unicode.h"
#include "view/listing_characters.h"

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

std::optional<SearchPattern> SearchPattern::FromHex(std::string_view text, std::string& refusal) {
    refusal.clear();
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
                refusal = "Not a hex digit: " + std::string(Utf8SequenceAt(text, end));
                return std::nullopt;
            }
            ++end;
        }
        if ((end - i) % 2 != 0) {
            refusal = "Hex digits go in pairs: 4E 45 or 4E45";
            return std::nullopt;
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
        return std::nullopt;
    }
    return SearchPattern(std::move(units), false);
}

std::optional<SearchPattern> SearchPattern::FromText(std::u32string_view text,
                                                     const CodePageDecoder& decoder, bool matchCase,
                                                     std::string& refusal) {
    refusal.clear();
    if (text.empty()) {
        return std::nullopt;
    }
    // Every byte and pair of the code page that shows `c`: the inverse of the tables the view
    // draws with, so what is found is what the listing shows as the text. Looked up once per
    // character of the text (a text has few, the tables some tens of thousands of entries).
    const LeadByteSet& leads = decoder.LeadBytes();
    std::map<char32_t, Unit> known;
    auto formsOf = [&](char32_t c, Unit& unit) {
        auto [it, added] = known.try_emplace(c);
        if (added) {
            for (unsigned b = 0; b < 256; ++b) {
                const auto byte = static_cast<std::uint8_t>(b);
                if (!leads.Contains(byte) && decoder.Single(byte) == c) {
                    Form form;
                    form.bytes[0] = byte;
                    form.length = 1;
                    it->second.push_back(form);
                }
            }
            for (unsigned lead = 0; lead < 256; ++lead) {
                if (!leads.Contains(static_cast<std::uint8_t>(lead))) {
                    continue;
                }
                for (unsigned trail = 0; trail < 256; ++trail) {
                    if (decoder.Pair(static_cast<std::uint8_t>(lead),
                                     static_cast<std::uint8_t>(trail)) == c) {
                        Form form;
                        form.bytes[0] = static_cast<std::uint8_t>(lead);
                        form.bytes[1] = static_cast<std::uint8_t>(trail);
                        form.length = 2;
                        it->second.push_back(form);
                    }
                }
            }
        }
        if (c != CodePageDecoder::kReplacement) {
            unit.insert(unit.end(), it->second.begin(), it->second.end());
        }
    };
    std::vector<Unit> units;
    for (char32_t c : text) {
        Unit unit;
        formsOf(c, unit);
        if (!matchCase && c < 0x80 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            formsOf(c ^ 0x20, unit);
        }
        if (unit.empty()) {
            refusal = "Not in code page " + std::to_string(decoder.CodePage()) + ": " + Utf8(c);
            return std::nullopt;
        }
        // A unit's forms are compared in its one length; no code page here has a character
        // both as a single byte and as a pair.
        const std::uint8_t length = unit.front().length;
        std::erase_if(unit, [length](const Form& f) { return f.length != length; });
        units.push_back(std::move(unit));
    }
    return SearchPattern(std::move(units), !leads.Empty());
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

ListingSearch::ListingSearch(ListingText text, const LeadByteSet& leads, SearchPattern pattern,
                             ByteOffset start, Direction direction)
    : text_(std::move(text)),
      leads_(leads),
      pattern_(std::move(pattern)),
      forward_(direction == Direction::kForward) {
    const std::size_t rows = text_.RowCount();
    const ByteOffset end = ListingEnd(text_);
    constexpr ByteOffset kAll = ~ByteOffset{0};
    if (forward_) {
        // The row that holds `start` is looked at in both passes, for matches on either side.
        std::size_t row = rows;
        if (start < end) {
            const std::optional<ListedRow> holding = RowOfOffset(text_, start);
            row = holding ? holding->index : 0;
        }
        passes_[0] = {row, rows, start, kAll};
        passes_[1] = {0, std::min(row + 1, rows), 0, start};
        cursor_ = passes_[0].firstRow;
    } else {
        std::size_t row = rows;  // the row after the one that holds the byte before `start`
        if (start == 0) {
            row = 0;
        } else if (start <= end) {
            const std::optional<ListedRow> holding = RowOfOffset(text_, start - 1);
            row = holding ? holding->index + 1 : rows;
        }
        passes_[0] = {0, row, 0, start};
        passes_[1] = {row > 0 ? row - 1 : 0, rows, start, kAll};
        cursor_ = passes_[0].endRow;
    }
    rowsTotal_ =
        (passes_[0].endRow - passes_[0].firstRow) + (passes_[1].endRow - passes_[1].firstRow);
}

double ListingSearch::Progress() const noexcept {
    if (done_ || rowsTotal_ == 0) {
        return 1.0;
    }
    return static_cast<double>(rowsDone_) / static_cast<double>(rowsTotal_);
}

bool ListingSearch::Step() {
    if (done_) {
        return true;
    }
    const Pass& pass = passes_[pass_];
    std::size_t first;
    std::size_t end;
    if (forward_) {
        first = cursor_;
        end = std::min(cursor_ + kRowsPerStep, pass.endRow);
        cursor_ = end;
    } else {
        end = cursor_;
        first = std::max(cursor_ > kRowsPerStep ? cursor_ - kRowsPerStep : 0, pass.firstRow);
        cursor_ = first;
    }
    if (first < end) {
        Read(first, end);
        rowsDone_ += end - first;
        const std::size_t from = PositionOf(pass.from);
        const std::size_t to = PositionOf(pass.to);
        const std::size_t at = pattern_.Find(bytes_.data(), size_, trails_.data(), from,
                                             std::min(to, own_), !forward_);
        if (at < size_) {
            const ByteOffset offset = OffsetOf(at);
            match_ = ByteRange{offset, offset + pattern_.MaxLength()};
            done_ = true;
            return true;
        }
    }
    const bool passOver = forward_ ? cursor_ >= pass.endRow : cursor_ <= pass.firstRow;
    if (passOver) {
        if (pass_ == 1) {
            done_ = true;
        } else {
            pass_ = 1;
            cursor_ = forward_ ? passes_[1].firstRow : passes_[1].endRow;
        }
    }
    return done_;
}

void ListingSearch::Read(std::size_t first, std::size_t end) {
    const std::size_t reach = pattern_.MaxLength() - 1;
    // Room for every byte the rows can hold, filled in place and cut to size at the end.
    bytes_.resize((end - first) * kRowBytes + reach + kRowBytes);
    trails_.assign(bytes_.size() / 64 + 2, 0);
    marks_.clear();
    size_ = 0;
    bool trail = pattern_.AtCharacters() && RowStartsWithTrail(text_, first, leads_);
    text_.ForEachRow(first, end - first, [&](std::string_view row) { TakeRow(row, trail); });
    own_ = size_;
    // A match that begins in these rows may end in the rows after them.
    for (std::size_t i = end; size_ - own_ < reach && i < text_.RowCount(); ++i) {
        if (bytes_.size() < size_ + kRowBytes) {
            bytes_.resize(size_ + kRowBytes + reach);
            trails_.resize(bytes_.size() / 64 + 2, 0);
        }
        TakeRow(text_.Row(i), trail);
    }
}

void ListingSearch::TakeRow(std::string_view row, bool& trail) {
    const std::optional<RowBytes> bytes = ReadRowBytes(row);
    if (!bytes) {
        trail = false;
        return;
    }
    marks_.push_back({size_, bytes->offset});
    std::memcpy(bytes_.data() + size_, bytes->bytes, bytes->count);
    if (pattern_.AtCharacters()) {
        const RowPairs paired = PairRow(*bytes, row.size(), trail, leads_);
        const std::uint64_t mask = paired.pairs.trails & ((1U << bytes->count) - 1);
        const std::size_t shift = size_ % 64;
        trails_[size_ / 64] |= mask << shift;
        if (shift != 0) {
            trails_[size_ / 64 + 1] |= mask >> (64 - shift);
        }
        trail = paired.opensPair;
    }
    size_ += bytes->count;
}

ByteOffset ListingSearch::OffsetOf(std::size_t at) const noexcept {
    auto mark = std::upper_bound(marks_.begin(), marks_.end(), at,
                                 [](std::size_t a, const Mark& m) { return a < m.at; });
    --mark;  // the buffer begins with a row's bytes
    return mark->offset + (at - mark->at);
}

std::size_t ListingSearch::PositionOf(ByteOffset offset) const noexcept {
    // The place in the buffer of the first byte at or after `offset`.
    auto mark = std::upper_bound(marks_.begin(), marks_.end(), offset,
                                 [](ByteOffset o, const Mark& m) { return o < m.offset; });
    if (mark == marks_.begin()) {
        return 0;
    }
    --mark;
    const std::size_t next = mark + 1 == marks_.end() ? size_ : (mark + 1)->at;
    const ByteOffset within = std::min<ByteOffset>(offset - mark->offset, next - mark->at);
    return mark->at + static_cast<std::size_t>(within);
}

}  // namespace tarvil
