#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace tarvil::platform {

// An open file. Every failing operation throws OsError naming the file; the destructor closes
// quietly, so call Close() where a failed close must be reported.
class File {
public:
    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    ~File();

    // Opens an existing regular file for reading and writing, letting others read and write it
    // meanwhile: the access with which files are listed in place.
    [[nodiscard]] static File OpenExisting(const std::string& path);
    // The same open, reporting a failure as its error code (0 when the file was opened).
    [[nodiscard]] static int TryOpenExisting(const std::string& path, File& out);
    // Opens an existing file for reading only.
    [[nodiscard]] static File OpenForReading(const std::string& path);
    // Creates a file that does not exist yet, readable and writable by its owner only, never
    // through a symbolic link. Returns false when the name is already taken; other failures throw.
    [[nodiscard]] static bool CreateNew(const std::string& path, File& out);
    // Creates the file, or empties an existing one, for writing (others may read it).
    [[nodiscard]] static File CreateOrTruncate(const std::string& path);
    // The process's standard output, not closed by this object.
    [[nodiscard]] static File StandardOutput();

    [[nodiscard]] bool IsOpen() const noexcept { return handle_ != kNoHandle; }
    [[nodiscard]] const std::string& Path() const noexcept { return path_; }
    // The system's descriptor or handle, for other parts of the platform layer.
    [[nodiscard]] std::intptr_t NativeHandle() const noexcept { return handle_; }

    [[nodiscard]] std::uint64_t Size() const;
    // Moves the read and write position to `offset` bytes from the start.
    void Seek(std::uint64_t offset);
    // Reads up to `count` bytes; fewer only at the end of the file.
    [[nodiscard]] std::size_t Read(void* buffer, std::size_t count);
    void WriteAll(const void* data, std::size_t count);
    // Copies everything from this file's position to its end onto `target`, inside the kernel
    // where the system can.
    void CopyRestTo(File& target);
    // Gives the file the access mode a newly created file gets from the process (umask applied).
    void SetDefaultPermissions();
    void Close();

private:
    static constexpr std::intptr_t kNoHandle = -1;
    File(std::intptr_t handle, std::string path, bool owned) noexcept
        : handle_(handle), path_(std::move(path)), owned_(owned) {}

    std::intptr_t handle_ = kNoHandle;
    std::string path_;
    bool owned_ = true;
};

// True when anything is at the path, a dangling symbolic link included.
[[nodiscard]] bool PathExists(const std::string& path);
// True when the path names an existing file that is not a folder.
[[nodiscard]] bool FileExists(const std::string& path);
// True when the path names a regular file (following symbolic links).
[[nodiscard]] bool IsRegularFile(const std::string& path);
// True when this process may write the file at `path`.
[[nodiscard]] bool CanWrite(const std::string& path);
// The folder part of a path, without its trailing separator ("/" and "C:\\" stay as they are).
[[nodiscard]] std::string FolderOf(const std::string& path);
// Creates a folder and the folders above it that are missing. Throws OsError.
void CreateFolders(const std::string& path);
// Deletes a file, ignoring any failure.
void DeleteFileQuietly(const std::string& path) noexcept;
// Gives the file at `existing` a second name, on the same file system, without copying it.
// False when the system cannot (another file system, a name taken, no support).
[[nodiscard]] bool TryLinkFile(const std::string& existing, const std::string& newName);
// Renames a file, replacing an existing file of the new name.
void RenameFile(const std::string& from, const std::string& to);
// Writes `content` as the whole new content of the file at `path`: written beside it and renamed
// over it, so a failure leaves the old file as it was. The file gets the default permissions.
// Throws OsError.
void ReplaceFileContents(const std::string& path, std::string_view content);
// Copies the file at `source` onto the open `target`; throws OsError on failure.
void CopyFileInto(const std::string& source, File& target);

}  // namespace tarvil::platform
