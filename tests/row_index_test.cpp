#include "listing/row_index.h"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "listing/code_page.h"
#include "listing/row_formatter.h"
#include "listing/row_list.h"

namespace tarvil {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Where the rows of `text` start, found the plain way: each "\n" ends a row.
std::vector<std::size_t> PlainStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < text.size();) {
        starts.push_back(at);
        const std::size_t lf = text.find('\n', at);
        at = lf == std::string_view::npos ? text.size() : lf + 1;
    }
    return starts;
}

// Every answer of `index` against a plain scan of `text`.
void ExpectMatchesScan(const RowIndex& index, std::string_view text) {
    const std::vector<std::size_t> starts = PlainStarts(text);
    ASSERT_EQ(index.RowCount(), starts.size());
    EXPECT_EQ(index.ByteSize(), text.size());
    for (std::size_t row = 0; row < starts.size(); ++row) {
        const std::size_t next = row + 1 < starts.size() ? starts[row + 1] : text.size();
        ASSERT_EQ(index.RowStart(row), starts[row]) << "row " << row;
        ASSERT_EQ(index.RowSpan(row), next - starts[row]) << "row " << row;
    }
    EXPECT_EQ(index.RowStart(starts.size()), text.size());
    EXPECT_EQ(index.RowStart(starts.size() + 5), text.size());
    // Runs of rows from anywhere, across the groups' boundaries.
    for (std::size_t first : {std::size_t{0}, std::size_t{1}, std::size_t{63}, std::size_t{511},
                              std::size_t{512}, std::size_t{1000}, starts.size() / 2,
                              starts.size() - std::min<std::size_t>(starts.size(), 3)}) {
        std::size_t row = first;
        index.ForEachSpan(first, 700, [&](std::size_t start, std::size_t span) {
            EXPECT_EQ(start, starts[row]) << "from " << first << ", row " << row;
            EXPECT_EQ(start + span, row + 1 < starts.size() ? starts[row + 1] : text.size());
            ++row;
            return true;
        });
        EXPECT_EQ(row, first >= starts.size() ? first : std::min(starts.size(), first + 700));
    }
    EXPECT_EQ(index, RowIndex::OfText(text));
}

// The listing of `blocks`, read one after the other as a run reads them, and the index of its
// rows that the run notes as it makes them.
struct Listing {
    std::string text;
    RowIndex index;
};

Listing Format(const std::vector<Bytes>& blocks, const LeadByteSet& leads, bool scalar = false) {
    RowList rows;
    RowIndexBuilder index;
    rows.KeepIndex(&index);
    RowFormatter formatter(rows, leads);
    if (scalar) {
        formatter.UseScalarCode();
    }
    for (const Bytes& block : blocks) {
        formatter.FormatBlock(
            block, [] { return false; }, [] {});
    }
    formatter.Finish();
    return {std::string(rows.Text()), index.Finish()};
}

Bytes Repeat(const Bytes& pattern, std::size_t times) {
    Bytes out;
    for (std::size_t i = 0; i < times; ++i) {
        out.insert(out.end(), pattern.begin(), pattern.end());
    }
    return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// The length of each row of a text.
std::vector<std::size_t> RowLengths(std::string_view text) {
    std::vector<std::size_t> lengths;
    const std::vector<std::size_t> starts = PlainStarts(text);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t next = i + 1 < starts.size() ? starts[i + 1] : text.size();
        lengths.push_back(next - starts[i] - 2);
    }
    return lengths;
}

TEST(RowIndex, RunIndexMatchesAPlainScan) {
    const LeadByteSet single;
    const LeadByteSet sjis = LeadBytesOf(932);
    // Every row ends in a lead byte whose trail starts the next row: rows of 78.
    const Bytes leadLast = Concat({Bytes(15, 0x41), {0x82}});
    struct Case {
        const char* name;
        std::vector<Bytes> blocks;
        const LeadByteSet* leads;
        // The lengths of some rows, by row number, to show that the case has what it is for.
        std::vector<std::pair<std::size_t, std::size_t>> lengths;
        std::size_t rows;
    };
    const Case cases[] = {
        {"the empty listing", {}, &single, {}, 0},
        {"one short row", {{0x41}}, &single, {{0, 62}}, 1},
        {"77-character rows",
         {Bytes(4096, 0x41), Bytes(4096, 0x42)},
         &single,
         {{0, 77}, {511, 77}},
         512},
        {"78-character rows, each pair straddling two rows",
         {Repeat(leadLast, 256), Repeat(leadLast, 256)},
         &sjis,
         {{0, 78}, {254, 78}, {256, 78}},
         512},
        {"a lead byte held at a block's end, completed by the next block",
         {Concat({Bytes(4095, 0x41), {0x93}}), Concat({{0x4C}, Bytes(40, 0x43)})},
         &sjis,
         {{255, 78}, {256, 77}, {258, 70}},
         259},
        {"a held lead byte completed by the block's own tail row",
         {Concat({Bytes(31, 0x41), {0x82}, {0xA0, 0x41, 0x42}})},
         &sjis,
         {{1, 78}, {2, 64}},
         3},
        {"a tail row and then the next block: a short middle block",
         {Bytes(4096, 0x41), Bytes(20, 0x42), Bytes(4096, 0x43), Bytes(4095, 0x44)},
         &single,
         {{256, 77}, {257, 65}, {258, 77}, {769, 76}},
         770},
        {"short middle blocks that end in a lead byte",
         {Concat({Bytes(4094, 0x41), {0x82}}), {0xA0, 0x82}, {0xA0}, Bytes(4096, 0x45)},
         &sjis,
         {{255, 76}, {256, 63}, {257, 62}, {258, 77}},
         514},
        {"a lead byte that ends the file after a full row",
         {Concat({Bytes(31, 0x41), {0x82}})},
         &sjis,
         {{1, 77}},
         2},
        {"rows of one byte only", {{1}, {2}, {3}, {4}, {5}, {6}}, &single, {{5, 62}}, 6},
        {"many groups, exceptions in several",
         {Bytes(4096, 1), Bytes(4096, 2), Bytes(100, 3), Bytes(4096, 4), Bytes(4096, 5),
          Bytes(1, 6), Bytes(4096, 7), Repeat(leadLast, 256), Bytes(15, 8)},
         &sjis,
         {{518, 65}, {1031, 62}},
         1545},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool scalar : {false, true}) {
            SCOPED_TRACE(scalar ? "plain code" : "vector code");
            const Listing listing = Format(c.blocks, *c.leads, scalar);
            EXPECT_EQ(listing.index.RowCount(), c.rows);
            const std::vector<std::size_t> lengths = RowLengths(listing.text);
            for (auto [row, length] : c.lengths) {
                ASSERT_LT(row, lengths.size());
                EXPECT_EQ(lengths[row], length) << "row " << row;
            }
            ExpectMatchesScan(listing.index, listing.text);
        }
    }
}

TEST(RowIndex, RandomListingsMatchAPlainScan) {
    std::mt19937_64 random(20240611);
    const LeadByteSet pages[] = {LeadBytesOf(1252), LeadBytesOf(932), LeadBytesOf(936)};
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        const LeadByteSet& leads = pages[round % 3];
        std::vector<Bytes> blocks;
        std::size_t total = 0;
        while (total < 60000) {
            // Mostly whole blocks; now and then a short one, as from a file that grows.
            const std::size_t size = random() % 4 == 0 ? 1 + random() % 4095 : 4096;
            Bytes block(size);
            for (auto& b : block) {
                // Lead bytes often, so that pairs straddle rows and blocks.
                b = static_cast<std::uint8_t>(random() % 3 == 0 ? 0x81 + random() % 0x1F
                                                                : random());
            }
            total += size;
            blocks.push_back(std::move(block));
        }
        const Listing listing = Format(blocks, leads, round % 2 == 1);
        ExpectMatchesScan(listing.index, listing.text);
    }
}

TEST(RowIndex, AnyTextIsIndexedByItsLineFeeds) {
    std::string longLines;
    for (int i = 0; i < 3; ++i) {
        longLines += std::string(5000, 'x') + "\n";
    }
    std::string mixed;
    for (int i = 0; i < 1500; ++i) {
        // Rows of 77 and 78 with CR LF, which take a bit, between rows of any other length.
        const auto length = static_cast<std::size_t>(i % 5 == 0 ? i % 97 : 77 + i % 2);
        mixed += std::string(length, 'a') + (i % 7 == 0 ? "\n" : "\r\n");
    }
    const std::string cases[] = {
        "",
        "\n",
        "\n\n\n",
        "no line end",
        "one\ntwo\r\nthree",
        "\r\n\r\n",
        std::string(77, 'a') + "\r\n" + std::string(78, 'b') + "\r\n" + std::string(79, 'c'),
        std::string(78, 'a') + "\n",  // 79 bytes with its line end, as a row of 77 and CR LF
        longLines,
        mixed,
        std::string(2000, '\n'),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.size());
        ExpectMatchesScan(RowIndex::OfText(text), text);
    }
}

// The rows of the character sets carry up to three bytes: 77 to 80 characters, all found by
// their bits; the second plane of bits costs nothing until a row of 79 or 80 comes.
TEST(RowIndex, RowsOfSeventySevenToEightyTakeBitsTheSecondOnlyWhenNeeded) {
    std::mt19937 random(11);
    std::string text;
    std::string legacy;
    std::string plain;
    for (int i = 0; i < 3000; ++i) {
        const auto kind = static_cast<std::size_t>(random() % 10);
        const std::size_t length = kind == 0 ? 20 + random() % 50 : 77 + kind % 4;
        text += std::string(length, 'a') + "\r\n";
        legacy += std::string(77 + kind % 2, 'b') + "\r\n";
        plain += std::string(77, 'c') + "\r\n";
    }
    ExpectMatchesScan(RowIndex::OfText(text), text);
    ExpectMatchesScan(RowIndex::OfText(legacy), legacy);
    EXPECT_EQ(RowIndex::OfText(legacy).MemoryBytes(), RowIndex::OfText(plain).MemoryBytes());
    EXPECT_GT(RowIndex::OfText(text).MemoryBytes(), RowIndex::OfText(legacy).MemoryBytes());
    // Built bit by bit or a word at a time, and with a replaced last row, the same index.
    RowIndexBuilder whole;
    RowIndexBuilder replaced;
    for (std::size_t length : RowLengths(text)) {
        whole.Add(length + 2);
        replaced.Add(length == 80 ? 79 + 2 : 80 + 2);
        replaced.RemoveLast();
        replaced.Add(length + 2);
    }
    EXPECT_EQ(whole.Finish(), replaced.Finish());
}

TEST(RowIndex, ScanReportsEachStretchRead) {
    const std::string text = std::string(40 << 20, 'a') + "\n" + std::string(100, 'b');
    std::vector<std::pair<std::size_t, std::size_t>> stretches;
    const RowIndex index = RowIndex::OfText(
        text, [&](std::size_t from, std::size_t to) { stretches.emplace_back(from, to); });
    EXPECT_EQ(index.RowCount(), 2u);
    ASSERT_FALSE(stretches.empty());
    // In order, without gaps, to the end.
    std::size_t at = 0;
    for (auto [from, to] : stretches) {
        EXPECT_EQ(from, at);
        EXPECT_GT(to, from);
        at = to;
    }
    EXPECT_EQ(at, text.size());
}

TEST(RowIndex, LastRowTakenBackAtEveryKindOfBoundary) {
    // Spans of a full row, a longest row and others, so that the last row taken back may be the
    // first of a word or of a group, a long one or an exception.
    std::vector<std::size_t> spans;
    std::mt19937 random(5);
    for (int i = 0; i < 1100; ++i) {
        const unsigned kind = random() % 4;
        spans.push_back(kind == 0 ? 30 + random() % 60 : kind == 1 ? 80 : 79);
    }
    for (std::size_t cut :
         {std::size_t{1}, std::size_t{64}, std::size_t{65}, std::size_t{512}, std::size_t{513},
          std::size_t{600}, std::size_t{1024}, std::size_t{1025}, spans.size()}) {
        SCOPED_TRACE(cut);
        RowIndexBuilder whole;
        RowIndexBuilder once;
        for (std::size_t i = 0; i < cut; ++i) {
            whole.Add(spans[i]);
            once.Add(spans[i]);
        }
        // A different last row, taken back, then the right one: as a replaced last row.
        once.RemoveLast();
        once.Add(spans[cut - 1] == 79 ? 80 : 79);
        once.RemoveLast();
        once.Add(spans[cut - 1]);
        EXPECT_EQ(once.Finish(), whole.Finish());
    }
}

TEST(RowIndex, RowListNotesReplacedRowsAndFindsRowsWhoseBitsDoNotAddUp) {
    RowList rows;
    RowIndexBuilder index;
    rows.KeepIndex(&index);
    rows.Append(std::string(77, 'a'));
    rows.Append("short");
    rows.ReplaceLastRow(std::string(78, 'b'));
    // Rows written through a cursor, with bits that do not add up: found by their CR instead.
    const std::string written = std::string(77, 'c') + "\r\n" + std::string(10, 'd') + "\r\n" +
                                std::string(78, 'e') + "\r\n" + "last\r\n";
    char* out = rows.BeginRows(written.size());
    std::copy(written.begin(), written.end(), out);
    const std::uint64_t wrongBits[1] = {0};
    rows.EndRows(out + written.size(), 4, out + written.size() - 6, wrongBits);
    rows.Append(std::string(77, 'f'));
    rows.ReplaceLastRow(std::string(rows.LastRow()) + "!");
    const std::string noted(rows.Text());
    rows.KeepIndex(nullptr);
    rows.Append("not noted");
    ExpectMatchesScan(index.Finish(), noted);
}

}  // namespace
}  // namespace tarvil
