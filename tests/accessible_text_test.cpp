// A document's text as assistive technology reads it: offsets against the rows' own text, the
// characters of a range, the units a screen reader steps by, the caret and the selection, the
// window over a listing too long for int offsets, and the rows that answering reads.

#include "view/accessible_text.h"
#include "listing/character_set.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "formatted_listing.h"
#include "listing/code_page.h"
#include "view/listing_document.h"
#include "view_listing.h"

namespace tarvil {
namespace {

// The text a range should read as, made straight from the rule: the rows' own text, each byte
// one character, with a pair's second byte as U+200B (ASCII and Shift-JIS's あ only).
std::u16string Reference(const std::string& raw) {
    std::u16string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (static_cast<unsigned char>(raw[i]) == 0x82 && i + 1 < raw.size() &&
            static_cast<unsigned char>(raw[i + 1]) == 0xA0) {
            out += u"\u3042\u200B";
            ++i;
        } else {
            out += static_cast<char16_t>(static_cast<unsigned char>(raw[i]));
        }
    }
    return out;
}

// Rows of 1252 text: " 000000X0  41 42 ...  ABCD...", CR LF after each.
std::string AsciiRows(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        char row[96];
        std::snprintf(
            row, sizeof row,
            " %08X  41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP\r\n",
            i * 16);
        text += row;
    }
    return text;
}

ListingDocument DocumentOf(std::string text, int codePage = 1252) {
    ListingDocument document;
    document.SetCharacterSet(*character_sets::FromCodePage(codePage));
    ListingText listing;
    listing.SetText(std::move(text));
    document.Load(std::move(listing));
    return document;
}

TEST(AccessibleText, OffsetsAreTheRowsOwnPlaces) {
    // Three full rows and a tail row of three bytes.
    std::vector<std::uint8_t> bytes(51);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>('A' + i % 16);
    }
    const std::string raw = test::FormattedListing({bytes}, LeadByteSet());
    const ListingDocument document = DocumentOf(raw);
    const AccessibleText text(document);
    EXPECT_EQ(text.Length(), raw.size());
    EXPECT_EQ(text.Text({0, raw.size()}), Reference(raw));
    // Every offset leads to its row and cell and back; one in a line end to its row's end.
    std::size_t row = 0;
    std::size_t rowStart = 0;
    for (std::size_t at = 0; at <= raw.size(); ++at) {
        SCOPED_TRACE("offset " + std::to_string(at));
        if (at > rowStart && at < raw.size() && raw[at - 1] == '\n') {
            ++row;
            rowStart = at;
        }
        const std::size_t rowLength = row < 3 ? 77 : 64;
        const TextPosition position{row, std::min(at - rowStart, rowLength)};
        EXPECT_EQ(text.PositionOf(at), position);
        if (at - rowStart <= rowLength) {
            EXPECT_EQ(text.OffsetOf(position), at);
        }
    }
    EXPECT_EQ(text.PositionOf(raw.size() + 10), (TextPosition{3, 64}));
    // Any range reads as the rule says, as long as the range.
    for (std::size_t from = 0; from < raw.size(); from += 7) {
        for (std::size_t to = from; to <= raw.size(); to += 13) {
            ASSERT_EQ(text.Text({from, to}), Reference(raw.substr(from, to - from)))
                << from << ".." << to;
        }
    }
}

TEST(AccessibleText, APairTakesTwoOffsetsAsItTakesTwoCells) {
    const std::vector<std::uint8_t> bytes = test::PairAcrossRowsBytes();
    const ListingText listing = test::ListingOf({bytes}, LeadBytesOf(932));
    std::string raw;
    for (std::size_t r = 0; r < listing.RowCount(); ++r) {
        raw += std::string(listing.Row(r)) + "\r\n";
    }
    ListingDocument document;
    document.SetCharacterSet(*character_sets::FromCodePage(932));
    document.Load(listing);
    const AccessibleText text(document);
    ASSERT_EQ(text.Length(), raw.size());
    EXPECT_EQ(text.Text({0, raw.size()}), Reference(raw));
    // Row 0 ends in "AAAあ" with the trail of あ written there; row 1 shows a blank for it.
    EXPECT_EQ(text.Text({72, 80}), u"AAAA\u3042\u200B\r\n");
    // Either cell of the pair is the character of both.
    EXPECT_EQ(text.UnitAt(76, TextUnit::kCharacter), (OffsetRange{76, 78}));
    EXPECT_EQ(text.UnitAt(77, TextUnit::kCharacter), (OffsetRange{76, 78}));
    EXPECT_EQ(text.UnitAt(75, TextUnit::kCharacter), (OffsetRange{75, 76}));
    EXPECT_EQ(text.UnitAt(78, TextUnit::kCharacter), (OffsetRange{78, 79}));  // the CR
    EXPECT_EQ(text.UnitAfter(75, TextUnit::kCharacter), (OffsetRange{76, 78}));
    EXPECT_EQ(text.UnitBefore(78, TextUnit::kCharacter), (OffsetRange{76, 78}));
}

TEST(AccessibleText, AScreenReaderStepsByCharactersWordsAndRows) {
    const std::string raw = AsciiRows(2);
    const ListingDocument document = DocumentOf(raw);
    const AccessibleText text(document);
    struct Case {
        std::size_t offset;
        TextUnit unit;
        OffsetRange at, before, after;
    };
    const Case cases[] = {
        // The offset's digits, the blanks after them, the first byte's digits.
        {3, TextUnit::kWord, {1, 9}, {0, 1}, {9, 11}},
        {9, TextUnit::kWord, {9, 11}, {1, 9}, {11, 13}},
        {11, TextUnit::kWord, {11, 13}, {9, 11}, {13, 14}},
        // The characters, then the line end with no blank before it.
        {70, TextUnit::kWord, {61, 77}, {59, 61}, {77, 79}},
        {78, TextUnit::kWord, {77, 79}, {61, 77}, {79, 80}},
        // Rows with their line ends; the last has no row after it.
        {5, TextUnit::kRow, {0, 79}, {0, 0}, {79, 158}},
        {100, TextUnit::kRow, {79, 158}, {0, 79}, {158, 158}},
        {5, TextUnit::kCharacter, {5, 6}, {4, 5}, {6, 7}},
        {0, TextUnit::kCharacter, {0, 1}, {0, 0}, {1, 2}},
        {157, TextUnit::kCharacter, {157, 158}, {156, 157}, {158, 158}},
        {40, TextUnit::kWhole, {0, 158}, {0, 0}, {158, 158}},
        // At the end: nothing there, the last unit before it.
        {158, TextUnit::kRow, {158, 158}, {79, 158}, {158, 158}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("offset " + std::to_string(c.offset) + " unit " +
                     std::to_string(static_cast<int>(c.unit)));
        EXPECT_EQ(text.UnitAt(c.offset, c.unit), c.at);
        EXPECT_EQ(text.UnitBefore(c.offset, c.unit), c.before);
        EXPECT_EQ(text.UnitAfter(c.offset, c.unit), c.after);
    }
    EXPECT_EQ(text.Text(text.UnitAt(85, TextUnit::kWord)), u"00000010");
}

TEST(AccessibleText, TheCaretAndTheSelectionByTheirOffsets) {
    ListingDocument document = DocumentOf(AsciiRows(3));
    const AccessibleText text(document);
    EXPECT_EQ(text.CaretOffset(), 0u);
    EXPECT_FALSE(text.Selection().has_value());
    // Selected backwards from row 2 to row 1: the caret at the start, the range in order.
    document.Select({2, 65}, {1, 61});
    EXPECT_EQ(text.CaretOffset(), 79u + 61u);
    ASSERT_TRUE(text.Selection().has_value());
    EXPECT_EQ(*text.Selection(), (OffsetRange{79 + 61, 158 + 65}));
    EXPECT_EQ(text.Text(*text.Selection()).substr(0, 18), u"ABCDEFGHIJKLMNOP\r\n");
    // A match is selected by its characters.
    document.SelectMatch({16, 18});
    ASSERT_TRUE(text.Selection().has_value());
    EXPECT_EQ(text.Text(*text.Selection()), u"AB");
    document.MoveCaret({0, 20}, false);
    EXPECT_FALSE(text.Selection().has_value());
    EXPECT_EQ(text.CaretOffset(), 20u);
}

TEST(AccessibleText, ALongTextIsOfferedAsAWindowAroundTheCaret) {
    const std::string raw = AsciiRows(100);  // 7900 characters
    ListingDocument document = DocumentOf(raw);
    AccessibleText text(document, 1000);  // whole rows of at most 1000 characters: 12 rows
    EXPECT_EQ(text.Length(), 12u * 79u);
    EXPECT_FALSE(text.Follow(3));
    // Row 50 is brought to the middle half of a window that starts at a row.
    EXPECT_TRUE(text.Follow(50));
    const std::size_t first = text.FirstRow();
    EXPECT_EQ(first, 44u);
    EXPECT_EQ(text.Length(), 12u * 79u);
    const std::size_t caret = text.OffsetOf({50, 61});
    EXPECT_GE(caret, 250u);
    EXPECT_LT(caret, 750u);
    EXPECT_EQ(text.PositionOf(caret), (TextPosition{50, 61}));
    EXPECT_EQ(text.Text({0, text.Length()}),
              Reference(raw.substr(first * 79, std::size_t{12} * 79)));
    // Within the middle half it stays; a row outside the window is clamped to its ends.
    EXPECT_FALSE(text.Follow(48));
    EXPECT_EQ(text.OffsetOf({2, 5}), 0u);
    EXPECT_EQ(text.OffsetOf({90, 5}), text.Length());
    // Near the end, the window ends with the text.
    EXPECT_TRUE(text.Follow(99));
    EXPECT_EQ(text.PositionOf(text.Length()), (TextPosition{99, 77}));
    EXPECT_EQ(text.Text(text.UnitAt(text.Length() - 1, TextUnit::kRow)),
              Reference(raw.substr(std::size_t{99} * 79)));
    EXPECT_TRUE(text.Follow(0));
    EXPECT_EQ(text.FirstRow(), 0u);
    text.Reset();
    EXPECT_EQ(text.FirstRow(), 0u);
}

TEST(AccessibleText, ATextIsGivenAMebicharacterAtMost) {
    const std::string raw = AsciiRows(14000);  // 1.1 million characters
    const ListingDocument document = DocumentOf(raw);
    const AccessibleText text(document);
    const std::u16string all = text.Text({0, text.Length()});
    EXPECT_EQ(all.size(), AccessibleText::kLongestText);
    EXPECT_EQ(all.substr(all.size() - 5), Reference(raw.substr(all.size() - 5, 5)));
}

// A listing of `rows` full rows of 16 bytes, made only as they are visited, which counts them:
// a file of five gigabytes costs nothing to make here.
class CountedRows final : public RowSource {
public:
    explicit CountedRows(std::size_t rows) : rows_(rows) {}

    [[nodiscard]] std::size_t RowCount() const noexcept override { return rows_; }
    void VisitRows(std::size_t first, std::size_t count, RowVisitor visit) const override {
        for (std::size_t r = first; r < rows_ && r - first < count; ++r) {
            ++visited;
            // Kept in the source: a row read stays valid until the next read, as a mapped
            // listing's does.
            std::snprintf(row_.data(), row_.size(),
                          " %08zX  41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  "
                          "ABCDEFGHIJKLMNOP",
                          (r * 16) & 0xFFFFFFFF);
            visit(std::string_view(row_.data(), 77));
        }
    }
    [[nodiscard]] std::size_t ByteSize() const noexcept override { return rows_ * 79; }
    [[nodiscard]] std::size_t RowStart(std::size_t row) const noexcept override {
        return std::min(row, rows_) * 79;
    }
    [[nodiscard]] std::size_t IndexBytes() const noexcept override { return 0; }

    mutable std::size_t visited = 0;

private:
    std::size_t rows_;
    mutable std::array<char, 96> row_{};
};

TEST(AccessibleText, AFiveGigabyteListingReadsOnlyTheRowsAskedFor) {
    constexpr std::size_t kRows = (std::size_t{5} << 30) / 16;
    auto source = std::make_shared<CountedRows>(kRows);
    ListingDocument document;
    document.Load(ListingText(source));
    AccessibleText text(document);
    // The window fits an int, starts at a row and holds whole rows.
    EXPECT_LE(text.Length(), AccessibleText::kDefaultWindow);
    EXPECT_EQ(text.Length() % 79, 0u);
    // The caret far into the file: the window follows it, and its row reads as itself.
    const std::size_t row = kRows - 1000;
    document.Select({row, 61}, {row, 61});
    EXPECT_TRUE(text.Follow(row));
    const std::size_t caret = text.CaretOffset();
    EXPECT_LT(caret, static_cast<std::size_t>(INT32_MAX));
    EXPECT_EQ(text.PositionOf(caret), (TextPosition{row, 61}));
    EXPECT_EQ(text.Text(text.UnitAt(caret, TextUnit::kRow)),
              u" 3FFFC180  41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP\r\n");
    EXPECT_EQ(text.Text(text.UnitAt(caret, TextUnit::kWord)), u"ABCDEFGHIJKLMNOP");
    // Each answer read a row or a few, never the listing.
    EXPECT_LT(source->visited, 20u);
}

}  // namespace
}  // namespace tarvil
