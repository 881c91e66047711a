#include <sys/mman.h>

#include <cerrno>
#include <utility>

#include "platform/fault_injection.h"
#include "platform/file_io.h"
#include "platform/mapped_file.h"
#include "platform/os_error.h"

namespace tarvil::platform {

MappedFile::~MappedFile() {
    if (data_ != nullptr) {
        ::munmap(const_cast<char*>(data_), size_);
    }
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        if (data_ != nullptr) {
            ::munmap(const_cast<char*>(data_), size_);
        }
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

MappedFile MappedFile::Open(const std::string& path) {
    File file = File::OpenForReading(path);
    const std::uint64_t size = file.Size();
    MappedFile mapped;
    if (size == 0) {
        return mapped;
    }
    if (auto code = FaultDue(SysCall::Map)) {
        throw OsError(*code, "map", path);
    }
    void* data = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED,
                        static_cast<int>(file.NativeHandle()), 0);
    if (data == MAP_FAILED) {
        ThrowLastError("map", path);
    }
    // Rows are read front to back when the view indexes them.
    ::madvise(data, static_cast<std::size_t>(size), MADV_SEQUENTIAL);
    mapped.data_ = static_cast<const char*>(data);
    mapped.size_ = static_cast<std::size_t>(size);
    return mapped;
}

}  // namespace tarvil::platform
