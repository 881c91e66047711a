#include "platform/os_error.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvil {
namespace {

TEST(QuotedPath, NamesWithControlCharactersOrBytesThatAreNoTextAreQuotedAsTheShellQuotesThem) {
    struct Case {
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"plain/name.txt", "plain/name.txt"},
        {"with blanks and 'quotes'", "with blanks and 'quotes'"},
        {"", ""},
        {"a\nb", "$'a\\nb'"},
        {"tab\tcr\rbell\a", "$'tab\\tcr\\rbell\\a'"},
        {"it's\n", "$'it\\'s\\n'"},
        {"back\\slash\n", "$'back\\\\slash\\n'"},
        {"esc\x1B[2J", "$'esc\\033[2J'"},
        {"del\x7F", "$'del\\177'"},
#ifndef _WIN32
        // POSIX names are UTF-8: whole characters pass, and anything else is shown in octal.
        {"日本語.txt", "日本語.txt"},
        {"emoji \xF0\x9F\x98\x80", "emoji \xF0\x9F\x98\x80"},
        {"caf\xE9", "$'caf\\351'"},  // Latin-1, no UTF-8
        {"\xC2\x9B"
         "31m",
         "$'\\302\\23331m'"},                                   // C1 control in UTF-8 (CSI)
        {"cut \xE6\x97", "$'cut \\346\\227'"},                  // a character cut short
        {"over\xC0\xAF", "$'over\\300\\257'"},                  // an overlong form of '/'
        {"half\xED\xA0\x80", "$'half\\355\\240\\200'"},         // a surrogate
        {"big\xF4\x90\x80\x80", "$'big\\364\\220\\200\\200'"},  // past U+10FFFF
        {"mixed 日\n本", "$'mixed 日\\n本'"},
#else
        // Windows names are in the ANSI code page: bytes from 0x80 up are its characters.
        {"caf\xE9", "caf\xE9"},
        {"\x83\x41\x83\x43", "\x83\x41\x83\x43"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(platform::QuotedPath(c.name), c.shown);
    }
}

}  // namespace
}  // namespace tarvil
