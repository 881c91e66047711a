// The conversions at the system boundary on Windows: UTF-8 inside, UTF-16 for the wide calls,
// the \\?\ form of long paths, and the ANSI code page for files and pipes.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/file_io.h"
#include "platform/win32/wide_text.h"
#include "test_support.h"
#include "test_support_win32.h"

namespace tarvil {
namespace {

using platform::SystemPath;
using platform::Utf8FromWide;
using platform::WideFromUtf8;
using test::PathOfLength;

// Each case is checked in both directions, so the UTF-8 and UTF-16 columns must be exact inverses,
// lone surrogates included.
TEST(WideText, NamesInEveryScriptTravelBothWays) {
    struct Case {
        const char* name;
        std::string utf8;
        std::wstring wide;
    };
    // Some literals are split because a hex escape takes in all hex digits that follow: "\x9F" and
    // "e" in one literal would be read as a single, longer escape.
    const Case cases[] = {
        {"ASCII", "plain.txt", L"plain.txt"},
        {"Latin",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         L"Gr\u00FC\u00DFe"},
        {"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", L"\u65E5\u672C\u8A9E"},
        {"Chinese", "\xE4\xB8\xAD\xE6\x96\x87", L"\u4E2D\u6587"},
        {"Korean", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", L"\uD55C\uAD6D\uC5B4"},
        {"Greek", "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1",
         L"\u0395\u03BB\u03BB\u03AC\u03B4\u03B1"},
        {"emoji, a surrogate pair", "\xF0\x9F\x98\x80", L"\xD83D\xDE00"},
        {"the last code point", "\xF4\x8F\xBF\xBF", L"\xDBFF\xDFFF"},
        // NTFS keeps names that are no valid UTF-16: a lone surrogate goes in three bytes.
        {"lone high surrogate",
         "a\xED\xA0\xBD"
         "b",
         L"a\xD83D"
         L"b"},
        {"lone low surrogate at the end", "a\xED\xB8\x80", L"a\xDE00"},
        {"low before high", "\xED\xB8\x80\xED\xA0\xBD", L"\xDE00\xD83D"},
        {"empty", "", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WideFromUtf8(c.utf8), c.wide);
        EXPECT_EQ(Utf8FromWide(c.wide), c.utf8);
    }
}

TEST(WideText, EveryCodePointAsTheSystemConvertsIt) {
    // The system's converter is the reference for text that is valid UTF-16.
    std::wstring all;
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        // Surrogate values are no characters by themselves, and the system's converter would
        // replace them, so it cannot serve as reference for them.
        if (c >= 0xD800 && c < 0xE000) {
            continue;
        }
        if (c < 0x10000) {
            all.push_back(static_cast<wchar_t>(c));
        } else {
            // Above U+FFFF a code point takes two units. For U+1F600 the rest after subtracting
            // 0x10000 is 0xF600: its upper bits 0x3D give 0xD83D, its lower ten bits 0x200 give
            // 0xDE00.
            all.push_back(static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)));
            all.push_back(static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
    const int size = static_cast<int>(all.size());
    // The first call has no buffer and just returns the number of bytes. As the input length is
    // given explicitly, no terminator is counted or written.
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, all.data(), size, nullptr, 0, nullptr, nullptr);
    std::string expected(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, all.data(), size, expected.data(), length, nullptr, nullptr);
    const std::string utf8 = Utf8FromWide(all);
    // EXPECT_TRUE instead of EXPECT_EQ keeps a mismatch from printing strings of several
    // megabytes.
    EXPECT_TRUE(utf8 == expected);
    EXPECT_TRUE(WideFromUtf8(utf8) == all);
}

TEST(WideText, BytesThatAreNoUtf8BecomeReplacementCharacters) {
    struct Case {
        const char* name;
        std::string utf8;
        std::wstring wide;
    };
    // One U+FFFD stands for the longest start of a valid sequence, or else for a single byte. E6
    // 97 is such a start and gives one; after E0 the byte 80 is not allowed, so E0 80 AF gives
    // three. The byte that breaks a sequence is read afresh, which is why the "A" and the whole E6
    // 97 A5 survive.
    const Case cases[] = {
        {"a lone continuation byte",
         "a\x80"
         "b",
         L"a\uFFFD"
         L"b"},
        {"a byte no sequence starts with", "\xFF\xFE", L"\uFFFD\uFFFD"},
        {"an overlong form of NUL", "\xC0\x80", L"\uFFFD\uFFFD"},
        {"an overlong three-byte form", "\xE0\x80\xAF", L"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"cut short by the end", "\xE6\x97", L"\uFFFD"},
        {"cut short by a letter, which is kept",
         "\xE6\x97"
         "A",
         L"\uFFFD"
         L"A"},
        {"cut short by another sequence", "\xF0\x9F\xE6\x97\xA5", L"\uFFFD\u65E5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Checked in one direction alone: U+FFFD has a UTF-8 form of its own, so the original
        // bytes cannot come back.
        EXPECT_EQ(WideFromUtf8(c.utf8), c.wide);
    }
}

TEST(WideText, LongPathsTakeTheirFullFormWithThePrefix) {
    const std::string longPath = PathOfLength("C:\\data", 400);
    const std::string share = PathOfLength("\\\\server\\share", 400);
    // The limit itself already takes the prefix, and one character less does not. These paths are
    // ASCII, so cutting one byte cuts one UTF-16 unit.
    const std::string limit = PathOfLength("C:\\data", platform::kLongPathLength);
    const std::string belowLimit = limit.substr(0, limit.size() - 1);
    // The start has 14 characters and resolves to "C:\data", since "." drops out and "x/.."
    // cancels itself. The expected text is therefore "C:\data" plus everything from position 14.
    // The prefix switches off Windows' own clean-up of slashes and dots, so it has to happen
    // before.
    const std::string dotted = PathOfLength("C:/data/./x/..", 400);
    struct Case {
        const char* name;
        std::string path;
        std::wstring expected;
    };
    // For a share the prefix takes the place of the two leading backslashes, hence substr(2).
    // Paths that already start with "\\?\" or "\\.\" and short ones come back as they are.
    const Case cases[] = {
        {"a short full path", "C:\\data\\file.txt", L"C:\\data\\file.txt"},
        {"just below the limit", belowLimit, WideFromUtf8(belowLimit)},
        {"at the limit", limit, L"\\\\?\\" + WideFromUtf8(limit)},
        {"400 characters", longPath, L"\\\\?\\" + WideFromUtf8(longPath)},
        {"a long share", share, L"\\\\?\\UNC\\" + WideFromUtf8(share.substr(2))},
        {"long, with slashes and dots", dotted,
         L"\\\\?\\C:\\data" + WideFromUtf8(dotted.substr(14))},
        {"already in the long form", "\\\\?\\C:\\x", L"\\\\?\\C:\\x"},
        {"a device", "NUL", L"NUL"},
        {"a device's long form", "\\\\.\\NUL", L"\\\\.\\NUL"},
        {"a short relative path", "file.txt", L"file.txt"},
        {"Japanese, long", PathOfLength("C:\\\xE6\x97\xA5\xE6\x9C\xAC", 400),
         L"\\\\?\\" + WideFromUtf8(PathOfLength("C:\\\xE6\x97\xA5\xE6\x9C\xAC", 400))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SystemPath(c.path), c.expected);
    }
}

TEST(WideText, ARelativePathIsLongWhereTheCurrentDirectoryMakesItSo) {
    test::ScratchFolder folder;
    // Leaves 20 characters below the limit. With the separator, "a.txt" adds 6 and stays 14 below
    // it, while the name of 44 characters adds 45 and ends 25 above.
    const std::string deep =
        PathOfLength(test::PathText(folder.Path()), platform::kLongPathLength - 20);
    platform::CreateFolders(deep);
    std::wstring shortName;
    std::wstring longName;
    {
        // The inner block puts the old directory back before `folder` is destroyed: Windows does
        // not remove a folder that is a process's current directory.
        test::CurrentDirectorySetting current(deep);
        shortName = SystemPath("a.txt");
        longName = SystemPath(std::string(40, 'n') + ".txt");
    }
    // The short name stays relative as given; the long one has to become a full path, because the
    // prefixed form cannot be relative.
    EXPECT_EQ(shortName, L"a.txt");
    EXPECT_EQ(longName, L"\\\\?\\" + WideFromUtf8(deep + "\\" + std::string(40, 'n') + ".txt"));
}

TEST(WideText, FilesAndPipesGetTheAnsiCodePage) {
    const std::string text =
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80";
    // The result depends on the machine's ANSI code page, so each known page has its own
    // expectation and an unknown one fails rather than passing unchecked.
    switch (GetACP()) {
        case 1252:
            // Code page 1252 has both German letters, one byte each, but neither Japanese
            // character. The emoji gives two "?", one for each half of its surrogate pair.
            EXPECT_EQ(platform::AnsiFromUtf8(text),
                      "Gr\xFC\xDF"
                      "e ?? ??");
            break;
        case 932:
            // No best fit: a letter the page lacks is "?", never a look-alike ("u" for "ü").
            EXPECT_EQ(platform::AnsiFromUtf8(text), "Gr??e \x93\xFA\x96\x7B ??");
            break;
        default:
            ADD_FAILURE() << "no expectation for code page " << GetACP();
    }
    // ASCII text and the empty string must come through unchanged whatever the code page is, so
    // they stand outside the switch.
    EXPECT_EQ(platform::AnsiFromUtf8("plain"), "plain");
    EXPECT_EQ(platform::AnsiFromUtf8(""), "");
}

}  // namespace
}  // namespace tarvil
