#pragma once

#include <optional>
#include <string>

// Test helpers of the Windows tests alone; names and values are UTF-8, as the platform layer
// takes them.

namespace tarvil::test {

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

}  // namespace tarvil::test
