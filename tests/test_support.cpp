#include "test_support.h"

// The test helpers that are the same on every system; test_support_posix.cpp and
// win32/test_support_win32.cpp hold the rest.

#include <algorithm>
#include <fstream>
#include <sstream>

namespace tarvil::test {

// Through UTF-8 on every system: std::filesystem takes char8_t text as UTF-8 on Windows and as the
// bytes it is elsewhere.
std::filesystem::path FsPath(std::string_view text) {
    return {std::u8string(text.begin(), text.end())};
}

std::string PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

std::string ScratchFolder::Write(const std::string& name, const std::string& content) const {
    std::filesystem::path file = path_ / FsPath(name);
    std::ofstream out(file, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return PathText(file);
}

std::vector<std::string> ScratchFolder::Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        names.push_back(PathText(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string Reason(platform::ErrorCondition condition) {
    return Reason(platform::SystemErrorCode(condition));
}

std::string Reason(int code) {
    return platform::ErrorText(code) + " (error " + std::to_string(code) + ")";
}

void MakeReadOnly(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

std::string Bytes(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace tarvil::test
