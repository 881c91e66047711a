// Runs the built tarvil-dump.exe as a user would, through CreateProcess, and checks what it
// writes and leaves behind: the Windows counterpart of tarvil_dump_test.cpp. Ctrl+C is not
// tested here: Wine delivers no console control event to a program that it runs without a
// console.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/file_io.h"
#include "platform/os_error.h"
#include "platform/win32/wide_text.h"
#include "process_win32.h"
#include "test_support.h"
#include "test_support_win32.h"

namespace tarvil {
namespace {

struct Result {
    DWORD status = 0;
    std::string out;
    std::string err;       // standard error read as text of the ANSI code page, in UTF-8
    std::string errBytes;  // as written
};

// One wide character for each byte is room enough, since no character takes more UTF-16 units than
// bytes. The string then shrinks to the count returned: two bytes that form one character leave
// one unit. Empty input gives 0 and so an empty string.
std::string Utf8FromAnsi(const std::string& bytes) {
    const int size = static_cast<int>(bytes.size());
    std::wstring wide(bytes.size(), L'\0');
    wide.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), size)));
    return platform::Utf8FromWide(wide);
}

// How a run is started. The standard streams go to the fixture's files unless told otherwise.
struct Launch {
    std::string program;           // empty: tarvil-dump.exe beside the test program
    std::vector<std::string> env;  // NAME=VALUE, replacing this process's value of NAME
    std::string cwd;               // empty: the test's own
    bool closeOutput = false;      // start without a standard output
    bool closeError = false;
    HANDLE out = nullptr;  // an inheritable handle to pass on as standard output

    // The setters return the object itself, so a run is described in one expression, such as
    // Launch().CloseOutput().CloseError(). The temporary lives until the Run or Start call that
    // takes it has returned.
    Launch& Program(std::string path) {
        program = std::move(path);
        return *this;
    }
    // Replaces the whole list and does not add to it: two variables have to be passed in one call.
    Launch& Env(std::vector<std::string> settings) {
        env = std::move(settings);
        return *this;
    }
    Launch& In(std::string folder) {
        cwd = std::move(folder);
        return *this;
    }
    Launch& CloseOutput() {
        closeOutput = true;
        return *this;
    }
    Launch& CloseError() {
        closeError = true;
        return *this;
    }
    Launch& Out(HANDLE handle) {
        out = handle;
        return *this;
    }
};

HANDLE InheritableFile(const std::string& path) {
    // TRUE makes the handle inheritable; without it the started program would receive a handle
    // value that means nothing in its own process.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(platform::WideFromUtf8(path).c_str(), GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Runs tarvil-dump one run at a time: Start launches it and keeps its handles in running_, Wait
// collects the status and both streams, and Run does the two in turn. Inputs go into `files` and
// work copies into `temp`, so tests can check both for anything left behind. The captured streams
// go into `work`, apart from those checks.
class TarvilDump : public ::testing::Test {
protected:
    ~TarvilDump() override {
        // There is something to close only when a test started a run and left before Wait, as a
        // failed ASSERT does. Wait sets both handles back to null.
        for (HANDLE h : {running_.hProcess, running_.hThread}) {
            if (h != nullptr) {
                CloseHandle(h);
            }
        }
    }

    // tarvil-dump.exe lies beside this test program.
    static std::string Program() { return test::ProgramBesideThisOne("tarvil-dump.exe"); }

    // Starts tarvil-dump with `args`, TEMP set to the scratch temporary folder.
    void Start(const std::vector<std::string>& args, const Launch& launch = {}) {
        std::wstring commandLine =
            test::CommandLine(launch.program.empty() ? Program() : launch.program, args);
        // A copy, because the launch is const and a TEMP may have to be added to the list.
        std::vector<std::string> env = launch.env;
        // A TEMP from the launch takes precedence over the scratch folder. SettingName gives the
        // name in upper case, so "temp=..." counts too.
        if (std::none_of(env.begin(), env.end(),
                         [](const std::string& e) { return test::SettingName(e) == "TEMP"; })) {
            env.push_back("TEMP=" + test::PathText(temp.Path()));
        }
        std::wstring block = test::EnvironmentBlock(env);
        outPath = work.WithSeparator() + "stdout";
        errPath = work.WithSeparator() + "stderr";
        // A missing stream is INVALID_HANDLE_VALUE: for a null one Wine passes its own on.
        HANDLE out = launch.closeOutput      ? INVALID_HANDLE_VALUE
                     : launch.out != nullptr ? launch.out
                                             : InheritableFile(outPath);
        HANDLE err = launch.closeError ? INVALID_HANDLE_VALUE : InheritableFile(errPath);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        // Without this flag the three handles below would be ignored.
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = INVALID_HANDLE_VALUE;
        startup.hStdOutput = out;
        startup.hStdError = err;
        // CreateProcessW may write into the command line, so it gets a buffer of its own that can
        // be changed and ends in a zero.
        std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
        line.push_back(L'\0');
        const std::wstring cwd = platform::WideFromUtf8(launch.cwd);
        // Cleared first, so that after a failed start neither Wait nor the destructor meets the
        // handles of an earlier run.
        running_ = {};
        // TRUE lets the program inherit the stream handles. CREATE_UNICODE_ENVIRONMENT has to go
        // with the wide block, which would otherwise be read as ANSI text. An empty folder is
        // passed as null, meaning this process's own current directory.
        const BOOL started =
            CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                           CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, block.data(),
                           cwd.empty() ? nullptr : cwd.c_str(), &startup, &running_);
        // Taken at once, because the CloseHandle calls below may change the thread's last error.
        const DWORD code = GetLastError();
        // The started program has its own copies, so the ones opened here are closed whether or
        // not the start worked. A handle passed in through the launch stays open, as it belongs to
        // the caller.
        for (HANDLE h : {out, err}) {
            if (h != INVALID_HANDLE_VALUE && h != launch.out) {
                CloseHandle(h);
            }
        }
        ASSERT_TRUE(started) << "cannot start " << platform::Utf8FromWide(commandLine) << ": "
                             << test::Reason(static_cast<int>(code));
    }
    // Waits for the run to end; one that takes longer than `seconds` is ended and fails.
    Result Wait(DWORD seconds = 60) {
        Result r;
        // No run was started, or Wait has already collected it: the result keeps its defaults,
        // status 0 and empty texts.
        if (running_.hProcess == nullptr) {
            return r;
        }
        // The limit is given in seconds and the call takes milliseconds, so the default of 60
        // waits for 60000.
        if (WaitForSingleObject(running_.hProcess, seconds * 1000) != WAIT_OBJECT_0) {
            ADD_FAILURE() << "tarvil-dump did not end within " << seconds << " s";
            TerminateProcess(running_.hProcess, 255);
            // TerminateProcess only asks for the end and returns at once. The second wait makes
            // sure that the process is gone before its status and its files are read.
            WaitForSingleObject(running_.hProcess, INFINITE);
        }
        GetExitCodeProcess(running_.hProcess, &r.status);
        CloseHandle(running_.hProcess);
        CloseHandle(running_.hThread);
        // Marks the run as collected, so the destructor does not close the same handles a second
        // time.
        running_ = {};
        r.out = test::ReadFile(test::FsPath(outPath));
        r.errBytes = test::ReadFile(test::FsPath(errPath));
        r.err = Utf8FromAnsi(r.errBytes);
        // Run after run uses the same two file names, so they are removed here. The error code
        // keeps a missing file from throwing, as when a stream was closed or went into a pipe.
        std::error_code ignored;
        std::filesystem::remove(test::FsPath(outPath), ignored);
        std::filesystem::remove(test::FsPath(errPath), ignored);
        return r;
    }
    Result Run(const std::vector<std::string>& args, const Launch& launch = {}) {
        Start(args, launch);
        return Wait();
    }

    test::ScratchFolder temp;
    test::ScratchFolder files;
    test::ScratchFolder work;
    // Set by Start and read by Wait, so they hold the paths of the latest run.
    std::string outPath, errPath;
    PROCESS_INFORMATION running_{};
};

// The listing of the five bytes of "Hello": the offset, the bytes in hexadecimal, blanks where
// further bytes of the row would stand, and the text. The row ends in CR LF, and files are
// compared with those bytes included.
const std::string kHelloListing =
    " 00000000  48 65 6C 6C 6F                                    Hello\r\n";

TEST_F(TarvilDump, ListsToStandardOutputAndToAFile) {
    const std::string input = files.Write("hello.txt", "Hello");
    Result r = Run({input});
    EXPECT_EQ(r.status, 0u) << r.err;
    EXPECT_EQ(r.out, kHelloListing);
    EXPECT_EQ(r.err, "");

    // The old content is longer than the listing, so a file that was written over without being
    // cut would keep a tail and fail the comparison.
    const std::string out =
        files.Write("out.txt", "previous content, longer than the listing ...........");
    r = Run({input, "-o", out});
    EXPECT_EQ(r.status, 0u) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(test::ReadFile(out), kHelloListing);
    EXPECT_TRUE(temp.Entries().empty());
    // Only the input and the listing are there: writing the output left no other file beside it.
    EXPECT_EQ(files.Entries(), (std::vector<std::string>{"hello.txt", "out.txt"}));
}

TEST_F(TarvilDump, ReadOnlyFileIsListedFromItsWorkCopy) {
    const std::string readOnly = files.Write("ro.txt", "Hello");
    test::MakeReadOnly(readOnly);
    const Result r = Run({readOnly});
    EXPECT_EQ(r.status, 0u) << r.err;
    EXPECT_EQ(r.out, kHelloListing);
    // The copy made in the temporary folder has been removed by the time the run ends.
    EXPECT_TRUE(temp.Entries().empty());
    EXPECT_EQ(test::ReadFile(readOnly), "Hello");
}

TEST_F(TarvilDump, NamesOutsideTheCodePage) {
    for (const std::string& name : test::kScriptNames) {
        SCOPED_TRACE(name);
        const std::string input = files.Write(name + ".txt", "Hello");
        Result r = Run({input});
        EXPECT_EQ(r.status, 0u) << r.err;
        EXPECT_EQ(r.out, kHelloListing);
        EXPECT_EQ(r.err, "");

        // A relative name, from a current directory of such a name.
        const std::string folder = files.WithSeparator() + name + " folder";
        platform::CreateFolders(folder);
        (void)files.Write(test::InFolder(name + " folder", name), "Hello");
        // Only the bare name is passed, so the program has to find the file through its current
        // directory.
        r = Run({name}, Launch().In(folder));
        EXPECT_EQ(r.status, 0u) << r.err;
        EXPECT_EQ(r.out, kHelloListing);

        const std::string outFolder = work.WithSeparator() + name + " out";
        platform::CreateFolders(outFolder);
        const std::string out = test::InFolder(outFolder, name, ".lst");
        r = Run({input, "-o", out});
        EXPECT_EQ(r.status, 0u) << r.err;
        EXPECT_EQ(test::ReadFile(test::FsPath(out)), kHelloListing);
        // The listing exists by now, so this run takes the path that replaces a file and not the
        // one that makes a new one.
        r = Run({input, "-o", out});  // replaced
        EXPECT_EQ(r.status, 0u) << r.err;
        EXPECT_EQ(test::ReadFile(test::FsPath(out)), kHelloListing);

        // A read-only file is listed from its work copy, made in a temporary folder of such a
        // name: a name that lost a character on the way ("?") could not be made.
        const std::string readOnly = files.Write(name + " read-only.txt", "Hello");
        test::SetReadOnly(readOnly);
        const std::string tempFolder = temp.WithSeparator() + name + " temp";
        platform::CreateFolders(tempFolder);
        // Because TEMP is named here, Start does not add the scratch folder's own setting.
        r = Run({readOnly, "-o", out}, Launch().Env({"TEMP=" + tempFolder}));
        EXPECT_EQ(r.status, 0u) << r.err;
        EXPECT_EQ(test::ReadFile(test::FsPath(out)), kHelloListing);
        EXPECT_TRUE(test::FolderEntries(tempFolder).empty());
        // After three runs into this folder the listing is its only entry, so nothing used for
        // writing it stayed behind.
        EXPECT_EQ(test::FolderEntries(outFolder), std::vector<std::string>{name + ".lst"});

        // A message names the file in the ANSI code page, as a file takes it.
        const std::string missing = test::InFolder(folder, name, " missing.txt");
        r = Run({missing});
        EXPECT_EQ(r.status, 1u);
        // Compared as bytes and not through `err`: a character that the ANSI code page lacks is
        // already replaced in the message and cannot be turned back into the name.
        EXPECT_EQ(r.errBytes,
                  platform::AnsiFromUtf8("tarvil-dump: cannot open " + missing + ": " +
                                         test::Reason(platform::ErrorCondition::NotFound) + "\n"));
    }
    // The loop made one temporary folder for each name. An equal count means that no run left a
    // file beside them in `temp`.
    EXPECT_TRUE(temp.Entries().size() == test::kScriptNames.size());
}

TEST_F(TarvilDump, PathsOfFourHundredCharacters) {
    // Ten characters are kept free for "\input.txt", which brings the input to 400. "\out.lst" has
    // only eight, so the listing's path comes to 398, as the assertions below confirm.
    const std::string inputFolder = test::PathOfLength(files.WithSeparator() + "in", 400 - 10);
    const std::string outFolder = test::PathOfLength(work.WithSeparator() + "out", 400 - 10, "長");
    const std::string tempFolder = test::PathOfLength(temp.WithSeparator() + "temp", 400);
    for (const std::string& folder : {inputFolder, outFolder, tempFolder}) {
        platform::CreateFolders(folder);
    }
    const std::string input = inputFolder + "\\input.txt";
    // Written through the platform layer, which takes paths of this length; the file does not
    // exist yet and is created.
    platform::ReplaceFileContents(input, "Hello");
    const std::string out = outFolder + "\\out.lst";
    ASSERT_EQ(platform::WideFromUtf8(input).size(), 400u);
    ASSERT_EQ(platform::WideFromUtf8(out).size(), 398u);
    Result r = Run({input, "-o", out});
    EXPECT_EQ(r.status, 0u) << r.err;
    EXPECT_EQ(test::ReadThroughPlatform(out), kHelloListing);

    // The work copy of a read-only file, in a temporary folder of 400 characters.
    test::SetReadOnly(input);
    // No -o this time: the listing comes through standard output, so only the work copy depends on
    // the long temporary folder.
    r = Run({input}, Launch().Env({"TEMP=" + tempFolder}));
    EXPECT_EQ(r.status, 0u) << r.err;
    EXPECT_EQ(r.out, kHelloListing);
    EXPECT_TRUE(test::FolderEntries(tempFolder).empty());
}

// Here the program itself lies under such a name, while its input has a plain one, so a failure
// points to the start and not to the reading of the file.
TEST_F(TarvilDump, RunsFromAFolderOfSuchAName) {
    const std::string input = files.Write("hello.txt", "Hello");
    for (const std::string& name : test::kScriptNames) {
        SCOPED_TRACE(name);
        const std::string folder = files.WithSeparator() + name;
        platform::CreateFolders(folder);
        const std::string copy = folder + "\\tarvil-dump.exe";
        // FALSE allows an existing file to be overwritten. The assertion matters because without
        // the copy there would be nothing to start.
        ASSERT_TRUE(CopyFileW(platform::WideFromUtf8(Program()).c_str(),
                              platform::WideFromUtf8(copy).c_str(), FALSE));
        const Result r = Run({input}, Launch().Program(copy));
        EXPECT_EQ(r.status, 0u) << r.err;
        EXPECT_EQ(r.out, kHelloListing);
    }
}

TEST_F(TarvilDump, ErrorsPrintOneLineAndLeaveNothingBehind) {
    const std::string huge = files.Write("huge.bin", "");
    // 3 << 30 is 3221225472, the number that the message has to show, and it lies above the limit
    // of 2 GiB. The shift is done in uintmax_t because the result does not fit an int.
    std::filesystem::resize_file(huge, std::uintmax_t{3} << 30);  // sparse: no disk used
    const std::string small = files.Write("small.bin", "abc");
    const std::string readOnly = files.Write("ro", "read only");
    test::MakeReadOnly(readOnly);
    // Ends in a backslash, so file names can be appended as they are. The folder is never created.
    const std::string missingFolder = files.WithSeparator() + "none\\";
    // Taken after all inputs are prepared, so each case can be held against the same list and any
    // file added or lost shows up.
    const auto before = files.Entries();
    // No case gets as far as writing this file, and its absence is checked after each run.
    const std::string out = (work.Path() / "listing.txt").string();
    const std::string cannotCreateIn = "cannot create " + missingFolder;
    struct Case {
        std::string name;
        std::vector<std::string> args;
        Launch launch;
        // May be empty, and then the search below succeeds on any text; those cases rely on
        // `exactly`.
        std::string expected;  // a part of the one line on standard error
        std::string exactly;   // when set: the whole of standard error
    };
    const std::vector<Case> cases = {
        {"missing",
         {files.WithSeparator() + "none.bin", "-o", out},
         {},
         "",
         "tarvil-dump: cannot open " + files.WithSeparator() +
             "none.bin: " + test::Reason(platform::ErrorCondition::NotFound) + "\n"},
        {"folder",
         {files.Path().string(), "-o", out},
         {},
         "",
         "tarvil-dump: cannot open " + files.Path().string() + ": " +
             test::Reason(platform::ErrorCondition::IsAFolder) + "\n"},
        {"too large",
         {huge, "-o", out},
         {},
         "3221225472 bytes long, and only files below 2 GiB",
         ""},
        {"device", {"NUL"}, {}, "", "tarvil-dump: NUL is not a regular file\n"},
        {"output folder missing",
         {small, "-o", missingFolder + "out.txt"},
         {},
         "tarvil-dump: listing " + small + " failed: " + cannotCreateIn + "out.txt: ",
         ""},
        {"input named like a word of the message",
         {"ro", "-o", missingFolder + "out.txt"},
         Launch().In(files.Path().string()),
         "tarvil-dump: listing ro failed: " + cannotCreateIn + "out.txt: ",
         ""},
        {"read-only file, temporary folder missing",
         {readOnly, "-o", out},
         Launch().Env({"TEMP=" + missingFolder}),
         "cannot open " + readOnly +
             " for writing: " + test::Reason(platform::ErrorCondition::AccessDenied) +
             ", and its copy into the temporary folder failed: " + cannotCreateIn + "~TVL",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = Run(c.args, c.launch);
        // Every failure here ends in status 1, with nothing on standard output, even in the device
        // case that names no output file.
        EXPECT_EQ(r.status, 1u);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        if (!c.exactly.empty()) {
            EXPECT_EQ(r.err, c.exactly);
        }
        // rfind with position 0 can match only at the very start, so this asks whether the message
        // begins with the program's name.
        EXPECT_EQ(r.err.rfind("tarvil-dump: ", 0), 0u) << r.err;
        // A single newline means a single line: no second message and no usage text after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_TRUE(temp.Entries().empty());
        EXPECT_EQ(files.Entries(), before);
    }
    EXPECT_EQ(test::ReadFile(readOnly), "read only");
}

// First the listing has nowhere to go, which is an error. Then -o names a file, and the run
// succeeds although both streams are missing.
TEST_F(TarvilDump, MissingStandardStreamsNeverReceiveTheListing) {
    const std::string input = files.Write("rw.txt", "Hello");
    const std::string out = (work.Path() / "out.txt").string();
    Result r = Run({input}, Launch().CloseOutput());
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(r.err, "tarvil-dump: standard output is closed: nowhere to write the listing of " +
                         input + " (name a file with -o)\n");
    r = Run({input, "-o", out}, Launch().CloseOutput().CloseError());
    EXPECT_EQ(r.status, 0u);
    EXPECT_EQ(test::ReadFile(out), kHelloListing);
    // With no standard streams, a file opened by the program could be mistaken for one of them.
    // The input is read again to show that no output went into it.
    EXPECT_EQ(test::ReadFile(input), "Hello");
    EXPECT_TRUE(temp.Entries().empty());
}

TEST_F(TarvilDump, OutputReplacement) {
    const std::string input = files.Write("hello.txt", "Hello");
    struct Case {
        const char* name;
        bool existing;
        // Set only together with `existing`, since the attribute needs a file to be put on.
        bool readOnly;
    };
    for (Case c : {Case{"a new file", false, false}, Case{"an existing file", true, false},
                   Case{"a read-only file is refused", true, true}}) {
        SCOPED_TRACE(c.name);
        // A folder of its own for each case, so its listing at the end shows this run's files
        // alone.
        test::ScratchFolder folder;
        const std::string out = folder.WithSeparator() + "out.txt";
        if (c.existing) {
            (void)folder.Write("out.txt", "old");
        }
        if (c.readOnly) {
            test::MakeReadOnly(out);
        }
        const Result r = Run({input, "-o", out});
        if (c.readOnly) {
            EXPECT_EQ(r.status, 1u);
            const std::string expected = "tarvil-dump: listing " + input + " failed: cannot write ";
            EXPECT_EQ(r.err, expected + out + ": " +
                                 test::Reason(platform::ErrorCondition::AccessDenied) + "\n");
            // The refusal comes before the old content is touched, so the file still reads as it
            // did.
            EXPECT_EQ(test::ReadFile(out), "old");
        } else {
            EXPECT_EQ(r.status, 0u) << r.err;
            EXPECT_EQ(test::ReadFile(out), kHelloListing);
        }
        // Holds for success and refusal alike: there is one file, whether new, replaced or kept,
        // and no helper file beside it.
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out.txt"});
    }
}

TEST_F(TarvilDump, TheNullDeviceIsWrittenAsItIs) {
    // NUL, and NUL with any extension in any folder, is the null device: it is written to as it
    // is, not replaced through a name beside it (each of which is the device again).
    const std::string input = files.Write("hello.txt", "Hello");
    for (const std::string& out :
         {std::string("NUL"), std::string("nul"), files.WithSeparator() + "NUL.txt"}) {
        SCOPED_TRACE(out);
        const Result r = Run({input, "-o", out});
        EXPECT_EQ(r.status, 0u) << r.err;
        EXPECT_EQ(r.err, "");
        // "NUL.txt" did not turn into a real file in the folder, so the listing went to the
        // device.
        EXPECT_EQ(files.Entries(), std::vector<std::string>{"hello.txt"});
    }
}

TEST_F(TarvilDump, AClosedPipeEndsTheRunQuietly) {
    const std::string input = files.Write("big.bin", "");
    // 1 GiB makes 67108864 rows of 16 bytes, each 79 characters long with its line end. That is
    // far more than a pipe holds, so the run cannot finish while nobody reads.
    std::filesystem::resize_file(input, std::uintmax_t{1} << 30);  // 5 GiB of listing
    const std::string firstRow =
        " 00000000  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  "
        "................\r\n";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE reader = nullptr;
    HANDLE writer = nullptr;
    ASSERT_TRUE(CreatePipe(&reader, &writer, &inherit, 0));
    // CreatePipe made both ends inheritable. If the program inherited the reading end, the pipe
    // would stay open after the test closes its own, and the run would block and never notice.
    SetHandleInformation(reader, HANDLE_FLAG_INHERIT, 0);
    Start({input}, Launch().Out(writer));
    // Only the program now holds the writing end. If it died early, the reads below would fail and
    // end the loop; with this handle still open they would wait for ever.
    CloseHandle(writer);
    std::string got(firstRow.size(), '\0');
    DWORD done = 0;
    // A pipe may hand over fewer bytes than were asked for, so reading goes on until one full row
    // is there or the pipe ends.
    while (done < got.size()) {
        DWORD n = 0;
        if (!ReadFile(reader, got.data() + done, static_cast<DWORD>(got.size() - done), &n,
                      nullptr) ||
            n == 0) {
            break;
        }
        done += n;
    }
    EXPECT_EQ(got, firstRow);
    // The rows come while the run still reads, straight from the run: no transfer file.
    EXPECT_EQ(WaitForSingleObject(running_.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(temp.Entries().empty());
    // The last reading end closes here, so the program's next write to the pipe fails. Up to this
    // point the run was only held up.
    CloseHandle(reader);
    const Result r = Wait(20);
    // A status of its own, apart from the 1 of a failed listing, and no message, since the reader
    // left by choice.
    EXPECT_EQ(r.status, 141u);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(temp.Entries().empty());
}

TEST_F(TarvilDump, UsageAndHelp) {
    Result r = Run({"--help"});
    EXPECT_EQ(r.status, 0u);
    EXPECT_NE(r.out.find("Usage: tarvil-dump [OPTION]... [FILE]"), std::string::npos) << r.out;
    // No file, two files, and -o without a name are all usage errors with status 2, which sets
    // them apart from the 1 of a listing that failed.
    EXPECT_EQ(Run({}).status, 2u);
    EXPECT_EQ(Run({"a", "b"}).status, 2u);
    EXPECT_EQ(Run({"a", "-o"}).status, 2u);
    r = Run({"-x"});
    EXPECT_EQ(r.status, 2u);
    // Only the first line is compared, so more text may follow the message.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "tarvil-dump: unknown option -x");
}

}  // namespace
}  // namespace tarvil
