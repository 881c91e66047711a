#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Test helpers of the Windows tests alone; names and values are UTF-8, as the platform layer
// takes them.

namespace tarvil::test {

// Names for files and folders: a word in each script, an emoji (a surrogate pair), and a mix.
// None of them is in code page 1252, only the first in 932.
inline const std::vector<std::string> kScriptNames = {"日本語",   "中文简体", "한국어",
                                                      "Ελληνικά", "emoji 😀",  "Grüße 日本 😀 Ω"};

// Sets an environment variable (nullopt: removes it) for the life of the object.
class EnvironmentSetting {
public:
    EnvironmentSetting(const char* name, const std::optional<std::string>& value);
    ~EnvironmentSetting();
    EnvironmentSetting(const EnvironmentSetting&) = delete;
    EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

private:
    void Set(const std::optional<std::string>& value);
    const char* name_;
    std::optional<std::string> saved_;
};

// Makes `folder` the current directory for the life of the object.
class CurrentDirectorySetting {
public:
    explicit CurrentDirectorySetting(const std::string& folder);
    ~CurrentDirectorySetting();
    CurrentDirectorySetting(const CurrentDirectorySetting&) = delete;
    CurrentDirectorySetting& operator=(const CurrentDirectorySetting&) = delete;

private:
    std::string saved_;
};

// A path of `length` characters (UTF-16 units, as Windows counts them): `start`, then folders
// of nine copies of `letter` (one character), the last one cut short; it never ends in "\".
[[nodiscard]] std::string PathOfLength(const std::string& start, std::size_t length,
                                       const std::string& letter = "");

// `folder` + "\\" + `name` + `suffix`.
[[nodiscard]] std::string InFolder(const std::string& folder, const std::string& name,
                                   const std::string& suffix = "");

// The names in `folder`, sorted; any folder, also one of more than MAX_PATH characters.
[[nodiscard]] std::vector<std::string> FolderEntries(const std::string& folder);
// The content of a file, read through the platform layer (which reaches any path).
[[nodiscard]] std::string ReadThroughPlatform(const std::string& path);
// Sets the read-only attribute of any file.
void SetReadOnly(const std::string& path);

}  // namespace tarvil::test
