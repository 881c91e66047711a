/*
 * Checks the text that ShownText makes from a listing, in which each character is followed by
 * blanks until it fills as many cells as it has bytes. Bytes go through Listing, the result
 * through Shown, and Lines and CharactersOf cut out the part to compare. Expected values come from
 * tables or from ReferenceCharacters, a slow decoder that goes over the data row by row. The
 * random files use fixed seeds, so a failure comes back on the next run.
 */
#include "listing/shown_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "listing/character_set.h"
#include "listing/row_formatter.h"
#include "listing/row_layout.h"
#include "listing/row_list.h"
#include "listing/row_pairs.h"
#include "text/unicode.h"
#include "view/row_characters.h"

namespace tarvil {
namespace {

using Data = std::vector<std::uint8_t>;

// The name must be one that Find knows, because the result is dereferenced at once.
const CharacterSet& Set(std::string_view name) {
    return *character_sets::Find(name);
}

// The listing of `data` (blocks of `block` bytes), rows ended by CR LF.
std::string Listing(const CharacterSet& set, const Data& data, std::size_t block = 4096) {
    RowList rows;
    RowFormatter formatter(rows, set);
    // The last block may be shorter than the others. Empty data gives no block at all, and just
    // Finish is called.
    for (std::size_t at = 0; at < data.size(); at += block) {
        formatter.FormatBlock(
            std::span<const std::uint8_t>(data).subspan(at, std::min(block, data.size() - at)),
            [] { return false; }, [] {});
    }
    formatter.Finish();
    // The text is copied into a string of its own because rows ends with this function.
    return std::string(rows.Text());
}

// The listing shown, given to the converter in pieces of `rowsPerPiece` rows.
std::string Shown(const CharacterSet& set, const std::string& listing,
                  std::size_t rowsPerPiece = 1000000) {
    // One converter serves all the pieces, since a character that begins in the last row of one
    // piece may reach into the first row of the next.
    ShownText shown(set);
    std::string out;
    std::size_t at = 0;
    while (at < listing.size()) {
        std::size_t end = at;
        for (std::size_t r = 0; r < rowsPerPiece && end < listing.size(); ++r) {
            // Each step moves end past one CR LF, to the start of the next row. The listing has to
            // end in CR LF: find would otherwise give npos, and adding 2 wraps round to 1.
            end = listing.find("\r\n", end) + 2;
        }
        shown.Append(std::string_view(listing).substr(at, end - at), out, "\n");
        at = end;
    }
    shown.Finish(out, "\n");
    return out;
}

// Each line, the last included, must end in LF. Without one, npos + 1 is 0 and the loop would
// start over from the beginning.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t lf = text.find('\n', at);
        lines.push_back(text.substr(at, lf - at));
        at = lf + 1;
    }
    return lines;
}

std::string CharactersOf(const std::string& line) {
    // The offset and hex fields are ASCII, so this byte index is also the column. A line shorter
    // than that makes substr throw.
    return line.substr(kFirstCharacter);
}

// Wine's converters (the Windows build's tests run under Wine 8) know no GB18030 (54936) and,
// in EUC-JP (20932), none of the three-byte forms of JIS X 0212: their characters are tested
// on Linux only.
bool SystemLacks(std::string_view set, const std::vector<std::uint8_t>& bytes) {
#ifdef _WIN32
    // Any 8F in the data skips an EUC-JP case, wherever it stands, because that byte opens the
    // three-byte forms.
    return set == "gb18030" ||
           (set == "euc-jp" && std::find(bytes.begin(), bytes.end(), 0x8F) != bytes.end());
#else
    (void)set;
    (void)bytes;
    return false;
#endif
}

TEST(ShownText, CharactersAsTheViewShowsThem) {
    struct Case {
        const char* name;
        const char* set;
        Data bytes;
        std::vector<std::string> characters;  // each shown row after its two spaces
    };
    // With n = 15 the first byte of the tail falls in the last cell of the first row, so a longer
    // character has to run on into the next row.
    auto filled = [](std::size_t n, Data tail) {
        Data d(n, 'a');
        d.insert(d.end(), tail.begin(), tail.end());
        return d;
    };
    // Each byte stands for one cell. 日 has three bytes in UTF-8 and a glyph two cells wide, so one
    // blank follows; in UTF-16 it has two bytes and needs none. Begun in cell 15, the UTF-8 form
    // covers cells 15 to 17, and the next row opens with two blanks before its b. A Shift-JIS pair
    // in the same place leaves one.
    const Case cases[] = {
        {"a wide character over three cells", "utf-8", {0xE6, 0x97, 0xA5, 'x'}, {"日 x"}},
        {"a narrow one over two", "utf-8", {0xC3, 0xA9, 'x'}, {"é x"}},
        {"a four-byte one", "utf-8", {0xF0, 0x9F, 0x98, 0x80}, {"😀  "}},
        {"control characters and the byte-order mark",
         "utf-8",
         {0x00, 0x09, 0x7F, 0xC2, 0x85, 0xEF, 0xBB, 0xBF},
         {".... \uFEFF  "}},
        {"invalid and cut-off sequences",
         "utf-8",
         {0xE6, 0x97, 'x', 0xFF, 0xE6},
         {"\uFFFD\uFFFDx\uFFFD\uFFFD"}},
        {"carried past the row's end",
         "utf-8",
         filled(15, {0xE6, 0x97, 0xA5, 'b'}),
         {std::string(15, 'a') + "日 ", "  b"}},
        {"UTF-16 units",
         "utf-16le",
         {'A', 0x00, 0xE5, 0x65, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0xDC},
         {"A 日😀  \uFFFD "}},
        {"UTF-16 big-endian", "utf-16be", {0x00, 'A', 0xFE, 0xFF}, {"A \uFEFF "}},
        {"EUC-JP", "euc-jp", {0xC6, 0xFC, 0x8E, 0xB1, 0x8F, 0xB0, 0xA1}, {"日ｱ 丂 "}},
        {"GB18030",
         "gb18030",
         {0xC4, 0xE3, 0x81, 0x30, 0x81, 0x30, 0x95, 0x32, 0x82, 0x36},
         {"你.   𠀀  "}},
        {"EBCDIC", "ibm037", {0xC8, 0x85, 0x93, 0x93, 0x96, 0x25, 0x40}, {"Hello. "}},
        {"Shift-JIS pairs, wide and narrow",
         "shift_jis",
         {0x93, 0xFA, 0x84, 0x44, 0xB1, 'x'},
         {"日Д ｱx"}},
        {"Shift-JIS: what the row holds as dots",
         "shift_jis",
         {0xA0, 0xFD, 0x1F, 0x7F, 0x82, 0x20},
         {"....\uFFFD "}},
        {"a pair across the row's end",
         "shift_jis",
         filled(15, {0x93, 0xFA, 'b'}),
         {std::string(15, 'a') + "日", " b"}},
        {"a lone lead byte at the end", "shift_jis", {'a', 0x93}, {"a\uFFFD"}},
        {"GBK: a pair whose lead shows a dot", "gbk", {0xFE, 0xA1, 0xC4, 0xE3, 'A'}, {"..你A"}},
        {"1252", "windows-1252", {0x80, 0xE9, 0x81, 0xA0, 0x41}, {"€é\uFFFD.A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (SystemLacks(c.set, c.bytes)) {
            continue;
        }
        const std::vector<std::string> lines =
            Lines(Shown(Set(c.set), Listing(Set(c.set), c.bytes)));
        // The counts must agree before the loop, which uses the same index in both lists.
        ASSERT_EQ(lines.size(), c.characters.size());
        for (std::size_t r = 0; r < lines.size(); ++r) {
            EXPECT_EQ(CharactersOf(lines[r]), c.characters[r]) << "row " << r;
        }
    }
}

TEST(ShownText, OneCharacterForAPartOfARow) {
    struct Case {
        char32_t c;
        std::size_t cells;
        const char* shown;
    };
    // The padding is counted from the glyph that is shown, not from the character given: U+0085
    // over two cells becomes a dot and one blank.
    const Case cases[] = {
        {U'A', 1, "A"},           {U'A', 2, "A "},
        {U'\u65E5', 2, "日"},     {U'\u65E5', 3, "日 "},
        {U'\u00E9', 2, "é "},     {U'\x01', 1, "."},
        {U'\x7F', 1, "."},        {U'\u0085', 2, ". "},
        {U'\uFFFD', 1, "\uFFFD"}, {U'\U0001F600', 4, "😀  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.c));
        // The x put in first shows that the function adds to the string and keeps what is there.
        std::string out = "x";
        AppendShownCharacter(c.c, c.cells, out);
        EXPECT_EQ(out, std::string("x") + c.shown);
    }
}

TEST(ShownText, OffsetAndHexFieldsAsTheyAre) {
    const Data data = {0xE6, 0x97, 0xA5, 0x41};
    const std::string listing = Listing(Set("utf-8"), data);
    const std::string shown = Shown(Set("utf-8"), listing);
    // Everything before the character column stays as it was. Of the four bytes, the first three
    // give 日 and a blank, the fourth gives A, and CR LF has become the line end passed in.
    EXPECT_EQ(shown, listing.substr(0, kFirstCharacter) + "日 A\n");
    // Text that is no listing row is passed on as it is.
    ShownText text(Set("utf-8"));
    std::string out;
    text.Append("header line\r\n", out, "\n");
    text.Finish(out, "\n");
    EXPECT_EQ(out, "header line\n");
}

// The cells a shown line takes in a fixed-pitch font: two for a wide character, one for any other.
std::size_t Cells(const std::string& line) {
    std::size_t cells = 0;
    for (std::size_t i = 0; i < line.size();) {
        const auto b = static_cast<unsigned char>(line[i]);
        // The first byte alone gives the length, so the line must be well-formed UTF-8; the bytes
        // that follow are read without a check against the end.
        const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        // The mask keeps the payload bits of the first byte: 1F for two bytes, 0F for three, 07
        // for four. For 日, E6 gives 6, 97 makes it 197 and A5 makes it 65E5, all in hex.
        char32_t c = n == 1 ? b : b & (0x3F >> (n - 1));
        for (std::size_t k = 1; k < n; ++k) {
            c = c << 6 | (static_cast<unsigned char>(line[i + k]) & 0x3FU);
        }
        cells += static_cast<std::size_t>(CharacterSet::GlyphCells(c));
        i += n;
    }
    return cells;
}

// The characters of each row as a slow reference finds them: for a Windows code page as the
// view decodes the rows today (DecodeRow), for every other set by scanning the whole file.
std::vector<std::string> ReferenceCharacters(const CharacterSet& set, const std::string& listing,
                                             const Data& data) {
    std::vector<std::string> rows;
    for (std::size_t at = 0; at < listing.size();) {
        const std::size_t end = listing.find("\r\n", at);
        rows.push_back(listing.substr(at, end - at));
        at = end + 2;
    }
    // Encodes UTF-8 by hand, so the reference does not lean on the encoder it helps to check.
    // U+00E9 over two cells gives C3 A9 and one blank.
    auto glyph = [](char32_t c, std::size_t cells) {
        // The dot is put in before the width is measured, so the blanks below are counted for the
        // dot.
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            c = U'.';
        }
        std::string s;
        if (c < 0x80) {
            s += static_cast<char>(c);
        } else if (c < 0x800) {
            s += static_cast<char>(0xC0 | (c >> 6));
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            s += static_cast<char>(0xE0 | (c >> 12));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (c >> 18));
            s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
        for (auto k = static_cast<std::size_t>(CharacterSet::GlyphCells(c)); k < cells; ++k) {
            s += ' ';
        }
        return s;
    };
    std::vector<std::string> out;
    if (set.IsCodePage()) {
        const CodePageDecoder decoder(set.CodePage());
        // StartsWithTrail gets the rows by index, because whether a row opens with a trail depends
        // on the rows before it.
        const auto rowAt = [&rows](std::size_t i) { return std::string_view(rows[i]); };
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const RowCharacters characters(rows[i], StartsWithTrail(i, rowAt, set.LeadBytes()),
                                           set.LeadBytes());
            std::string text;
            // The first cell not yet written. A row that opens with a trail has its first
            // character one cell further on, and the gap is filled with one blank.
            std::size_t next = kFirstCharacter;
            DecodeRow(decoder, rows[i], characters, kFirstCharacter, rows[i].size(),
                      [&](char32_t c, std::size_t cell, int width) {
                          text += std::string(cell - next, ' ');  // a trail's blank
                          text += glyph(c, static_cast<std::size_t>(width));
                          next = cell + static_cast<std::size_t>(width);
                      });
            out.push_back(text);
        }
        return out;
    }
    // Counts through the whole file and is not reset for a row, which is how a character that
    // crosses a row's end is carried over.
    std::size_t p = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t start = 16 * i;
        const std::size_t n = std::min<std::size_t>(16, data.size() - start);
        // If p is already past the row's start, the last character of the row before covers the
        // cells between. A three-byte character at byte 15 leaves p at 18, so the row that starts
        // at 16 opens with two blanks.
        std::string text(p > start ? p - start : 0, ' ');
        while (p < start + n) {
            // A tail row (the file's last row here) ends the characters.
            const std::size_t limit = n < 16 ? start + n : data.size();
            const Character c = set.Decode(data.data() + p, limit - p, true);
            text += glyph(c.codePoint, c.length);
            // Decode must give a length of at least 1, even for an invalid byte, or this loop
            // would not end.
            p += c.length;
        }
        out.push_back(text);
    }
    return out;
}

// Random files in every set: the shown rows against the slow reference, the same in any pieces,
// and as many cells as the listing row has characters, so that columns stay aligned.
TEST(ShownText, RandomFilesInEverySetMatchTheReference) {
    std::mt19937 random(31);
    // Characters from several encodings. In a set they were not made for, the same bytes give
    // other characters or invalid sequences, which is wanted here too.
    const std::vector<Data> pieces = {{0xE6, 0x97, 0xA5}, {0xF0, 0x9F, 0x98, 0x80},
                                      {0xC3, 0xA9},       {0x81, 0x30, 0x81, 0x30},
                                      {0x93, 0xFA},       {0x3D, 0xD8, 0x00, 0xDE},
                                      {0xA4, 0xA2},       {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}};
    for (const CharacterSet* set : character_sets::All()) {
        SCOPED_TRACE(set->Name());
        for (int round = 0; round < 6; ++round) {
            // Round 0 has 4096 bytes: one whole block for Listing and 256 full rows with no tail
            // row. The other rounds have 0 to 8999 bytes, so they can be empty, end in a tail row
            // or cross a block's edge.
            const std::size_t length = round == 0 ? 4096 : random() % 9000;
            Data file;
            while (file.size() < length) {
                // Even rounds are put together from the sequences above, odd rounds from random
                // bytes.
                if (round % 2 == 0) {
                    const Data& piece = pieces[random() % pieces.size()];
                    file.insert(file.end(), piece.begin(), piece.end());
                } else {
                    file.push_back(static_cast<std::uint8_t>(random()));
                }
            }
            // Adding whole pieces can overshoot the length. The cut may fall inside a sequence, so
            // a file can end in an incomplete character.
            file.resize(length);
            const std::string listing = Listing(*set, file);
            const std::string shown = Shown(*set, listing);
            // Cutting the listing into pieces of 1 to 7 rows must not change the text, whatever
            // character lies across a cut.
            ASSERT_EQ(Shown(*set, listing, 1 + random() % 7), shown);
            const std::vector<std::string> lines = Lines(shown);
            const std::vector<std::string> expected = ReferenceCharacters(*set, listing, file);
            ASSERT_EQ(lines.size(), expected.size());
            std::size_t at = 0;
            for (std::size_t r = 0; r < lines.size(); ++r) {
                const std::size_t end = listing.find("\r\n", at);
                const std::size_t rowLength = end - at;
                at = end + 2;
                ASSERT_EQ(CharactersOf(lines[r]), expected[r]) << "row " << r;
                // Both sides count the cells past the row's end as well: fifteen letters and a 日
                // over three cells make 18 cells after the character column.
                ASSERT_EQ(Cells(lines[r]), rowLength) << "row " << r;
            }
        }
    }
}

// Text that is mostly ASCII, as source code and logs are, with line ends, tabs and DEL among it
// and a multi-byte character here and there (which may end a row, or open the next row with
// blanks): whole rows of ASCII, controls shown as ".", after blanks or not, against the slow
// reference in every set.
TEST(ShownText, AsciiTextInEverySetMatchesTheReference) {
    std::mt19937 random(53);
    const std::vector<Data> pieces = {{'\n'},       {'\t'},       {'\r', '\n'},
                                      {0x7F},       {0x00},       {0xE6, 0x97, 0xA5},
                                      {0xC3, 0xA9}, {0x93, 0xFA}, {0x81, 0x30, 0x81, 0x30}};
    for (const CharacterSet* set : character_sets::All()) {
        SCOPED_TRACE(set->Name());
        Data file;
        // The file grows past four blocks of 4096 bytes, so characters can also lie across the
        // edges of Listing's blocks.
        while (file.size() < 20000) {
            if (random() % 8 == 0) {
                const Data& piece = pieces[random() % pieces.size()];
                file.insert(file.end(), piece.begin(), piece.end());
            } else {
                // The remainder runs from 0 to 5E, which gives the printable characters 20 to 7E
                // and leaves DEL to the pieces.
                file.push_back(static_cast<std::uint8_t>(0x20 + random() % 0x5F));
            }
        }
        const std::string listing = Listing(*set, file);
        const std::vector<std::string> lines = Lines(Shown(*set, listing, 1 + random() % 5));
        const std::vector<std::string> expected = ReferenceCharacters(*set, listing, file);
        ASSERT_EQ(lines.size(), expected.size());
        for (std::size_t r = 0; r < lines.size(); ++r) {
            ASSERT_EQ(CharactersOf(lines[r]), expected[r]) << "row " << r;
        }
    }
}

// The characters the view draws, row by row, make the shown text: the same characters over the
// same cells.
TEST(ShownText, CharactersOfEachRowMakeTheShownText) {
    std::mt19937 random(41);
    for (const CharacterSet* set : character_sets::All()) {
        SCOPED_TRACE(set->Name());
        // 6000 bytes make 375 full rows, so there is no tail row in this test.
        Data file(6000);
        for (std::size_t i = 0; i < file.size(); ++i) {
            // E6 opens a three-byte sequence in UTF-8. As 7 and 16 have no common factor, it comes
            // to stand in each of the sixteen columns in turn, the last one included.
            file[i] = static_cast<std::uint8_t>(i % 7 == 0 ? 0xE6 : random());
        }
        const std::string listing = Listing(*set, file);
        const std::vector<std::string> lines = Lines(Shown(*set, listing));
        std::vector<std::string> rows;
        for (std::size_t at = 0; at < listing.size();) {
            const std::size_t end = listing.find("\r\n", at);
            rows.push_back(listing.substr(at, end - at));
            at = end + 2;
        }
        ASSERT_EQ(rows.size(), lines.size());
        // The number of cells at the start of a row that belong to the last character of the row
        // before. The first row has none, and the rows must be taken in order because each result
        // feeds the next call.
        std::size_t carryIn = 0;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            RowCharacterList characters;
            std::size_t carryOut = 0;
            // The next row is passed along because a row's last character may have bytes there.
            // The last row gets empty text instead.
            const std::size_t n =
                CharactersOfRow(*set, rows[r], r + 1 < rows.size() ? rows[r + 1] : "", carryIn,
                                characters, carryOut);
            // The carried cells are blank here, up to the sixteen that a row has.
            std::string text(std::min<std::size_t>(carryIn, 16), ' ');
            std::size_t cell = text.size();
            for (std::size_t k = 0; k < n; ++k) {
                const RowCharacter& c = characters[k];
                // The characters must follow one another without a gap or an overlap: each begins
                // in the cell where the one before it ended.
                ASSERT_EQ(c.byte, cell) << "row " << r;
                char32_t shown = c.codePoint;
                // The list holds the character itself, even a control character, so the dot is put
                // in here before comparing with the shown text.
                if (shown < 0x20 || (shown >= 0x7F && shown < 0xA0)) {
                    shown = U'.';
                }
                text += Utf8(shown);
                const auto glyph = static_cast<std::size_t>(CharacterSet::GlyphCells(shown));
                // The comparison keeps the unsigned subtraction from wrapping round when the glyph
                // is wider than the cells it was given.
                text += std::string(c.cells > glyph ? c.cells - glyph : 0, ' ');
                cell += c.cells;
            }
            ASSERT_EQ(CharactersOf(lines[r]), text) << "row " << r;
            carryIn = carryOut;
        }
    }
}

}  // namespace
}  // namespace tarvil
