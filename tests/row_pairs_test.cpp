/*
 * Checks how a row's sixteen bytes are paired into lead and trail bytes, and how the text of a
 * listing row is read back into its offset and bytes. Both parts set a fast function against a
 * slow or plain one that follows the rule step by step. Fixed rows with known results stand beside
 * them, for the comparison alone would pass if both sides were wrong alike.
 */
#include "listing/row_pairs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tarvil {
namespace {

// The pairing rule byte by byte, as the formatter's edge cases state it.
BytePairs SlowPairs(std::uint32_t leads, bool firstIsTrail) {
    BytePairs pairs;
    bool trail = firstIsTrail;
    for (unsigned c = 0; c < 16; ++c) {
        // A trail is taken before the lead bits are looked at, so a byte in the lead range that
        // follows a lead opens no pair of its own. With leads 0b0111 and no trail carried in, byte
        // 0 starts, 1 is its trail, 2 starts and 3 is its trail: starts 0b0101, trails 0b1010.
        if (trail) {
            pairs.trails |= 1U << c;
            trail = false;
        } else if ((leads >> c & 1U) != 0) {
            pairs.starts |= 1U << c;
            trail = true;
        }
    }
    // A lead in byte 15 has its starts bit set, but its trail lies beyond the sixteen bits and is
    // not recorded.
    return pairs;
}

TEST(PairBytes, EqualsTheRuleForEveryLeadPattern) {
    for (bool firstIsTrail : {false, true}) {
        for (std::uint32_t leads = 0; leads < 0x10000; ++leads) {
            const BytePairs fast = PairBytes(leads, firstIsTrail);
            const BytePairs slow = SlowPairs(leads, firstIsTrail);
            ASSERT_EQ(fast.trails, slow.trails) << leads << " " << firstIsTrail;
            ASSERT_EQ(fast.starts, slow.starts) << leads << " " << firstIsTrail;
        }
    }
}

// A row from its offset and hex digits, filled out to the character column, and its characters.
std::string MakeRow(std::string hex, const std::string& characters) {
    // Stopping two short of the character column leaves room for the two blanks, so the characters
    // start at kFirstCharacter however few bytes the row has.
    hex.resize(kFirstCharacter - 2, ' ');
    return hex + "  " + characters;
}

TEST(ReadRowBytes, ListingRowsAndOtherText) {
    struct Case {
        const char* name;
        std::string row;
        std::vector<std::uint8_t> bytes;  // empty: no listing row
    };
    // These are 76 characters: 61 up to the character column and 15 of the 16 characters. The
    // cases below add the rest: 76, 77, 78 and 80 characters make a row, 81 do not.
    const std::string full =
        " 00000010  41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 82  ABCDEFGHIJKLMNO";
    const Case cases[] = {
        {"full row, 77",
         full + "\x82",
         {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
          0x82}},
        {"full row, 78",
         full + "\x82\xA0",
         {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
          0x82}},
        {"full row held back, 76",
         full,
         {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
          0x82}},
        {"tail row", MakeRow(" 00000020  FE A1 00", ".\xA1."), {0xFE, 0xA1, 0x00}},
        {"tail row of nine",
         MakeRow(" 00000000  41 42 43 44 45 46 47 48  49", "ABCDEFGHI"),
         {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49}},
        {"tail row too long", MakeRow(" 00000020  41", "AB"), {}},
        {"full row carrying three bytes of a character, 80",
         full + "\xF0\x9F\x98\x80",
         {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
          0x82}},
        {"full row too long", full + "\x82\xA0XYZ", {}},
        {"header line 1", "           00 01 02 03 04 05 06 07  08 09 0A 0B 0C 0D 0E 0F  ", {}},
        {"header line 2",
         " --------  -- -- -- -- -- -- -- --  -- -- -- -- -- -- -- --  ----------------",
         {}},
        {"lower-case digits", MakeRow(" 0000000a  41", "A"), {}},
        {"a byte after an empty position", MakeRow(" 00000000  41    43", "A C"), {}},
        {"no blank before the characters", MakeRow(" 00000000  41", "A").replace(59, 1, "X"), {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<RowBytes> read = ReadRowBytes(c.row);
        ASSERT_EQ(read.has_value(), !c.bytes.empty());
        if (read) {
            EXPECT_EQ(std::vector<std::uint8_t>(read->bytes, read->bytes + read->count), c.bytes);
        }
    }
}

// The vector code for full rows reads what the plain code reads: rows of every length around a
// full row's, each character of a valid row swapped for each of the characters that matter.
TEST(ReadRowBytes, VectorCodeEqualsPlainCode) {
    const std::string valid =
        " 7FEDCBA9  00 1F 20 41 7F 80 9F A0  C0 E0 FC FD FE FF 09 82  ABCDEFGHIJKLMNOP\xA0";
    // '/' and ':' lie just outside the digits 0 to 9, '@' and 'G' just outside A to F, so a range
    // check that is off by one shows here.
    const char replacements[] = {' ', '0', '9', 'A', 'F',    'G',  'a',
                                 'f', '/', ':', '@', '\x80', '\0', '.'};
    // A failed ASSERT_EQ leaves this lambda, not the test, so later rows are still compared. It
    // also keeps plain from being read where fast alone accepted the row.
    auto same = [](std::string_view row) {
        const std::optional<RowBytes> fast = ReadRowBytes(row);
        const std::optional<RowBytes> plain = detail::ReadRowBytesPlain(row);
        ASSERT_EQ(fast.has_value(), plain.has_value());
        if (fast) {
            EXPECT_EQ(fast->count, plain->count);
            EXPECT_EQ(fast->offset, plain->offset);
            EXPECT_EQ(std::string(fast->bytes, fast->bytes + fast->count),
                      std::string(plain->bytes, plain->bytes + plain->count));
        }
    };
    // valid has 78 characters: shorter lengths cut it, and 79 adds one X.
    for (std::size_t length = 60; length <= valid.size() + 1; ++length) {
        SCOPED_TRACE(length);
        std::string row = valid.substr(0, std::min(length, valid.size()));
        row.resize(length, 'X');
        same(row);
        // Positions 0 to 63 take in the offset, the hex fields, the blanks and the first three
        // characters.
        for (std::size_t at = 0; at < std::min<std::size_t>(row.size(), 64); ++at) {
            for (char r : replacements) {
                std::string changed = row;
                changed[at] = r;
                SCOPED_TRACE(at);
                same(changed);
            }
        }
    }
    const std::optional<RowBytes> read = ReadRowBytes(valid);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->offset, 0x7FEDCBA9u);
    EXPECT_EQ(read->bytes[15], 0x82);
}

}  // namespace
}  // namespace tarvil
