#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/file_io.h"
#include "platform/os_error.h"

namespace tarvil {

class TempNames;

// The file chosen for listing and, when it cannot be opened in place, its temporary copy, owned
// here until the run that lists it deletes it.
struct SourceFiles {
    std::string SourceFileName;  // as received; empty when no file is pending
    platform::TemporaryFile WorkCopy;

    // The work copy's path; empty when the file is listed in place.
    [[nodiscard]] const std::string& WorkCopyName() const noexcept { return WorkCopy.Path(); }
    // The file a run lists: the work copy when there is one, else the file itself.
    [[nodiscard]] const std::string& ListedName() const noexcept {
        return WorkCopy.Owns() ? WorkCopy.Path() : SourceFileName;
    }
};

// A file that cannot be opened in place and whose work copy cannot be made either (the temporary
// folder is missing, may not be written, or is full). what() says both: why the file could not
// be opened with the listing's access, and the copy's path with the system's reason for its
// failure. Path() is the file's own path.
class WorkCopyError : public platform::OsError {
public:
    WorkCopyError(const std::string& path, int openCode, const platform::OsError& copyFailure);
};

// Takes `path` as the file to list. A regular file is probed with the access the listing run
// uses (File::OpenExisting); when that fails (on Windows a read-only or locked file) it is copied
// to a fresh temporary file, owner read/write, which becomes the WorkCopy that the run then lists
// and deletes. Anything that is no regular file, and a file that cannot even be read, is left to
// the run, which refuses it with the reason. When only the copy fails, nothing is pending
// (SourceFileName is cleared) and WorkCopyError is thrown.
void AcceptSourceFile(const std::string& path, SourceFiles& files, TempNames& tempNames);

// The start-up intake of the command line's arguments (the program's name not counted). Returns
// the warning to show, if any: more than one argument, or one that names no existing file or
// something that is no regular file (a device, a FIFO); the name in it is quoted as
// platform::QuotedPath quotes it where it holds control characters or bytes that are no UTF-8.
// Throws WorkCopyError as AcceptSourceFile.
[[nodiscard]] std::optional<std::string> TakeCommandLineFile(std::span<const std::string> arguments,
                                                             SourceFiles& files,
                                                             TempNames& tempNames);

inline constexpr const char* kTooManyParameters = "There is too many parameters.";
inline constexpr const char* kNotExistSuffix = " is not exist.";
inline constexpr const char* kNotRegularSuffix = " is not a regular file.";

}  // namespace tarvil
