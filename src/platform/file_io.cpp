// The file helpers that need nothing but the File class itself, for every system.

#include "platform/file_io.h"
#include "platform/environment.h"

namespace tarvil::platform {

void ReplaceFileContents(const std::string& path, std::string_view content) {
    File file;
    std::string temporary;
    for (int n = 1;; ++n) {
        temporary = path + ".new-" + std::to_string(InstanceNumber()) + "-" + std::to_string(n);
        if (File::CreateNew(temporary, file)) {
            break;
        }
    }
    try {
        file.SetDefaultPermissions();
        file.WriteAll(content.data(), content.size());
        file.Close();
        RenameFile(temporary, path);
    } catch (...) {
        DeleteFileQuietly(temporary);
        throw;
    }
}

void CopyFileInto(const std::string& source, File& target) {
    File input = File::OpenForReading(source);
    input.CopyRestTo(target);
    input.Close();
}

}  // namespace tarvil::platform
