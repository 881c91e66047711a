#include "listing/shown_text.h"

#include <array>
#include <cstring>
#include <vector>

#include "listing/row_formatter.h"
#include "listing/row_layout.h"
#include "text/unicode.h"

namespace tarvil {

namespace {

// A character as shown: its UTF-8 and the blanks after it, written with one 8-byte copy.
struct Glyph {
    char bytes[7] = {};
    std::uint8_t length = 0;
};

// The most a cell can take as shown (a character of one byte as three bytes of UTF-8, one of
// four bytes as four and its blanks), and a row of them.
constexpr std::size_t kMaxCellBytes = 3;
constexpr std::size_t kMaxShownRow =
    kFirstCharacter + (kRowBytes + kMaxCarriedBytes) * kMaxCellBytes + sizeof(Glyph);

bool IsControl(char32_t c) noexcept {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// `codePoint` shown over `cells` cells.
Glyph MakeGlyph(char32_t codePoint, std::size_t cells) noexcept {
    if (IsControl(codePoint)) {
        codePoint = U'.';
    }
    Glyph g;
    char* p = PutUtf8(codePoint, g.bytes);
    const auto glyphCells = static_cast<std::size_t>(CharacterSet::GlyphCells(codePoint));
    for (std::size_t k = glyphCells; k < cells; ++k) {
        *p++ = ' ';
    }
    g.length = static_cast<std::uint8_t>(p - g.bytes);
    return g;
}

inline void Put(char*& out, const Glyph& g) noexcept {
    std::memcpy(out, g.bytes, sizeof g.bytes);
    out += g.length;
}

// Whether bytes [from, 16) are all printable ASCII, which every set but EBCDIC and UTF-16 shows
// as itself: eight at a time.
bool PrintableAscii(const std::uint8_t* bytes, std::size_t from) noexcept {
    std::uint64_t words[2];
    std::memcpy(words, bytes, sizeof words);
    // The bytes before `from` are blanks already: made printable.
    for (std::size_t c = 0; c < from; ++c) {
        words[c / 8] = (words[c / 8] & ~(std::uint64_t{0xFF} << (8 * (c % 8)))) |
                       (std::uint64_t{0x41} << (8 * (c % 8)));
    }
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    for (std::uint64_t w : words) {
        // A byte below 0x20, at or above 0x7F: its top bit after adding 0x60 or 0x01, or its own.
        const std::uint64_t below = w - kOnes * 0x20;
        const std::uint64_t del = (w + kOnes) & kHigh;
        if (((below | w | del) & kHigh) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

struct ShownText::Tables {
    std::array<Glyph, 256> single{};  // a byte alone, by its value
    std::vector<Glyph> pairs;         // a code page's pair, by lead index * 256 + trail
    std::array<std::uint16_t, 256> leadIndex{};
    Glyph replacement = MakeGlyph(CharacterSet::kReplacement, 1);
    Glyph twoDots;
    bool asciiShowsItself = true;
};

ShownText::ShownText(const CharacterSet& set) : set_(set), tables_(std::make_unique<Tables>()) {
    Tables& t = *tables_;
    t.twoDots.bytes[0] = '.';
    t.twoDots.bytes[1] = '.';
    t.twoDots.length = 2;
    const CharacterSetKind kind = set.Kind();
    t.asciiShowsItself = kind != CharacterSetKind::kEbcdic && kind != CharacterSetKind::kUtf16Le &&
                         kind != CharacterSetKind::kUtf16Be;
    if (kind == CharacterSetKind::kEbcdic) {
        for (unsigned b = 0; b < 256; ++b) {
            const auto byte = static_cast<std::uint8_t>(b);
            t.single[b] = MakeGlyph(set.Decode(&byte, 1, true).codePoint, 1);
        }
    }
    if (!set.IsCodePage()) {
        return;
    }
    // A code page's characters as its rows hold them: through DisplayChar, decoded as the view
    // decodes the row.
    const LeadByteSet& leads = set.LeadBytes();
    auto decode = [&set](std::uint8_t a, std::uint8_t z, std::size_t n) {
        const std::uint8_t bytes[2] = {a, z};
        return set.Decode(bytes, n, true).codePoint;
    };
    for (unsigned b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        t.single[b] = leads.Contains(byte) ? t.replacement
                                           : MakeGlyph(decode(DisplayChar(byte, false), 0, 1), 1);
    }
    std::uint16_t count = 0;
    for (unsigned b = 0; b < 256; ++b) {
        if (leads.Contains(static_cast<std::uint8_t>(b))) {
            t.leadIndex[b] = count++;
        }
    }
    t.pairs.resize(std::size_t{count} * 256);
    for (unsigned b = 0; b < 256; ++b) {
        const auto lead = static_cast<std::uint8_t>(b);
        if (!leads.Contains(lead)) {
            continue;
        }
        for (unsigned z = 0; z < 256; ++z) {
            const std::uint8_t shownTrail =
                DisplayTrailChar(static_cast<std::uint8_t>(z), leads.TrailsUpToFE());
            t.pairs[std::size_t{t.leadIndex[b]} * 256 + z] =
                DisplayChar(lead, true) != lead ? t.twoDots
                                                : MakeGlyph(decode(lead, shownTrail, 2), 2);
        }
    }
}

ShownText::~ShownText() = default;

void ShownText::StartWithin(std::size_t carryIn) noexcept {
    carryIn_ = carryIn;
    held_.clear();
    holding_ = false;
}

void ShownText::AppendCodePageCharacters(const RowBytes& bytes, std::size_t rowLength,
                                         std::string_view next, char*& out) {
    const Tables& t = *tables_;
    const RowPairs paired = PairRow(bytes, rowLength, carryIn_ != 0, set_.LeadBytes());
    std::size_t c = 0;
    if (carryIn_ != 0) {
        *out++ = ' ';
        c = 1;
    }
    const std::uint32_t starts = paired.pairs.starts;
    while (c < bytes.count) {
        const std::uint8_t b = bytes.bytes[c];
        if ((starts >> c & 1U) == 0) {
            Put(out, t.single[b]);
            ++c;
            continue;
        }
        std::uint8_t trail = 0;
        if (c + 1 < bytes.count) {
            trail = bytes.bytes[c + 1];
        } else if (paired.opensPair && bytes.count == kRowBytes) {
            const std::optional<RowBytes> after = ReadRowBytes(next);
            trail = after ? after->bytes[0] : 0;
        } else {
            Put(out, t.replacement);  // a lead byte alone at the row's end
            break;
        }
        Put(out, t.pairs[std::size_t{t.leadIndex[b]} * 256 + trail]);
        c += 2;
    }
    carryIn_ = paired.opensPair ? 1 : 0;
}

void ShownText::AppendSetCharacters(const RowBytes& bytes, std::string_view next, char*& out) {
    const Tables& t = *tables_;
    std::size_t c = 0;
    for (; c < carryIn_ && c < bytes.count; ++c) {
        *out++ = ' ';
    }
    // The bytes of the last character that the row carries, from the next row.
    std::size_t carried = 0;
    std::uint8_t window[kRowBytes + kMaxCarriedBytes];
    std::memcpy(window, bytes.bytes, bytes.count);
    if (bytes.count == kRowBytes && carryOut_ > 0) {
        if (const std::optional<RowBytes> after = ReadRowBytes(next)) {
            carried = std::min(carryOut_, after->count);
            std::memcpy(window + kRowBytes, after->bytes, carried);
        }
    }
    if (t.asciiShowsItself && bytes.count == kRowBytes && carried == 0 &&
        PrintableAscii(bytes.bytes, c)) {
        std::memcpy(out, bytes.bytes + c, kRowBytes - c);
        out += kRowBytes - c;
        carryIn_ = 0;
        return;
    }
    const std::size_t available = bytes.count + carried;
    const bool singleTable = set_.Kind() == CharacterSetKind::kEbcdic;
    while (c < bytes.count) {
        if (singleTable) {
            Put(out, t.single[window[c]]);
            ++c;
            continue;
        }
        const std::uint8_t b = window[c];
        if (b >= 0x20 && b < 0x7F && t.asciiShowsItself) {
            *out++ = static_cast<char>(b);
            ++c;
            continue;
        }
        const Character ch = set_.Decode(window + c, available - c, true);
        Put(out, ch.codePoint == CharacterSet::kReplacement && ch.length == 1
                     ? t.replacement
                     : MakeGlyph(ch.codePoint, ch.length));
        c += ch.length;
    }
    carryIn_ = carried;
}

bool ShownText::AppendRow(std::string_view row, std::string_view next, std::string& out) {
    const std::optional<RowBytes> bytes = ReadRowBytes(row);
    if (!bytes) {
        out.append(row);
        carryIn_ = 0;
        return false;
    }
    const std::size_t start = out.size();
    out.resize(start + kMaxShownRow);
    char* p = out.data() + start;
    std::memcpy(p, row.data(), kFirstCharacter);
    p += kFirstCharacter;
    if (set_.IsCodePage()) {
        AppendCodePageCharacters(*bytes, row.size(), next, p);
    } else {
        // A full row longer than 77 carries the bytes of its last character.
        carryOut_ = bytes->count == kRowBytes && row.size() > kFullRowLength
                        ? row.size() - kFullRowLength
                        : 0;
        AppendSetCharacters(*bytes, next, p);
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
    return true;
}

void ShownText::Append(std::string_view rows, std::string& out, std::string_view lineEnd) {
    // Each row is shown once the row after it is known; the piece's last is held.
    std::size_t at = 0;
    std::string_view previous;
    bool hasPrevious = false;
    while (at < rows.size()) {
        const std::size_t end = rows.find(kRowEnd, at);
        const std::size_t rowEnd = end == std::string_view::npos ? rows.size() : end;
        const std::string_view row = rows.substr(at, rowEnd - at);
        at = end == std::string_view::npos ? rows.size() : end + kRowEnd.size();
        if (holding_) {
            AppendRow(held_, row, out);
            out.append(lineEnd);
            holding_ = false;
        } else if (hasPrevious) {
            AppendRow(previous, row, out);
            out.append(lineEnd);
        }
        previous = row;
        hasPrevious = true;
    }
    if (hasPrevious) {
        held_.assign(previous);
        holding_ = true;
    }
}

void ShownText::Finish(std::string& out, std::string_view lineEnd) {
    if (holding_) {
        AppendRow(held_, {}, out);
        out.append(lineEnd);
    }
    held_.clear();
    holding_ = false;
    carryIn_ = 0;
}

}  // namespace tarvil
