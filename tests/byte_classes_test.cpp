#include "view/byte_classes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "view/listing_characters.h"
#include "view_listing.h"

namespace tarvil {
namespace {

TEST(ClassOfCharacter, EachClassAndItsEdges) {
    struct Case {
        char32_t codePoint;
        ByteClass expected;
    };
    const Case cases[] = {
        {0x0000, ByteClass::kNul},
        {0x0001, ByteClass::kControl},
        {0x0008, ByteClass::kControl},
        {0x0009, ByteClass::kWhitespace},
        {0x000A, ByteClass::kWhitespace},
        {0x000D, ByteClass::kWhitespace},
        {0x000E, ByteClass::kControl},
        {0x001F, ByteClass::kControl},
        {0x0020, ByteClass::kWhitespace},
        {0x0021, ByteClass::kPrintableAscii},
        {0x0041, ByteClass::kPrintableAscii},
        {0x007E, ByteClass::kPrintableAscii},
        {0x007F, ByteClass::kControl},
        {0x0080, ByteClass::kControl},
        {0x009F, ByteClass::kControl},
        {0x00A0, ByteClass::kBeyondAscii},
        {0x00E9, ByteClass::kBeyondAscii},
        {0x65E5, ByteClass::kBeyondAscii},
        {0xFFFD, ByteClass::kNoCharacter},
        {0x1F600, ByteClass::kBeyondAscii},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.codePoint));
        EXPECT_EQ(ClassOfCharacter(c.codePoint), c.expected);
    }
}

// The classes of a row's cells, one letter a cell: n NUL, a printable ASCII, w whitespace, c
// control, m beyond ASCII, x no character, . plain.
std::string Letters(const RowCellClasses& classes, std::size_t length) {
    std::string letters;
    for (std::size_t cell = 0; cell < length; ++cell) {
        letters.push_back("nawcmx."[static_cast<std::size_t>(classes.At(cell))]);
    }
    return letters;
}

std::vector<std::string> ClassesOfRows(const std::vector<std::uint8_t>& bytes, int codePage) {
    const CodePageDecoder decoder(codePage);
    const ListingText text = test::ListingOf({bytes}, decoder.LeadBytes());
    std::vector<std::string> rows;
    ForEachRowCharacters(
        text, decoder.LeadBytes(), 0, text.RowCount(),
        [&](std::size_t, std::string_view row, const RowCharacters& characters) {
            rows.push_back(Letters(ClassifyRowCells(decoder, row, characters), row.size()));
        });
    return rows;
}

// The slow reference: a row's letters from its bytes' letters, one a byte, laid out as the row
// lays out the hex digits and the characters.
std::string Laid(const std::string& perByte, std::size_t rowLength, char carried = 0) {
    std::string letters(rowLength, '.');
    for (std::size_t k = 0; k < perByte.size(); ++k) {
        letters[HexColumn(k)] = perByte[k];
        letters[HexColumn(k) + 1] = perByte[k];
        letters[kFirstCharacter + k] = perByte[k];
    }
    if (carried != 0) {
        letters[kFirstCharacter + perByte.size()] = carried;
    }
    return letters;
}

TEST(ClassifyRowCells, SingleBytePageClassesEachByteByItsCharacter) {
    // 1252: 00 NUL, 09 0A 20 whitespace, 01 1B 7F control, 41 7E printable, 80 the euro sign and
    // E9 é beyond ASCII, 81 8D 8F 90 9D no character.
    const std::vector<std::uint8_t> bytes = {0x00, 0x09, 0x0A, 0x20, 0x01, 0x1B, 0x7F, 0x41, 0x7E,
                                             0x80, 0xE9, 0x81, 0x8D, 0x8F, 0x90, 0x9D, 0x41, 0x00};
    const std::vector<std::string> rows = ClassesOfRows(bytes, 1252);
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0], Laid("nwwwcccaammxxxxx", kFullRowLength));
    EXPECT_EQ(rows[1], Laid("an", TailRowLength(2)));
}

TEST(ClassifyRowCells, PairsTakeTheClassOfTheirCharacterAlsoAcrossRows) {
    // Shift-JIS: 15 "A"s and あ (82 A0) across the row end; row 1 starts with its trail.
    const std::vector<std::string> rows = ClassesOfRows(test::PairAcrossRowsBytes(), 932);
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0], Laid("aaaaaaaaaaaaaaam", kLongestRow, 'm'));
    std::string row1 = Laid("maaaaaaaaaaaaaaa", kFullRowLength);
    EXPECT_EQ(rows[1], row1);
    EXPECT_EQ(rows[2], Laid("amma", TailRowLength(4)));
}

TEST(ClassifyRowCells, UndefinedPairsAndALoneLeadAreNoCharacter) {
    // Shift-JIS 85 40 is a pair the code page leaves undefined; A0 is a byte it has no character
    // for; a lead byte 88 that ends the file has no trail.
    const std::vector<std::string> rows = ClassesOfRows({0x85, 0x40, 0x41, 0xA0, 0x88}, 932);
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0], Laid("xxaxx", TailRowLength(5)));
}

TEST(ClassifyRowCells, TextThatIsNoListingRowIsPlain) {
    const CodePageDecoder decoder(1252);
    const std::string header(kColumnHeaderLines[0]);
    const RowCharacters characters(header, false, decoder.LeadBytes());
    EXPECT_EQ(Letters(ClassifyRowCells(decoder, header, characters), header.size()),
              std::string(header.size(), '.'));
}

TEST(Contrast, LuminanceAndRatioAsTheGuidelinesDefineThem) {
    EXPECT_DOUBLE_EQ(RelativeLuminance({0, 0, 0}), 0.0);
    EXPECT_DOUBLE_EQ(RelativeLuminance({255, 255, 255}), 1.0);
    EXPECT_NEAR(ContrastRatio({0, 0, 0}, {255, 255, 255}), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio({255, 255, 255}, {0, 0, 0}), 21.0, 1e-9);
    // #767676 on white is the well-known grey of 4.54:1.
    EXPECT_NEAR(ContrastRatio({0x76, 0x76, 0x76}, {255, 255, 255}), 4.54, 0.01);
    EXPECT_NEAR(ContrastRatio({0x77, 0x77, 0x77}, {255, 255, 255}), 4.48, 0.01);
}

TEST(Contrast, ReadableShadeKeepsAReadableColourAndMovesAFaintOne) {
    const Rgb white{255, 255, 255};
    const Rgb black{0, 0, 0};
    EXPECT_EQ(ReadableShade({0, 0, 200}, white), (Rgb{0, 0, 200}));
    const Rgb yellowOnWhite = ReadableShade({255, 255, 0}, white);
    EXPECT_GE(ContrastRatio(yellowOnWhite, white), kMinimumContrast);
    EXPECT_LT(RelativeLuminance(yellowOnWhite), RelativeLuminance({255, 255, 0}));
    const Rgb navyOnBlack = ReadableShade({0, 0, 128}, black);
    EXPECT_GE(ContrastRatio(navyOnBlack, black), kMinimumContrast);
    // A mid grey background: whichever end reaches the contrast.
    const Rgb grey{128, 128, 128};
    EXPECT_GE(ContrastRatio(ReadableShade(grey, grey), grey), kMinimumContrast);
}

TEST(ByteClassColours, EveryClassKeepsTheContrastOnLightAndDarkThemes) {
    struct Theme {
        const char* name;
        Rgb base;
        Rgb text;
    };
    const Theme themes[] = {
        {"white", {255, 255, 255}, {0, 0, 0}},
        {"Fusion light", {255, 255, 255}, {0, 0, 0}},
        {"Breeze light", {252, 252, 252}, {35, 38, 41}},
        {"Adwaita dark", {45, 45, 45}, {238, 238, 236}},
        {"Breeze dark", {27, 30, 32}, {252, 252, 252}},
        {"black", {0, 0, 0}, {255, 255, 255}},
        {"grey", {128, 128, 128}, {0, 0, 0}},
        // A text colour of too little contrast is mended too.
        {"faint text", {255, 255, 255}, {200, 200, 200}},
    };
    for (const Theme& theme : themes) {
        SCOPED_TRACE(theme.name);
        const auto colours = ByteClassColours(theme.base, theme.text);
        for (std::size_t c = 0; c < kByteClassCount; ++c) {
            SCOPED_TRACE(c);
            EXPECT_GE(ContrastRatio(colours[c], theme.base), kMinimumContrast);
        }
        // The coloured classes are told apart from the plain text and from each other.
        for (const ByteClass a : {ByteClass::kNul, ByteClass::kWhitespace, ByteClass::kControl,
                                  ByteClass::kBeyondAscii, ByteClass::kNoCharacter}) {
            EXPECT_NE(colours[static_cast<std::size_t>(a)],
                      colours[static_cast<std::size_t>(ByteClass::kPrintableAscii)]);
        }
    }
}

}  // namespace
}  // namespace tarvil
