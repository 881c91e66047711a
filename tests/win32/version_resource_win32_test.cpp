// The program's version resource on Windows: compiled from the project's version by windres and
// read back through the Win32 version calls.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/file_io.h"
#include "platform/version_resource.h"
#include "platform/win32/wide_text.h"
#include "shell/version_info.h"
#include "test_support.h"
#include "test_support_win32.h"

namespace tarvil {
namespace {

// Reads the whole version block of a file; an empty vector stands for both a size of zero and a
// failed read, so callers test for empty before they query.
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
    // The query for "\" gives the fixed part, the binary structure that stands before the string
    // tables.
    const auto fixed = platform::QueryVersionValue(block.data(), "\\");
    ASSERT_TRUE(fixed);
    ASSERT_EQ(fixed->size(), sizeof(VS_FIXEDFILEINFO));
    VS_FIXEDFILEINFO info{};
    // Copied out byte by byte rather than cast, so the code does not depend on how the value is
    // aligned inside the char block.
    std::memcpy(&info, fixed->data(), sizeof info);
    EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);
    // Each half holds two 16-bit numbers, the first in the high word: 1.1 is 0x00010001.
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
    // The two numbers found here, written as eight hex digits, name the string table: 0x0409 and
    // 0x04E4 give the "040904E4" in the queries below.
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
        // A key that is absent stops the test here, before the value is dereferenced.
        ASSERT_TRUE(value);
        // The value may carry its terminating NUL, so the text is cut at the first one; without
        // any, find gives npos and substr keeps the whole value.
        EXPECT_EQ(std::string(value->substr(0, value->find('\0'))), v.text);
    }
    // An unknown key in a table that exists must give no value rather than some other string.
    EXPECT_FALSE(platform::QueryVersionValue(block.data(), "StringFileInfo\\040904E4\\Nothing"));
    // A known key under a table name that differs in the code page half alone must not be found
    // either: the query does not fall back to another table.
    EXPECT_FALSE(
        platform::QueryVersionValue(block.data(), "StringFileInfo\\04090000\\ProductName"));
}

// The string values of the block at `path`, by key, as VerQueryValueA gives them.
std::string StringValue(const std::vector<char>& block, const std::string& key) {
    // A missing key becomes the text "(none)", so a comparison fails with a readable message
    // instead of dereferencing an empty optional.
    const auto value =
        platform::QueryVersionValue(block.data(), "StringFileInfo\\040904E4\\" + key);
    return value ? std::string(value->substr(0, value->find('\0'))) : "(none)";
}

// tarvil-dump.exe lies beside this test program.
std::string DumpProgram() {
    const std::string self = platform::ProgramFilePath();
    // The + 1 keeps the backslash, so the name can be appended directly.
    return self.substr(0, self.find_last_of('\\') + 1) + "tarvil-dump.exe";
}

TEST(VersionResource, TarvilDumpCarriesItsOwn) {
    // Read from the program and from copies in a folder of a name outside the ANSI code page and
    // at a path of more than MAX_PATH characters.
    test::ScratchFolder folder;
    const std::string named = folder.WithSeparator() + "日本語 Ελληνικά 😀";
    // 300 units exceed MAX_PATH (260) for the folder alone, even before the file name is added.
    const std::string deep = test::PathOfLength(folder.WithSeparator() + "deep", 300);
    std::vector<std::string> copies = {DumpProgram()};
    for (const std::string& where : {named, deep}) {
        platform::CreateFolders(where);
        copies.push_back(where + "\\tarvil-dump.exe");
        // Both paths go through SystemPath, since the deep target is out of reach for CopyFileW in
        // its plain form. FALSE lets the copy replace an existing file.
        ASSERT_TRUE(CopyFileW(platform::SystemPath(DumpProgram()).c_str(),
                              platform::SystemPath(copies.back()).c_str(), FALSE));
    }
    // The same expectations run for the original and both copies, so a failure in a copy alone
    // points to the path handling and not to the resource.
    for (const std::string& path : copies) {
        SCOPED_TRACE(path);
        const std::vector<char> block = ReadBlock(path);
        ASSERT_FALSE(block.empty());
        const auto fixed = platform::QueryVersionValue(block.data(), "\\");
        ASSERT_TRUE(fixed);
        VS_FIXEDFILEINFO info{};
        std::memcpy(&info, fixed->data(), sizeof info);
        EXPECT_EQ(info.dwFileVersionMS, (1u << 16) | 1u);
        EXPECT_EQ(info.dwProductVersionMS, (1u << 16) | 1u);
        EXPECT_EQ(info.dwFileType, static_cast<DWORD>(VFT_APP));
        struct Value {
            const char* key;
            const char* text;
        };
        for (Value v : {Value{"CompanyName", "Tarvil developers"},
                        Value{"FileDescription", "Tarvil hex listing of a file"},
                        Value{"FileVersion", "1.1.0.0"}, Value{"InternalName", "tarvil-dump"},
                        Value{"LegalCopyright", "Copyright (C) 2026 Tarvil developers"},
                        Value{"OriginalFilename", "tarvil-dump.exe"},
                        Value{"ProductName", "Tarvil"}, Value{"ProductVersion", "1.1"}}) {
            SCOPED_TRACE(v.key);
            EXPECT_EQ(StringValue(block, v.key), v.text);
        }
    }
}

// The application manifest in the resources of the program at `path`.
std::string ManifestOf(const std::string& path) {
    // Mapped as data: none of the program's code runs and its imports are not resolved, which is
    // enough for reading resources.
    HMODULE module = LoadLibraryExW(platform::SystemPath(path).c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    // The placeholder texts contain none of the elements the manifest test looks for, so a failed
    // load shows up there as a failed expectation with its reason printed.
    if (module == nullptr) {
        return "(not loaded)";
    }
    std::string manifest = "(none)";
    // NOLINTNEXTLINE(performance-no-int-to-ptr): resource ids are numbers passed as names
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    if (found != nullptr) {
        HGLOBAL loaded = LoadResource(module, found);
        const auto* data = static_cast<const char*>(LockResource(loaded));
        // The resource is not NUL-terminated, so its length comes from SizeofResource. The bytes
        // belong to the module and must be copied before FreeLibrary unmaps them.
        manifest.assign(data, SizeofResource(module, found));
    }
    FreeLibrary(module);
    return manifest;
}

TEST(ApplicationManifest, LongPathsAndTheSystemsCodePage) {
    // This test program is checked along with tarvil-dump.exe, as the long-path and code page
    // settings hold per process and so shape what the other tests see.
    for (const std::string& path : {DumpProgram(), platform::ProgramFilePath()}) {
        SCOPED_TRACE(path);
        const std::string manifest = ManifestOf(path);
        EXPECT_NE(manifest.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/"
                                "WindowsSettings\">true</longPathAware>"),
                  std::string::npos)
            << manifest;
        // Windows 10 and 11, and 7.
        EXPECT_NE(manifest.find("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"),
                  std::string::npos);
        EXPECT_NE(manifest.find("<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>"),
                  std::string::npos);
        // With this level Windows starts the program with the rights of its caller and asks for no
        // elevation.
        EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
        // The listings are in the system's ANSI code page: no UTF-8 instead.
        EXPECT_EQ(manifest.find("<activeCodePage"), std::string::npos);
    }
    // The identity is checked for tarvil-dump.exe alone, outside the loop over both programs.
    EXPECT_NE(ManifestOf(DumpProgram()).find("name=\"Tarvil.TarvilDump\" version=\"1.1.0.0\""),
              std::string::npos);
}

TEST(VersionResource, FilesWithoutOneLeaveThePlaceholders) {
    test::ScratchFolder folder;
    const AboutTexts placeholders = PlaceholderAboutTexts();
    // Two ways to have no version block: a file that is there but holds plain text, and a path
    // where there is no file.
    for (const std::string& path :
         {folder.Write("plain.exe", "just text"), folder.WithSeparator() + "missing.exe"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(platform::VersionInfoSize(path), 0u);
        const AboutTexts texts = ReadAboutTexts(path, "Tarvil");
        // The caption is built from the name passed in, so it is right even when nothing can be
        // read; the other three texts fall back to the placeholders.
        EXPECT_EQ(texts.caption, "About Tarvil");
        EXPECT_EQ(texts.productName, placeholders.productName);
        EXPECT_EQ(texts.version, placeholders.version);
        EXPECT_EQ(texts.copyright, placeholders.copyright);
    }
}

}  // namespace
}  // namespace tarvil
