/*
 * Answers from fixed texts for the 32 C0 controls and DEL, and asks ICU for the rest, first for
 * the character's own name and then for an alias. An empty string means that neither gave one.
 */
#include "ui/character_names.h"

#include <unicode/uchar.h>

#include <array>
#include <string_view>

namespace tarvil {

namespace {

// The C0 controls' names as Unicode's name aliases give them; the library's character names
// leave controls without one.
constexpr std::array<std::string_view, 32> kControlNames{
    "NULL",
    "START OF HEADING",
    "START OF TEXT",
    "END OF TEXT",
    "END OF TRANSMISSION",
    "ENQUIRY",
    "ACKNOWLEDGE",
    "ALERT",
    "BACKSPACE",
    "CHARACTER TABULATION",
    "LINE FEED",
    "LINE TABULATION",
    "FORM FEED",
    "CARRIAGE RETURN",
    "SHIFT OUT",
    "SHIFT IN",
    "DATA LINK ESCAPE",
    "DEVICE CONTROL ONE",
    "DEVICE CONTROL TWO",
    "DEVICE CONTROL THREE",
    "DEVICE CONTROL FOUR",
    "NEGATIVE ACKNOWLEDGE",
    "SYNCHRONOUS IDLE",
    "END OF TRANSMISSION BLOCK",
    "CANCEL",
    "END OF MEDIUM",
    "SUBSTITUTE",
    "ESCAPE",
    "INFORMATION SEPARATOR FOUR",
    "INFORMATION SEPARATOR THREE",
    "INFORMATION SEPARATOR TWO",
    "INFORMATION SEPARATOR ONE",
};

}  // namespace

std::string UnicodeCharacterName(char32_t codePoint) {
    if (codePoint < kControlNames.size()) {
        return std::string(kControlNames[codePoint]);
    }
    if (codePoint == 0x7F) {
        return "DELETE";
    }
    // Unicode ends at U+10FFFF. Stopping here also keeps the cast to the signed UChar32 below from
    // making a huge value negative.
    if (codePoint > 0x10FFFF) {
        return {};
    }
    // The longest Unicode name has 88 characters.
    std::array<char, 128> name{};
    for (const UCharNameChoice choice : {U_UNICODE_CHAR_NAME, U_CHAR_NAME_ALIAS}) {
        // The status starts afresh for each choice, since an ICU function handed a failure code
        // returns at once without doing its work.
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = u_charName(static_cast<UChar32>(codePoint), choice, name.data(),
                                          static_cast<int32_t>(name.size()), &status);
        // A name that exactly fills the buffer gives only a warning, which U_SUCCESS lets through,
        // so the length is checked as well.
        if (U_SUCCESS(status) && length > 0 && static_cast<std::size_t>(length) < name.size()) {
            return {name.data(), static_cast<std::size_t>(length)};
        }
    }
    return {};
}

}  // namespace tarvil
