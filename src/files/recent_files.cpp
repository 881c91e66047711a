/*
 * Keeps a short list of distinct paths and turns it into escaped text and back. Reading rebuilds
 * the list through Add, so a file edited by hand ends under the same limit and without repeats.
 */
#include "files/recent_files.h"

#include <algorithm>

#include "platform/file_io.h"

namespace tarvil {

void RecentFiles::Add(const std::string& path) {
    Remove(path);
    paths_.insert(paths_.begin(), path);
    // With ten paths held, a new one makes eleven and the last is dropped; one already held was
    // removed first, so nothing else is lost.
    if (paths_.size() > kMost) {
        paths_.resize(kMost);
    }
}

void RecentFiles::Remove(const std::string& path) {
    std::erase(paths_, path);
}

std::string FormatRecentFiles(const RecentFiles& files) {
    std::string content;
    for (const std::string& path : files.Paths()) {
        for (const char c : path) {
            switch (c) {
                case '\\':
                    // Doubled so that a backslash followed by n in a name is not read back as a
                    // line feed.
                    content += "\\\\";
                    break;
                case '\n':
                    content += "\\n";
                    break;
                case '\r':
                    content += "\\r";
                    break;
                default:
                    content += c;
            }
        }
        content += '\n';
    }
    return content;
}

RecentFiles ReadRecentFiles(std::string_view content) {
    // Oldest first, so that Add leaves the newest at the front.
    std::vector<std::string> paths;
    std::size_t at = 0;
    // The limit counts paths kept, so lines left out use up no places.
    while (at < content.size() && paths.size() < RecentFiles::kMost) {
        const std::size_t end = content.find('\n', at);
        if (end == std::string_view::npos) {
            break;  // a last line without its end may be cut short
        }
        std::string path;
        for (std::size_t i = at; i < end; ++i) {
            const char c = content[i];
            // A backslash that ends its line has no partner and is kept as it is.
            if (c == '\\' && i + 1 < end) {
                const char next = content[i + 1];
                if (next == '\\' || next == 'n' || next == 'r') {
                    path += next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
                    // Steps over the second character too, so an escaped backslash before an n
                    // does not start another escape.
                    ++i;
                    continue;
                }
            }
            path += c;
        }
        if (!path.empty() && path.find('\0') == std::string::npos) {
            paths.push_back(std::move(path));
        }
        at = end + 1;
    }
    RecentFiles files;
    // A repeated path stays at its first place: lines A, B, A are added from the last up and end
    // as A, B.
    for (auto path = paths.rbegin(); path != paths.rend(); ++path) {
        files.Add(*path);
    }
    return files;
}

RecentFiles LoadRecentFiles(const std::string& path) {
    if (!platform::FileExists(path)) {
        return {};
    }
    return ReadRecentFiles(platform::ReadFileStart(path, kMaxRecentFilesBytes));
}

void SaveRecentFiles(const std::string& path, const RecentFiles& files) {
    // The folder must exist before the new content can be written in it.
    platform::CreateFolders(platform::FolderOf(path));
    platform::ReplaceFileContents(path, FormatRecentFiles(files));
}

}  // namespace tarvil
