/*
 * Picks a Windows code page number for a POSIX-style locale name. The name is cut into language,
 * territory and modifier, then the language goes through exact, case-sensitive comparisons, and
 * the first match returns. The codeset is dropped, so ja_JP.UTF-8 still gives 932.
 */
#include <string>
#include <string_view>

#include "platform/text_codec.h"

namespace tarvil::platform {

namespace {

bool OneOf(std::string_view value, std::initializer_list<std::string_view> list) {
    for (std::string_view item : list) {
        if (value == item) {
            return true;
        }
    }
    return false;
}

}  // namespace

int CodePageForLocaleName(const char* localeName) {
    // language[_territory][.codeset][@modifier]
    std::string_view name = localeName != nullptr ? localeName : "";
    std::string_view modifier;
    // The modifier comes off first, because cutting at the dot would discard it with the codeset:
    // sr_RS.UTF-8@latin keeps "latin", is reduced to sr_RS, and ends at 1250.
    if (auto at = name.find('@'); at != std::string_view::npos) {
        modifier = name.substr(at + 1);
        name = name.substr(0, at);
    }
    if (auto dot = name.find('.'); dot != std::string_view::npos) {
        name = name.substr(0, dot);
    }
    // Without an underscore, find returns npos and substr keeps the whole name.
    std::string_view language = name.substr(0, name.find('_'));
    std::string_view territory;
    if (auto underscore = name.find('_'); underscore != std::string_view::npos) {
        territory = name.substr(underscore + 1);
    }

    if (language == "ja") {
        return 932;
    }
    if (language == "zh") {
        // A missing or other territory gives 936, so plain "zh" does too.
        return OneOf(territory, {"TW", "HK", "MO"}) ? 950 : 936;
    }
    if (language == "ko") {
        return 949;
    }
    if (language == "th") {
        return 874;
    }
    if (language == "el") {
        return 1253;
    }
    if (language == "he" || language == "iw") {
        return 1255;
    }
    if (OneOf(language, {"ar", "fa", "ur"})) {
        return 1256;
    }
    if (OneOf(language, {"et", "lv", "lt"})) {
        return 1257;
    }
    if (language == "vi") {
        return 1258;
    }
    // Languages written in Cyrillic or Latin letters by locale: the modifier decides.
    if (OneOf(language, {"sr", "uz", "az", "bs"})) {
        if (modifier == "latin") {
            return language == "sr" || language == "bs" ? 1250 : 1254;
        }
        // Serbian without a known modifier counts as Cyrillic; the others need it spelled out:
        // bs@cyrillic gives 1251, plain bs 1250, plain uz 1254.
        if (modifier == "cyrillic" || language == "sr") {
            return 1251;
        }
        return language == "bs" ? 1250 : 1254;
    }
    if (OneOf(language, {"tr"})) {
        return 1254;
    }
    if (OneOf(language, {"ru", "uk", "be", "bg", "mk", "kk", "ky", "tt", "ba", "mn", "tg", "sah",
                         "cv", "os", "ce", "av"})) {
        return 1251;
    }
    if (OneOf(language, {"cs", "sk", "pl", "hu", "sl", "hr", "ro", "sq", "hsb", "dsb", "tk"})) {
        return 1250;
    }
    // A null or empty name, "C" and unlisted languages end here.
    return 1252;
}

}  // namespace tarvil::platform
