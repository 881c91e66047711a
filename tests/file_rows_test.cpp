/*
 * Checks that rows made on request from anywhere in a file equal the rows of a run that formats
 * the file from its first byte. The hard part is a character that crosses a row's edge, because
 * the number of its bytes carried into the next row can depend on a long stretch before it.
 * RunRows gives the expected rows, Samples the bytes that make carrying difficult, Settings the
 * character sets, and Visited collects what the source answers. Further tests cover a file resized
 * while open, the index of carried bytes, searches, and offsets wider than eight digits.
 */
#include "view/file_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "formatted_listing.h"
#include "listing/character_set.h"
#include "listing/row_formatter.h"
#include "listing/row_list.h"
#include "listing/row_start_index.h"
#include "platform/file_io.h"
#include "test_support.h"
#include "view/listing_bytes.h"
#include "view/listing_characters.h"
#include "view/listing_search.h"
#include "view/search_pattern.h"
#include "view/view_layout.h"

namespace tarvil {
namespace {

// The rows of the whole file as a run makes them: the bytes in 4096-byte blocks from the start.
std::vector<std::string> RunRows(const std::vector<std::uint8_t>& bytes, const CharacterSet* set,
                                 const LeadByteSet& leads) {
    RowList rows;
    // A set takes precedence, and the lead bytes then go unused; without a set the lead bytes
    // alone decide where characters start.
    RowFormatter formatter = set != nullptr ? RowFormatter(rows, *set) : RowFormatter(rows, leads);
    for (std::size_t at = 0; at < bytes.size(); at += 4096) {
        const std::size_t n = std::min<std::size_t>(4096, bytes.size() - at);
        // One formatter takes all blocks in order, so a character split at a block's edge can be
        // carried into the next block. A new formatter for each block would lose it.
        formatter.FormatBlock(
            std::span<const std::uint8_t>(bytes.data() + at, n), [] { return false; }, [] {});
    }
    // The text is read after Finish, when the last row is complete even if the file does not end
    // on a row's edge.
    formatter.Finish();
    return test::SplitRows(rows.Text());
}

// Rows past the end are not handed over, so the result may be shorter than count. Each row is
// copied, so that the result does not depend on how long the visitor's view stays valid.
std::vector<std::string> Visited(const FileRows& source, std::size_t first, std::size_t count) {
    std::vector<std::string> rows;
    auto keep = [&rows](std::string_view row) { rows.emplace_back(row); };
    source.VisitRows(first, count, RowVisitor(keep));
    return rows;
}

struct Sample {
    const char* name;
    std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> Repeated(std::uint8_t value, std::size_t count) {
    return std::vector<std::uint8_t>(count, value);
}

void Append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

std::vector<Sample> Samples() {
    // A fixed seed gives the same bytes on each run and platform, so a failure can be repeated.
    std::mt19937 random(19);
    std::vector<Sample> samples;
    // 40007 bytes make 2500 full rows and a last one of 7 bytes.
    std::vector<std::uint8_t> uniform(40000 + 7);
    for (auto& b : uniform) {
        b = static_cast<std::uint8_t>(random());
    }
    samples.push_back({"random bytes", uniform});
    // Bytes that lead or continue in most sets, with a few that end every character.
    const std::uint8_t heavy[] = {0x81, 0x8E, 0x8F, 0xA1, 0xE3, 0xF0, 0x80, 0xBF, 0x41, 0x00, 0xFE};
    std::vector<std::uint8_t> leading(30000);
    for (auto& b : leading) {
        b = heavy[random() % std::size(heavy)];
    }
    samples.push_back({"mostly lead bytes", leading});
    for (const std::uint8_t lead : {std::uint8_t{0x81}, std::uint8_t{0xA1}, std::uint8_t{0x8F}}) {
        // Longer than any look-back, so that only the checkpoints can tell.
        std::vector<std::uint8_t> run{'A'};
        // The odd length shifts the pairing. With 0x81 in code page 932, the pairs of the first
        // run start at odd offsets and its last lead takes the B; C stands alone at offset 20003,
        // and the second run pairs from the even offset 20004. Rows inside the first run therefore
        // begin with a trail byte, rows inside the second do not.
        Append(run, Repeated(lead, 20001));
        Append(run, {'B', 'C'});
        Append(run, Repeated(lead, 9000));
        samples.push_back({"one lead byte value", run});
    }
    std::vector<std::uint8_t> alternating;
    // Lengths just below, at and above 4096 put the ends of runs close to block edges. The second
    // run of each pair is one byte longer, so both parities occur. After 0x81 in code page 932 the
    // closing 0x40 can be a trail byte, while 0x20 cannot.
    for (const std::size_t length : {4095U, 4096U, 4097U, 9999U, 1U, 5000U}) {
        Append(alternating, Repeated(0x81, length));
        Append(alternating, {0x40});
        Append(alternating, Repeated(0xA1, length + 1));
        Append(alternating, {0x20});
    }
    samples.push_back({"alternating runs", alternating});
    std::vector<std::uint8_t> text;
    // The phrase is 25 bytes long, which shares no factor with the 16 bytes of a row, so after 16
    // repeats each of its bytes has stood in every column and its characters have been cut at
    // every possible place.
    const std::string_view utf8 = "Tarvil \xE3\x81\x82\xE3\x81\x84 \xF0\x9F\x98\x80 caf\xC3\xA9 ";
    while (text.size() < 20000) {
        text.insert(text.end(), utf8.begin(), utf8.end());
    }
    samples.push_back({"text with multi-byte characters", text});
    // 12288 bytes are exactly 768 rows, so no short row ends this listing.
    samples.push_back({"whole rows only", Repeated(0x82, std::size_t{4096} * 3)});
    return samples;
}

// Every set the viewer offers, the code pages also as the view's code page (no set, their lead
// bytes).
struct Setting {
    std::string name;
    // Null when the rows are to be made from the lead bytes alone.
    const CharacterSet* set;
    const LeadByteSet* leads;
};

std::vector<Setting> Settings() {
    // Static because the settings keep a pointer to it after this function returns.
    static const LeadByteSet none;
    std::vector<Setting> settings;
    for (const CharacterSet* set : character_sets::All()) {
        settings.push_back({std::string(set->Name()), set, &none});
        if (set->IsCodePage()) {
            // A code page is entered a second time without its set, since the formatter and the
            // source take a different path then.
            settings.push_back(
                {std::string(set->Name()) + " (lead bytes)", nullptr, &set->LeadBytes()});
        }
    }
    return settings;
}

TEST(FileRows, EveryRowIsTheRunsRowInEverySet) {
    const test::ScratchFolder folder;
    std::mt19937 random(7);
    for (const Sample& sample : Samples()) {
        const std::string path = folder.Write("sample", test::Bytes(sample.bytes));
        for (const Setting& setting : Settings()) {
            SCOPED_TRACE(std::string(sample.name) + " in " + setting.name);
            const std::vector<std::string> expected =
                RunRows(sample.bytes, setting.set, *setting.leads);
            // Fresh sources ask before the scan has come anywhere, then after it is done; the
            // small stride gives the checkpoints work at these sizes.
            for (const bool indexed : {false, true}) {
                SCOPED_TRACE(indexed ? "indexed" : "before the scan");
                // Opened anew in each pass, so that the first pass cannot profit from an index
                // finished by the other.
                const auto source = FileRows::Open(path, setting.set, *setting.leads, 256);
                if (indexed) {
                    source->WaitForIndex();
                }
                ASSERT_EQ(source->RowCount(), expected.size());
                // The last row comes first, as the one furthest from the start of the scan. The
                // window from size - 5 asks for 50 rows and must give 5.
                std::vector<std::pair<std::size_t, std::size_t>> windows = {
                    {expected.size() - 1, 1},
                    {0, 3},
                    {expected.size() / 2, 40},
                    {expected.size() - 5, 50},
                    {1000, 1}};
                for (int i = 0; i < 12; ++i) {
                    windows.emplace_back(random() % expected.size(), 1 + random() % 300);
                }
                for (const auto& [first, count] : windows) {
                    SCOPED_TRACE("rows " + std::to_string(first) + " + " + std::to_string(count));
                    // Both ends are clamped to the listing: the sample of 768 rows has no row
                    // 1000, so nothing is expected for that window.
                    const std::size_t end = std::min(expected.size(), first + count);
                    const std::size_t begin = std::min(first, end);
                    const std::vector<std::string> want(
                        expected.begin() + static_cast<std::ptrdiff_t>(begin),
                        expected.begin() + static_cast<std::ptrdiff_t>(end));
                    ASSERT_EQ(Visited(*source, first, count), want);
                }
                if (indexed) {
                    ASSERT_EQ(Visited(*source, 0, expected.size()), expected);
                }
            }
        }
    }
}

TEST(FileRows, RowAndCountsOfAFile) {
    const test::ScratchFolder folder;
    const std::string path = folder.Write("f", "0123456789abcdefXYZ");
    const LeadByteSet none;
    const auto source = FileRows::Open(path, nullptr, none);
    ListingText text(source);
    EXPECT_EQ(text.RowCount(), 2U);
    EXPECT_EQ(text.Row(0),
              " 00000000  30 31 32 33 34 35 36 37  38 39 61 62 63 64 65 66  0123456789abcdef");
    EXPECT_EQ(text.Row(1), " 00000010  58 59 5A                                          XYZ");
    EXPECT_EQ(text.Row(2), "");
    // A full row is 77 characters and its CR LF 2. The short row is padded up to the character
    // column, 61 characters, and has 3 more, followed by its own CR LF.
    EXPECT_EQ(text.ByteSize(), 79U + 64U + 2U);
    EXPECT_EQ(source->FileSize(), 19U);
}

TEST(FileRows, AFileThatChangesWhileShownGivesRowsOfWhatIsThere) {
    const test::ScratchFolder folder;
    const std::string path = folder.Write("f", std::string(1000, '\x81'));
    const auto& leads = character_sets::FromCodePage(932)->LeadBytes();
    const auto source = FileRows::Open(path, nullptr, leads, 256);
    ASSERT_EQ(source->RowCount(), 63U);
    // 100 bytes leave rows 0 to 5 full and 4 bytes in row 6. Row 40 would start at byte 640, past
    // the new end, and a request for ten rows from row 5 gives two.
    std::filesystem::resize_file(test::FsPath(path), 100);
    // The rows past the new end are gone; those before it end where the file now ends.
    EXPECT_EQ(Visited(*source, 40, 10), std::vector<std::string>{});
    const std::vector<std::string> rows = Visited(*source, 5, 10);
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows.back(),
              " 00000060  81 81 81 81                                       \x81\x81\x81\x81");
    std::filesystem::resize_file(test::FsPath(path), 5000);
    // Growing the file adds no rows: the source keeps to the 63 it had when opened, so row 62 is
    // still the last although 5000 bytes would fill 313.
    EXPECT_EQ(Visited(*source, 62, 5).size(), 1U);
}

TEST(RowStartIndex, CarriedBytesOfLongRunsFromCheckpoints) {
    // A run of one lead byte value from the file's start: the bytes carried into a row are the
    // run's parity there, which no look-back of a few kilobytes can tell.
    const test::ScratchFolder folder;
    std::vector<std::uint8_t> bytes = Repeated(0x81, 100000);
    bytes[0] = 'A';  // the run starts at byte 1: a row at an even offset starts with a trail
    const std::string path = folder.Write("run", test::Bytes(bytes));
    platform::File file = platform::File::OpenExisting(path);
    const auto& leads = character_sets::FromCodePage(936)->LeadBytes();
    // With the largest stride, the offsets up to 50000 come before the first checkpoint after the
    // file's start; with the smaller strides, 8192 falls on a checkpoint exactly.
    for (const std::uint64_t stride : {256U, 4096U, 65536U}) {
        SCOPED_TRACE(stride);
        const RowStartIndex index(file, bytes.size(), nullptr, leads, stride);
        EXPECT_TRUE(index.NeedsIndex());
        // The last row of the file is asked for first, so the answer cannot lean on earlier
        // questions.
        for (const std::uint64_t offset : {99984U, 16U, 50000U, 8192U, 0U}) {
            EXPECT_EQ(index.CarriedAt(offset), offset == 0 ? 0U : 1U) << offset;
        }
    }
    const RowStartIndex utf8(file, bytes.size(), character_sets::FromCodePage(65001), leads);
    // A UTF-8 continuation byte can be told by its own value, so a character's start is found from
    // the bytes close by and no checkpoints are kept.
    EXPECT_FALSE(utf8.NeedsIndex());
    EXPECT_EQ(utf8.MemoryBytes(), 0U);
}

// Past 4 GiB: the rows' fields hold the offsets' low 32 bits, the digits above them are shown
// before those (nine digits for a file of 5 GiB), and every offset the view works out is whole.
TEST(FileRows, OffsetsPast4GiB) {
#ifdef _WIN32
    GTEST_SKIP() << "no sparse files here";
#else
    const test::ScratchFolder folder;
    const std::string path = folder.Write("large", "");
    const std::uint64_t size = (std::uint64_t{5} << 30) + 3;
    // Extending the empty file gives zero bytes without writing 5 GiB of them. The 3 bytes beyond
    // 5 GiB make a short last row.
    std::filesystem::resize_file(test::FsPath(path), size);
    const LeadByteSet none;
    const auto source = FileRows::Open(path, nullptr, none);
    EXPECT_EQ(source->OffsetDigits(), 9U);
    const ListingText text(source);
    const std::size_t row = std::size_t{1} << 28;  // at 4 GiB
    EXPECT_EQ(text.Row(row).substr(0, 14), " 00000000  00 ");
    EXPECT_EQ(ListingEnd(text), size);
    // Offset 0x25 past 4 GiB lies in the row that starts at 0x20, two rows after the one at 4 GiB.
    const std::optional<ListedRow> found = RowOfOffset(text, (std::uint64_t{1} << 32) + 0x25);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->index, row + 2);
    EXPECT_EQ(found->Offset(), (std::uint64_t{1} << 32) + 0x20);
    const CodePageDecoder decoder(1252);
    // Cells are counted in the row with eight digits, so 14 cells give 15 characters: the high
    // digit is put before the first digit and has no cell of its own. The next range starts at
    // cell 2, after the first digit, and so gets no high digit.
    EXPECT_EQ(DecodeText(text, decoder, {row, 0}, {row, 14}), u" 100000000  00 ");
    EXPECT_EQ(DecodeText(text, decoder, {row + 1, 2}, {row + 1, 4}), u"00");
    const std::size_t last = text.RowCount() - 1;
    EXPECT_EQ(DecodeText(text, decoder, {last, 0}, {last, 9}), u" 140000000");
#endif
}

// Steps the search until it reports that it is done; without a match the result is empty. The
// search is taken by value, so a temporary can be passed in.
std::optional<ByteRange> Found(ListingSearch search) {
    while (!search.Step()) {
    }
    return search.Match();
}

// A search through the file's own bytes finds what a search through the listing's rows finds:
// hex bytes anywhere, text only at a character's start, forward and backward from anywhere.
TEST(FileRows, ASearchThroughTheFileFindsWhatTheListingsRowsGive) {
    const test::ScratchFolder folder;
    std::mt19937 random(3);
    for (const int page : {932, 936, 1252}) {
        const CodePageDecoder decoder(page);
        const LeadByteSet& leads = decoder.LeadBytes();
        for (const Sample& sample : Samples()) {
            SCOPED_TRACE(std::string(sample.name) + " in " + std::to_string(page));
            const std::string path = folder.Write("searched", test::Bytes(sample.bytes));
            const auto source = FileRows::Open(path, nullptr, leads);
            const ListingText bytes(source);
            std::string listing;
            for (const std::string& row : RunRows(sample.bytes, nullptr, leads)) {
                // SplitRows took the line ends away, and the listing's text needs them back.
                listing += row + "\r\n";
            }
            ListingText rows;
            rows.SetText(listing);
            std::vector<SearchPattern> patterns;
            // The bytes 65 20 are searched for here as hex and below as the text "e ", so one byte
            // sequence is tried both at any place and at character starts alone.
            for (const char* hex : {"81 81", "A1", "00 41", "65 20", "2E"}) {
                patterns.push_back(SearchPattern::FromHex(hex).Value());
            }
            // A is also a valid trail byte in 932 and 936: in 81 41 the 41 belongs to a pair, and
            // a search for the text must pass over it.
            for (const std::u32string_view text : {U"A", U"e ", U"B"}) {
                patterns.push_back(SearchPattern::FromText(text, decoder, false).Value());
            }
            if (page != 1252) {
                // A character of the page whose bytes the lead runs are made of.
                const std::u32string one(1, decoder.Pair(0x81, 0x81));
                // The pair may not give a usable pattern in the page, so the result is tested
                // before its value is taken. In a run of 0x81 this text can match at every second
                // byte, while the hex pattern 81 81 matches at each.
                if (auto pattern = SearchPattern::FromText(one, decoder, true)) {
                    patterns.push_back(pattern.Value());
                }
            }
            for (const SearchPattern& pattern : patterns) {
                for (int i = 0; i < 6; ++i) {
                    // The remainder by size + 1 lets a search also start just past the last byte.
                    const ByteOffset start = i == 0 ? 0 : random() % (sample.bytes.size() + 1);
                    for (const auto direction : {ListingSearch::Direction::kForward,
                                                 ListingSearch::Direction::kBackward}) {
                        SCOPED_TRACE(start);
                        EXPECT_EQ(Found(ListingSearch(bytes, leads, pattern, start, direction)),
                                  Found(ListingSearch(rows, leads, pattern, start, direction)));
                    }
                }
            }
        }
    }
}

TEST(FileRows, WideOffsetsOfTheRowsAndTheHeader) {
    EXPECT_EQ(HighOffsetDigits(0x18FFFFFFF0, 10), "18");
    EXPECT_EQ(HighOffsetDigits(0x100000000, 9), "1");
    EXPECT_EQ(HighOffsetDigits(0x12345678, 8), "");
    // Eleven digits need three before the row's eight: 0xA0000FFF0 has nine digits in all, so its
    // high part A is filled up with zeros to 00A.
    EXPECT_EQ(WidenRow(" 0000FFF0  41", 0xA0000FFF0, 11), " 00A0000FFF0  41");
    // The row's index supplies the bits that its field cannot hold: 0x10000001 rows of 16 bytes
    // are 0x100000010, of which the field shows 00000010.
    EXPECT_EQ(WholeRowOffset(std::size_t{0x10000001}, 0x10), 0x100000010U);
    EXPECT_EQ(WholeRowOffset(5, 0x50), 0x50U);
    EXPECT_EQ(WholeRowOffset(std::size_t{0x18FFFFFFF}, 0xFFFFFFF0), 0x18FFFFFFF0U);
    EXPECT_EQ(ColumnHeaderLine(0, 8), kColumnHeaderLines[0]);
    EXPECT_EQ(ColumnHeaderLine(1, 10),
              " ----------  -- -- -- -- -- -- -- --  -- -- -- -- -- -- -- --  ----------------");
    EXPECT_EQ(ColumnHeaderLine(0, 10).substr(0, 16), "             00 ");
    // The view leaves the room before the offset's first digit: screen cells 1 and 2 show the
    // high digits, and stand for the first digit.
    ViewLayout layout(7, 14, 2);
    // With cells 7 wide and a margin of 2, a gap of two cells moves cell 1 and those after it to
    // the right, while cell 0 stays in place. Screen cells 1 to 3 all lead back to cell 1, and
    // screen cell 4 is cell 2.
    layout.SetOffsetGap(2);
    EXPECT_EQ(layout.XOfCell(0), 2);
    EXPECT_EQ(layout.XOfCell(1), 2 + 3 * 7);
    EXPECT_EQ(layout.XOfCell(kFirstCharacter), 2 + (kFirstCharacter + 2) * 7);
    EXPECT_EQ(layout.CellAt(2 + 7), 1U);
    EXPECT_EQ(layout.CellAt(2 + 2 * 7), 1U);
    EXPECT_EQ(layout.CellAt(2 + 3 * 7), 1U);
    EXPECT_EQ(layout.CellAt(2 + 4 * 7), 2U);
    EXPECT_EQ(layout.BoundaryAt(2 + 4 * 7, 80), 2U);
    EXPECT_EQ(layout.BoundaryAt(2, 80), 0U);
}

}  // namespace
}  // namespace tarvil
