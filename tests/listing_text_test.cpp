// The text a listing view shows: rows found through the run's index or by reading the text, a
// mapped file kept after its name is gone, and rows from a source of another kind.

#include "view/listing_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formatted_listing.h"
#include "listing/row_formatter.h"
#include "listing/row_index.h"
#include "listing/row_list.h"
#include "test_support.h"
#include "view_listing.h"

namespace tarvil {
namespace {

TEST(ListingText, IndexesRowsOfAnyLength) {
    std::string text;
    std::vector<std::string> rows;
    for (int i = 0; i < 1000; ++i) {
        // Mostly 77-character rows, as listings have, with some of other lengths between.
        std::string row(i % 13 == 0 ? static_cast<std::size_t>(i % 90) : 77,
                        static_cast<char>('a' + i % 26));
        rows.push_back(row);
        text += row + "\r\n";
    }
    ListingText listing;
    listing.SetText(text);
    ASSERT_EQ(listing.RowCount(), rows.size());
    for (std::size_t i : {0u, 1u, 63u, 64u, 65u, 500u, 999u}) {
        EXPECT_EQ(listing.Row(i), rows[i]) << i;
    }
    std::size_t index = 130;
    listing.ForEachRow(130, 200, [&](std::string_view row) { EXPECT_EQ(row, rows[index++]); });
    EXPECT_EQ(index, 330u);
    EXPECT_EQ(listing.Row(1000), "");
}

TEST(ListingText, LineEndsAndEmptyText) {
    ListingText listing;
    EXPECT_EQ(listing.RowCount(), 0u);
    listing.SetText("");
    EXPECT_EQ(listing.RowCount(), 0u);
    listing.SetText("one\ntwo\r\nthree");
    ASSERT_EQ(listing.RowCount(), 3u);
    EXPECT_EQ(listing.Row(0), "one");
    EXPECT_EQ(listing.Row(1), "two");
    EXPECT_EQ(listing.Row(2), "three");
    listing.SetText("\r\n\r\n");
    EXPECT_EQ(listing.RowCount(), 2u);
    EXPECT_EQ(listing.Row(1), "");
}

TEST(ListingText, KeepsAMappedFileAfterItsNameIsGone) {
    test::ScratchFolder folder;
    std::string path = folder.Write("transfer", " row one\r\n row two\r\n");
    ListingText listing;
    listing.LoadFromFile(path);
    std::filesystem::remove(path);
    ListingText copy = listing;  // shares the text
    listing.Clear();
    ASSERT_EQ(copy.RowCount(), 2u);
    EXPECT_EQ(copy.Row(1), " row two");
}

// The rows of `text` as a plain split at its line feeds shows them, line ends taken off.
std::vector<std::string> PlainRows(const std::string& text) {
    std::vector<std::string> rows;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t lf = text.find('\n', at);
        const std::size_t next = lf == std::string::npos ? text.size() : lf + 1;
        std::string row = text.substr(at, next - at);
        if (!row.empty() && row.back() == '\n') {
            row.pop_back();
            if (!row.empty() && row.back() == '\r') {
                row.pop_back();
            }
        }
        rows.push_back(row);
        at = next;
    }
    return rows;
}

// Every row of `listing`, one by one and in runs, against the plain split of `text`; the rows
// are asked for while RowCount() is still what the loaded index says.
void ExpectRows(const ListingText& listing, const std::string& text) {
    const std::vector<std::string> rows = PlainRows(text);
    for (std::size_t i = 0; i < listing.RowCount(); ++i) {
        ASSERT_LT(i, rows.size());
        ASSERT_EQ(listing.Row(i), rows[i]) << "row " << i;
    }
    ASSERT_EQ(listing.RowCount(), rows.size());
    for (std::size_t first :
         {std::size_t{0}, rows.size() / 3, rows.size() - std::min<std::size_t>(rows.size(), 2)}) {
        std::size_t i = first;
        listing.ForEachRow(first, 1000, [&](std::string_view row) { EXPECT_EQ(row, rows[i++]); });
        EXPECT_EQ(i, std::min(rows.size(), first + 1000));
    }
    EXPECT_EQ(listing.Row(rows.size()), "");
}

// A listing and the index its run notes, as the run hands them to the view.
struct IndexedListing {
    std::string text;
    RowIndex index;
};

IndexedListing FormatIndexed(const std::vector<std::vector<std::uint8_t>>& blocks,
                             const LeadByteSet& leads) {
    RowList rows;
    RowIndexBuilder index;
    rows.KeepIndex(&index);
    RowFormatter formatter(rows, leads);
    for (const auto& block : blocks) {
        formatter.FormatBlock(
            block, [] { return false; }, [] {});
    }
    formatter.Finish();
    return {std::string(rows.Text()), index.Finish()};
}

std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t from) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(from + i * 7);
    }
    return bytes;
}

TEST(ListingText, FindsRowsThroughTheRunsIndexOrWithoutOne) {
    const LeadByteSet sjis = LeadBytesOf(932);
    struct Case {
        const char* name;
        std::vector<std::vector<std::uint8_t>> blocks;
    };
    const Case cases[] = {
        {"the empty listing", {}},
        {"whole blocks", {Pattern(4096, 0), Pattern(4096, 1), Pattern(4096, 2)}},
        {"a short middle block and odd offsets after it",
         {Pattern(4096, 3), Pattern(21, 0x81), Pattern(4096, 4), Pattern(4095, 5)}},
        {"pairs across blocks", {Pattern(4096, 0x80), Pattern(1, 0x81), Pattern(4096, 0x82)}},
    };
    test::ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IndexedListing listing = FormatIndexed(c.blocks, sjis);
        const std::string path = folder.Write("transfer", listing.text);
        {
            SCOPED_TRACE("with the run's index");
            ListingText text;
            text.LoadFromFile(path, listing.index);
            EXPECT_EQ(text.RowCount(), listing.index.RowCount());
            ExpectRows(text, listing.text);
        }
        {
            SCOPED_TRACE("without an index");
            ListingText text;
            text.LoadFromFile(path);
            ExpectRows(text, listing.text);
        }
    }
}

// A listing written in ranges comes as several files, each ending at a row's end: they are one
// text, through the joined index of the run or without one, and an empty file among them holds
// no row.
TEST(ListingText, SeveralFilesAreOneListing) {
    const LeadByteSet sjis = LeadBytesOf(932);
    const IndexedListing listing =
        FormatIndexed({Pattern(4096, 0x80), Pattern(4096, 0x81), Pattern(1000, 0x82)}, sjis);
    const std::vector<std::string> rows = PlainRows(listing.text);
    // Cut after the first row, after the 300th and before the last, with an empty file between.
    std::vector<std::size_t> cuts;
    std::size_t at = 0;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        at += rows[row].size() + 2;
        if (row == 0 || row == 299 || row + 2 == rows.size()) {
            cuts.push_back(at);
        }
    }
    test::ScratchFolder folder;
    std::vector<std::string> paths;
    std::size_t from = 0;
    for (std::size_t c = 0; c <= cuts.size(); ++c) {
        const std::size_t to = c < cuts.size() ? cuts[c] : listing.text.size();
        paths.push_back(
            folder.Write("part" + std::to_string(c), listing.text.substr(from, to - from)));
        if (c == 1) {
            paths.push_back(folder.Write("empty", ""));
        }
        from = to;
    }
    for (bool indexed : {true, false}) {
        SCOPED_TRACE(indexed ? "with the run's index" : "without an index");
        ListingText text;
        text.LoadFromFiles(paths, indexed ? listing.index : RowIndex());
        EXPECT_EQ(text.RowCount(), rows.size());
        ExpectRows(text, listing.text);
    }
}

TEST(ListingText, AnIndexThatDoesNotFitTheFileIsFoundOut) {
    const LeadByteSet single;
    // 2 full rows and a tail row, 79 + 79 + 71 bytes.
    const IndexedListing listing = FormatIndexed({Pattern(40, 0x41)}, single);
    const std::vector<std::string> rows = PlainRows(listing.text);
    ASSERT_EQ(rows.size(), 3u);
    std::string lfInside = listing.text;
    lfInside[79 + 70] = '\n';  // a line feed among the second row's characters
    const std::string cases[] = {
        // Another size: the file is read for its rows.
        listing.text + "more\r\n",
        listing.text.substr(0, 100),
        // The same size, the rows elsewhere: the tail row first.
        rows[2] + "\r\n" + rows[0] + "\r\n" + rows[1] + "\r\n",
        // The same rows, one of them cut in two.
        lfInside,
        // Line feeds without a CR where the index has CR LF.
        rows[0] + "\n\n" + rows[1] + "\r\n" + rows[2] + "\r\n",
    };
    test::ScratchFolder folder;
    for (const std::string& file : cases) {
        SCOPED_TRACE(file.size());
        ListingText text;
        text.LoadFromFile(folder.Write("transfer", file), listing.index);
        ExpectRows(text, file);
        // A copy made before the index was found out shares what was found.
        ListingText copy = text;
        EXPECT_EQ(copy.RowCount(), PlainRows(file).size());
    }
}

TEST(ListingText, RowsReadAgainAfterTheirMemoryWentAreTheSame) {
    // More than the stretches kept in memory: a walk over all rows lets the first ones go.
    std::vector<std::vector<std::uint8_t>> blocks;
    blocks.reserve(1280);
    for (int b = 0; b < 1280; ++b) {
        blocks.push_back(Pattern(4096, static_cast<std::uint8_t>(b)));
    }
    const IndexedListing listing = FormatIndexed(blocks, LeadBytesOf(936));
    ASSERT_GT(listing.text.size(), std::size_t{20} << 20);
    test::ScratchFolder folder;
    ListingText text;
    text.LoadFromFile(folder.Write("transfer", listing.text), listing.index);
    const std::vector<std::string> rows = PlainRows(listing.text);
    const std::string first(text.Row(0));
    std::size_t i = 0;
    bool same = true;
    text.ForEachRow(0, rows.size(), [&](std::string_view row) { same = same && row == rows[i++]; });
    EXPECT_TRUE(same);
    EXPECT_EQ(i, rows.size());
    EXPECT_EQ(text.Row(0), first);
    EXPECT_EQ(text.Row(1), rows[1]);
    EXPECT_EQ(text.Row(rows.size() - 1), rows.back());
}

#ifdef __linux__
// The resident size, in bytes, of this process's mapping that holds `address`, as the kernel
// counts it in /proc/self/smaps: pages of the system's file cache count only while they are
// mapped into the process, which is what letting them go undoes.
std::size_t ResidentBytesOfMappingAt(const void* address) {
    std::ifstream smaps("/proc/self/smaps");
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long long start = 0;
        unsigned long long end = 0;
        char dash = 0;
        std::istringstream fields(line);
        if (fields >> std::hex >> start >> dash >> end && dash == '-') {
            inside = start <= at && at < end;
        } else if (inside && line.rfind("Rss:", 0) == 0) {
            return std::stoull(line.substr(4)) * 1024;
        }
    }
    ADD_FAILURE() << "no mapping holds the rows";
    return 0;
}

// However far a walk or a person goes through a mapped listing, only the last eight stretches
// of 2 MiB it read stay in the process's memory.
TEST(ListingText, OnlyTheStretchesReadLastStayInMemory) {
    constexpr std::size_t kRows = 1'000'000;  // 79 MB: 37 stretches
    // Eight stretches, and the few pages beside a stretch that the kernel maps along with a page
    // read near its edge (fault-around, 64 KiB by default, of the next stretch or the last one).
    constexpr std::size_t kKept = (std::size_t{8} << 21) + (std::size_t{1} << 20);
    std::string listing;
    listing.reserve(kRows * 79);
    for (std::size_t row = 0; row < kRows; ++row) {
        char text[96];
        std::snprintf(text, sizeof text, " %08zX  %s  ................\r\n", row * 16,
                      "00 11 22 33 44 55 66 77  88 99 AA BB CC DD EE FF");
        listing += text;
    }
    ASSERT_GT(listing.size(), std::size_t{32} << 21);
    test::ScratchFolder folder;
    ListingText text;
    text.LoadFromFile(folder.Write("transfer", listing));  // found by reading it all
    const char* mapping = text.Row(0).data();
    EXPECT_LE(ResidentBytesOfMappingAt(mapping), kKept) << "after finding the rows";

    std::size_t rows = 0;
    text.ForEachRow(0, kRows, [&](std::string_view) { ++rows; });
    EXPECT_EQ(rows, kRows);
    EXPECT_LE(ResidentBytesOfMappingAt(mapping), kKept) << "after a walk over every row";

    // Jumps back and forth, as a person with the scroll bar goes, each to another stretch.
    for (std::size_t jump = 0; jump < 200; ++jump) {
        const std::size_t row = (jump * 7919 * 4099) % kRows;
        char expected[12];
        std::snprintf(expected, sizeof expected, " %08zX", row * 16);
        ASSERT_EQ(text.Row(row).substr(0, 9), expected);
    }
    EXPECT_LE(ResidentBytesOfMappingAt(mapping), kKept) << "after jumps";
    // Rows still read back whole where their memory went.
    EXPECT_EQ(text.Row(0), listing.substr(0, 77));
}
#endif

// Rows from a source of another kind, each valid only during its visit, are visited in order
// however many are asked for, in one call to the source.
TEST(ListingText, ReadsAnySourceOfRows) {
    std::vector<std::string> rows;
    rows.reserve(1000);
    for (int i = 0; i < 1000; ++i) {
        rows.push_back("row " + std::to_string(i));
    }
    auto source = std::make_shared<test::MadeRows>(rows);
    const ListingText text(source);
    EXPECT_EQ(text.RowCount(), 1000u);
    EXPECT_EQ(text.Row(999), "row 999");
    EXPECT_EQ(text.Row(1000), "");
    for (std::size_t first : {std::size_t{0}, std::size_t{100}, std::size_t{990}}) {
        SCOPED_TRACE(first);
        std::vector<std::string> visited;
        const std::size_t calls = source->calls;
        text.ForEachRow(first, 700, [&](std::string_view row) { visited.emplace_back(row); });
        const std::size_t expected = std::min<std::size_t>(700, 1000 - first);
        ASSERT_EQ(visited.size(), expected);
        EXPECT_EQ(visited.front(), rows[first]);
        EXPECT_EQ(visited.back(), rows[first + expected - 1]);
        EXPECT_EQ(source->calls - calls, 1u);
    }
    EXPECT_EQ(ListingText().Row(0), "");
}

}  // namespace
}  // namespace tarvil
