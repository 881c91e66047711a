/*
 * Checks how the texts of the About box are read from a program file's version information, first
 * from the running test program itself. Outside Windows it also builds its own files: a list of
 * keys and values becomes a version block, the block is wrapped in a small ELF file, and that file
 * is read back through the platform calls or ReadAboutTexts. Leaving out one entry at a time, or
 * damaging the block, shows which texts then fall back to placeholders.
 */
#include "shell/version_info.h"

#include <gtest/gtest.h>

#include "platform/environment.h"
#include "platform/version_resource.h"
#include "test_support.h"

#ifndef _WIN32
#include <elf.h>

#include <cstring>

#include "platform/posix/version_block.h"
#endif

namespace tarvil {
namespace {

TEST(VersionInfo, ThisProgramsOwnBlock) {
    // The tests link the version block (the version resource on Windows) that the build makes
    // for the program.
    const AboutTexts texts = ReadAboutTexts(platform::ProgramFilePath(), "Tarvil");
    EXPECT_EQ(texts.caption, "About Tarvil");
    EXPECT_EQ(texts.productName, "Tarvil");
    EXPECT_EQ(texts.version, "Version 1.1 (1.1.0.0)");
    EXPECT_EQ(texts.copyright, "Copyright (C) 2026 Tarvil developers");
    // The caption follows the name passed in, not the product name stored in the block.
    EXPECT_EQ(ReadAboutTexts(platform::ProgramFilePath(), "Other").caption, "About Other");
}

#ifndef _WIN32
// The block's layout in an ELF file is Linux's own; the Windows resource is tested in
// win32/version_resource_win32_test.cpp.

using platform::VersionEntries;

// A minimal ELF file whose only content is a version section holding `block`.
std::string WriteElfWithVersion(const test::ScratchFolder& folder, const std::string& block) {
    // The explicit length keeps the NULs inside the string, which a plain literal would end at.
    // The first name starts at offset 1 and the second at 17, after 15 characters and a NUL; the
    // sh_name values below must match these offsets.
    const std::string names = std::string("\0.tarvil_version\0.shstrtab\0", 27);
    const std::size_t blockAt = sizeof(Elf64_Ehdr);
    const std::size_t namesAt = blockAt + block.size();
    // Rounds up to a multiple of 8 for the section table. With a block of 100 bytes the names
    // start at 164 and end at 191, so the table goes to 192.
    const std::size_t sectionsAt = (namesAt + names.size() + 7) / 8 * 8;
    Elf64_Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_EXEC;
    header.e_machine = EM_X86_64;
    header.e_version = EV_CURRENT;
    header.e_shoff = sectionsAt;
    header.e_ehsize = sizeof(Elf64_Ehdr);
    header.e_shentsize = sizeof(Elf64_Shdr);
    // The count includes section 0, which stays all zero because ELF reserves that entry.
    header.e_shnum = 3;
    // Index of the section that holds the names, sections[2] below.
    header.e_shstrndx = 2;
    Elf64_Shdr sections[3]{};
    sections[1].sh_name = 1;
    sections[1].sh_type = SHT_PROGBITS;
    sections[1].sh_offset = blockAt;
    sections[1].sh_size = block.size();
    sections[2].sh_name = 17;
    sections[2].sh_type = SHT_STRTAB;
    sections[2].sh_offset = namesAt;
    sections[2].sh_size = names.size();
    std::string file(reinterpret_cast<const char*>(&header), sizeof header);
    file += block + names;
    // Fills the gap of at most seven bytes, so that the table really lands at the offset written
    // to e_shoff.
    file.resize(sectionsAt, '\0');
    file.append(reinterpret_cast<const char*>(sections), sizeof sections);
    return folder.Write("program", file);
}

// The terminating NUL is part of the stored value, so a value queried from the block has to be
// compared with Text("Tarvil"), not with the bare word.
std::string Text(const char* value) {
    return std::string(value) + '\0';
}

VersionEntries Entries() {
    // The folder name has to agree with the translation value: its bytes 09 04 E4 04, read as two
    // little-endian 16-bit numbers, are 0409 and 04E4.
    const std::string p = "StringFileInfo\\040904E4\\";
    return {{"VarFileInfo\\Translation", std::string("\x09\x04\xE4\x04", 4)},
            {p + "FileVersion", Text("1.1.0.0")},
            {p + "LegalCopyright", Text("Copyright line")},
            {p + "ProductName", Text("Tarvil")},
            {p + "ProductVersion", Text("1.1")}};
}

TEST(VersionInfo, QueriesTheBlock) {
    test::ScratchFolder folder;
    const std::string path = WriteElfWithVersion(folder, platform::BuildVersionBlock(Entries()));
    // The order matters: the size is asked for first, the buffer is made that large, and only a
    // filled buffer can be queried.
    const std::uint32_t size = platform::VersionInfoSize(path);
    ASSERT_GT(size, 0u);
    std::string block(size, '\0');
    ASSERT_TRUE(platform::ReadVersionInfo(path, size, block.data()));
    // The key is spelt with a leading backslash and in lower case, unlike the stored one, to show
    // that the lookup accepts both differences.
    const auto value =
        platform::QueryVersionValue(block.data(), "\\stringfileinfo\\040904e4\\productname");
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, Text("Tarvil"));
    EXPECT_FALSE(platform::QueryVersionValue(block.data(), "StringFileInfo\\040904E4\\Comments"));
    EXPECT_EQ(ReadAboutTexts(path, "Tarvil").version, "Version 1.1 (1.1.0.0)");
}

TEST(VersionInfo, MissingInformationLeavesThePlaceholders) {
    test::ScratchFolder folder;
    const AboutTexts placeholders = PlaceholderAboutTexts();
    EXPECT_EQ(placeholders.productName, "Who am I");
    EXPECT_EQ(placeholders.version, "Version 1.0.0.0");

    struct Case {
        const char* name;
        std::string file;
        AboutTexts expected;
    };
    // Builds the block from all entries but those whose key ends in the given word, which spares
    // the callers the folder prefix.
    auto without = [](const std::string& key) {
        VersionEntries entries = Entries();
        std::erase_if(entries, [&](const auto& e) { return e.first.ends_with(key); });
        return platform::BuildVersionBlock(entries);
    };
    // The texts fall back one by one. Without a product version the whole version line is the
    // placeholder, even though a file version exists; without a file version only the part in
    // brackets goes. Without the translation no text is found at all.
    const Case cases[] = {
        {"no ELF file at all",
         "just text",
         {"About Tarvil", "Who am I", "Version 1.0.0.0", placeholders.copyright}},
        {"no translation",
         without("Translation"),
         {"About Tarvil", "Who am I", "Version 1.0.0.0", placeholders.copyright}},
        {"no product name",
         without("ProductName"),
         {"About Tarvil", "Who am I", "Version 1.1 (1.1.0.0)", "Copyright line"}},
        {"no product version",
         without("ProductVersion"),
         {"About Tarvil", "Tarvil", "Version 1.0.0.0", "Copyright line"}},
        {"no file version",
         without("FileVersion"),
         {"About Tarvil", "Tarvil", "Version 1.1", "Copyright line"}},
        {"truncated block",
         platform::BuildVersionBlock(Entries()).substr(0, 40),
         {"About Tarvil", "Who am I", "Version 1.0.0.0", placeholders.copyright}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Blocks are recognised by their first four characters and wrapped in an ELF file; the
        // plain text is written as it is. The block cut to 40 bytes keeps that start, so it is
        // wrapped too and tests the reading of the block, not of the ELF file.
        const std::string path = c.file.rfind("TVLV", 0) == 0 ? WriteElfWithVersion(folder, c.file)
                                                              : folder.Write("plain", c.file);
        const AboutTexts texts = ReadAboutTexts(path, "Tarvil");
        EXPECT_EQ(texts.caption, c.expected.caption);
        EXPECT_EQ(texts.productName, c.expected.productName);
        EXPECT_EQ(texts.version, c.expected.version);
        EXPECT_EQ(texts.copyright, c.expected.copyright);
    }
}
#endif

}  // namespace
}  // namespace tarvil
