#include "text/str_to_int.h"

#include <gtest/gtest.h>

#include <optional>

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

}  // namespace
}  // namespace tarvil
