#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/os_error.h"

namespace tarvil::platform {

class ConsoleTextDecoder;

// A path that names something other than a regular file (a device, a FIFO, a socket), which is
// refused before it is opened, so that no device is set going and no FIFO blocks the program.
// what() reads "<path> is not a regular file".
class NotRegularFile : public PathError {
public:
    explicit NotRegularFile(const std::string& path);
};

// Which file a name or an open file is: two names of one file (hard links, a symbolic link and
// its target) have the same identity. On POSIX the device and the inode, on Windows the volume's
// serial number and the file's index.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file at `path`, its symbolic links followed; nullopt when there is none
// (nothing there, or nothing this process may look at).
[[nodiscard]] std::optional<FileIdentity> IdentityOf(const std::string& path);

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

    // Opens an existing regular file with the access with which files are probed and listed in
    // place. POSIX: for reading only, since it has no sharing locks for a write access to detect,
    // and closing a file opened for writing tells every file watcher that it was written (and a
    // file the user may read but not write would be copied first). Windows: for reading and
    // writing, letting others read and write it meanwhile, so that a file another program holds
    // without sharing writes is copied first. The type is checked before the open and again on
    // the open file, so a swap in between is caught too; a folder gives OsError
    // (ErrorCondition::IsAFolder), anything else that is no regular file (a device, a FIFO, a
    // pipe) NotRegularFile.
    [[nodiscard]] static File OpenExisting(const std::string& path);
    // Opens an existing regular file for reading only; refuses the same as OpenExisting.
    [[nodiscard]] static File OpenForReading(const std::string& path);
    // Creates a file that does not exist yet, readable and writable by its owner only, never
    // through a symbolic link. nullopt when the name is already taken; other failures throw.
    [[nodiscard]] static std::optional<File> CreateNew(const std::string& path);
    // Creates the file, or empties an existing one, for writing (others may read it). Also
    // opens a device or a FIFO for writing, never making a terminal the controlling one.
    [[nodiscard]] static File CreateOrTruncate(const std::string& path);
    // The process's standard output, not closed by this object. Where that is a console (on
    // Windows: GetConsoleMode succeeds) and `console` is given, what is written is shown as
    // `console` decodes it, which must outlive the object; a file, a pipe or a POSIX terminal
    // gets the bytes as they are.
    [[nodiscard]] static File StandardOutput(ConsoleTextDecoder* console = nullptr);
    // The process's standard input, not closed by this object.
    [[nodiscard]] static File StandardInput();

    [[nodiscard]] bool IsOpen() const noexcept { return handle_ != kNoHandle; }
    [[nodiscard]] const std::string& Path() const noexcept { return path_; }
    // The system's descriptor or handle, for other parts of the platform layer.
    [[nodiscard]] std::intptr_t NativeHandle() const noexcept { return handle_; }
    // Messages name the file `name` from now on: a file written under a temporary name is
    // reported as the file it becomes.
    void ReportAs(std::string name) { path_ = std::move(name); }
    // Which file this is; nullopt where the system cannot tell (a pipe, a console on Windows).
    [[nodiscard]] std::optional<FileIdentity> Identity() const noexcept;

    [[nodiscard]] std::uint64_t Size() const;
    // Moves the read and write position to `offset` bytes from the start.
    void Seek(std::uint64_t offset);
    // Reads up to `count` bytes; fewer only at the end of the file.
    [[nodiscard]] std::size_t Read(void* buffer, std::size_t count);
    // Reads up to `count` bytes from `offset` on, without using or moving the file's position,
    // so that several threads may read one file at once; fewer only at the end of the file.
    [[nodiscard]] std::size_t ReadAt(void* buffer, std::size_t count, std::uint64_t offset);
    void WriteAll(const void* data, std::size_t count);
    // Empties the file, as opening it with truncation would.
    void Truncate();
    // Where the file is a pipe or a FIFO, asks the system for a buffer of `bytes`, or the most
    // it lets this process have, so that a writer of large blocks and its reader take turns
    // less often (Linux; elsewhere nothing). A refusal changes nothing and is not reported.
    void EnlargePipe(std::size_t bytes) noexcept;
    // Copies everything from this file's position to its end onto `target`, inside the kernel
    // where the system can; a file whose size the system does not know (under /proc) is read
    // until a read gives nothing.
    void CopyRestTo(File& target);
    void Close();

private:
    friend class OutputFile;
    static constexpr std::intptr_t kNoHandle = -1;
    File(std::intptr_t handle, std::string path, bool owned) noexcept
        : handle_(handle), path_(std::move(path)), owned_(owned) {}
    // This system's open of an existing regular file, for reading and writing or for reading.
    [[nodiscard]] static File OpenRegular(const std::string& path, bool forWriting);
    // This system's close of a handle: false when it failed, the reason left as the last error
    // (the handle is gone either way).
    static bool CloseNative(std::intptr_t handle) noexcept;

    std::intptr_t handle_ = kNoHandle;
    std::string path_;
    bool owned_ = true;
    // Set only for a console that shows decoded text (StandardOutput).
    ConsoleTextDecoder* console_ = nullptr;
};

// How messages name the access that OpenExisting asks for: "for reading" on POSIX, "for
// writing" on Windows (where reading alone would not have failed).
[[nodiscard]] std::string_view ListingAccessText() noexcept;
// True when anything is at the path, a dangling symbolic link included.
[[nodiscard]] bool PathExists(const std::string& path);
// True when the path names an existing file that is not a folder.
[[nodiscard]] bool FileExists(const std::string& path);
// True when the path names a regular file (following symbolic links).
[[nodiscard]] bool IsRegularFile(const std::string& path);
// True when the path (its symbolic links followed) names something that exists and is neither
// a regular file nor a folder: a device, a FIFO, a socket.
[[nodiscard]] bool IsSpecialFile(const std::string& path);
// The folder part of a path, without its trailing separator ("/" and "C:\\" stay as they are).
[[nodiscard]] std::string FolderOf(const std::string& path);
// Creates a folder and the folders above it that are missing. Throws OsError.
void CreateFolders(const std::string& path);
// Deletes a file, ignoring any failure.
void DeleteFileQuietly(const std::string& path) noexcept;
// Renames a file, replacing an existing file of the new name.
void RenameFile(const std::string& from, const std::string& to);

// A file this process made for its own use: closed and deleted when the owner goes, on every
// exit, unless Release() hands it on.
class TemporaryFile {
public:
    TemporaryFile() = default;
    // Takes charge of `file`, which this process has just created at file.Path().
    explicit TemporaryFile(File file) noexcept;
    TemporaryFile(TemporaryFile&& other) noexcept;
    TemporaryFile& operator=(TemporaryFile&& other) noexcept;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile();

    [[nodiscard]] bool Owns() const noexcept { return !path_.empty(); }
    [[nodiscard]] const std::string& Path() const noexcept { return path_; }
    [[nodiscard]] File& Handle() noexcept { return file_; }
    // Keeps the file where it is (closing it when still open is the caller's business) and
    // returns its path; the owner then deletes nothing.
    std::string Release() noexcept;
    // Closes and deletes the file now.
    void Remove() noexcept;

private:
    File file_;
    std::string path_;
};

// The new content of the file at `path`, written to a file beside it that Commit() renames over
// it, so the file is never seen half written and a failure leaves it as it was; the new file is
// deleted on every exit without a Commit. Symbolic links are followed: a link stays a link, and
// its target is replaced (the new file is made beside the target, which a dangling link makes).
// An existing file keeps its access mode (and its owner and group where this process may set
// them); one that this process may not write is refused, as the shell's ">" would refuse it.
// The new file is named after the target, ".new-", the instance number and a serial number
// (shortened to fit the folder's longest name); a name that is taken is skipped, and when a
// thousand are, OsError (ErrorCondition::NameTaken) is thrown. Every message names the target,
// never the new file. Throws OsError (ErrorCondition::IsAFolder for a folder) or NotRegularFile.
class FileReplacement {
public:
    explicit FileReplacement(const std::string& path);

    // The file the new content goes to.
    [[nodiscard]] File& Output() noexcept { return temporary_.Handle(); }
    // The file that Commit() replaces: `path` with its symbolic links followed.
    [[nodiscard]] const std::string& Target() const noexcept { return target_; }
    // Closes the new content and puts it in the target's place. Throws OsError.
    void Commit();

private:
    // This system's part: the file that is replaced (its symbolic links followed, where the
    // system has them), refused as said above; the start of the new file's names, which leaves
    // room for the serial number within the longest name the folder takes (a shorter form of
    // the target's name where the target's own is near that length); and the new file given the
    // access mode (owner and group) of the file it replaces, or the access a new file gets.
    [[nodiscard]] static std::string CheckedTarget(const std::string& path);
    [[nodiscard]] static std::string NewFileStem(const std::string& target);
    static void TakeOverAccess(File& replacement, const std::string& target);

    std::string target_;
    TemporaryFile temporary_;
};

// Copies the file at `source` onto the open `target`; throws OsError on failure.
void CopyFileInto(const std::string& source, File& target);
// Writes `content` as the whole new content of the file at `path`, through a FileReplacement.
// Throws OsError or NotRegularFile.
void ReplaceFileContents(const std::string& path, std::string_view content);

}  // namespace tarvil::platform
