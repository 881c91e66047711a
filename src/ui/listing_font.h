#pragma once

#include <QFont>
#include <QString>

namespace tarvil {

// The fixed-pitch font of the listing and its header for a code page, at 12 pixels: Noto Sans
// Mono CJK JP, SC, KR or TC for 932, 936, 949 or 950, DejaVu Sans Mono for the single-byte
// pages; the system's fixed-pitch font where that one is not installed.
[[nodiscard]] QString ListingFontFamily(int codePage);
[[nodiscard]] QFont ListingFont(int codePage);
// Whether the code page's own font (ListingFontFamily) is installed.
[[nodiscard]] bool ListingFontInstalled(int codePage);
// The status line's notice where that font is missing ("Noto Sans Mono CJK JP is missing: the
// system's fixed-pitch font (...) stands in"); empty where it is installed.
[[nodiscard]] QString MissingFontNotice(int codePage);

}  // namespace tarvil
