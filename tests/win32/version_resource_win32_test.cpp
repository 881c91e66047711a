// The program's version resource on Windows: compiled from the project's version by windres and
// read back through the Win32 version calls.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/version_resource.h"
#include "shell/version_info.h"
#include "test_support.h"

namespace tarvil {
namespace {

std::vector<char> ReadBlock(const std::string& path) {
    const std::uint32_t size = platform::VersionInfoSize(path);
    std::vector<char> block(size);
    if (size == 0 || !platform::ReadVersionInfo(path, size, block.data())) {
        block.clear();
    }
    return block;
}

TEST(VersionResource, FixedPartCarriesTheProjectsVersion) {
    const std::vector<char> block = ReadBlock(platform::ProgramFilePath());
    ASSERT_FALSE(block.empty());
    const auto fixed = platform::QueryVersionValue(block.data(), "\\");
    ASSERT_TRUE(fixed);
    ASSERT_EQ(fixed->size(), sizeof(VS_FIXEDFILEINFO));
    VS_FIXEDFILEINFO info{};
    std::memcpy(&info, fixed->data(), sizeof info);
    EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(info.dwFileVersionMS, (1u << 16) | 1u);  // 1.1
    EXPECT_EQ(info.dwFileVersionLS, 0u);               // .0.0
    EXPECT_EQ(info.dwProductVersionMS, (1u << 16) | 1u);
    EXPECT_EQ(info.dwProductVersionLS, 0u);
    EXPECT_EQ(info.dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
    EXPECT_EQ(info.dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST(VersionResource, TranslationAndEveryStringValue) {
    const std::vector<char> block = ReadBlock(platform::ProgramFilePath());
    ASSERT_FALSE(block.empty());
    const auto translation = platform::QueryVersionValue(block.data(), "VarFileInfo\\Translation");
    ASSERT_TRUE(translation);
    // U.S. English (0x0409) in code page 1252 (0x04E4), low word first.
    EXPECT_EQ(*translation, std::string_view("\x09\x04\xE4\x04", 4));
    struct Value {
        const char* key;
        const char* text;
    };
    for (Value v :
         {Value{"CompanyName", ""}, Value{"FileDescription", "File tarvil utility"},
          Value{"FileVersion", "1.1.0.0"}, Value{"InternalName", ""},
          Value{"LegalCopyright", "Copyright (C) 2026 Tarvil developers"},
          Value{"LegalTrademarks", ""}, Value{"OriginalFilename", "Tarvil.exe"},
          Value{"ProductName", "Tarvil"}, Value{"ProductVersion", "1.1"}, Value{"Comments", ""}}) {
        SCOPED_TRACE(v.key);
        const auto value = platform::QueryVersionValue(
            block.data(), std::string("StringFileInfo\\040904E4\\") + v.key);
        ASSERT_TRUE(value);
        EXPECT_EQ(std::string(value->substr(0, value->find('\0'))), v.text);
    }
    EXPECT_FALSE(platform::QueryVersionValue(block.data(), "StringFileInfo\\040904E4\\Nothing"));
    EXPECT_FALSE(
        platform::QueryVersionValue(block.data(), "StringFileInfo\\04090000\\ProductName"));
}

TEST(VersionResource, FilesWithoutOneLeaveThePlaceholders) {
    test::ScratchFolder folder;
    const AboutTexts placeholders = PlaceholderAboutTexts();
    for (const std::string& path :
         {folder.Write("plain.exe", "just text"), folder.WithSeparator() + "missing.exe"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(platform::VersionInfoSize(path), 0u);
        const AboutTexts texts = ReadAboutTexts(path, "Tarvil");
        EXPECT_EQ(texts.caption, "About Tarvil");
        EXPECT_EQ(texts.productName, placeholders.productName);
        EXPECT_EQ(texts.version, placeholders.version);
        EXPECT_EQ(texts.copyright, placeholders.copyright);
    }
}

}  // namespace
}  // namespace tarvil
