#pragma once

#include <string>

namespace tarvil {

// The name the system's Unicode library (ICU, which Qt itself links) gives `codePoint`: its
// Unicode name ("LATIN SMALL LETTER E WITH ACUTE"), for a C0 control or DEL its alias ("LINE
// FEED"), or
// empty where the library knows none. A CharacterNameLookup.
[[nodiscard]] std::string UnicodeCharacterName(char32_t codePoint);

}  // namespace tarvil
