/*
 * Checks the rows that the data inspector builds from the bytes at one position: their labels,
 * widths, order and values in both byte orders. Two fixed inputs are compared with full tables of
 * expected text, and the first table is reused with its tail dashed out to test short input. A
 * sweep over uniform and random bytes then checks rules that hold for any content, without knowing
 * the values. The last test looks at the marks on rows that fit the selection. Local times go
 * through a fixed offset passed in by the tests, so results do not depend on the machine's time
 * zone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "view/data_inspector.h"

namespace tarvil {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The offset is in seconds, 32400, and is the same for any moment: 1972-02-19T00:06:25Z shows as
// 09:06:25+09:00.
std::optional<std::int32_t> Tokyo(std::int64_t) {
    return 9 * 3600;
}

// A width of 0 marks the LEB128 rows, whose length comes from the bytes themselves.
struct ExpectedRow {
    const char* label;
    std::size_t width;
    const char* value;
    const char* bigEndian;  // nullptr: one value
};

void ExpectRows(const std::vector<InspectorRow>& rows, const std::vector<ExpectedRow>& expected) {
    // The loop indexes both lists by the same i, so a difference in size must end the helper here.
    // It ends only the helper; the calling test goes on.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].label);
        EXPECT_EQ(rows[i].label, expected[i].label);
        EXPECT_EQ(rows[i].width, expected[i].width);
        EXPECT_EQ(rows[i].value, expected[i].value);
        if (expected[i].bigEndian == nullptr) {
            EXPECT_EQ(rows[i].bigEndian, std::nullopt);
        } else {
            EXPECT_EQ(rows[i].bigEndian, expected[i].bigEndian);
        }
    }
}

// All bytes differ, so a swapped or misplaced byte changes the result: 01 02 is 0x0201 = 513 in
// little-endian order and 0x0102 = 258 in big-endian.
const Bytes kCounting{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                      0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10};

// The order matters, since tests below reach rows by index. The DOS row shows how one order can
// fail alone: big-endian 0x01020304 has date 0x0102, month 8 and day 2 of 1980, and time 0x0304,
// 00:24:08; little-endian 0x04030201 has date 0x0403, whose month is 0. In the GUID only the first
// three fields change with the order.
const std::vector<ExpectedRow> kCountingRows{
    {"Unsigned 8 bits", 1, "1", nullptr},
    {"Signed 8 bits", 1, "1", nullptr},
    {"Hexadecimal", 1, "01", nullptr},
    {"Octal", 1, "001", nullptr},
    {"Binary", 1, "00000001", nullptr},
    {"Unsigned 16 bits", 2, "513", "258"},
    {"Signed 16 bits", 2, "513", "258"},
    {"Unsigned 32 bits", 4, "67305985", "16909060"},
    {"Signed 32 bits", 4, "67305985", "16909060"},
    {"Unsigned 64 bits", 8, "578437695752307201", "72623859790382856"},
    {"Signed 64 bits", 8, "578437695752307201", "72623859790382856"},
    {"Float 16", 2, "3.06e-05", "1.54e-05"},
    {"Float 32", 4, "1.5399896e-36", "2.3879393e-38"},
    {"Float 64", 8, "5.447603722011605e-270", "8.20788039913184e-304"},
    {"Unix time 32, UTC", 4, "1972-02-19T00:06:25Z", "1970-07-15T16:57:40Z"},
    {"Unix time 32, local", 4, "1972-02-19T09:06:25+09:00", "1970-07-16T01:57:40+09:00"},
    {"Unix time 64, UTC", 8, "Out of range", "Out of range"},
    {"Unix time 64, local", 8, "Out of range", "Out of range"},
    {"FILETIME, UTC", 8, "3433-12-31T01:46:15.2307201Z", "1831-02-20T09:26:19.0382856Z"},
    {"FILETIME, local", 8, "3433-12-31T10:46:15.2307201+09:00",
     "1831-02-20T18:26:19.0382856+09:00"},
    {"DOS date and time", 4, "Invalid", "1980-08-02T00:24:08"},
    {"LEB128, unsigned", 0, "1 (1 byte)", nullptr},
    {"LEB128, signed", 0, "1 (1 byte)", nullptr},
    {"GUID", 16, "{04030201-0605-0807-090A-0B0C0D0E0F10}",
     "{01020304-0506-0708-090A-0B0C0D0E0F10}"},
};

TEST(DataInspector, EveryRowInBothOrders) {
    ExpectRows(InspectBytes(kCounting, 0, Tokyo), kCountingRows);

    // Each byte has its top bit set. Signed values are therefore negative, as 0xFEFF = 65279 reads
    // as -257, and the 32-bit Unix times fall before 1970. A LEB128 number never meets a byte that
    // ends it, so both of its rows show a dash.
    const Bytes falling{0xFF, 0xFE, 0xFD, 0xFC, 0xFB, 0xFA, 0xF9, 0xF8,
                        0xF7, 0xF6, 0xF5, 0xF4, 0xF3, 0xF2, 0xF1, 0xF0};
    ExpectRows(
        InspectBytes(falling, 0, Tokyo),
        {
            {"Unsigned 8 bits", 1, "255", nullptr},
            {"Signed 8 bits", 1, "-1", nullptr},
            {"Hexadecimal", 1, "FF", nullptr},
            {"Octal", 1, "377", nullptr},
            {"Binary", 1, "11111111", nullptr},
            {"Unsigned 16 bits", 2, "65279", "65534"},
            {"Signed 16 bits", 2, "-257", "-2"},
            {"Unsigned 32 bits", 4, "4244504319", "4294901244"},
            {"Signed 32 bits", 4, "-50462977", "-66052"},
            {"Unsigned 64 bits", 8, "17940646550795321087", "18446460386757245432"},
            {"Signed 64 bits", 8, "-506097522914230529", "-283686952306184"},
            {"Float 16", 2, "-NaN", "-NaN"},
            {"Float 32", 4, "-1.05505843e+37", "-NaN"},
            {"Float 64", 8, "-5.621885836375608e+274", "-NaN"},
            {"Unix time 32, UTC", 4, "1968-05-26T22:30:23Z", "1969-12-31T05:39:08Z"},
            {"Unix time 32, local", 4, "1968-05-27T07:30:23+09:00", "1969-12-31T14:39:08+09:00"},
            {"Unix time 64, UTC", 8, "Out of range", "Out of range"},
            {"Unix time 64, local", 8, "Out of range", "Out of range"},
            {"FILETIME, UTC", 8, "Out of range", "Out of range"},
            {"FILETIME, local", 8, "Out of range", "Out of range"},
            {"DOS date and time", 4, "Invalid", "Invalid"},
            {"LEB128, unsigned", 0, "-", nullptr},
            {"LEB128, signed", 0, "-", nullptr},
            {"GUID", 16, "{FCFDFEFF-FAFB-F8F9-F7F6-F5F4F3F2F1F0}",
             "{FFFEFDFC-FBFA-F9F8-F7F6-F5F4F3F2F1F0}"},
        });
}

TEST(DataInspector, ValuesPastTheFilesEndShowAsDashes) {
    for (std::size_t left = 0; left <= kCounting.size(); ++left) {
        SCOPED_TRACE(left);
        std::vector<ExpectedRow> expected = kCountingRows;
        for (ExpectedRow& row : expected) {
            // The LEB128 rows pass this test untouched, as their width of 0 is never greater than
            // left. In kCounting the first byte, 01, already completes the number, so they need a
            // dash only when left is 0.
            if (row.width > left) {
                row.value = "-";
                // A row with one value keeps its nullptr; a dash there would demand a second value
                // that the row does not have.
                row.bigEndian = row.bigEndian == nullptr ? nullptr : "-";
            }
        }
        if (left == 0) {
            expected[21].value = "-";  // LEB128: not one byte at hand
            expected[22].value = "-";
        }
        const Bytes bytes(kCounting.begin(), kCounting.begin() + static_cast<std::ptrdiff_t>(left));
        ExpectRows(InspectBytes(bytes, 0, Tokyo), expected);
    }
    // More than a row reads are not looked at.
    Bytes longer = kCounting;
    // Eighteen bytes must give the same rows as the first sixteen.
    longer.insert(longer.end(), {0xAA, 0xBB});
    ExpectRows(InspectBytes(longer, 0, Tokyo), kCountingRows);
    // A LEB128 number that the end of the file cuts off.
    const std::vector<InspectorRow> cut = InspectBytes(Bytes{0xE5, 0x8E}, 0, Tokyo);
    // E5 and 8E both announce a further byte, so the number has no end. The 16-bit row needs just
    // these two and still reads 0x8EE5 = 36581.
    EXPECT_EQ(cut[21].value, "-");
    EXPECT_EQ(cut[22].value, "-");
    EXPECT_EQ(cut[5].value, "36581");
}

TEST(DataInspector, AnyBytesOfAnyLength) {
    // Random bytes and runs of one value (the extremes of every type), cut at every length: each
    // row says something, and "-" exactly where its bytes are not all at hand.
    std::vector<Bytes> inputs;
    inputs.reserve(256 + 1000);
    for (int value = 0; value < 256; ++value) {
        inputs.emplace_back(kInspectedBytes, static_cast<std::uint8_t>(value));
    }
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(23);
    for (int i = 0; i < 1000; ++i) {
        Bytes bytes(kInspectedBytes);
        for (std::uint8_t& byte : bytes) {
            byte = static_cast<std::uint8_t>(random());
        }
        inputs.push_back(bytes);
    }
    for (const Bytes& input : inputs) {
        for (std::size_t left = 0; left <= input.size(); ++left) {
            // A view of the first left bytes, without a copy; input stays alive and unchanged
            // while the rows are built.
            const std::span<const std::uint8_t> bytes(input.data(), left);
            for (const InspectorRow& row : InspectBytes(bytes, left, Tokyo)) {
                SCOPED_TRACE(row.label);
                // The ASSERT forms end the test at the first bad row, where EXPECT could repeat
                // one fault for thousands of inputs.
                ASSERT_FALSE(row.value.empty());
                if (row.width > left) {
                    ASSERT_EQ(row.value, "-");
                } else if (row.width != 0) {
                    // Rows of width 0 are left out because a dash is right for them even with
                    // bytes at hand, as in a run of 0xFF.
                    ASSERT_NE(row.value, "-");
                }
                if (row.bigEndian) {
                    // Where a row has two values, both must turn to dashes at the same length.
                    ASSERT_EQ(*row.bigEndian == "-", row.width > left);
                }
            }
        }
    }
}

TEST(DataInspector, RowsOfTheSelectionsWidth) {
    // Collects the labels of marked rows in the order they are shown, so the comparisons check
    // order as well as choice.
    const auto marked = [](std::size_t selectionLength) {
        std::vector<std::string> labels;
        for (const InspectorRow& row : InspectBytes(kCounting, selectionLength, Tokyo)) {
            if (row.ofSelection) {
                labels.emplace_back(row.label);
            }
        }
        return labels;
    };
    using Labels = std::vector<std::string>;
    // An empty selection marks nothing, although the LEB128 rows have width 0: equal numbers alone
    // are not enough. Three bytes match no row's width and mark nothing either.
    EXPECT_EQ(marked(0), Labels{});
    EXPECT_EQ(marked(3), Labels{});
    EXPECT_EQ(marked(1),
              (Labels{"Unsigned 8 bits", "Signed 8 bits", "Hexadecimal", "Octal", "Binary"}));
    EXPECT_EQ(marked(2), (Labels{"Unsigned 16 bits", "Signed 16 bits", "Float 16"}));
    EXPECT_EQ(marked(4), (Labels{"Unsigned 32 bits", "Signed 32 bits", "Float 32",
                                 "Unix time 32, UTC", "Unix time 32, local", "DOS date and time"}));
    EXPECT_EQ(marked(8),
              (Labels{"Unsigned 64 bits", "Signed 64 bits", "Float 64", "Unix time 64, UTC",
                      "Unix time 64, local", "FILETIME, UTC", "FILETIME, local"}));
}

}  // namespace
}  // namespace tarvil
