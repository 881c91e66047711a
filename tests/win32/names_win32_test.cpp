// Names outside the ANSI code page and paths longer than MAX_PATH, through every file call of
// the platform layer on Windows, the temporary folder and the current directory included.

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "files/temp_names.h"
#include "platform/environment.h"
#include "platform/file_io.h"
#include "platform/mapped_file.h"
#include "platform/os_error.h"
#include "platform/win32/wide_text.h"
#include "test_support.h"
#include "test_support_win32.h"

namespace tarvil {
namespace {

// The name of the one file in `folder`, as the system lists it.
std::wstring OnlyEntry(const std::string& folder) {
    // The listing comes straight from the system and not from the file calls under test, so a name
    // that was altered on its way to the disk shows up here.
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(platform::WideFromUtf8(folder + "\\*").c_str(), &found);
    std::wstring name;
    // A folder that can be searched has at least its "." entry, so a failed search means that the
    // folder could not be listed. The text returned differs from the empty string that stands for
    // an empty folder.
    if (search == INVALID_HANDLE_VALUE) {
        return L"(nothing)";
    }
    do {
        const std::wstring_view entry = found.cFileName;
        if (entry != L"." && entry != L"..") {
            // Further entries are joined on, as in "a.bin and b.tmp", so a file left behind by
            // mistake makes the comparison fail and is named in its message.
            name += name.empty() ? std::wstring(entry) : L" and " + std::wstring(entry);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return name;
}

// One read of at most 64 bytes, which is enough for the short contents used here; anything longer
// would be cut off.
std::string ReadAll(const std::string& path) {
    platform::File file = platform::File::OpenForReading(path);
    std::string content(64, '\0');
    // Read returns the number of bytes it got, and the buffer shrinks to that, so no padding zeros
    // reach the comparison.
    content.resize(file.Read(content.data(), content.size()));
    return content;
}

// Every call of file_io.h and mapped_file.h on a file in `folder`, which need not exist yet,
// named `name`.
void ExpectEveryFileCallToWork(const std::string& folder, const std::string& name) {
    platform::CreateFolders(folder);
    const std::string file = folder + "\\" + name + ".bin";
    std::optional<platform::File> created = platform::File::CreateNew(file);
    ASSERT_TRUE(created);
    created->WriteAll("abc", 3);
    created->Close();
    EXPECT_EQ(OnlyEntry(folder), platform::WideFromUtf8(name + ".bin"));
    EXPECT_FALSE(platform::File::CreateNew(file));
    EXPECT_TRUE(platform::PathExists(file));
    EXPECT_TRUE(platform::FileExists(file));
    EXPECT_TRUE(platform::IsRegularFile(file));
    EXPECT_FALSE(platform::IsSpecialFile(file));
    // FileExists answers for files alone: a folder that is there still gives false.
    EXPECT_FALSE(platform::FileExists(folder));
    EXPECT_EQ(platform::FolderOf(file), folder);
    EXPECT_EQ(ReadAll(file), "abc");
    {
        // This block and the next close the file and its mapping before the content is replaced.
        // Windows can refuse to replace a file that is still open or mapped.
        platform::File both = platform::File::OpenExisting(file);
        EXPECT_EQ(both.Size(), 3u);
    }
    {
        const platform::MappedFile mapped = platform::MappedFile::Open(file);
        EXPECT_EQ(mapped.Bytes(), "abc");
    }

    platform::ReplaceFileContents(file, "replaced");
    EXPECT_EQ(ReadAll(file), "replaced");
    // Again a single entry: the replacement kept the name and left no helper file beside it.
    EXPECT_EQ(OnlyEntry(folder), platform::WideFromUtf8(name + ".bin"));

    const std::string renamed = folder + "\\" + name + " (2).bin";
    platform::RenameFile(file, renamed);
    EXPECT_EQ(OnlyEntry(folder), platform::WideFromUtf8(name + " (2).bin"));
    {
        // The old name is free after the rename, so this makes a new file. It is closed before the
        // check reads it back through a second handle.
        platform::File copy = platform::File::CreateOrTruncate(file);
        platform::CopyFileInto(renamed, copy);
        copy.Close();
    }
    EXPECT_EQ(ReadAll(file), "replaced");
    platform::DeleteFileQuietly(renamed);
    platform::DeleteFileQuietly(file);
    EXPECT_EQ(OnlyEntry(folder), L"");
    EXPECT_FALSE(platform::PathExists(file));

    // A failure names the file as it was given.
    try {
        (void)platform::File::OpenForReading(file);
        ADD_FAILURE() << "a deleted file was opened";
    } catch (const platform::OsError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot open " + file + ": " + test::Reason(platform::ErrorCondition::NotFound));
        // The path is also carried by itself, in UTF-8 as the caller passed it, whatever form the
        // system call needed.
        EXPECT_EQ(error.Path(), file);
    }
}

TEST(WindowsNames, EveryFileCallTakesNamesOutsideTheCodePage) {
    for (const std::string& name : test::kScriptNames) {
        SCOPED_TRACE(name);
        test::ScratchFolder scratch;
        // The third argument is appended to the name, so the folder is <scratch>\<name>\<name>:
        // two levels that both have to be created under a name of this kind.
        ExpectEveryFileCallToWork(test::InFolder(test::PathText(scratch.Path()), name, "\\" + name),
                                  name);
    }
}

TEST(WindowsNames, TemporaryFolderAndCurrentDirectory) {
    for (const std::string& name : test::kScriptNames) {
        SCOPED_TRACE(name);
        test::ScratchFolder scratch;
        const std::string folder = scratch.WithSeparator() + name;
        platform::CreateFolders(folder);
        {
            // The inner block limits both the setting and the temporary file, which has to be gone
            // before the folder is listed again and TEMP is taken away.
            test::EnvironmentSetting temp("TEMP", folder);
            EXPECT_EQ(platform::EnvironmentValue("TEMP"), folder);
            TempNames names(4321);
            names.ResolveFromEnvironment();
            EXPECT_EQ(names.TempDir, folder + "\\");
            const platform::TemporaryFile file = names.CreateTempFile("TMP");
            EXPECT_EQ(file.Path(), folder + "\\~TVL04321001.TMP");
            EXPECT_EQ(OnlyEntry(folder), L"~TVL04321001.TMP");
        }
        EXPECT_EQ(OnlyEntry(folder), L"");
        // Without TEMP, the current directory.
        test::CurrentDirectorySetting current(folder);
        // The current directory comes back without a closing backslash; TempDir below adds it.
        EXPECT_EQ(platform::CurrentDirectory(), folder);
        test::EnvironmentSetting temp("TEMP", std::nullopt);
        TempNames names(1);
        names.ResolveFromEnvironment();
        EXPECT_EQ(names.TempDir, folder + "\\");
    }
}

TEST(WindowsLongPaths, EveryFileCallAtFourHundredCharacters) {
    struct Case {
        const char* name;
        const char* letter;  // of the folders' names; "" for a b c ...
    };
    for (const Case c : {Case{"Latin letters", ""}, Case{"Japanese", "長"}}) {
        SCOPED_TRACE(c.name);
        test::ScratchFolder scratch;
        // With its backslash, the name "長い名前.bin" takes the last 9 characters.
        const std::string folder =
            test::PathOfLength(test::PathText(scratch.Path()), 400 - 9, c.letter);
        // Lengths count UTF-16 units, not UTF-8 bytes: "長" is three bytes but one unit. The
        // folder's 391 units, a backslash, four characters of name and ".bin" make 400, well
        // beyond the 260 of MAX_PATH.
        ASSERT_EQ(platform::WideFromUtf8(folder).size(), 391u);
        ExpectEveryFileCallToWork(folder, "長い名前");
    }
}

TEST(WindowsLongPaths, TemporaryFilesInALongFolder) {
    test::ScratchFolder scratch;
    // The folder alone has 400 characters here. The backslash and the 16 characters of
    // "~TVL04321001.TMP" bring the file's path to 417.
    const std::string folder = test::PathOfLength(test::PathText(scratch.Path()), 400);
    platform::CreateFolders(folder);
    test::EnvironmentSetting temp("TEMP", folder);
    TempNames names(4321);
    names.ResolveFromEnvironment();
    {
        const platform::TemporaryFile file = names.CreateTempFile("TMP");
        EXPECT_EQ(file.Path(), folder + "\\~TVL04321001.TMP");
        EXPECT_TRUE(platform::FileExists(file.Path()));
        // Serial 001 is in use, so the next name has 002. MakeTempName only makes up the name: the
        // folder is empty once `file` is gone.
        EXPECT_EQ(names.MakeTempName("TMP"), folder + "\\~TVL04321002.TMP");
    }
    EXPECT_EQ(OnlyEntry(folder), L"");
}

}  // namespace
}  // namespace tarvil
