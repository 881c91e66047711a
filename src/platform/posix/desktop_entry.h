#pragma once

#include <string>
#include <string_view>

#include "platform/shortcut.h"

namespace tarvil::platform {

// The desktop entry for a shortcut: Type=Application, Name=Tarvil, Comment = the description,
// Exec = the quoted target followed by %F, Path = the working directory, any file's type.
[[nodiscard]] std::string DesktopEntryText(const ShortcutFields& fields);

// One argument of an Exec line, quoted as the desktop entry standard requires.
[[nodiscard]] std::string QuoteExecArgument(std::string_view argument);

}  // namespace tarvil::platform
