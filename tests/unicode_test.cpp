#include "text/unicode.h"

#include <gtest/gtest.h>

#include <iterator>

namespace tarvil {
namespace {

// The code points at the edges of each encoded length, with their encodings written out.
struct Encoded {
    char32_t c;
    std::string_view utf8;
    std::u16string_view utf16;
};

constexpr Encoded kEdges[] = {
    {U'\0', std::string_view("\0", 1), std::u16string_view(u"\0", 1)},
    {U'A', "A", u"A"},
    {0x7F, "\x7F", u"\x7F"},
    {0x80, "\xC2\x80", u"\x80"},
    {U'ü', "\xC3\xBC", u"ü"},
    {0x7FF, "\xDF\xBF", u"\x07FF"},
    {0x800, "\xE0\xA0\x80", u"\x0800"},
    {U'あ', "\xE3\x81\x82", u"あ"},
    {0xD7FF, "\xED\x9F\xBF", u"\xD7FF"},
    {0xFFFD, "\xEF\xBF\xBD", u"\xFFFD"},
    {0xFFFF, "\xEF\xBF\xBF", u"\xFFFF"},
    {0x10000, "\xF0\x90\x80\x80", u"\xD800\xDC00"},
    {U'𠀋', "\xF0\xA0\x80\x8B", u"\xD840\xDC0B"},
    {0x10FFFF, "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
};

TEST(Unicode, Utf8AndUtf16AtTheEdgesOfEachLength) {
    for (const Encoded& e : kEdges) {
        SCOPED_TRACE(static_cast<unsigned>(e.c));
        EXPECT_EQ(Utf8(e.c), e.utf8);
        std::string appended = "x";
        AppendUtf8(e.c, appended);
        EXPECT_EQ(appended, "x" + std::string(e.utf8));

        std::u16string units = u"x";
        AppendUtf16(e.c, units);
        EXPECT_EQ(units, u"x" + std::u16string(e.utf16));
        char16_t buffer[3] = {u'-', u'-', u'-'};
        const char16_t* end = PutUtf16(e.c, buffer);
        EXPECT_EQ(std::u16string_view(buffer, static_cast<std::size_t>(end - buffer)), e.utf16);
        EXPECT_EQ(buffer[2], u'-');  // never more than two units
    }
}

TEST(Unicode, Utf8SequenceAtTakesACharacterWhole) {
    const std::string_view text = "a\xC3\xBC\xE3\x81\x82\xF0\xA0\x80\x8B\x80z";
    EXPECT_EQ(Utf8SequenceAt(text, 0), "a");
    EXPECT_EQ(Utf8SequenceAt(text, 1), "\xC3\xBC");
    EXPECT_EQ(Utf8SequenceAt(text, 3), "\xE3\x81\x82");
    // A four-byte sequence, and a stray continuation byte after it, are taken together: the
    // text is quoted as it came.
    EXPECT_EQ(Utf8SequenceAt(text, 6), "\xF0\xA0\x80\x8B\x80");
    EXPECT_EQ(Utf8SequenceAt(text, 11), "z");
    EXPECT_EQ(Utf8SequenceAt("\xE3\x81", 0), "\xE3\x81");  // cut short at the end
}

}  // namespace
}  // namespace tarvil
