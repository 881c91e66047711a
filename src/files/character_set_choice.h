#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvil {

// The character set the viewer's user chose, kept from one run to the next in a small file of
// its own beside TARVIL.INI (which keeps exactly its ten lines): CHARSET.INI, two lines ended by
// CR LF,
//
//     ;Character set for Tarvil
//     CHARSET = utf-8
//
// the value a set's name (CharacterSet::Name) or kLocaleDefaultChoice. Reading takes the last
// CHARSET line, its key and value trimmed of blanks and control characters as TARVIL.INI's are;
// other lines are passed over.

inline constexpr const char* kCharacterSetFileName = "CHARSET.INI";
// The value of a choice of the locale's default, whatever the locale.
inline constexpr std::string_view kLocaleDefaultChoice = "locale";
// The most of the file that is read.
inline constexpr std::size_t kMaxCharacterSetFileBytes = 4096;

// The value the file's content holds; empty where it holds none.
[[nodiscard]] std::string ReadCharacterSetChoice(std::string_view content);
// The file's content for `choice`.
[[nodiscard]] std::string FormatCharacterSetChoice(std::string_view choice);

// The choice kept in the file at `path`: empty when there is none, also when the file cannot be
// read (the choice then falls back to the locale's default, and no error is shown). Never throws.
[[nodiscard]] std::string LoadCharacterSetChoice(const std::string& path) noexcept;
// Writes the file whole, as the settings file is written: beside it and renamed over it, its
// folder made where it is missing. Throws OsError.
void SaveCharacterSetChoice(const std::string& path, std::string_view choice);

}  // namespace tarvil
