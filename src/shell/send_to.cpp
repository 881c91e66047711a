/*
 * Finds the Send To folder, names the program's shortcut in it, and creates or deletes that
 * shortcut through the platform layer.
 */
#include "shell/send_to.h"

#include "platform/environment.h"
#include "platform/file_io.h"
#include "platform/shortcut.h"

namespace tarvil {

std::string GetSpecialFolderPath(int folder) {
    if (folder != kCsidlSendTo) {
        return {};
    }
    return platform::SendToFolder().value_or(std::string());
}

// The separator is added whatever the folder is, so the empty result of a failed
// GetSpecialFolderPath has to be ruled out before this call.
std::string SendToShortcutPath(const std::string& sendToDir) {
    return sendToDir + platform::PathSeparator() + platform::ShortcutFileName();
}

std::string WorkingDirectoryOf(const std::string& programPath) {
    return platform::FolderOf(programPath);
}

void CreateSendToShortcut(const std::string& path) {
    const std::string program = platform::ProgramFilePath();
    platform::WriteShortcutFile(path,
                                {program, "", WorkingDirectoryOf(program), kShortcutDescription});
}

void RemoveSendToShortcut(const std::string& path) {
    platform::RemoveFile(path);
}

}  // namespace tarvil
