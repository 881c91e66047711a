/*
 * Converts the kept choice to and from its file text; parsing and formatting work on strings
 * alone, and only loading and saving touch the disk. Loading hands the parser a bounded start of
 * the file and turns any standard exception into an empty choice, while saving lets errors reach
 * its caller.
 */
#include "files/character_set_choice.h"

#include <algorithm>
#include <exception>

#include "platform/file_io.h"
#include "text/trim_blanks.h"

namespace tarvil {

std::string ReadCharacterSetChoice(std::string_view content) {
    std::string choice;
    while (!content.empty()) {
        const std::size_t end = std::min(content.find('\n'), content.size());
        std::string_view line = content.substr(0, end);
        // A last line without LF makes `end` the content's size; the min then stops end + 1 from
        // passing it, which remove_prefix does not allow.
        content.remove_prefix(std::min(end + 1, content.size()));
        if (line.empty() || line.front() == '[' || line.front() == ';') {
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || TrimBlanks(line.substr(0, equals)) != "CHARSET") {
            continue;
        }
        // The loop goes on, so a later line wins even when its value is empty: "CHARSET=utf-8"
        // followed by "CHARSET=" gives an empty choice.
        choice = TrimBlanks(line.substr(equals + 1));
    }
    return choice;
}

std::string FormatCharacterSetChoice(std::string_view choice) {
    return ";Character set for Tarvil\r\nCHARSET = " + std::string(choice) + "\r\n";
}

std::string LoadCharacterSetChoice(const std::string& path) noexcept {
    try {
        if (!platform::FileExists(path)) {
            return {};
        }
        platform::File file = platform::File::OpenForReading(path);
        std::string content(kMaxCharacterSetFileBytes, '\0');
        std::size_t got = 0;
        while (got < content.size()) {
            // A read may give fewer bytes than asked for, so only 0 counts as the end.
            const std::size_t n = file.Read(content.data() + got, content.size() - got);
            if (n == 0) {
                break;
            }
            got += n;
        }
        file.Close();
        content.resize(got);
        return ReadCharacterSetChoice(content);
    } catch (const std::exception&) {
        return {};
    }
}

void SaveCharacterSetChoice(const std::string& path, std::string_view choice) {
    platform::CreateFolders(platform::FolderOf(path));
    platform::ReplaceFileContents(path, FormatCharacterSetChoice(choice));
}

}  // namespace tarvil
