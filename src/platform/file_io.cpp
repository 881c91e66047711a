// The file helpers that need nothing but the File class itself, for every system.

#include "platform/file_io.h"

#include "platform/os_error.h"

namespace tarvil::platform {

NotRegularFile::NotRegularFile(const std::string& path)
    : std::runtime_error(QuotedPath(path) + " is not a regular file"), path_(path) {}

TemporaryFile::TemporaryFile(File file) noexcept : file_(std::move(file)), path_(file_.Path()) {}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : file_(std::move(other.file_)), path_(std::exchange(other.path_, {})) {}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
    if (this != &other) {
        Remove();
        file_ = std::move(other.file_);
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

TemporaryFile::~TemporaryFile() {
    Remove();
}

std::string TemporaryFile::Release() noexcept {
    return std::exchange(path_, {});
}

void TemporaryFile::Remove() noexcept {
    // The file is closed first: some systems delete no file that is still open.
    file_ = File();
    DeleteFileQuietly(std::exchange(path_, {}));
}

void FileReplacement::Commit() {
    temporary_.Handle().Close();
    RenameFile(temporary_.Path(), target_);
    temporary_.Release();
}

void ReplaceFileContents(const std::string& path, std::string_view content) {
    FileReplacement replacement(path);
    replacement.Output().WriteAll(content.data(), content.size());
    replacement.Commit();
}

void CopyFileInto(const std::string& source, File& target) {
    File input = File::OpenForReading(source);
    input.CopyRestTo(target);
    input.Close();
}

}  // namespace tarvil::platform
