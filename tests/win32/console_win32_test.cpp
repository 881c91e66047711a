// tarvil-dump.exe on a console: started in a pseudo-console (through tarvil_test_launcher,
// which hands it the console as its standard streams), whose output, the console's screen as
// virtual-terminal text in UTF-8, is played onto a small screen model and read back.

// CreatePseudoConsole is declared from Windows 10 1809 on.
#define NTDDI_VERSION 0x0A000006  // NOLINT(bugprone-reserved-identifier)
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/os_error.h"
#include "platform/win32/wide_text.h"
#include "process_win32.h"
#include "test_support.h"

namespace tarvil {
namespace {

constexpr SHORT kColumns = 200;
constexpr SHORT kLines = 40;

// Whether a console gives `c` two columns (the wide and full-width characters of East Asian
// scripts).
bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x20000;
}

// What a terminal shows after the virtual-terminal text `stream`: the lines of the screen, each
// without its trailing blanks, joined by "\n", without the empty lines at the end. It knows what
// a console writes: text, CR, LF, and the sequences that place the cursor and erase.
std::string ScreenOf(const std::string& stream) {
    const std::wstring wide = platform::WideFromUtf8(stream);
    std::vector<char32_t> text;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t c = wide[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(wide[++i]) - 0xDC00);
        }
        text.push_back(c);
    }
    // Cells hold a character; the second cell of a wide one holds 0.
    std::vector<std::u32string> screen(kLines, std::u32string(kColumns, U' '));
    std::size_t line = 0;
    std::size_t column = 0;
    auto clamp = [&] {
        line = line < screen.size() ? line : screen.size() - 1;
        column = column < kColumns ? column : kColumns - 1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\r') {
            column = 0;
        } else if (c == U'\n') {
            ++line;
            clamp();
        } else if (c == U'\b') {
            column = column > 0 ? column - 1 : 0;
        } else if (c == 0x1B && i + 1 < text.size() && text[i + 1] == U'[') {
            // ESC [ parameters final
            std::vector<std::size_t> numbers(1, 0);
            std::size_t j = i + 2;
            bool given = false;
            for (; j < text.size() && (text[j] < 0x40 || text[j] > 0x7E); ++j) {
                if (text[j] >= U'0' && text[j] <= U'9') {
                    numbers.back() = numbers.back() * 10 + (text[j] - U'0');
                    given = true;
                } else if (text[j] == U';') {
                    numbers.push_back(0);
                }
            }
            if (j >= text.size()) {
                break;
            }
            const std::size_t n = given && numbers[0] > 0 ? numbers[0] : 1;
            std::u32string& row = screen[line];
            switch (text[j]) {
                case U'H':
                case U'f':
                    line = (numbers[0] > 0 ? numbers[0] : 1) - 1;
                    column = (numbers.size() > 1 && numbers[1] > 0 ? numbers[1] : 1) - 1;
                    clamp();
                    break;
                case U'A':
                    line = line > n ? line - n : 0;
                    break;
                case U'B':
                    line += n;
                    clamp();
                    break;
                case U'C':
                    column += n;
                    clamp();
                    break;
                case U'D':
                    column = column > n ? column - n : 0;
                    break;
                case U'G':
                    column = n - 1;
                    clamp();
                    break;
                case U'K':
                    if (numbers[0] == 0) {
                        row.replace(column, std::u32string::npos, kColumns - column, U' ');
                    } else if (numbers[0] == 1) {
                        row.replace(0, column + 1, column + 1, U' ');
                    } else {
                        row.assign(kColumns, U' ');
                    }
                    break;
                case U'X':
                    row.replace(column, std::min<std::size_t>(n, kColumns - column),
                                std::min<std::size_t>(n, kColumns - column), U' ');
                    break;
                case U'J':
                    if (numbers[0] == 2) {
                        for (std::u32string& each : screen) {
                            each.assign(kColumns, U' ');
                        }
                    }
                    break;
                default:  // colours, the cursor's visibility, modes
                    break;
            }
            i = j;
        } else if (c == 0x1B && i + 1 < text.size() && text[i + 1] == U']') {
            // ESC ] ... BEL: the window's title
            while (i < text.size() && text[i] != 0x07) {
                ++i;
            }
        } else if (c >= 0x20) {
            screen[line][column] = c;
            column += 1;
            if (IsWide(c) && column < kColumns) {
                screen[line][column] = 0;
                column += 1;
            }
            clamp();
        }
    }
    std::u32string shown;
    for (const std::u32string& row : screen) {
        std::u32string cells;
        for (char32_t cell : row) {
            if (cell != 0) {
                cells.push_back(cell);
            }
        }
        cells.erase(cells.find_last_not_of(U' ') + 1);
        shown += cells + U'\n';
    }
    shown.erase(shown.find_last_not_of(U'\n') + 1);
    std::wstring out;
    for (char32_t c : shown) {
        if (c >= 0x10000) {
            out.push_back(static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<wchar_t>(c));
        }
    }
    return platform::Utf8FromWide(out);
}

struct ConsoleRun {
    DWORD status = 255;
    std::string stream;  // what the pseudo-console wrote
    std::string screen;  // ScreenOf(stream)
};

class ConsoleOutput : public ::testing::Test {
protected:
    // Runs tarvil-dump.exe with `args` in a new pseudo-console, its standard output there too
    // unless `output` names a file for it; TEMP is the scratch folder.
    ConsoleRun Run(const std::vector<std::string>& args, const std::string& output = "") {
        ConsoleRun run;
        HANDLE inputRead = nullptr;
        HANDLE inputWrite = nullptr;
        HANDLE outputRead = nullptr;
        HANDLE outputWrite = nullptr;
        if (!CreatePipe(&inputRead, &inputWrite, nullptr, 0) ||
            !CreatePipe(&outputRead, &outputWrite, nullptr, 0)) {
            ADD_FAILURE() << "CreatePipe failed";
            return run;
        }
        HPCON console = nullptr;
        const HRESULT made =
            CreatePseudoConsole({kColumns, kLines}, inputRead, outputWrite, 0, &console);
        // The console keeps its own handles of the pipes.
        CloseHandle(inputRead);
        CloseHandle(outputWrite);
        if (FAILED(made)) {
            CloseHandle(inputWrite);
            CloseHandle(outputRead);
            ADD_FAILURE() << "CreatePseudoConsole failed: " << std::hex << made;
            return run;
        }
        // Read while the program writes, so that the console never waits for room in the pipe.
        std::thread reader([&run, outputRead] {
            char buffer[4096];
            DWORD got = 0;
            while (ReadFile(outputRead, buffer, sizeof buffer, &got, nullptr) && got > 0) {
                run.stream.append(buffer, got);
            }
        });

        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        std::vector<char> listMemory(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listMemory.data());
        InitializeProcThreadAttributeList(list, 1, 0, &size);
        UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, console,
                                  sizeof console, nullptr, nullptr);
        STARTUPINFOEXW startup{};
        startup.StartupInfo.cb = sizeof startup;
        startup.lpAttributeList = list;
        std::vector<std::string> launcherArgs = {"--console"};
        if (!output.empty()) {
            launcherArgs.insert(launcherArgs.end(), {"--output", output});
        }
        launcherArgs.insert(launcherArgs.end(),
                            {"--", test::ProgramBesideThisOne("tarvil-dump.exe")});
        launcherArgs.insert(launcherArgs.end(), args.begin(), args.end());
        std::wstring commandLine =
            test::CommandLine(test::ProgramBesideThisOne("tarvil_test_launcher.exe"), launcherArgs);
        std::wstring environment = test::EnvironmentBlock({"TEMP=" + test::PathText(temp.Path())});
        PROCESS_INFORMATION process{};
        if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                           EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT,
                           environment.data(), nullptr, &startup.StartupInfo, &process)) {
            if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
                ADD_FAILURE() << "tarvil-dump did not end within 60 s";
                TerminateProcess(process.hProcess, 255);
            }
            GetExitCodeProcess(process.hProcess, &run.status);
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        } else {
            ADD_FAILURE() << "cannot start the launcher: "
                          << test::Reason(static_cast<int>(GetLastError()));
        }
        DeleteProcThreadAttributeList(list);
        ClosePseudoConsole(console);
        reader.join();
        CloseHandle(outputRead);
        CloseHandle(inputWrite);
        run.screen = ScreenOf(run.stream);
        return run;
    }

    test::ScratchFolder temp;
    test::ScratchFolder files;
};

TEST(ConsoleScreen, PlaysTheConsolesSequences) {
    EXPECT_EQ(ScreenOf("\x1B[2J\x1B[m\x1B[Hab\r\ncd\x1B[?25l"), "ab\ncd");
    EXPECT_EQ(ScreenOf("[####] 50%\r\x1B[K"), "");
    EXPECT_EQ(ScreenOf("abcdef\r\x1B[3Cx\x1B[2;2Hy"), "abcxef\n y");
    EXPECT_EQ(ScreenOf("日本x\x1B[1;3Hz"), "日zx");
}

// The rows of a file in this system's code page, and what the viewer shows for them.
struct RowsCase {
    std::string bytes;
    std::string shown;
};

RowsCase RowsOfThisCodePage() {
    switch (GetACP()) {
        case 1252:
            // Letters the console's OEM code page (437, 850) would show otherwise, the euro
            // sign, a byte the page leaves undefined (U+FFFD) and a control byte (".").
            return {
                "Gr\xFC\xDF"
                "e \x80 \x81 \x01 se\xF1or 0123456789abcdefghij",
                " 00000000  47 72 FC DF 65 20 80 20  81 20 01 20 73 65 F1 6F  Grüße € � . seño\n"
                " 00000010  72 20 30 31 32 33 34 35  36 37 38 39 61 62 63 64  r 0123456789abcd\n"
                " 00000020  65 66 67 68 69 6A                                 efghij"};
        case 932:
            // Shift-JIS, with pairs across both row ends: a full row shows the pair at its end,
            // and the next row a blank for the trail.
            return {
                "x\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67\x81\x41"
                "\x94\xBC\x8A\x70\xB6\xC0\xB6\xC5\x81\x41\x82\x60\x82\x61\x82\x62\x81\x42"
                "\x01"
                "end",
                " 00000000  78 93 FA 96 7B 8C EA 82  CC 83 65 83 4C 83 58 83  x日本語のテキスト\n"
                " 00000010  67 81 41 94 BC 8A 70 B6  C0 B6 C5 81 41 82 60 82   、半角ｶﾀｶﾅ、ＡＢ\n"
                " 00000020  61 82 62 81 42 01 65 6E  64                        Ｃ。.end"};
        default:
            return {};
    }
}

TEST_F(ConsoleOutput, RowsShowTheCharactersTheViewerShows) {
    const RowsCase rows = RowsOfThisCodePage();
    ASSERT_FALSE(rows.bytes.empty()) << "no case for code page " << GetACP();
    const std::string input = files.Write("rows.bin", rows.bytes);
    const ConsoleRun run = Run({input});
    EXPECT_EQ(run.status, 0u) << run.screen;
    EXPECT_EQ(run.screen, rows.shown);
    EXPECT_TRUE(temp.Entries().empty());
}

TEST_F(ConsoleOutput, MessagesShowEveryCharacterOfAName) {
    // (An emoji is left out: Wine's console shows a surrogate pair as two U+FFFD.)
    const std::string missing = files.WithSeparator() + "日本語 Ελληνικά 한국어 中文 Grüße.txt";
    const ConsoleRun run = Run({missing});
    EXPECT_EQ(run.status, 1u);
    EXPECT_EQ(run.screen, "tarvil-dump: cannot open " + missing + ": " +
                              test::Reason(platform::ErrorCondition::NotFound));
}

TEST_F(ConsoleOutput, ProgressOnTheConsoleIsErasedWhenTheRowsGoToAFile) {
    const std::string input = files.Write("big.bin", std::string(std::size_t{4} << 20, 'x'));
    const std::string out = files.WithSeparator() + "big.lst";
    const ConsoleRun run = Run({input}, out);
    EXPECT_EQ(run.status, 0u) << run.screen;
    EXPECT_NE(run.stream.find("] 100%"), std::string::npos) << run.stream;
    EXPECT_EQ(run.screen, "");
    EXPECT_EQ(test::ReadFile(test::FsPath(out)).size(), (std::size_t{4} << 20) / 16 * 79);
}

}  // namespace
}  // namespace tarvil
