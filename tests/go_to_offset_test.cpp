// Reading what the Go to Offset field holds.

#include "view/go_to_offset.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

namespace tarvil {
namespace {

TEST(GoToOffset, ReadsNumbersAsTheSettingsFileDoes) {
    struct Case {
        const char* text;
        std::optional<ByteOffset> offset;
        const char* refusal;
    };
    const Case cases[] = {
        {"0x1A2B", 0x1A2B, ""},
        {"0X1a2b", 0x1A2B, ""},
        {"$1A2B", 0x1A2B, ""},
        {"x1A2B", 0x1A2B, ""},
        {"6699", 6699, ""},
        {"  6699\t", 6699, ""},
        {"+16", 16, ""},
        {"0", 0, ""},
        {"-0", 0, ""},
        {"0x1FFFF", 0x1FFFF, ""},
        {"0x20000", std::nullopt, "Past the end: the last offset is 0x0001FFFF"},
        {"$FFFFFFFF", std::nullopt, "Past the end: the last offset is 0x0001FFFF"},
        {"-5", std::nullopt, "Offsets start at 0"},
        {"-$10", std::nullopt, "Offsets start at 0"},
        {"1A2B", std::nullopt, "Not an offset: type 6699, 0x1A2B or $1A2B"},
        {"0x", std::nullopt, "Not an offset: type 6699, 0x1A2B or $1A2B"},
        {"12 34", std::nullopt, "Not an offset: type 6699, 0x1A2B or $1A2B"},
        // Decimal and hexadecimal alike in 64 bits: past the end, however large.
        {"2147483648", std::nullopt, "Past the end: the last offset is 0x0001FFFF"},
        {"4294967295", std::nullopt, "Past the end: the last offset is 0x0001FFFF"},
        {"99999999999", std::nullopt, "Past the end: the last offset is 0x0001FFFF"},
        {"$FFFFFFFFFFFFFFFF", std::nullopt, "Past the end: the last offset is 0x0001FFFF"},
        {"123456789012345678901234567890", std::nullopt,
         "Past the end: the last offset is 0x0001FFFF"},
        {"0x123456789ABCDEF0123", std::nullopt, "Past the end: the last offset is 0x0001FFFF"},
        {"-99999999999999999999999", std::nullopt, "Offsets start at 0"},
        {"-0x0", 0, ""},
        {"", std::nullopt, "Type an offset: 6699, 0x1A2B or $1A2B"},
        {"   ", std::nullopt, "Type an offset: 6699, 0x1A2B or $1A2B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Parsed<ByteOffset> target = ParseGoToOffset(c.text, 0x20000);
        EXPECT_EQ(target ? std::optional<ByteOffset>(target.Value()) : std::nullopt, c.offset);
        EXPECT_EQ(target.Reason(), c.refusal);
    }
    EXPECT_EQ(ParseGoToOffset("0", std::nullopt).Reason(), "Nothing is listed");
    EXPECT_EQ(ParseGoToOffset("0", 0).Reason(), "The file is empty");
    EXPECT_EQ(ParseGoToOffset("zero", 0).Reason(), "Not an offset: type 6699, 0x1A2B or $1A2B");
}

// One rule for both spellings: every offset typed in decimal is read as the same offset typed
// in hexadecimal, on either side of 2^31 and 2^32, in a listing of five gigabytes.
TEST(GoToOffset, DecimalAndHexadecimalFollowOneRule) {
    constexpr ByteOffset kEnd = ByteOffset{5} << 30;
    for (const ByteOffset offset :
         {ByteOffset{0}, ByteOffset{0x7FFFFFFF}, ByteOffset{0x80000000}, ByteOffset{0xFFFFFFFF},
          ByteOffset{0x100000000}, kEnd - 1, kEnd, kEnd + 1, ByteOffset{0xFFFFFFFFFFFFFFFF}}) {
        char hex[32];
        std::snprintf(hex, sizeof hex, "$%llX", static_cast<unsigned long long>(offset));
        const std::string decimal = std::to_string(offset);
        SCOPED_TRACE(decimal);
        const Parsed<ByteOffset> byDecimal = ParseGoToOffset(decimal, kEnd);
        const Parsed<ByteOffset> byHex = ParseGoToOffset(hex, kEnd);
        EXPECT_EQ(static_cast<bool>(byDecimal), offset < kEnd);
        EXPECT_EQ(static_cast<bool>(byHex), offset < kEnd);
        EXPECT_EQ(byDecimal.Reason(), byHex.Reason());
        if (byDecimal && byHex) {
            EXPECT_EQ(byDecimal.Value(), offset);
            EXPECT_EQ(byHex.Value(), offset);
        } else {
            EXPECT_EQ(byDecimal.Reason(), "Past the end: the last offset is 0x13FFFFFFF");
        }
    }
}

// In a file of more than 4 GiB, offsets take more than 32 bits, in the same forms.
TEST(GoToOffset, ReadsOffsetsPast4GiBInFilesThatLarge) {
    struct Case {
        const char* text;
        std::optional<ByteOffset> offset;
        const char* refusal;
    };
    const Case cases[] = {
        {"0x18FFFFFFFF", 0x18FFFFFFFF, ""},
        {"$18ffffffff", 0x18FFFFFFFF, ""},
        {"x100000000", 0x100000000, ""},
        {"107374182399", 107374182399, ""},
        {"+4294967296", 4294967296, ""},
        {"$FFFFFFFF", 0xFFFFFFFF, ""},
        {"-1", std::nullopt, "Offsets start at 0"},
        {"0x1900000000", std::nullopt, "Past the end: the last offset is 0x18FFFFFFFF"},
        {"99999999999999999999999", std::nullopt, "Past the end: the last offset is 0x18FFFFFFFF"},
        {"0x1G", std::nullopt, "Not an offset: type 6699, 0x1A2B or $1A2B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Parsed<ByteOffset> target = ParseGoToOffset(c.text, ByteOffset{100} << 30);
        EXPECT_EQ(target ? std::optional<ByteOffset>(target.Value()) : std::nullopt, c.offset);
        EXPECT_EQ(target.Reason(), c.refusal);
    }
}

}  // namespace
}  // namespace tarvil
