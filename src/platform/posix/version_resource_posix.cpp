#include <elf.h>

#include <cstring>
#include <vector>

#include "platform/file_io.h"
#include "platform/posix/version_block.h"
#include "platform/version_resource.h"

namespace tarvil::platform {

namespace {

constexpr std::uint64_t kMaxBlock = 1 << 20;

bool ReadAt(File& file, std::uint64_t offset, void* out, std::size_t count,
            std::uint64_t fileSize) {
    if (offset > fileSize || count > fileSize - offset) {
        return false;
    }
    file.Seek(offset);
    return file.Read(out, count) == count;
}

// Finds the version section of an ELF file: its offset and size. False when there is none or
// the file is no ELF file this code understands.
bool FindSection(const std::string& path, std::uint64_t& offset, std::uint64_t& size) {
    try {
        File file = File::OpenForReading(path);
        const std::uint64_t fileSize = file.Size();
        Elf64_Ehdr header{};
        if (file.Read(&header, sizeof header) != sizeof header ||
            std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
            header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr) ||
            header.e_shnum == 0 || header.e_shstrndx >= header.e_shnum || header.e_shnum > 4096) {
            return false;
        }
        std::vector<Elf64_Shdr> sections(header.e_shnum);
        if (!ReadAt(file, header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr),
                    fileSize)) {
            return false;
        }
        const Elf64_Shdr& names = sections[header.e_shstrndx];
        if (names.sh_size > kMaxBlock) {
            return false;
        }
        std::vector<char> text(names.sh_size + 1, '\0');
        if (!ReadAt(file, names.sh_offset, text.data(), names.sh_size, fileSize)) {
            return false;
        }
        for (const Elf64_Shdr& section : sections) {
            if (section.sh_name < names.sh_size &&
                std::strcmp(text.data() + section.sh_name, kVersionSection) == 0 &&
                section.sh_type == SHT_PROGBITS && section.sh_size <= kMaxBlock &&
                section.sh_offset <= fileSize && section.sh_size <= fileSize - section.sh_offset) {
                offset = section.sh_offset;
                size = section.sh_size;
                return true;
            }
        }
    } catch (const std::exception&) {
        // An unreadable file has no version information to offer.
    }
    return false;
}

}  // namespace

std::uint32_t VersionInfoSize(const std::string& path) {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    return FindSection(path, offset, size) ? static_cast<std::uint32_t>(size) : 0;
}

bool ReadVersionInfo(const std::string& path, std::uint32_t size, void* block) {
    std::uint64_t offset = 0;
    std::uint64_t sectionSize = 0;
    if (!FindSection(path, offset, sectionSize) || sectionSize > size || sectionSize < 12) {
        return false;
    }
    try {
        File file = File::OpenForReading(path);
        // The block's own length must fit into the section it came from.
        return ReadAt(file, offset, block, static_cast<std::size_t>(sectionSize), file.Size()) &&
               VersionBlockSize(static_cast<const char*>(block)) <= sectionSize;
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<std::string_view> QueryVersionValue(const void* block, std::string_view subBlock) {
    // As on Windows the block carries its own length, checked when it was read.
    return FindVersionValue(static_cast<const char*>(block), subBlock);
}

}  // namespace tarvil::platform
