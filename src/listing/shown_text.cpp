#include "listing/shown_text.h"

#include <algorithm>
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
    char bytes[8] = {};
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
inline Glyph MakeGlyph(char32_t codePoint, std::size_t cells) noexcept {
    if (IsControl(codePoint)) {
        codePoint = U'.';
    }
    Glyph g;
    if (codePoint < 0x80 && cells <= sizeof g.bytes) {
        // ASCII (UTF-16's, most often): the character and its blanks.
        std::memset(g.bytes, ' ', sizeof g.bytes);
        g.bytes[0] = static_cast<char>(codePoint);
        g.length = static_cast<std::uint8_t>(cells);
        return g;
    }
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
    // In the sets that are no code page: whether a byte may begin a character of more than one
    // byte (which `single` then does not show).
    std::array<bool, 256> startsLonger{};
    std::vector<Glyph> pairs;  // a code page's pair, by lead index * 256 + trail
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
    if (!set.IsCodePage()) {
        // A byte alone: where the set reads it as one character whatever follows, that one;
        // otherwise it may begin a longer one and is decoded with what follows.
        for (unsigned b = 0; b < 256; ++b) {
            const auto byte = static_cast<std::uint8_t>(b);
            const Character alone = set.Decode(&byte, 1, false);
            t.startsLonger[b] = alone.length != 1;
            t.single[b] = MakeGlyph(alone.codePoint, 1);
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

void AppendShownCharacter(char32_t codePoint, std::size_t cells, std::string& out) {
    const Glyph g = MakeGlyph(codePoint, std::min(cells, kRowBytes));
    out.append(g.bytes, g.length);
}

std::size_t CharactersOfRow(const CharacterSet& set, std::string_view row, std::string_view next,
                            std::size_t carryIn, RowCharacterList& out, std::size_t& carryOut) {
    carryOut = 0;
    const std::optional<RowBytes> bytes = ReadRowBytes(row);
    if (!bytes) {
        return 0;
    }
    const std::optional<RowBytes> after = ReadRowBytes(next);
    std::size_t n = 0;
    if (set.IsCodePage()) {
        // As the formatter paired the bytes, and as the row's field shows them.
        const LeadByteSet& leads = set.LeadBytes();
        const RowPairs paired = PairRow(*bytes, row.size(), carryIn != 0, leads);
        for (std::size_t c = carryIn != 0 ? 1 : 0; c < bytes->count; ++c) {
            const std::uint8_t b = bytes->bytes[c];
            if ((paired.pairs.starts >> c & 1U) == 0) {
                const std::uint8_t shown = DisplayChar(b, false);
                out[n++] = {c, 1, set.Decode(&shown, 1, true).codePoint};
                continue;
            }
            const bool last = c + 1 == bytes->count;
            if (last && !(paired.opensPair && bytes->count == kRowBytes && after)) {
                out[n++] = {c, 1, CharacterSet::kReplacement};  // a lead byte alone
                break;
            }
            const std::uint8_t trail = last ? after->bytes[0] : bytes->bytes[c + 1];
            if (DisplayChar(b, true) != b) {
                out[n++] = {c, 1, U'.'};
                out[n++] = {c + 1, 1, U'.'};  // at the row's end, the trail it carries
            } else {
                const std::uint8_t pair[2] = {b, DisplayTrailChar(trail, leads.TrailsUpToFE())};
                out[n++] = {c, 2, set.Decode(pair, 2, true).codePoint};
            }
            ++c;
        }
        carryOut = paired.opensPair ? 1 : 0;
        return n;
    }
    std::uint8_t window[kRowBytes + kMaxCarriedBytes] = {};
    std::memcpy(window, bytes->bytes, bytes->count);
    std::size_t carried = 0;
    if (bytes->count == kRowBytes && row.size() > kFullRowLength && after) {
        carried = std::min(row.size() - kFullRowLength, after->count);
        std::memcpy(window + kRowBytes, after->bytes, carried);
    }
    const std::size_t available = bytes->count + carried;
    for (std::size_t c = std::min(carryIn, bytes->count); c < bytes->count;) {
        const Character ch = set.Decode(window + c, available - c, true);
        out[n++] = {c, ch.length, ch.codePoint};
        c += ch.length;
    }
    carryOut = carried;
    return n;
}

void ShownText::StartWithin(std::size_t carryIn) noexcept {
    carryIn_ = carryIn;
    held_.clear();
    holding_ = false;
}

void ShownText::AppendCodePageCharacters(const RowBytes& bytes, std::size_t rowLength,
                                         std::string_view next, char*& out) {
    const Tables& t = *tables_;
    // A local cursor: through the reference, every store would write it back.
    char* p = out;
    if (t.pairs.empty()) {
        // A single-byte page: every byte a character of its own.
        for (std::size_t c = 0; c < bytes.count; ++c) {
            Put(p, t.single[bytes.bytes[c]]);
        }
        out = p;
        carryIn_ = 0;
        return;
    }
    const RowPairs paired = PairRow(bytes, rowLength, carryIn_ != 0, set_.LeadBytes());
    std::size_t c = 0;
    if (carryIn_ != 0) {
        *p++ = ' ';
        c = 1;
    }
    const std::uint32_t starts = paired.pairs.starts;
    while (c < bytes.count) {
        const std::uint8_t b = bytes.bytes[c];
        if ((starts >> c & 1U) == 0) {
            Put(p, t.single[b]);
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
            Put(p, t.replacement);  // a lead byte alone at the row's end
            break;
        }
        Put(p, t.pairs[std::size_t{t.leadIndex[b]} * 256 + trail]);
        c += 2;
    }
    out = p;
    carryIn_ = paired.opensPair ? 1 : 0;
}

void ShownText::AppendSetCharacters(const RowBytes& bytes, std::string_view next, char*& out) {
    const Tables& t = *tables_;
    // Copied: the stores below may alias anything, which would make the compiler reload them.
    const CharacterSetKind kind = set_.Kind();
    const bool asciiShowsItself = t.asciiShowsItself;
    char* p = out;
    std::size_t c = 0;
    for (; c < carryIn_ && c < bytes.count; ++c) {
        *p++ = ' ';
    }
    // The bytes of the last character that the row carries, from the next row.
    std::size_t carried = 0;
    std::uint8_t window[kRowBytes + kMaxCarriedBytes] = {};
    std::memcpy(window, bytes.bytes, bytes.count);
    if (bytes.count == kRowBytes && carryOut_ > 0) {
        if (const std::optional<RowBytes> after = ReadRowBytes(next)) {
            carried = std::min(carryOut_, after->count);
            std::memcpy(window + kRowBytes, after->bytes, carried);
        }
    }
    if (asciiShowsItself && bytes.count == kRowBytes && carried == 0 &&
        PrintableAscii(bytes.bytes, c)) {
        std::memcpy(p, bytes.bytes + c, kRowBytes - c);
        out = p + (kRowBytes - c);
        carryIn_ = 0;
        return;
    }
    const std::size_t available = bytes.count + carried;
    const std::array<Glyph, 256>& single = t.single;
    const std::array<bool, 256>& starts = t.startsLonger;
    while (c < bytes.count) {
        const std::uint8_t b = window[c];
        // A byte that is a character of its own (ASCII, a control, a byte that begins no
        // sequence), from the table; only one that may begin a longer one is decoded.
        if (!starts[b]) {
            Put(p, single[b]);
            ++c;
            continue;
        }
        if (kind == CharacterSetKind::kUtf8) {
            const Character ch = DecodeUtf8(window + c, available - c, true);
            if (ch.length == 1) {
                Put(p, t.replacement);
            } else if (ch.codePoint < 0xA0) {
                Put(p, MakeGlyph(ch.codePoint, ch.length));  // a C1 control
            } else {
                // Valid UTF-8 is shown as its own bytes, then its blanks.
                std::memcpy(p, window + c, 4);
                p += ch.length;
                const auto cells = static_cast<std::size_t>(CharacterSet::GlyphCells(ch.codePoint));
                std::memset(p, ' ', 4);
                p += ch.length - cells;
            }
            c += ch.length;
            continue;
        }
        const Character ch = set_.Decode(window + c, available - c, true);
        Put(p, ch.codePoint == CharacterSet::kReplacement && ch.length == 1
                   ? t.replacement
                   : MakeGlyph(ch.codePoint, ch.length));
        c += ch.length;
    }
    out = p;
    carryIn_ = carried;
}

char* ShownText::WriteRow(std::string_view row, std::string_view next, char* p) {
    const std::optional<RowBytes> bytes = ReadRowBytes(row);
    if (!bytes) {
        std::memcpy(p, row.data(), row.size());
        carryIn_ = 0;
        return p + row.size();
    }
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
    return p;
}

bool ShownText::AppendRow(std::string_view row, std::string_view next, std::string& out) {
    const std::size_t start = out.size();
    out.resize(start + std::max(row.size(), kMaxShownRow));
    char* const end = WriteRow(row, next, out.data() + start);
    out.resize(static_cast<std::size_t>(end - out.data()));
    return ReadRowBytes(row).has_value();
}

std::string_view ShownText::Show(std::string_view rows, std::string_view lineEnd) {
    // Each row is shown once the row after it is known; the piece's last is held. The buffer is
    // sized once for the piece (a listing row is at least a tail row's length) and not cleared.
    const std::size_t most = (rows.size() / (kFirstCharacter + 1 + kRowEnd.size()) + 2) *
                                 (kMaxShownRow + lineEnd.size()) +
                             held_.size() + rows.size();
    if (bufferSize_ < most) {
        buffer_ = std::make_unique_for_overwrite<char[]>(most);
        bufferSize_ = most;
    }
    char* p = buffer_.get();
    auto write = [&](std::string_view row, std::string_view next) {
        p = WriteRow(row, next, p);
        std::memcpy(p, lineEnd.data(), lineEnd.size());
        p += lineEnd.size();
    };
    std::size_t at = 0;
    std::string_view previous;
    bool hasPrevious = false;
    while (at < rows.size()) {
        const void* cr = std::memchr(rows.data() + at, kRowEnd[0], rows.size() - at);
        const std::size_t rowEnd =
            cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - rows.data())
                          : rows.size();
        const std::string_view row = rows.substr(at, rowEnd - at);
        at = std::min(rows.size(), rowEnd + kRowEnd.size());
        if (holding_) {
            write(held_, row);
            holding_ = false;
        } else if (hasPrevious) {
            write(previous, row);
        }
        previous = row;
        hasPrevious = true;
    }
    if (hasPrevious) {
        held_.assign(previous);
        holding_ = true;
    }
    return {buffer_.get(), static_cast<std::size_t>(p - buffer_.get())};
}

void ShownText::Append(std::string_view rows, std::string& out, std::string_view lineEnd) {
    out.append(Show(rows, lineEnd));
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
