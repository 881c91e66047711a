#include "files/source_intake.h"

#include "files/temp_names.h"
#include "platform/file_io.h"

namespace tarvil {

WorkCopyError::WorkCopyError(const std::string& path, int openCode,
                             const platform::OsError& copyFailure)
    : platform::OsError(
          copyFailure.code().value(), "copy", path,
          "cannot open " + platform::QuotedPath(path) + " " +
              std::string(platform::ListingAccessText()) + ": " + platform::ErrorText(openCode) +
              " (error " + std::to_string(openCode) +
              "), and its copy into the temporary folder failed: " + copyFailure.what()) {}

void AcceptSourceFile(const std::string& path, SourceFiles& files, TempNames& tempNames) {
    files.SourceFileName = path;
    // A device is not opened here (opening one can set it going), nor a FIFO copied (which
    // waits for a writer): the run refuses them, as it reports a missing file.
    if (!platform::IsRegularFile(path)) {
        return;
    }
    int probeCode = 0;
    try {
        // Closed as it goes: only whether the open succeeded matters.
        (void)platform::File::OpenExisting(path);
        return;
    } catch (const platform::OsError& refused) {
        probeCode = refused.code().value();
    } catch (const platform::NotRegularFile&) {
        return;  // swapped for something else meanwhile: the run refuses it
    }
    // The file is opened for the copy before the copy is made, so a file that cannot even be
    // read is left to the run's own open, which says why, and no temporary file is begun for it.
    platform::File input;
    try {
        input = platform::File::OpenForReading(path);
    } catch (const platform::OsError&) {
        return;
    } catch (const platform::NotRegularFile&) {
        return;  // swapped for something else meanwhile: the run refuses it
    }
    try {
        // A missing or partial copy is deleted by its owner, never listed as if it were the file.
        platform::TemporaryFile copy = tempNames.CreateTempFile("TMP");
        input.CopyRestTo(copy.Handle());
        copy.Handle().Close();
        files.WorkCopy = std::move(copy);
    } catch (const platform::OsError& failure) {
        if (failure.Path() == path) {
            return;  // the file cannot be read after all: the run's own open or read says why
        }
        WorkCopyError error(path, probeCode, failure);  // `path` may be SourceFileName itself
        files.SourceFileName.clear();
        throw error;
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
        std::string warning = platform::QuotedPath(files.SourceFileName) + kNotExistSuffix;
        files.SourceFileName.clear();
        return warning;
    }
    if (!platform::IsRegularFile(files.SourceFileName)) {
        std::string warning = platform::QuotedPath(files.SourceFileName) + kNotRegularSuffix;
        files.SourceFileName.clear();
        return warning;
    }
    AcceptSourceFile(files.SourceFileName, files, tempNames);
    return std::nullopt;
}

}  // namespace tarvil
