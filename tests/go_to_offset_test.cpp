// Reading what the Go to Offset field holds.

#include "view/go_to_offset.h"

#include <gtest/gtest.h>

#include <optional>

namespace tarvil {
namespace {

// The second argument is the size, one past the last valid offset: 0x20000 admits 0x1FFFF and
// refuses 0x20000. 0x1A2B and 6699 are the same number, so the prefix alone decides the base, and
// bare "1A2B" is refused rather than read as hex.
TEST(GoToOffset, ReadsNumbersAsTheSettingsFileDoes) {
    struct Case {
        const char* text;
        std::optional<ByteOffset> offset;
        const char* refusal;
    };
    // "-0" is accepted as 0, while "-5" is a number but below the start, which earns a different
    // refusal from text that is no number. In a listing this small, 99999999999, too big for 32
    // bits, counts as no offset at all, not as one past the end.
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
        {"99999999999", std::nullopt, "Not an offset: type 6699, 0x1A2B or $1A2B"},
        {"", std::nullopt, "Type an offset: 6699, 0x1A2B or $1A2B"},
        {"   ", std::nullopt, "Type an offset: 6699, 0x1A2B or $1A2B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Parsed<ByteOffset> target = ParseGoToOffset(c.text, 0x20000);
        // The reason is empty on success, so each row checks both the value and the message.
        EXPECT_EQ(target ? std::optional<ByteOffset>(target.Value()) : std::nullopt, c.offset);
        EXPECT_EQ(target.Reason(), c.refusal);
    }
    // An empty listing has no last offset to name, so even 0 is refused, with a message of its
    // own.
    EXPECT_FALSE(ParseGoToOffset("0", 0));
    EXPECT_EQ(ParseGoToOffset("0", 0).Reason(), "Nothing is listed");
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
        {"99999999999999999999999", std::nullopt, "Not an offset: type 6699, 0x1A2B or $1A2B"},
        {"0x1G", std::nullopt, "Not an offset: type 6699, 0x1A2B or $1A2B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The size is 100 GiB, 0x1900000000, so the last offset is 0x18FFFFFFFF, or 107374182399.
        // The shift is done in ByteOffset because 100 << 30 overflows a 32-bit int.
        const Parsed<ByteOffset> target = ParseGoToOffset(c.text, ByteOffset{100} << 30);
        EXPECT_EQ(target ? std::optional<ByteOffset>(target.Value()) : std::nullopt, c.offset);
        EXPECT_EQ(target.Reason(), c.refusal);
    }
    EXPECT_EQ(ParseGoToOffset("0", 0).Reason(), "Nothing is listed");
}

}  // namespace
}  // namespace tarvil
