#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarvil::platform {

// A whole file mapped read-only into memory. The mapping stays valid after the file's name is
// deleted, so a view can keep a listing whose transfer file is already gone.
class MappedFile {
public:
    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    // Maps the file at `path`. Throws OsError, or NotRegularFile for anything that is no
    // regular file (an empty file maps to an empty view).
    [[nodiscard]] static MappedFile Open(const std::string& path);
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;

    [[nodiscard]] std::string_view Bytes() const noexcept { return {data_, size_}; }
    // Lets the pages of bytes [from, to) go from the process's memory (the system's file cache
    // may keep them); they are read again when next touched. Only whole pages inside the range go.
    void Release(std::size_t from, std::size_t to) const noexcept;

private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
};

// Drops the mappings of `files` on a thread of its own when they are large (16 MiB or more in
// all), so that whoever lets a large listing go does not wait while the system frees the files
// behind them (seconds for gigabytes whose names are gone); small ones are dropped at once, as
// they are where no thread can be made. A process that ends meanwhile hands them to its exit
// child like any other (HandOverMappingsAtExit).
void ReleaseInBackground(std::vector<MappedFile> files) noexcept;

// Lets the process end at once although it still holds large mappings, by handing them to a
// child process that drops them once this one has ended. Dropping the last mapping of a file
// whose name is gone frees the file, and once its pages have gone to disk that takes the system
// about half a second per gigabyte, for which the ending process would wait. Call it when the
// program is about to end; it does nothing for small mappings, and a failure only means that the
// process waits after all. Nothing on Windows, which frees such a file without the process.
void HandOverMappingsAtExit() noexcept;

}  // namespace tarvil::platform
