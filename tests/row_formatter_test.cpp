#include "listing/row_formatter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "formatted_listing.h"
#include "listing/code_page.h"
#include "listing/row_list.h"
#include "listing/row_pairs.h"
#include "view/row_characters.h"

namespace tarvil {
namespace {

using Data = std::vector<std::uint8_t>;

// Block sizes, used in turn: the listing run reads 4096 bytes at a time, and a file that grows
// while it is read gives short blocks before the last.
using Blocks = std::vector<std::size_t>;
const Blocks kWholeBlocks = {4096};

std::size_t BlockAt(const Blocks& blocks, std::size_t index) {
    return blocks[index % blocks.size()];
}

// Feeds `data` through one formatter in blocks, as the listing run does.
std::vector<std::string> Format(const Data& data, const LeadByteSet& leads,
                                const Blocks& blocks = kWholeBlocks, bool scalar = false) {
    RowList rows;
    RowFormatter formatter(rows, leads);
    if (scalar) {
        formatter.UseScalarCode();
    }
    for (std::size_t at = 0, i = 0; at < data.size(); ++i) {
        std::size_t n = std::min(BlockAt(blocks, i), data.size() - at);
        formatter.FormatBlock(
            std::span<const std::uint8_t>(data.data() + at, n), [] { return false; }, [] {});
        at += n;
    }
    formatter.Finish();
    return test::SplitRows(rows.Text());
}

// A slow formatter written straight from the listing's layout, looking at the whole file at
// once: a lead byte takes the next byte of the file as its trail, wherever that byte stands.
// Where a block ends matters only in that a short block ends its last row early.
enum class Role { Alone, Lead, Trail };

// In GBK, UHC and Big5 (not Shift-JIS) a trail byte 0xFD or 0xFE is written unchanged.
bool TrailsUpToFE(int codePage) {
    return codePage == 936 || codePage == 949 || codePage == 950;
}

std::string ReferenceDisplay(std::uint8_t b, Role role, bool trailsUpToFE) {
    const bool highTrail = (b == 0xFD || b == 0xFE) && role == Role::Trail && trailsUpToFE;
    if (b < 0x20 || b == 0xFF || (b >= 0xFD && !highTrail) || (b == 0xA0 && role == Role::Alone)) {
        return ".";
    }
    return std::string(1, static_cast<char>(b));
}

// A row of the reference listing, and how its character column divides into characters: per
// cell from the column's first, '1' a character of one cell, '2' the first cell of a pair, '0'
// its second.
struct ReferenceRow {
    std::string text;
    std::string widths;
};

std::vector<ReferenceRow> ReferenceListing(const Data& data, const LeadByteSet& leads,
                                           bool trailsUpToFE, const Blocks& blocks = kWholeBlocks) {
    std::vector<std::pair<std::size_t, std::size_t>> cuts;  // first byte and length of each row
    for (std::size_t at = 0, i = 0; at < data.size(); ++i) {
        const std::size_t length = std::min(BlockAt(blocks, i), data.size() - at);
        for (std::size_t s = 0; s < length; s += 16) {
            cuts.emplace_back(at + s, std::min<std::size_t>(16, length - s));
        }
        at += length;
    }
    std::vector<ReferenceRow> rows;
    bool trailNext = false;
    for (auto [start, n] : cuts) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, " %08X ", static_cast<unsigned>(start));
        std::string row = buffer;
        for (std::size_t c = 0; c < 16; ++c) {
            if (c == 8) {
                row += " ";
            }
            if (c < n) {
                std::snprintf(buffer, sizeof buffer, " %02X", data[start + c]);
                row += buffer;
            } else {
                row += "   ";
            }
        }
        row += "  ";
        std::string widths;
        for (std::size_t c = 0; c < n; ++c) {
            std::uint8_t b = data[start + c];
            if (trailNext) {
                row += c == 0 ? " " : ReferenceDisplay(b, Role::Trail, trailsUpToFE);
                widths += c == 0 ? '1' : '0';
                trailNext = false;
            } else if (leads.Contains(b) && start + c + 1 < data.size()) {
                row += ReferenceDisplay(b, Role::Lead, trailsUpToFE);
                if (c == 15) {
                    // The trail is written here, at the end of the row, and blank in the next.
                    row += ReferenceDisplay(data[start + 16], Role::Trail, trailsUpToFE);
                    widths += "20";
                } else {
                    // At the end of a short block's last row the lead stands alone, and the
                    // next row begins with the blank of its trail.
                    widths += c + 1 < n ? '2' : '1';
                }
                trailNext = true;
            } else {
                row +=
                    ReferenceDisplay(b, leads.Contains(b) ? Role::Lead : Role::Alone, trailsUpToFE);
                widths += '1';
            }
        }
        rows.push_back({row, widths});
    }
    return rows;
}

std::vector<std::string> ReferenceText(const std::vector<ReferenceRow>& rows) {
    std::vector<std::string> text;
    text.reserve(rows.size());
    for (const ReferenceRow& row : rows) {
        text.push_back(row.text);
    }
    return text;
}

// How the listing view divides the character column of each row into characters, in the form
// of ReferenceRow::widths.
std::vector<std::string> ViewWidths(const std::vector<std::string>& rows,
                                    const LeadByteSet& leads) {
    std::vector<std::string> widths;
    const auto rowAt = [&rows](std::size_t i) { return std::string_view(rows[i]); };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RowCharacters characters(rows[i], StartsWithTrail(i, rowAt, leads), leads);
        std::string w;
        for (std::size_t cell = 0; cell < rows[i].size(); ++cell) {
            if (cell >= kFirstCharacter) {
                w += static_cast<char>('0' + characters.Width(cell));
            } else if (characters.Width(cell) != 1) {
                w = "a cell before the character column is not a character of its own";
                break;
            }
        }
        widths.push_back(w);
    }
    return widths;
}

Data Range(std::uint8_t first, std::uint8_t last) {
    Data d;
    for (unsigned b = first; b <= last; ++b) {
        d.push_back(static_cast<std::uint8_t>(b));
    }
    return d;
}

Data Concat(std::initializer_list<Data> parts) {
    Data d;
    for (const Data& part : parts) {
        d.insert(d.end(), part.begin(), part.end());
    }
    return d;
}

const LeadByteSet kSingleByte{};
const LeadByteSet kShiftJis = LeadBytesOf(932);

TEST(DisplayChar, MapsEveryByteValue) {
    for (unsigned v = 0; v < 256; ++v) {
        SCOPED_TRACE(v);
        auto b = static_cast<std::uint8_t>(v);
        std::uint8_t alone = v < 0x20 || v == 0xA0 || v >= 0xFD ? '.' : b;
        std::uint8_t paired = v < 0x20 || v >= 0xFD ? '.' : b;
        EXPECT_EQ(DisplayChar(b, false), alone);
        EXPECT_EQ(DisplayChar(b, true), paired);
        // A trail byte: as in a pair, but 0xFD and 0xFE stay where the trails reach them.
        EXPECT_EQ(DisplayTrailChar(b, false), paired);
        EXPECT_EQ(DisplayTrailChar(b, true), v == 0xFD || v == 0xFE ? b : paired);
    }
}

TEST(RowFormatter, SingleByteExample) {
    Data file = Concat({Range(0x30, 0x3F), Range(0x00, 0x0F), {0x48, 0x65, 0x6C, 0x6C, 0x6F}});
    std::vector<std::string> expected = {
        " 00000000  30 31 32 33 34 35 36 37  38 39 3A 3B 3C 3D 3E 3F  0123456789:;<=>?",
        " 00000010  00 01 02 03 04 05 06 07  08 09 0A 0B 0C 0D 0E 0F  ................",
        " 00000020  48 65 6C 6C 6F                                    Hello",
    };
    EXPECT_EQ(Format(file, kSingleByte), expected);
}

TEST(RowFormatter, ShiftJisExampleCarriesPairAcrossRows) {
    Data file =
        Concat({Range(0x41, 0x4F), {0x82, 0xA0}, Range(0x50, 0x5A), Range(0x61, 0x64), {0x81}});
    std::vector<std::string> expected = {
        " 00000000  41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 82  ABCDEFGHIJKLMNO\x82\xA0",
        " 00000010  A0 50 51 52 53 54 55 56  57 58 59 5A 61 62 63 64   PQRSTUVWXYZabcd",
        " 00000020  81                                                \x81",
    };
    EXPECT_EQ(Format(file, kShiftJis), expected);
    EXPECT_EQ(expected[0].size(), 78u);
}

TEST(RowFormatter, PairAcrossBlockBoundaryEqualsInBlockCase) {
    Data file = Concat({Data(4095, 0x2E), {0x82, 0xA0}, Data(15, 0x51)});
    std::vector<std::string> rows = Format(file, kShiftJis);
    ASSERT_EQ(rows.size(), 257u);
    EXPECT_EQ(rows[255],
              " 00000FF0  2E 2E 2E 2E 2E 2E 2E 2E  2E 2E 2E 2E 2E 2E 2E 82  "
              "...............\x82\xA0");
    EXPECT_EQ(rows[256],
              " 00001000  A0 51 51 51 51 51 51 51  51 51 51 51 51 51 51 51   QQQQQQQQQQQQQQQ");
}

TEST(RowFormatter, TailRowFillsHexFieldOnly) {
    std::vector<std::string> eight = Format(Range(0x41, 0x48), kSingleByte);
    ASSERT_EQ(eight.size(), 1u);
    EXPECT_EQ(eight[0], " 00000000  41 42 43 44 45 46 47 48" + std::string(25, ' ') + "  ABCDEFGH");
    EXPECT_EQ(eight[0].size(), 69u);

    std::vector<std::string> nine = Format(Range(0x41, 0x49), kSingleByte);
    EXPECT_EQ(nine[0],
              " 00000000  41 42 43 44 45 46 47 48  49" + std::string(21, ' ') + "  ABCDEFGHI");
    EXPECT_EQ(nine[0].size(), 70u);

    for (std::size_t n = 1; n < 16; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Format(Data(n, 0x41), kSingleByte)[0].size(), 61 + n);
    }
}

TEST(RowFormatter, ShiftJisCharacterSubstitutions) {
    Data row = {0xA0, 0xE0, 0xA0, 0x41, 0x00, 0x1F, 0x7F, 0x80,
                0xFD, 0xFE, 0xFF, 0x20, 0x2E, 0x82, 0x20, 0x5A};
    std::vector<std::string> rows = Format(row, kShiftJis);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].substr(59),
              "  .\xE0\xA0"
              "A..\x7F\x80... .\x82 Z");
}

TEST(RowFormatter, RowStartingWithTrailAndEndingWithLeadHas78Characters) {
    Data file = Concat({Data(15, 0x41), {0x82}, {0x82}, Data(14, 0x42), {0x88}, {0x9F}});
    std::vector<std::string> rows = Format(file, kShiftJis);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].size(), 78u);
    EXPECT_EQ(rows[1].substr(59), "   " + std::string(14, 'B') + "\x88\x9F");
    EXPECT_EQ(rows[2].substr(59), "   ");
}

TEST(RowFormatter, LeadAtEndOfBlockIsHeldThenCompleted) {
    Data file = Concat({Data(4095, 0x41), {0x93}, {0x4C}, Data(3, 0x43)});
    RowList rows;
    RowFormatter formatter(rows, kShiftJis);
    formatter.FormatBlock(
        std::span<const std::uint8_t>(file.data(), 4096), [] { return false; }, [] {});
    EXPECT_EQ(formatter.SplitState, PairSplit::kLeadHeld);
    EXPECT_EQ(formatter.HeldLeadByte, 0x93);
    EXPECT_EQ(rows.LastRow().size(), 76u);  // the held byte is not written yet
    formatter.FormatBlock(
        std::span<const std::uint8_t>(file.data() + 4096, 4), [] { return false; }, [] {});
    const std::vector<std::string> written = test::SplitRows(rows.Text());
    ASSERT_EQ(written.size(), 257u);
    EXPECT_EQ(written[255].substr(59), "  " + std::string(15, 'A') + "\x93\x4C");
    EXPECT_EQ(written[256].substr(59), "   CCC");
    EXPECT_EQ(Format(file, kShiftJis), ReferenceText(ReferenceListing(file, kShiftJis, false)));
}

TEST(RowFormatter, LeadByteHeldAtEndOfFileIsWritten) {
    // 32 bytes ending in a lead byte: the last full row would otherwise lose its character.
    Data file = Concat({Data(31, 0x41), {0x82}});
    std::vector<std::string> rows = Format(file, kShiftJis);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].substr(59), "  " + std::string(15, 'A') + "\x82");
    EXPECT_EQ(rows[1].size(), 77u);
    // A lone lead byte ending a tail row is written the same way.
    EXPECT_EQ(Format(Concat({Data(4, 0x41), {0xE0}}), kShiftJis)[0].substr(59), "  AAAA\xE0");
}

// Trail bytes 0xFD and 0xFE are ordinary in GBK, UHC and Big5 and stay as they are there; a lead
// byte 0xFD or 0xFE is written as "." with its trail unchanged; 0xFF is always ".".
TEST(RowFormatter, HighLeadAndTrailBytesInEachDoubleByteCodePage) {
    struct Case {
        int codePage;
        Data bytes;
        std::string characters;  // the character column after its two spaces
    };
    const Case cases[] = {
        {936, {0x95, 0xFE, 0x93, 0xFE, 0xB3, 0xFE, 0xBC, 0xFE}, "\x95\xFE\x93\xFE\xB3\xFE\xBC\xFE"},
        {950, {0xA5, 0xFE, 0xAA, 0xFE, 0xAD, 0xFE, 0xC3, 0xFE}, "\xA5\xFE\xAA\xFE\xAD\xFE\xC3\xFE"},
        {949, {0xB1, 0xFE, 0xB2, 0xFE, 0x81, 0xFD}, "\xB1\xFE\xB2\xFE\x81\xFD"},
        {936,
         {0xFE, 0xA1, 0x41},
         ".\xA1"
         "A"},
        {949,
         {0xFD, 0xA1, 0xFE, 0xFE, 0x41},
         ".\xA1.\xFE"
         "A"},
        {950, {0x81, 0xFF, 0xFF, 0xFD}, "\x81..."},  // 0xFF never; a lone 0xFD neither
        {932, {0x81, 0xFD, 0x81, 0xFE, 0xFC, 0xFC}, "\x81.\x81.\xFC\xFC"},
        {1252, {0xFD, 0xFE, 0xFF}, "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        const std::vector<std::string> rows = Format(c.bytes, LeadBytesOf(c.codePage));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].substr(61), c.characters);
    }
    // A trail 0xFE that ends a row, that starts the next block, or that follows a held lead.
    const LeadByteSet gbk = LeadBytesOf(936);
    for (std::size_t filler : {std::size_t{15}, std::size_t{4095}}) {
        SCOPED_TRACE(filler);
        const Data file = Concat({Data(filler, 0x41), {0x95, 0xFE}, Data(3, 0x42)});
        const std::vector<std::string> rows = Format(file, gbk);
        EXPECT_EQ(rows[rows.size() - 2].substr(61), std::string(15, 'A') + "\x95\xFE");
        EXPECT_EQ(rows.back().substr(61), " BBB");
    }
}

TEST(RowFormatter, SingleByteRowsAreAlways77Characters) {
    Data all = Range(0x00, 0xFF);
    for (const std::string& row : Format(all, kSingleByte)) {
        EXPECT_EQ(row.size(), 77u);
    }
}

TEST(RowFormatter, ShortBlockMakesLaterOffsetsFollowBytesRead) {
    // A file that grew during the run: a short block that is not the last.
    RowList rows;
    RowFormatter formatter(rows, kSingleByte);
    Data a(20, 0x41);
    Data b(16, 0x42);
    formatter.FormatBlock(
        a, [] { return false; }, [] {});
    formatter.FormatBlock(
        b, [] { return false; }, [] {});
    ASSERT_EQ(rows.Count(), 3u);
    const std::vector<std::string> written = test::SplitRows(rows.Text());
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[1].substr(0, 9), " 00000010");
    EXPECT_EQ(written[2].substr(0, 9), " 00000014");
    EXPECT_EQ(formatter.BlockOffset, 36u);
}

TEST(RowFormatter, StopTestEndsTheBlockBeforeTheNextRow) {
    RowList rows;
    RowFormatter formatter(rows, kSingleByte);
    Data block(4096, 0x41);
    int made = 0;
    formatter.FormatBlock(
        block, [&] { return made == 5; }, [&] { ++made; });
    EXPECT_EQ(made, 5);
    EXPECT_EQ(rows.Count(), 5u);
}

TEST(RowFormatter, UpperCaseHexEverywhere) {
    Data file(0x10000);
    for (std::size_t i = 0; i < file.size(); ++i) {
        file[i] = static_cast<std::uint8_t>(i * 7);
    }
    std::vector<std::string> rows = Format(file, kSingleByte);
    EXPECT_EQ(rows[0xABC].substr(0, 9), " 0000ABC0");
    for (const std::string& row : rows) {
        EXPECT_EQ(row.substr(0, 59).find_first_of("abcdef"), std::string::npos);
    }
}

// Random files around row and block boundaries, in each code page, against the reference.
struct RandomCase {
    const char* name;
    int codePage;
    double leadShare;  // share of bytes drawn from the lead set
};

class RowFormatterRandom : public ::testing::TestWithParam<RandomCase> {};

TEST_P(RowFormatterRandom, MatchesReference) {
    const RandomCase& c = GetParam();
    const LeadByteSet leads = LeadBytesOf(c.codePage);
    std::vector<std::uint8_t> leadValues;
    for (unsigned b = 0; b < 256; ++b) {
        if (leads.Contains(static_cast<std::uint8_t>(b))) {
            leadValues.push_back(static_cast<std::uint8_t>(b));
        }
    }
    std::mt19937 random(static_cast<std::mt19937::result_type>(12345 + c.codePage));
    const std::vector<std::size_t> lengths = {0,    1,    15,   16,   17,   31,    32,
                                              33,   4079, 4080, 4095, 4096, 4097,  4111,
                                              4112, 8191, 8192, 8193, 8208, 12288, 12289};
    for (int round = 0; round < 60; ++round) {
        std::size_t length = round < static_cast<int>(lengths.size())
                                 ? lengths[static_cast<std::size_t>(round)]
                                 : random() % 20000;
        Data file(length);
        for (auto& b : file) {
            bool lead =
                !leadValues.empty() && std::uniform_real_distribution<>(0, 1)(random) < c.leadShare;
            b = lead ? leadValues[random() % leadValues.size()]
                     : static_cast<std::uint8_t>(random());
        }
        // Put lead bytes where pairs straddle rows and blocks.
        for (std::size_t at : {15u, 4079u, 4095u, 8191u}) {
            if (at < file.size() && !leadValues.empty() && round % 2 == 0) {
                file[at] = leadValues[random() % leadValues.size()];
            }
        }
        SCOPED_TRACE("length " + std::to_string(length));
        // Whole blocks, and short blocks as a file that grows while it is read gives them.
        for (const Blocks& blocks : {kWholeBlocks, Blocks{4096, 7, 4096, 1, 16, 3, 20}}) {
            SCOPED_TRACE("blocks of " + std::to_string(blocks.size()) + " sizes");
            const std::vector<ReferenceRow> reference =
                ReferenceListing(file, leads, TrailsUpToFE(c.codePage), blocks);
            const std::vector<std::string> expected = ReferenceText(reference);
            const std::vector<std::string> rows = Format(file, leads, blocks);
            ASSERT_EQ(rows, expected);
            ASSERT_EQ(Format(file, leads, blocks, /*scalar=*/true), expected);
            // The view, reading the rows back, divides them into the same characters.
            std::vector<std::string> widths;
            widths.reserve(reference.size());
            for (const ReferenceRow& row : reference) {
                widths.push_back(row.widths);
            }
            ASSERT_EQ(ViewWidths(rows, leads), widths);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CodePages, RowFormatterRandom,
                         ::testing::Values(RandomCase{"Cp1252", 1252, 0.0},
                                           RandomCase{"ShiftJis", 932, 0.3},
                                           RandomCase{"ShiftJisLeadHeavy", 932, 0.9},
                                           RandomCase{"Gbk", 936, 0.5}, RandomCase{"Uhc", 949, 0.4},
                                           RandomCase{"Big5", 950, 0.3},
                                           RandomCase{"Big5LeadOnly", 950, 1.0}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace tarvil
