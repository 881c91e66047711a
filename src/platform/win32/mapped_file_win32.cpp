#include <windows.h>

#include <utility>

#include "platform/fault_injection.h"
#include "platform/file_io.h"
#include "platform/mapped_file.h"
#include "platform/os_error.h"
#include "platform/win32/wide_text.h"

namespace tarvil::platform {

MappedFile::~MappedFile() {
    if (data_ != nullptr) {
        UnmapViewOfFile(data_);
    }
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        if (data_ != nullptr) {
            UnmapViewOfFile(data_);
        }
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

MappedFile MappedFile::Open(const std::string& path) {
    // FILE_SHARE_DELETE lets the run delete the transfer file while the view keeps it mapped.
    HANDLE file = CreateFileW(SystemPath(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ThrowLastError("open", path);
    }
    LARGE_INTEGER size{};
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        throw NotRegularFile(path);
    }
    if (!GetFileSizeEx(file, &size)) {
        const DWORD code = GetLastError();
        CloseHandle(file);
        throw OsError(static_cast<int>(code), "get the size of", path);
    }
    MappedFile mapped;
    if (size.QuadPart == 0) {
        CloseHandle(file);
        return mapped;
    }
    if (auto code = FaultDue(SysCall::Map)) {
        CloseHandle(file);
        throw OsError(*code, "map", path);
    }
    // The view keeps the file and the mapping open by itself; the closes keep the error codes.
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    const DWORD mappingCode = GetLastError();
    CloseHandle(file);
    if (mapping == nullptr) {
        throw OsError(static_cast<int>(mappingCode), "map", path);
    }
    void* data = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    const DWORD viewCode = GetLastError();
    CloseHandle(mapping);
    if (data == nullptr) {
        throw OsError(static_cast<int>(viewCode), "map", path);
    }
    mapped.data_ = static_cast<const char*>(data);
    mapped.size_ = static_cast<std::size_t>(size.QuadPart);
    return mapped;
}

void MappedFile::Release(std::size_t from, std::size_t to) const noexcept {
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    const std::size_t page = system.dwPageSize;
    const std::size_t first = (from + page - 1) / page * page;
    const std::size_t end = (to < size_ ? to : size_) / page * page;
    if (data_ != nullptr && first < end) {
        // Unlocking pages that are not locked takes them out of the working set, which is all
        // that is wanted; the call reports ERROR_NOT_LOCKED for it.
        VirtualUnlock(const_cast<char*>(data_) + first, end - first);
    }
}

void HandOverMappingsAtExit() noexcept {}

}  // namespace tarvil::platform
