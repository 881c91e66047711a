#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <utility>

#include "platform/fault_injection.h"
#include "platform/file_io.h"
#include "platform/mapped_file.h"
#include "platform/os_error.h"

namespace tarvil::platform {

namespace {

// The bytes of all mappings the process holds.
std::atomic<std::size_t> mappedBytes{0};

// Below this, dropping the mappings takes no time worth a process.
constexpr std::size_t kHandOverFrom = std::size_t{16} << 20;

void Unmap(const char*& data, std::size_t& size) noexcept {
    if (data != nullptr) {
        (void)FaultDue(SysCall::Unmap);  // a test's delay, where one is armed
        ::munmap(const_cast<char*>(data), size);
        mappedBytes -= size;
        data = nullptr;
        size = 0;
    }
}

}  // namespace

MappedFile::~MappedFile() {
    Unmap(data_, size_);
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        Unmap(data_, size_);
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
    mapped.data_ = static_cast<const char*>(data);
    mapped.size_ = static_cast<std::size_t>(size);
    mappedBytes += mapped.size_;
    return mapped;
}

void MappedFile::Release(std::size_t from, std::size_t to) const noexcept {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t first = (from + page - 1) / page * page;
    const std::size_t end = std::min(to, size_) / page * page;
    if (data_ != nullptr && first < end) {
        // The mapping is read-only and shared, so nothing is lost: the pages come back from the
        // file.
        ::madvise(const_cast<char*>(data_) + first, end - first, MADV_DONTNEED);
    }
}

void HandOverMappingsAtExit() noexcept {
    if (mappedBytes.load() < kHandOverFrom) {
        return;
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        // The child has a copy of every mapping and, until it ends, keeps the files behind them.
        // It closes all it has but the pipe's reading end (the display connection, the standard
        // streams, which a terminal or a pipe may be waiting on), waits until the pipe's other
        // end closes as this process ends, and ends too. Only system calls here: the parent has
        // other threads, whose locks the child may have inherited held.
        const auto keep = static_cast<unsigned>(ends[0]);
        if (keep > 0) {
            ::close_range(0, keep - 1, 0);
        }
        ::close_range(keep + 1, ~0U, 0);
        char byte;
        while (::read(ends[0], &byte, 1) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    ::close(ends[0]);
    if (child < 0) {
        ::close(ends[1]);
    }
    // Otherwise the writing end stays open until this process has ended.
}

}  // namespace tarvil::platform
