/*
 * Checks the rows that a hex listing shows for files in multi-byte character sets, above all where
 * a character runs past the end of a 16-byte row. The row with its first byte then shows all its
 * bytes, and the next row has spaces in their places. Formatted listings are held against rows
 * written by hand and against a slow listing that decodes the file on its own, with several block
 * sizes and with both vector and plain code. The index gathered during formatting must equal one
 * scanned from the finished text. Windows code pages are formatted in two ways, by lead bytes and
 * by character set, and must give the same text.
 */
#include "listing/character_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "listing/character_set.h"
#include "listing/row_formatter.h"
#include "listing/row_index.h"
#include "listing/row_list.h"

namespace tarvil {
namespace {

using Data = std::vector<std::uint8_t>;
using Blocks = std::vector<std::size_t>;

// The result of the lookup is dereferenced unchecked, so the name must be one that Find knows.
const CharacterSet& Set(std::string_view name) {
    return *character_sets::Find(name);
}

// The rows are without their CR LF, the text has them, and the index is the one built while the
// rows were written, not from the text.
struct Listing {
    std::vector<std::string> rows;
    std::string text;
    RowIndex index;
};

// `data` through one formatter in blocks of the sizes given, in turn, as the listing run does.
Listing Format(const CharacterSet& set, const Data& data, const Blocks& blocks = {4096},
               bool scalar = false) {
    RowList rows;
    RowIndexBuilder index;
    // Set before the first block, so that the index takes in the rows from the start.
    rows.KeepIndex(&index);
    RowFormatter formatter(rows, set);
    if (scalar) {
        formatter.UseScalarCode();
    }
    // The sizes are used in turn and start again at the end of the list, and the last block is cut
    // to what is left. Sizes 16, 4096, 48, 32 over 4200 bytes give blocks of 16, 4096, 48, 32 and
    // 8. The list must not be empty, as its size is the divisor.
    for (std::size_t at = 0, i = 0; at < data.size(); ++i) {
        const std::size_t n = std::min(blocks[i % blocks.size()], data.size() - at);
        formatter.FormatBlock(
            std::span<const std::uint8_t>(data.data() + at, n), [] { return false; }, [] {});
        at += n;
    }
    // Only here does the formatter learn that no bytes follow, which settles a last character that
    // the file's end cuts off. The text is read after this.
    formatter.Finish();
    Listing listing;
    listing.text = rows.Text();
    // Splitting at CR LF works because the character column shows the bytes 0D and 0A as dots, so
    // the pair stands only at row ends. Each row must end in one: without a match, `end` would be
    // npos and `end + 2` would wrap round to 1.
    for (std::size_t at = 0; at < listing.text.size();) {
        const std::size_t end = listing.text.find("\r\n", at);
        listing.rows.push_back(listing.text.substr(at, end - at));
        at = end + 2;
    }
    listing.index = index.Finish();
    return listing;
}

// The first row where two listings differ, for a short message.
std::string FirstDifference(const std::vector<std::string>& got,
                            const std::vector<std::string>& expected) {
    // Runs to the longer of the two, so a missing or extra row counts as a difference and shows as
    // "(none)".
    for (std::size_t r = 0; r < std::max(got.size(), expected.size()); ++r) {
        const std::string a = r < got.size() ? got[r] : "(none)";
        const std::string b = r < expected.size() ? expected[r] : "(none)";
        if (a != b) {
            std::string message = "row " + std::to_string(r);
            message += ":\n  got      [" + a;
            message += "]\n  expected [" + b;
            return message + "]";
        }
    }
    return "";
}

// Everything from the character column to the end of the row, so bytes taken over from the next
// row are included. A row shorter than that column would throw out_of_range.
std::string Characters(const std::string& row) {
    return row.substr(kFirstCharacter);
}

TEST(CharacterRows, CharactersThatRunPastTheRowEndAreCarried) {
    struct Case {
        const char* name;
        const char* set;
        Data bytes;
        std::vector<std::string> characters;  // each row's character column, after its two spaces
    };
    // Puts `tail` at byte n of the file: with 15 its first byte is the last of row 0.
    auto filled = [](std::size_t n, Data tail) {
        Data d(n, 'a');
        d.insert(d.end(), tail.begin(), tail.end());
        return d;
    };
    // With 15 "a"s and C3 A9 62, row 0 shows A9 after its own 16 bytes, and row 1 shows a space
    // for it and then "b". An invalid or cut-off sequence is not carried: its bytes stay in their
    // own rows. Some literals are split because a hex escape would swallow a following digit or
    // letter such as "b".
    const Case cases[] = {
        {"a two-byte character at the row's end",
         "utf-8",
         filled(15, {0xC3, 0xA9, 'b'}),
         {std::string(15, 'a') + "\xC3\xA9", " b"}},
        {"a three-byte character one byte before the end",
         "utf-8",
         filled(14, {0xE6, 0x97, 0xA5, 'b'}),
         {std::string(14, 'a') + "\xE6\x97\xA5", " b"}},
        {"a four-byte character at the end",
         "utf-8",
         filled(15, {0xF0, 0x9F, 0x98, 0x80, 'b'}),
         {std::string(15, 'a') + "\xF0\x9F\x98\x80", "   b"}},
        {"one that ends with the row",
         "utf-8",
         filled(13, {0xE6, 0x97, 0xA5, 'b'}),
         {std::string(13, 'a') + "\xE6\x97\xA5", "b"}},
        {"an invalid sequence across the end",
         "utf-8",
         filled(15, {0xE6, 0x97, 'b'}),
         {std::string(15, 'a') + "\xE6",
          "\x97"
          "b"}},
        {"cut off by the file's end",
         "utf-8",
         filled(15, {0xE6, 0x97}),
         {std::string(15, 'a') + "\xE6", "\x97"}},
        {"cut off at the end of a full row",
         "utf-8",
         filled(15, {0xE6}),
         {std::string(15, 'a') + "\xE6"}},
        {"control bytes and a byte-order mark",
         "utf-8",
         {0xEF, 0xBB, 0xBF, 0x00, 0x09, 0x0A, 0x0D, 0x1F, 0x20, 0x7F, 'x'},
         {"\xEF\xBB\xBF.....\x20\x7F"
          "x"}},
        {"a surrogate pair across the end",
         "utf-16le",
         filled(14, {0x3D, 0xD8, 0x00, 0xDE, 'b', 0x00}),
         {std::string(14, 'a') + "=\xD8.\xDE", "  b."}},
        {"a unit that ends with the row",
         "utf-16be",
         filled(14, {0x65, 0xE5, 0x00, 'b'}),
         {std::string(14, 'a') + "e\xE5", ".b"}},
        {"a four-byte form at the end",
         "gb18030",
         filled(15, {0x81, 0x30, 0x81, 0x30, 'b'}),
         {std::string(15, 'a') + "\x81"
                                 "0\x81"
                                 "0",
          "   b"}},
        {"pairs over a run of lead bytes",
         "gb18030",
         filled(13, {0x81, 0x81, 0x81, 0x81, 'b'}),
         {std::string(13, 'a') + "\x81\x81\x81\x81", " b"}},
        {"a three-byte form at the end",
         "euc-jp",
         filled(15, {0x8F, 0xB0, 0xA1, 'b'}),
         {std::string(15, 'a') + "\x8F\xB0\xA1", "  b"}},
        {"half-width katakana at the end",
         "euc-jp",
         filled(15, {0x8E, 0xB1, 'b'}),
         {std::string(15, 'a') + "\x8E\xB1", " b"}},
        {"EBCDIC: one byte a character",
         "ibm037",
         filled(15, {0xC1, 0xC2}),
         {std::string(15, 'a') + "\xC1", "\xC2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first size takes the whole file at once. The second ends a block at each row, so the
        // carried character has to pass from one FormatBlock call to the next.
        for (const Blocks& blocks : {Blocks{4096}, Blocks{16}}) {
            const Listing listing = Format(Set(c.set), c.bytes, blocks);
            // Stops the test on a wrong count, since the loop below indexes the expected rows by
            // the same number.
            ASSERT_EQ(listing.rows.size(), c.characters.size());
            for (std::size_t r = 0; r < listing.rows.size(); ++r) {
                EXPECT_EQ(Characters(listing.rows[r]), c.characters[r]) << "row " << r;
            }
        }
    }
}

TEST(CharacterRows, RowsOfEveryLength) {
    // The parts make 50 bytes, laid so that rows 0, 1 and 2 each end in the first byte of a
    // character, of four, three and two bytes in turn.
    Data file(15, 'a');
    for (const Data& part : {Data{0xF0, 0x9F, 0x98, 0x80}, Data(12, 'b'), Data{0xE6, 0x97, 0xA5},
                             Data(13, 'c'), Data{0xC3, 0xA9, 'd'}}) {
        file.insert(file.end(), part.begin(), part.end());
    }
    const Listing listing = Format(Set("utf-8"), file);
    // The blanks before the characters grow with what was carried: two of the column gap, plus
    // three, two and one. In the last row 45 spaces stand for 14 missing bytes of three columns
    // each, the middle gap and the column gap.
    const std::vector<std::string> expected = {
        " 00000000  61 61 61 61 61 61 61 61  61 61 61 61 61 61 61 F0  "
        "aaaaaaaaaaaaaaa\xF0\x9F\x98\x80",
        " 00000010  9F 98 80 62 62 62 62 62  62 62 62 62 62 62 62 E6     bbbbbbbbbbbb\xE6\x97\xA5",
        " 00000020  97 A5 63 63 63 63 63 63  63 63 63 63 63 63 63 C3    ccccccccccccc\xC3\xA9",
        " 00000030  A9 64" + std::string(45, ' ') + " d",
    };
    EXPECT_EQ(FirstDifference(listing.rows, expected), "");
    // A full row has 77 columns when nothing runs over: 10 for the offset, 49 for the hex digits,
    // 2 for the gap and 16 characters. Carrying three, two and one bytes gives 80, 79 and 78.
    EXPECT_EQ(listing.rows[0].size(), 80u);
    EXPECT_EQ(listing.rows[1].size(), 79u);
    EXPECT_EQ(listing.rows[2].size(), 78u);
    EXPECT_EQ(listing.index, RowIndex::OfText(listing.text));
}

// A slow listing written straight from the rule: the characters found by scanning the whole
// file, cut only where a tail row ends, and each row written from them.
std::vector<std::string> ReferenceRows(const CharacterSet& set, const Data& data,
                                       const Blocks& blocks) {
    // Start and length of each row. A block that is no multiple of 16 ends in a short row, and the
    // next row starts right after it: blocks of 4096 and 7 give a row of 7 bytes at 4096 and the
    // next at 4103.
    std::vector<std::pair<std::size_t, std::size_t>> cuts;
    for (std::size_t at = 0, i = 0; at < data.size(); ++i) {
        const std::size_t length = std::min(blocks[i % blocks.size()], data.size() - at);
        for (std::size_t s = 0; s < length; s += 16) {
            cuts.emplace_back(at + s, std::min<std::size_t>(16, length - s));
        }
        at += length;
    }
    // The end of the character that covers each byte.
    std::vector<std::size_t> endOf(data.size());
    // True at the first byte of each character, which tells a byte that begins one from a byte
    // that belongs to one begun earlier.
    std::vector<bool> starts(data.size(), false);
    std::size_t segment = 0;
    for (auto [start, n] : cuts) {
        const std::size_t end = start + n;
        // A full row with more data after it is put off and decoded together with the rows that
        // follow, so that characters can cross its end. A short row, or the file's end, closes the
        // segment.
        if (n == 16 && end < data.size()) {
            continue;
        }
        for (std::size_t p = segment; p < end;) {
            // Sees no byte past the segment, so no character reaches over a short row's end. The
            // loop needs a length of at least 1 to get on.
            const Character c = set.Decode(data.data() + p, end - p, true);
            starts[p] = true;
            for (std::size_t k = 0; k < c.length; ++k) {
                endOf[p + k] = p + c.length;
            }
            p += c.length;
        }
        segment = end;
    }
    std::vector<std::string> rows;
    for (auto [start, n] : cuts) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, " %08X ", static_cast<unsigned>(start));
        std::string row = buffer;
        for (std::size_t c = 0; c < 16; ++c) {
            row += c == 8 ? " " : "";
            if (c < n) {
                std::snprintf(buffer, sizeof buffer, " %02X", data[start + c]);
                row += buffer;
            } else {
                // As wide as a byte with its space, so the character column stays in place in a
                // short row.
                row += "   ";
            }
        }
        row += "  ";
        for (std::size_t c = 0; c < n; ++c) {
            const std::size_t p = start + c;
            // A blank stands where the character that covers the previous row's last byte still
            // runs. No character here is longer than four bytes, so at most three places are
            // affected. With F0 at byte 15 of the file, endOf[15] is 19: bytes 16 to 18 are blank
            // and 19 is shown. The test of `start` has to come before the read of `start - 1`.
            const bool carried = !starts[p] && c < 3 && start > 0 && endOf[start - 1] > start &&
                                 p < endOf[start - 1];
            row += carried ? ' ' : CharacterFieldByte(data[p]);
        }
        // Only a full row takes bytes from the next one. When its last character ends with the
        // row, endOf is start + 16 and the loop adds nothing.
        if (n == 16) {
            for (std::size_t p = start + 16; p < endOf[start + 15]; ++p) {
                row += CharacterFieldByte(data[p]);
            }
        }
        rows.push_back(row);
    }
    return rows;
}

struct RandomCase {
    const char* set;
    unsigned orMask;  // bits set in every random byte
};

class CharacterRowsRandom : public ::testing::TestWithParam<RandomCase> {};

// Random files at the row and block boundaries, in every set, against the slow listing: the same
// rows whatever the blocks (of whole rows), with vector and plain code, and the index the rows
// note as a scan of the text finds it.
TEST_P(CharacterRowsRandom, MatchesReference) {
    const CharacterSet& set = Set(GetParam().set);
    // A fixed seed, so each run makes the same files and a failure can be repeated.
    std::mt19937 random(99);
    // Lengths around one and two rows and around one and two 4096-byte blocks. The first 22 rounds
    // take them in order; the other 28 draw a length below 12000.
    const std::vector<std::size_t> lengths = {0,    1,    2,    3,    15,   16,   17,   18,
                                              19,   31,   32,   33,   4095, 4096, 4097, 4098,
                                              4099, 4111, 4112, 8192, 8193, 8195};
    // Text-like runs: a set's multi-byte characters, so that they cross row ends often.
    const std::vector<Data> pieces = {
        {0xE6, 0x97, 0xA5}, {0xF0, 0x9F, 0x98, 0x80}, {0xC3, 0xA9}, {0x81, 0x30, 0x81, 0x30},
        {0x8F, 0xB0, 0xA1}, {0x3D, 0xD8, 0x00, 0xDE}, {0xA4, 0xA2}, {'a'}};
    for (int round = 0; round < 50; ++round) {
        const std::size_t length = round < static_cast<int>(lengths.size())
                                       ? lengths[static_cast<std::size_t>(round)]
                                       : random() % 12000;
        Data file;
        while (file.size() < length) {
            // Every third round strings together the pieces of all the sets, whichever set is
            // tested, so sequences foreign to it turn up as well. The mask applies only to the
            // random bytes of the other rounds.
            if (round % 3 == 0) {
                const Data& piece = pieces[random() % pieces.size()];
                file.insert(file.end(), piece.begin(), piece.end());
            } else {
                file.push_back(static_cast<std::uint8_t>(random() | GetParam().orMask));
            }
        }
        // Cuts off what the last piece added beyond the length, so the file may end inside a
        // character.
        file.resize(length);
        SCOPED_TRACE("length " + std::to_string(length) + ", round " + std::to_string(round));
        for (const Blocks& blocks : {Blocks{4096}, Blocks{16, 4096, 48, 32}}) {
            const Listing listing = Format(set, file, blocks);
            ASSERT_EQ(FirstDifference(listing.rows, ReferenceRows(set, file, blocks)), "");
            // The plain code is held against the vector listing, which has just matched the slow
            // one, so all three agree.
            ASSERT_EQ(
                FirstDifference(Format(set, file, blocks, /*scalar=*/true).rows, listing.rows), "");
            ASSERT_EQ(listing.index, RowIndex::OfText(listing.text));
        }
        // Blocks that are not whole rows, as from a file that grows while it is read.
        const Blocks uneven = {4096, 7, 4096, 1, 16, 3, 20, 2};
        const Listing listing = Format(set, file, uneven);
        ASSERT_EQ(FirstDifference(listing.rows, ReferenceRows(set, file, uneven)), "");
        ASSERT_EQ(listing.index, RowIndex::OfText(listing.text));
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, CharacterRowsRandom,
                         ::testing::Values(RandomCase{"utf-8", 0}, RandomCase{"utf-8", 0x80},
                                           RandomCase{"utf-16le", 0}, RandomCase{"utf-16be", 0},
                                           RandomCase{"euc-jp", 0}, RandomCase{"euc-jp", 0x80},
                                           RandomCase{"gb18030", 0}, RandomCase{"gb18030", 0x80},
                                           RandomCase{"ibm037", 0}),
                         [](const auto& test) {
                             // GoogleTest wants unique names without hyphens, so "utf-16le"
                             // becomes "utf16le", and "High" tells apart the two entries of one
                             // set.
                             std::string name;
                             for (char c : std::string(test.param.set)) {
                                 if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
                                     name += c;
                                 }
                             }
                             return name + (test.param.orMask != 0 ? "High" : "");
                         });

// Every UTF-8 lead byte with every second byte, the second's range rules included (E0 A0-BF, ED
// 80-9F, F0 90-BF, F4 80-8F), ending each row at each of the three places whose character can
// reach past it, and the bytes after it continuation bytes or not: the vector code's carry is
// the plain code's, and both are the slow listing's.
TEST(CharacterRows, EveryUtf8LeadAndSecondByteAtTheRowEnd) {
    const CharacterSet& set = Set("utf-8");
    Data file;
    for (unsigned lead = 0xC0; lead <= 0xFF; ++lead) {
        // Spans the continuation bytes 80 to BF, with 16 values below them and 8 above that can't
        // continue a character.
        for (unsigned second = 0x70; second <= 0xC7; ++second) {
            // 13 is the first place from which a four-byte character reaches the next row: it
            // covers bytes 13 to 16.
            for (std::size_t place = 13; place < 16; ++place) {
                for (const std::uint8_t after : {std::uint8_t{0x80}, std::uint8_t{0x41}}) {
                    Data row(16, 'a');
                    row[place] = static_cast<std::uint8_t>(lead);
                    if (place + 1 < 16) {
                        row[place + 1] = static_cast<std::uint8_t>(second);
                    }
                    for (std::size_t p = place + 2; p < 16; ++p) {
                        row[p] = after;
                    }
                    file.insert(file.end(), row.begin(), row.end());
                    // The next row starts with what follows the character: the second byte
                    // (where the row has no room for it) and then continuation bytes or not.
                    Data next(16, 'b');
                    std::size_t p = 0;
                    // From each place the lead is followed by the second byte and at least two
                    // more of `after`, here or in the next row, enough for a four-byte form. The
                    // "b"s behind them end any sequence.
                    if (place == 15) {
                        next[p++] = static_cast<std::uint8_t>(second);
                    }
                    next[p++] = after;
                    next[p] = after;
                    file.insert(file.end(), next.begin(), next.end());
                }
            }
        }
    }
    // All combinations share one file of 33,792 row pairs, so the vector code meets them in large
    // blocks rather than row by row.
    const Listing listing = Format(set, file);
    ASSERT_EQ(FirstDifference(listing.rows, ReferenceRows(set, file, {4096})), "");
    ASSERT_EQ(FirstDifference(Format(set, file, {4096}, /*scalar=*/true).rows, listing.rows), "");
}

// The Windows code pages keep their own rows when named as character sets.
TEST(CharacterRows, CodePagesKeepTheirRows) {
    std::mt19937 random(5);
    // Blocks of 4096, 4096 and 808 bytes, so a pair may lie across a block's end, and the last row
    // is short, with 8 bytes.
    Data file(9000);
    for (auto& b : file) {
        b = static_cast<std::uint8_t>(random());
    }
    for (int codePage : {932, 936, 1252}) {
        SCOPED_TRACE(codePage);
        RowList byLeads;
        // One formatter knows only the page's lead bytes, the other the whole character set. Equal
        // text shows that naming the page as a set changes no row.
        RowFormatter legacy(byLeads, LeadBytesOf(codePage));
        RowList bySet;
        RowFormatter formatter(bySet, *character_sets::FromCodePage(codePage));
        for (std::size_t at = 0; at < file.size(); at += 4096) {
            const auto block = std::span<const std::uint8_t>(file).subspan(
                at, std::min<std::size_t>(4096, file.size() - at));
            legacy.FormatBlock(
                block, [] { return false; }, [] {});
            formatter.FormatBlock(
                block, [] { return false; }, [] {});
        }
        // Both are finished before their texts are compared, so the short last row is in each.
        legacy.Finish();
        formatter.Finish();
        EXPECT_EQ(bySet.Text(), byLeads.Text());
    }
}

}  // namespace
}  // namespace tarvil
