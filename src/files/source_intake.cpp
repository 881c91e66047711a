#include "files/source_intake.h"

#include "files/temp_names.h"
#include "platform/file_io.h"

namespace tarvil {

void AcceptSourceFile(const std::string& path, SourceFiles& files, TempNames& tempNames) {
    files.SourceFileName = path;
    platform::File probe;
    if (platform::File::TryOpenExisting(path, probe) == 0) {
        try {
            probe.Close();
        } catch (...) {
            // Only whether the open succeeded matters.
        }
        return;
    }
    platform::File copy;
    try {
        files.WorkCopyName = tempNames.CreateTempFile("TMP", copy);
        platform::CopyFileInto(path, copy);
        copy.Close();
    } catch (...) {
        // A missing or partial copy must never be listed as if it were the file.
        if (copy.IsOpen()) {
            try {
                copy.Close();
            } catch (...) {
            }
        }
        platform::DeleteFileQuietly(files.WorkCopyName);
        files.WorkCopyName.clear();
    }
}

std::optional<std::string> TakeCommandLineFile(std::span<const std::string> arguments,
                                               SourceFiles& files, TempNames& tempNames) {
    if (arguments.size() > 1) {
        return std::string(kTooManyParameters);
    }
    if (arguments.empty()) {
        return std::nullopt;
    }
    files.SourceFileName = arguments[0];
    if (!platform::FileExists(files.SourceFileName)) {
        std::string warning = files.SourceFileName + kNotExistSuffix;
        files.SourceFileName.clear();
        return warning;
    }
    AcceptSourceFile(files.SourceFileName, files, tempNames);
    return std::nullopt;
}

}  // namespace tarvil
