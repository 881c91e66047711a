#pragma once

#include <QFont>
#include <QString>

namespace tarvil {

class CharacterSet;

// The fixed-pitch font of the listing and its header for a character set, at 12 pixels: Noto
// Sans Mono CJK JP, SC, KR or TC for 932, 936, 949 or 950 and JP for EUC-JP; for UTF-8, UTF-16
// and GB18030, whose characters are every script's, the face of the locale's language (SC for a
// simplified Chinese locale, TC for a traditional one, KR for Korean, JP for Japanese and every
// other language); DejaVu Sans Mono for the single-byte pages and EBCDIC; the system's
// fixed-pitch font where that one is not installed.
[[nodiscard]] QString ListingFontFamily(const CharacterSet& set);
[[nodiscard]] QFont ListingFont(const CharacterSet& set);
// Whether the set's own font (ListingFontFamily) is installed.
[[nodiscard]] bool ListingFontInstalled(const CharacterSet& set);
// The status line's notice where that font is missing ("Noto Sans Mono CJK JP is missing: the
// system's fixed-pitch font (...) stands in"); empty where it is installed.
[[nodiscard]] QString MissingFontNotice(const CharacterSet& set);

// The same for the set of a Windows code page (1252 for a number no set has).
[[nodiscard]] QString ListingFontFamily(int codePage);
[[nodiscard]] QFont ListingFont(int codePage);
[[nodiscard]] bool ListingFontInstalled(int codePage);
[[nodiscard]] QString MissingFontNotice(int codePage);

}  // namespace tarvil
