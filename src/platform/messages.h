#pragma once

#include <string>
#include <vector>

// The program's own messages in the user's language, from the one message catalogue that the
// viewer and tarvil-dump share ("tarvil": on POSIX gettext's tarvil.mo under
// <prefix>/share/locale/LANGUAGE/LC_MESSAGES, or the build folder's locale/ beside a program
// run from it). Under the C or POSIX locale, in a language without a catalogue, and on Windows,
// every message is its English text, exactly as written in the code.

namespace tarvil::platform {

// How the messages are to come: in UTF-8 (the viewer, whose toolkit reads UTF-8), or in the
// locale's character set (tarvil-dump, which writes them to a terminal).
enum class MessageEncoding { kUtf8, kLocale };

// Takes the message language from the environment (the locale's LC_MESSAGES, and LANGUAGE's
// list of languages as gettext reads it) and opens the catalogue. Call once, early in main;
// until then, and where it fails, every message is its English text.
void UseMessageCatalogue(MessageEncoding encoding) noexcept;

// The languages the messages are asked for in, best first, without character set or modifier
// ("ja_JP", "ja"): LANGUAGE's list when it is set, else the LC_MESSAGES locale's name; none under
// the C or POSIX locale, where LANGUAGE is not read. Chinese of Hong Kong and Macau is followed
// by zh_TW, of Singapore by zh_CN. The viewer loads its toolkit's catalogues for the same
// languages, and gettext is given them as LANGUAGE.
[[nodiscard]] std::vector<std::string> MessageLanguages();

// Whether the running program is one of a build folder (CMakeCache.txt beside it): its
// catalogues are then the build's, in locale/ and translations/ beside it, not the installed ones.
[[nodiscard]] bool RunFromBuildFolder();

// The folder of the message catalogues, with a trailing separator: the build folder's locale/
// for a program run from it, else <program folder>/../share/locale/.
[[nodiscard]] std::string MessageCatalogueFolder();

// `message` in the user's language; `message` itself when the catalogue has no translation.
// xgettext finds every message passed as a literal (scripts: --keyword=Translate).
[[nodiscard]] std::string Translate(const char* message);

// Marks a message that is translated later, by Translate(variable): xgettext finds it, the code
// sees it unchanged (--keyword=MessageId).
[[nodiscard]] constexpr const char* MessageId(const char* message) noexcept {
    return message;
}

}  // namespace tarvil::platform
