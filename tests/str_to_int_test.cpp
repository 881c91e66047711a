#include "text/str_to_int.h"

#include <gtest/gtest.h>

#include <optional>

#include "text/trim_blanks.h"

namespace tarvil {
namespace {

TEST(StrToInt, DecimalAndHexadecimalIn32Bits) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    const Case cases[] = {
        {"0", 0},
        {"+12", 12},
        {"-12", -12},
        {"$ff", 255},
        {"0XFF", 255},
        {"0x1a2B", 0x1A2B},
        {"X1", 1},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"$80000000", -2147483647 - 1},
        {"$100000000", std::nullopt},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"00000000000000000000012", 12},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"1.5", std::nullopt},
        {"1e3", std::nullopt},
        {"--1", std::nullopt},
        {"+-1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"$ 1", std::nullopt},
        {"12g", std::nullopt},
        {"$1g", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToInt(c.text), c.value);
        EXPECT_EQ(StrToIntDef(c.text, 7), c.value.value_or(7));
    }
}

TEST(TrimBlanks, DropsCodesUpTo32AtEitherEnd) {
    struct Case {
        std::string_view text;
        std::string_view trimmed;
    };
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"a", "a"},
        {" \t a b \t ", "a b"},
        {std::string_view("\0\x1F"
                          "x\x20",
                          4),
         "x"},
        {"\r\nHEIGHT\r\n", "HEIGHT"},
        {"\x7F"
         "a\x7F",
         "\x7F"
         "a\x7F"},  // DEL is no blank
        {"\xA0"
         "a",
         "\xA0"
         "a"},  // nor is a byte above 127
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrimBlanks(c.text), c.trimmed) << testing::PrintToString(std::string(c.text));
    }
}

}  // namespace
}  // namespace tarvil
