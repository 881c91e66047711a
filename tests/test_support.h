#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvil::test {

// A fresh, empty folder that is removed with everything in it at the end of the test.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
    // The folder's path with a trailing separator, as TempDir holds it.
    [[nodiscard]] std::string WithSeparator() const { return path_.string() + "/"; }
    [[nodiscard]] std::string Write(const std::string& name, const std::string& content) const;
    [[nodiscard]] std::vector<std::string> Entries() const;

private:
    std::filesystem::path path_;
};

[[nodiscard]] std::string ReadFile(const std::filesystem::path& path);
[[nodiscard]] std::string Bytes(const std::vector<std::uint8_t>& bytes);

}  // namespace tarvil::test
