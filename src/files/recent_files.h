#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarvil {

// The files listed last, newest first: File > Open Recent. At most kMost; a file listed again
// moves to the front rather than standing twice. Paths are kept as the system gives them, bytes
// that need not be UTF-8.
class RecentFiles {
public:
    static constexpr std::size_t kMost = 10;

    [[nodiscard]] const std::vector<std::string>& Paths() const noexcept { return paths_; }
    // `path` to the front; the oldest goes when there are more than kMost.
    void Add(const std::string& path);
    void Remove(const std::string& path);
    void Clear() noexcept { paths_.clear(); }

    friend bool operator==(const RecentFiles&, const RecentFiles&) = default;

private:
    std::vector<std::string> paths_;
};

// The most of a recent files' file that is read; the rest of a longer one is treated as absent.
inline constexpr std::size_t kMaxRecentFilesBytes = std::size_t{64} * 1024;

// The file's content: one path a line, newest first, each ended by LF; a backslash, a line feed
// and a carriage return in a path are written "\\", "\n" and "\r", so any name fits on its line.
[[nodiscard]] std::string FormatRecentFiles(const RecentFiles& files);
// The paths of such a content: empty lines, lines that hold a NUL (which no path can), a last
// line without its end (cut short, perhaps, where reading stopped) and paths beyond kMost are
// left out; a backslash before anything but "\\", "n" and "r" stands for itself.
[[nodiscard]] RecentFiles ReadRecentFiles(std::string_view content);

// Reads the recent files' file at `path`, at most its first kMaxRecentFilesBytes: none when
// there is no such file. Throws OsError when the file exists but cannot be read.
[[nodiscard]] RecentFiles LoadRecentFiles(const std::string& path);
// Writes it whole, beside the old content and renamed over it (as the settings file), its folder
// made when missing. Throws OsError.
void SaveRecentFiles(const std::string& path, const RecentFiles& files);

}  // namespace tarvil
