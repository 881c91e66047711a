/*
 * Holds one growable block of anonymous memory per ByteRegion and reads how much memory the system
 * has available. Grow maps or enlarges the block, and Release gives it back. An empty region has a
 * null data_ and a capacity_ of 0, and moves leave their source that way.
 */
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "platform/fault_injection.h"
#include "platform/memory.h"

namespace tarvil::platform {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t RoundUp(std::size_t n, std::size_t unit) { return (n + unit - 1) / unit * unit; }

// Large regions ask for transparent huge pages: first touching a listing's half gigabyte of
// rows then takes a few hundred page faults instead of a hundred thousand.
void AdviseHugePages(char* data, std::size_t size) {
    // From 8 MiB, the threshold Grow rounds by too, so an advised size is a whole number of huge
    // pages. The advice may fail without harm.
    if (size >= 4 * kHugePage) {
        ::madvise(data, size, MADV_HUGEPAGE);
    }
}

}  // namespace

ByteRegion::ByteRegion(ByteRegion&& other) noexcept
    : data_(other.data_), capacity_(other.capacity_) {
    // Otherwise both destructors would unmap the same pages.
    other.data_ = nullptr;
    other.capacity_ = 0;
}

ByteRegion& ByteRegion::operator=(ByteRegion&& other) noexcept {
    if (this != &other) {
        Release();
        data_ = other.data_;
        capacity_ = other.capacity_;
        other.data_ = nullptr;
        other.capacity_ = 0;
    }
    return *this;
}

ByteRegion::~ByteRegion() { Release(); }

// Never shrinks. Growing may move the block, so pointers into it must be taken anew afterwards;
// added bytes read as zero.
void ByteRegion::Grow(std::size_t capacity, std::size_t keep) {
    if (capacity <= capacity_) {
        return;
    }
    int code = 0;
    if (FaultDue(SysCall::Reserve, code)) {
        throw std::bad_alloc();
    }
    // 5000 bytes become 8192, and 9 MiB become 10 MiB.
    std::size_t size = RoundUp(capacity, capacity >= 4 * kHugePage ? kHugePage : 4096);
    void* fresh = MAP_FAILED;
    if (data_ != nullptr) {
        // The kernel moves the pages; nothing is copied.
        fresh = ::mremap(data_, capacity_, size, MREMAP_MAYMOVE);
    } else {
        fresh = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    }
    // The members are still untouched here, and a failed mremap leaves the old mapping in place,
    // so the region keeps its contents.
    if (fresh == MAP_FAILED) {
        throw std::bad_alloc();
    }
    (void)keep;
    data_ = static_cast<char*>(fresh);
    capacity_ = size;
    AdviseHugePages(data_, capacity_);
}

void ByteRegion::Release() noexcept {
    if (data_ != nullptr) {
        ::munmap(data_, capacity_);
        data_ = nullptr;
        capacity_ = 0;
    }
}

// Returns 0 when the figure can't be read.
std::uint64_t AvailableMemoryBytes() {
    std::FILE* meminfo = std::fopen("/proc/meminfo", "re");
    if (meminfo == nullptr) {
        return 0;
    }
    char line[256];
    std::uint64_t kib = 0;
    while (std::fgets(line, sizeof line, meminfo) != nullptr) {
        // Other lines fail at the literal prefix and convert nothing; "MemAvailable: 2048 kB"
        // gives 2097152 bytes.
        if (std::sscanf(line, "MemAvailable: %lu kB", &kib) == 1) {
            break;
        }
    }
    std::fclose(meminfo);
    return kib * 1024;
}

}  // namespace tarvil::platform
