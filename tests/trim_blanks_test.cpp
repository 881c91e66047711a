/*
 * Checks that TrimBlanks cuts bytes 0 to 32 from both ends of a text and keeps those inside it.
 */
#include "text/trim_blanks.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tarvil {
namespace {

TEST(TrimBlanks, DropsCodesUpTo32AtEitherEnd) {
    struct Case {
        std::string_view text;
        std::string_view trimmed;
    };
    // The text that starts with a zero byte needs its length, 4, because a view of the bare
    // literal would end at once. Literals are split after \x7F and \xA0 because a following "a"
    // would be read as another hex digit.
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
