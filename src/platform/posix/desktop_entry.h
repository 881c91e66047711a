#pragma once

#include <string>
#include <string_view>

#include "platform/shortcut.h"

namespace tarvil::platform {

// The desktop entry for a shortcut: Type=Application, Name=Tarvil, Comment = the description,
// Exec = the quoted target followed by %f (a file manager starts one program per file), Icon =
// `icon`, Path = the working directory, any file's type, and NoDisplay=true: it is offered for
// files, never listed in the menu, where the installed program has its own entry.
[[nodiscard]] std::string DesktopEntryText(const ShortcutFields& fields, std::string_view icon);

// The icon of the entry for the program at `programPath`: "tarvil", the program's own, where it
// is installed beside the program (<prefix>/share/icons/hicolor/scalable/apps/tarvil.svg for
// <prefix>/bin/tarvil); the theme's generic "application-x-executable" otherwise.
[[nodiscard]] std::string DesktopEntryIcon(const std::string& programPath);

// One argument of an Exec line, quoted as the desktop entry standard requires.
[[nodiscard]] std::string QuoteExecArgument(std::string_view argument);

}  // namespace tarvil::platform
