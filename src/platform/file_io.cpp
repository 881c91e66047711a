// The file code that is the same on every system; each system's own calls are in posix/ and
// win32/ (file_io_posix.cpp, file_io_win32.cpp).

#include "platform/file_io.h"

#include "platform/environment.h"
#include "platform/fault_injection.h"
#include "platform/os_error.h"

namespace tarvil::platform {

namespace {

// How many names FileReplacement tries beside its target before it gives up: every one of them
// can be taken only when something answers for names that are not there (NUL.* on Windows).
constexpr int kMaxReplacementNames = 1000;

}  // namespace

NotRegularFile::NotRegularFile(const std::string& path)
    : PathError(path, QuotedPath(path) + " is not a regular file") {}

File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)),
      path_(std::move(other.path_)),
      owned_(other.owned_),
      console_(std::exchange(other.console_, nullptr)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        if (IsOpen() && owned_) {
            (void)CloseNative(handle_);
        }
        handle_ = std::exchange(other.handle_, kNoHandle);
        path_ = std::move(other.path_);
        owned_ = other.owned_;
        console_ = std::exchange(other.console_, nullptr);
    }
    return *this;
}

File::~File() {
    if (IsOpen() && owned_) {
        (void)CloseNative(handle_);
    }
}

File File::OpenForReading(const std::string& path) {
    return OpenRegular(path, false);
}

void File::Close() {
    if (!IsOpen()) {
        return;
    }
    const std::intptr_t handle = std::exchange(handle_, kNoHandle);
    if (!owned_) {
        return;
    }
    // The handle is gone whatever the close says, so it is never closed twice.
    if (auto code = FaultDue(SysCall::Close)) {
        (void)CloseNative(handle);
        throw OsError(*code, "close", path_);
    }
    if (!CloseNative(handle)) {
        ThrowLastError("close", path_);
    }
}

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
    // Closed first: Windows deletes no file that is still open.
    file_ = File();
    DeleteFileQuietly(std::exchange(path_, {}));
}

FileReplacement::FileReplacement(const std::string& path) : target_(CheckedTarget(path)) {
    const std::string stem = NewFileStem(target_);
    for (int n = 1; n <= kMaxReplacementNames; ++n) {
        std::optional<File> file;
        try {
            file = File::CreateNew(stem + std::to_string(n));
        } catch (const OsError& error) {
            throw OsError(error.code().value(), "create", target_);  // named as the user knows it
        }
        if (file) {
            temporary_ = TemporaryFile(std::move(*file));
            temporary_.Handle().ReportAs(target_);
            TakeOverAccess(temporary_.Handle(), target_);
            return;
        }
    }
    throw OsError(ErrorCondition::NameTaken, "create a file beside", target_);
}

void FileReplacement::Commit() {
    temporary_.Handle().Close();
    try {
        RenameFile(temporary_.Path(), target_);
    } catch (const OsError& error) {
        throw OsError(error.code().value(), "replace", target_);
    }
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
