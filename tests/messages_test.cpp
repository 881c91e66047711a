// The messages in the user's language: which languages are asked for, how a translated message
// takes its values, and the catalogue of the build found by a program run from it.

#include "platform/messages.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "text/fill_in.h"
#include "view/go_to_offset.h"
#include "view/listing_bytes.h"

namespace tarvil {
namespace {

TEST(FillIn, PutsEachValueWhereTheMessageNamesIt) {
    struct Case {
        const char* text;
        std::vector<std::string> values;
        const char* filled;
    };
    const Case cases[] = {
        {"cannot open %1: %2", {"a.bin", "gone"}, "cannot open a.bin: gone"},
        {"%2 を %1", {"x", "y"}, "y を x"},
        {"%1%1", {"ab"}, "abab"},
        // A value is put in as it is, never read for placeholders itself.
        {"%1 and %2", {"%2", "b"}, "%2 and b"},
        // A % before anything else, or before a number without a value, stays.
        {"100% of %1", {"it"}, "100% of it"},
        {"%3 left", {"a"}, "%3 left"},
        {"ends in %", {}, "ends in %"},
        {"%0", {"a"}, "%0"},
        {"", {"a"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string filled;
        switch (c.values.size()) {
            case 0:
                filled = FillIn(c.text, {});
                break;
            case 1:
                filled = FillIn(c.text, {c.values[0]});
                break;
            default:
                filled = FillIn(c.text, {c.values[0], c.values[1]});
        }
        EXPECT_EQ(filled, c.filled);
    }
}

#ifndef _WIN32
// The Windows build has no catalogue: every message is its English text.

// Sets the locale's variables and LANGUAGE for one test and puts back the C locale and the
// environment after it.
class MessageLocale : public ::testing::Test {
protected:
    void TearDown() override {
        for (const char* name : kVariables) {
            ::unsetenv(name);
        }
        std::setlocale(LC_ALL, "C");
    }

    // Whether the system has the locale (the tests' image generates ja, zh_CN, zh_TW and ko).
    static bool Use(const char* all, const char* language) {
        for (const char* name : kVariables) {
            ::unsetenv(name);
        }
        if (all != nullptr) {
            ::setenv("LC_ALL", all, 1);
        }
        if (language != nullptr) {
            ::setenv("LANGUAGE", language, 1);
        }
        return std::setlocale(LC_ALL, "") != nullptr;
    }

    static constexpr const char* kVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
};

TEST_F(MessageLocale, LanguagesAreAskedForAsGettextReadsThem) {
    struct Case {
        const char* all;
        const char* language;
        std::vector<std::string> languages;
    };
    const Case cases[] = {
        {"C", nullptr, {}},
        // Under C and POSIX LANGUAGE is not read: the messages stay exactly as written.
        {"C", "ja", {}},
        {"POSIX", "ko:ja", {}},
        {"C.UTF-8", "ja", {}},
        {"ja_JP.UTF-8", nullptr, {"ja_JP"}},
        {"zh_TW.UTF-8", nullptr, {"zh_TW"}},
        {"ja_JP.UTF-8", "ko_KR:zh_CN", {"ko_KR", "zh_CN"}},
        {"ko_KR.UTF-8", "", {"ko_KR"}},
        {"ko_KR.UTF-8", "::fr", {"fr"}},
        // Chinese as written in Hong Kong, Macau and Singapore: the script's catalogue follows.
        {"ja_JP.UTF-8", "zh_HK", {"zh_HK", "zh_TW"}},
        {"ja_JP.UTF-8", "zh_MO.UTF-8:zh_TW", {"zh_MO", "zh_TW"}},
        {"ja_JP.UTF-8", "zh_SG:ko", {"zh_SG", "zh_CN", "ko"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.all) + " / " + (c.language != nullptr ? c.language : "-"));
        if (!Use(c.all, c.language)) {
            GTEST_SKIP() << c.all << " is not a locale of this system";
        }
        EXPECT_EQ(platform::MessageLanguages(), c.languages);
    }
}

TEST_F(MessageLocale, ViewMessagesComeFromTheBuildsCatalogue) {
    struct Case {
        const char* locale;
        const char* status;
        const char* pastTheEnd;
    };
    const Case cases[] = {
        {"ja_JP.UTF-8", "オフセット: 0x00000010 (16)  選択範囲: 0x00000010 - 0x00000011 (2 バイト)",
         "末尾を超えています: 最後のオフセットは 0x0000001F です"},
        {"zh_CN.UTF-8", "偏移：0x00000010 (16)  选择：0x00000010 - 0x00000011 (2 字节)",
         "超出末尾：最后的偏移是 0x0000001F"},
        {"zh_TW.UTF-8", "位移：0x00000010 (16)  選取：0x00000010 - 0x00000011 (2 個位元組)",
         "超出結尾：最後的位移是 0x0000001F"},
        {"ko_KR.UTF-8", "오프셋: 0x00000010 (16)  선택: 0x00000010 - 0x00000011 (2바이트)",
         "끝을 지났습니다: 마지막 오프셋은 0x0000001F입니다"},
        // A language without a catalogue, and C: the English of the code.
        {"C.UTF-8", "Offset: 0x00000010 (16)  Selection: 0x00000010 - 0x00000011 (2 bytes)",
         "Past the end: the last offset is 0x0000001F"},
        {"C", "Offset: 0x00000010 (16)  Selection: 0x00000010 - 0x00000011 (2 bytes)",
         "Past the end: the last offset is 0x0000001F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        if (!Use(c.locale, nullptr)) {
            GTEST_SKIP() << c.locale << " is not a locale of this system";
        }
        platform::UseMessageCatalogue(platform::MessageEncoding::kUtf8);
        EXPECT_EQ(StatusText(ByteOffset{16}, ByteRange{16, 18}), c.status);
        const Parsed<ByteOffset> refused = ParseGoToOffset("$40", 32);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.Reason(), c.pastTheEnd);
    }
}

#endif  // _WIN32

}  // namespace
}  // namespace tarvil
