#include "platform/os_error.h"

#include <gtest/gtest.h>

#include <string>

#include "listing/listing_run.h"
#include "platform/file_io.h"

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

TEST(OsError, QuotedPathKeepsAMessageOnOneLine) {
    struct Case {
        std::string path;
        std::string quoted;
    };
    const Case cases[] = {
        {"/tmp/a b.bin", "/tmp/a b.bin"},  // blanks and other printable characters stay
        {"it's \\ here", "it's \\ here"},  // so do quotes and backslashes without a control
        {"日本.txt", "日本.txt"},         {"a\nb", "$'a\\nb'"},
        {"tab\there", "$'tab\\there'"},   {"\a\b\f\r\v", "$'\\a\\b\\f\\r\\v'"},
        {"it's\n\\", "$'it\\'s\\n\\\\'"}, {std::string("nul\0x", 5), "$'nul\\000x'"},
        {"\x1B[31m", "$'\\033[31m'"},     {"del\x7F", "$'del\\177'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::QuotedPath(c.path), c.quoted) << testing::PrintToString(c.path);
    }
}

TEST(OsError, MessageAndCode) {
    const platform::OsError error(platform::ErrorCondition::NotFound, "open", "/x/a\nb");
    EXPECT_EQ(error.code().value(), platform::SystemErrorCode(platform::ErrorCondition::NotFound));
    EXPECT_EQ(error.code().category(), std::system_category());
    EXPECT_EQ(error.Operation(), "open");
    EXPECT_EQ(error.Path(), "/x/a\nb");  // as given; only the message quotes it
    const std::string what = error.what();
    EXPECT_EQ(what.rfind("cannot open $'/x/a\\nb': ", 0), 0u) << what;
    EXPECT_NE(what.find("(error " + std::to_string(error.code().value()) + ")"), std::string::npos)
        << what;
}

// Every error about one file is a PathError, so that a front end asks one type which file an
// error names.
TEST(OsError, EveryErrorAboutAFileIsAPathError) {
    auto pathOf = [](const auto& thrown) {
        try {
            throw thrown;
        } catch (const platform::PathError& error) {
            return std::string(error.Path()) + ": " + error.what();
        } catch (...) {
            return std::string("not a PathError");
        }
    };
    EXPECT_EQ(pathOf(platform::NotRegularFile("/dev/null")),
              "/dev/null: /dev/null is not a regular file");
    EXPECT_EQ(pathOf(ListingError("big", "cannot list big")), "big: cannot list big");
    const platform::OsError os(platform::ErrorCondition::DiskFull, "write", "out");
    EXPECT_EQ(pathOf(os), "out: " + std::string(os.what()));
}

}  // namespace
}  // namespace tarvil
