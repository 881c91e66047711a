#include "listing/shown_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "listing/row_formatter.h"
#include "listing/row_layout.h"
#include "platform/simd.h"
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

// Which characters of the Basic Multilingual Plane take two cells (GlyphCells), a bit each:
// looked up inline for every character shown.
struct WideBmp {
    std::array<std::uint64_t, 0x10000 / 64> bits{};
    WideBmp() {
        for (char32_t c = 0; c < 0x10000; ++c) {
            bits[c / 64] |= std::uint64_t{CharacterSet::GlyphCells(c) == 2} << (c % 64);
        }
    }
};

inline std::size_t GlyphCellsOf(const WideBmp& wide, char32_t c) noexcept {
    if (c < 0x10000) {
        return 1 + (wide.bits[c / 64] >> (c % 64) & 1U);
    }
    return static_cast<std::size_t>(CharacterSet::GlyphCells(c));
}

const WideBmp& WideCharacters() {
    static const WideBmp wide;
    return wide;
}

// Where bytes [from, 16) are all ASCII, which the sets that show ASCII as itself show as it is
// but for a control character ("."): writes the sixteen cells of the row, the first `from`
// (0 to 3) blank, at `out` and returns true. Sixteen bytes at once where the processor has SSE2.
bool PutAsciiRow(const std::uint8_t* bytes, std::size_t from, char* out) noexcept {
#ifdef TARVIL_X86_SIMD
    alignas(16) static constexpr std::int8_t kFrom[4][16] = {{}, {-1}, {-1, -1}, {-1, -1, -1}};
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i skipped = _mm_load_si128(reinterpret_cast<const __m128i*>(kFrom[from]));
    if (_mm_movemask_epi8(_mm_andnot_si128(skipped, v)) != 0) {
        return false;  // a byte of 0x80 or more
    }
    // As signed bytes, those shown lie in 0x00-0x7F.
    const __m128i control = _mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)),
                                         _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)));
    __m128i shown =
        _mm_or_si128(_mm_and_si128(control, _mm_set1_epi8('.')), _mm_andnot_si128(control, v));
    shown =
        _mm_or_si128(_mm_and_si128(skipped, _mm_set1_epi8(' ')), _mm_andnot_si128(skipped, shown));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), shown);
    return true;
#else
    for (std::size_t c = from; c < kRowBytes; ++c) {
        if (bytes[c] >= 0x80) {
            return false;
        }
    }
    for (std::size_t c = 0; c < kRowBytes; ++c) {
        const std::uint8_t b = bytes[c];
        out[c] = c < from ? ' ' : b < 0x20 || b == 0x7F ? '.' : static_cast<char>(b);
    }
    return true;
#endif
}

// Where the row that starts at `at` ends: its CR, or the end of `rows`. A row is some eighty
// characters: they are looked at sixteen at a time, inline, rather than with a call that starts
// afresh for each row.
inline std::size_t FindRowEnd(std::string_view rows, std::size_t at) noexcept {
#ifdef TARVIL_X86_SIMD
    const __m128i cr = _mm_set1_epi8(kRowEnd[0]);
    for (; at + 16 <= rows.size(); at += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows.data() + at));
        const auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
        if (found != 0) {
            return at + static_cast<std::size_t>(std::countr_zero(found));
        }
    }
#endif
    const void* found = std::memchr(rows.data() + at, kRowEnd[0], rows.size() - at);
    return found != nullptr
               ? static_cast<std::size_t>(static_cast<const char*>(found) - rows.data())
               : rows.size();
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
    Glyph nothing;                  // a pair's trail, shown with its lead
    bool asciiShowsItself = false;  // as PutAsciiRow shows it
    const WideBmp& wide = WideCharacters();
};

ShownText::ShownText(const CharacterSet& set) : set_(set), tables_(std::make_unique<Tables>()) {
    Tables& t = *tables_;
    t.twoDots.bytes[0] = '.';
    t.twoDots.bytes[1] = '.';
    t.twoDots.length = 2;
    // Whether every ASCII byte is a character of its own shown as itself, a control as ".", as
    // PutAsciiRow shows it (in every set but UTF-16 and EBCDIC).
    auto asciiShowsItself = [&t] {
        for (unsigned b = 0; b < 0x80; ++b) {
            const char shown = b < 0x20 || b == 0x7F ? '.' : static_cast<char>(b);
            if (t.startsLonger[b] || t.single[b].length != 1 || t.single[b].bytes[0] != shown) {
                return false;
            }
        }
        return true;
    };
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
        t.asciiShowsItself = asciiShowsItself();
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
    t.asciiShowsItself = asciiShowsItself();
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
                                         std::string_view nextRow, char*& out) {
    const Tables& t = *tables_;
    // A local cursor: through the reference, every store would write it back.
    char* p = out;
    if (t.asciiShowsItself && bytes.count == kRowBytes && carryIn_ == 0 &&
        PutAsciiRow(bytes.bytes, 0, p)) {
        // No lead byte among them: no pair begins or ends here.
        out = p + kRowBytes;
        return;
    }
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
    std::uint32_t starts = paired.pairs.starts & ~((1U << c) - 1);
    const std::size_t last = bytes.count - 1;
    // The byte after each place: for the last, the next row's first where the row carries it.
    std::uint8_t after[kRowBytes] = {};
    std::memcpy(after, bytes.bytes + 1, last);
    if (paired.opensPair && bytes.count == kRowBytes) {
        const std::optional<RowBytes> next = ReadRowBytes(nextRow);
        after[last] = next ? next->bytes[0] : 0;
    } else {
        starts &= ~(1U << last);  // a lead byte alone at the row's end: `single` shows it
    }
    // Every place in turn with no branch on what it holds, which random bytes would mispredict:
    // a pair's glyph where one begins, nothing for its trail, else the byte's own.
    const std::uint32_t trails = starts << 1;
    const Glyph* const pairs = t.pairs.data();
    for (; c < bytes.count; ++c) {
        const std::uint8_t b = bytes.bytes[c];
        const Glyph* g = &pairs[std::size_t{t.leadIndex[b]} * 256 + after[c]];
        g = (starts >> c & 1U) != 0 ? g : &t.single[b];
        g = (trails >> c & 1U) != 0 ? &t.nothing : g;
        Put(p, *g);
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
    if (asciiShowsItself && bytes.count == kRowBytes && carryOut_ == 0 &&
        PutAsciiRow(bytes.bytes, carryIn_, p)) {
        out = p + kRowBytes;
        carryIn_ = 0;
        return;
    }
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
                const std::size_t cells = GlyphCellsOf(t.wide, ch.codePoint);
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
        const std::size_t rowEnd = FindRowEnd(rows, at);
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
