#include "platform/os_error.h"

#include <gtest/gtest.h>

#include <string>

#include "listing/listing_run.h"
#include "platform/file_io.h"

namespace tarvil {
namespace {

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
