// The character set the user chose, in its own small file beside TARVIL.INI: written whole,
// read back, and anything broken or unreadable read as no choice.

#include "files/character_set_choice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/os_error.h"
#include "test_support.h"

namespace tarvil {
namespace {

TEST(CharacterSetChoice, ReadingRules) {
    struct Case {
        const char* content;
        const char* choice;
    };
    const Case cases[] = {
        {";Character set for Tarvil\r\nCHARSET = utf-8\r\n", "utf-8"},
        {"CHARSET=shift_jis", "shift_jis"},
        {"\tCHARSET \t=\t locale \r\n", "locale"},
        {"CHARSET = utf-8\nCHARSET = gbk\n", "gbk"},  // the last line counts
        {"charset = utf-8\n", ""},                    // the key's case counts
        {";CHARSET = utf-8\n[CHARSET]\nCHARSET\n", ""},
        {"CHARSET =\n", ""},
        {"", ""},
        {"\x01\x02\xFF garbage", ""},
        {"CHARSET = not a set\n", "not a set"},  // read as it is; the viewer finds no set by it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(ReadCharacterSetChoice(c.content), c.choice);
    }
    EXPECT_EQ(FormatCharacterSetChoice("euc-jp"),
              ";Character set for Tarvil\r\nCHARSET = euc-jp\r\n");
    EXPECT_EQ(ReadCharacterSetChoice(FormatCharacterSetChoice("utf-16le")), "utf-16le");
}

class ChoiceFile : public ::testing::Test {
protected:
    test::ScratchFolder folder;
    const std::string path = test::PathText(folder.Path() / "tarvil" / kCharacterSetFileName);
};

TEST_F(ChoiceFile, WrittenWholeAndReadBack) {
    EXPECT_EQ(LoadCharacterSetChoice(path), "");  // no file, no folder
    SaveCharacterSetChoice(path, "gb18030");      // the folder is made
    EXPECT_EQ(test::ReadFile(test::FsPath(path)),
              ";Character set for Tarvil\r\nCHARSET = gb18030\r\n");
    EXPECT_EQ(LoadCharacterSetChoice(path), "gb18030");
    SaveCharacterSetChoice(path, kLocaleDefaultChoice);
    EXPECT_EQ(LoadCharacterSetChoice(path), "locale");
    // Only the file: nothing left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path() / "tarvil"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ChoiceFile, AFileThatCannotBeReadIsNoChoice) {
    // A folder in the file's place, and a file the user may not read.
    std::filesystem::create_directories(test::FsPath(path));
    EXPECT_EQ(LoadCharacterSetChoice(path), "");
#ifndef _WIN32
    // Modes: POSIX's.
    std::filesystem::remove(test::FsPath(path));
    SaveCharacterSetChoice(path, "utf-8");
    std::filesystem::permissions(test::FsPath(path), std::filesystem::perms::none);
    test::GiveToNobody(folder.Path());
    test::RunAsOrdinaryUser([&] { EXPECT_EQ(LoadCharacterSetChoice(path), ""); });
#endif
}

TEST_F(ChoiceFile, AFileThatCannotBeWrittenIsReported) {
    SaveCharacterSetChoice(path, "utf-8");
    test::MakeReadOnly(path);
    test::GiveToNobody(folder.Path());
    test::RunAsOrdinaryUser([&] {
        try {
            SaveCharacterSetChoice(path, "gbk");
            ADD_FAILURE() << "a file the user may not write was replaced";
        } catch (const platform::OsError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "cannot write " + path + ": " +
                          test::Reason(platform::ErrorCondition::AccessDenied));
        }
    });
    EXPECT_EQ(LoadCharacterSetChoice(path), "utf-8");
}

}  // namespace
}  // namespace tarvil
