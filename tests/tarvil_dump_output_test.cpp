// tarvil-dump's output as a hostile user, a shell script and the system's limits meet it: an
// output that is the input, names of descriptors, FIFOs, hard links, folders it may not write,
// long names, signals and full outputs. Nothing the user had may be lost, and every failure is
// said.

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tarvil_dump_runner.h"
#include "test_support.h"

namespace tarvil {
namespace {

using namespace dump_test;

// The inode of the file at `path` (its links followed).
ino_t InodeOf(const std::string& path) {
    struct stat st {};
    // Gives 0 where stat fails, so a file that vanished during a run does not match the inode
    // taken before it.
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Each case names one file in two ways, as input and as output, and expects status 1 with the
// exact message. Content, inode and folder entries are compared after each run: the content shows
// a truncation or an append, the inode a rename over the file, the entries a leftover new file.
TEST_F(TarvilDump, AnOutputThatIsTheInputIsRefusedBeforeAnythingIsWritten) {
    const std::string content = "Hello, and nothing of this may be lost.";
    const std::string input = files.Write("f.txt", content);
    const std::string folder = files.WithSeparator();
    // Both names share one inode, so comparing paths, even with symbolic links resolved, could not
    // tell that "hard" is the input.
    ASSERT_EQ(::link(input.c_str(), (folder + "hard").c_str()), 0);
    // The target is relative to the folder that holds the link, so it resolves to the input
    // whatever the working directory of the run is.
    std::filesystem::create_symlink("f.txt", folder + "soft");
    // The shell's ">> f": standard output appends to the input.
    const int appending = ::open(input.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    // The descriptor serves several cases: Start duplicates it for each run, and the test's own
    // copy stays open until the loop is done.
    ASSERT_GE(appending, 0);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Launch launch;
        std::string message;
    };
    // Used where -o names the output. Where only standard output leads to the input, there is no
    // OUT to speak of and the message says so instead.
    const std::string outIsInput = "tarvil-dump: OUT is the input file\n";
    const Case cases[] = {
        {"-o names the input", {input, "-o", input}, {}, outIsInput},
        {"-o names it relative to the folder",
         {"f.txt", "-o", "./f.txt"},
         Launch().In(folder),
         outIsInput},
        {"-o names a hard link of it", {input, "-o", folder + "hard"}, {}, outIsInput},
        {"-o names a symbolic link to it", {input, "-o", folder + "soft"}, {}, outIsInput},
        {"the input through a hard link", {folder + "hard", "-o", input}, {}, outIsInput},
        {"-o /dev/stdout, standard output appending to it",
         {input, "-o", "/dev/stdout"},
         Launch().Out(appending),
         outIsInput},
        {"-o /proc/self/fd/1, standard output appending to it",
         {input, "-o", "/proc/self/fd/1"},
         Launch().Out(appending),
         outIsInput},
        {"standard output appends to it, as in >> f",
         {input},
         Launch().Out(appending),
         "tarvil-dump: standard output is the input file\n"},
        {"standard output appends to a hard link of it",
         {folder + "hard"},
         Launch().Out(appending),
         "tarvil-dump: standard output is the input file\n"},
    };
    // Taken after both links were made, so they count as present and just a file added or removed
    // by a run makes a difference.
    const auto before = files.Entries();
    const ino_t inode = InodeOf(input);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = Run(c.args, c.launch);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(test::ReadFile(input), content);
        EXPECT_EQ(InodeOf(input), inode);
        EXPECT_EQ(files.Entries(), before);
        // Start sets TEMP to this folder, so a temporary file put there instead of beside the
        // output would show here.
        EXPECT_TRUE(temp.Entries().empty());
    }
    ::close(appending);
}

TEST_F(TarvilDump, NamesOfDescriptorsAreWrittenOnNeverReplaced) {
    // "-o /dev/stdout >> log" once followed the links to log and renamed the listing over it.
    const std::string input = files.Write("hello.txt", "Hello");
    // The link is made in the work folder, so that the entries of the files folder can be compared
    // with exactly the input and the log.
    const std::string folder = work.WithSeparator();
    std::filesystem::create_symlink("/dev/stdout", folder + "to-stdout");
    struct Case {
        const char* name;
        std::string out;
        bool throughError;  // the descriptor named is standard error's
    };
    const Case cases[] = {
        {"/dev/stdout", "/dev/stdout", false},
        {"/dev/fd/1", "/dev/fd/1", false},
        {"/proc/self/fd/1", "/proc/self/fd/1", false},
        {"a link to /dev/stdout", folder + "to-stdout", false},
        {"/dev/stderr", "/dev/stderr", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string log = files.Write("log", "kept line\n");
        // Taken anew in each case, because the log is removed at the end of the case before.
        const ino_t inode = InodeOf(log);
        const int appending = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(appending, 0);
        Launch launch;
        // The stream that is not passed on keeps its default, a file in the work folder, so the
        // listing can reach the log just through the descriptor that the case names.
        if (c.throughError) {
            launch.Err(appending);
        } else {
            launch.Out(appending);
        }
        const Result r = Run({input, "-o", c.out}, launch);
        ::close(appending);
        EXPECT_EQ(r.status, 0) << r.err;
        // On Linux, opening /dev/stdout when it leads to a file makes a new file description at
        // offset 0 and without O_APPEND. Rows written through that would land on "kept line", so
        // this content shows that the descriptor passed on was itself written to.
        EXPECT_EQ(test::ReadFile(log), "kept line\n" + kHelloListing);
        // The same inode means that the log was not swapped for a new file by a rename.
        EXPECT_EQ(InodeOf(log), inode);
        EXPECT_EQ(files.Entries(), (std::vector<std::string>{"hello.txt", "log"}));
        std::filesystem::remove(log);
    }

    // Through a pipe, as it is; and a closed standard output named by -o is no output.
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
    // The test's own write end has to be closed right after the start: while it is open, the
    // reading loop below would never see the end of the pipe.
    const pid_t pid = Start({input, "-o", "/dev/stdout"}, Launch().Out(pipeFds[1]));
    ::close(pipeFds[1]);
    std::string got;
    char buffer[4096];
    // Reads until the run has closed its end, and only then waits for it, so a listing larger than
    // the pipe could not leave both sides waiting for each other.
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        got.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    EXPECT_EQ(Wait(pid).status, 0);
    EXPECT_EQ(got, kHelloListing);
    // Start closes descriptor 1 in the child. The expected error 9, EBADF, is that of a write to a
    // descriptor that is not open, not error 2, which a name that leads nowhere would give.
    const Result r = Run({input, "-o", "/dev/stdout"}, Launch().Out(Launch::kClosed));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tarvil-dump: listing " + input +
                         " failed: cannot write /dev/stdout: Bad file descriptor (error 9)\n");
}

// Opening a FIFO for writing blocks until someone opens it for reading. The first part sends each
// signal while no reader exists, so the run has to end out of that wait; the second part provides
// the reader.
TEST_F(TarvilDump, SignalsEndARunThatWaitsForAFifosReader) {
    const std::string input = files.Write("hello.txt", "Hello");
    const std::string fifo = work.WithSeparator() + "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(signalNumber);
        const pid_t pid = Start({input, "-o", fifo});
        // The input being open shows that the program itself is running, past the fork and exec.
        // The pause that follows gives it time to get to the FIFO.
        ASSERT_TRUE(WaitUntilReading(pid, input));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // waiting for a reader
        // A result of 0 means that the child is still running. Had it ended, the signal would test
        // nothing.
        ASSERT_EQ(::waitpid(pid, nullptr, WNOHANG), 0);
        ::kill(pid, signalNumber);
        // Ten seconds instead of the usual sixty: a run that the signal does not end is killed by
        // Wait and reported as a failure.
        const Result r = Wait(pid, 10);
        // Wait gives the same number for an exit with this status and for a death by the signal:
        // 128 + 2 = 130 for SIGINT, 128 + 15 = 143 for SIGTERM.
        EXPECT_EQ(r.status, 128 + signalNumber);
        EXPECT_EQ(r.err, "");
        // "stdout" and "stderr" are the files that Start makes in this folder for the streams. The
        // FIFO has to be still there, with no new file next to it.
        EXPECT_EQ(work.Entries(), (std::vector<std::string>{"fifo", "stderr", "stdout"}));
        EXPECT_EQ(files.Entries(), std::vector<std::string>{"hello.txt"});
        EXPECT_TRUE(temp.Entries().empty());
    }
    // With a reader, the rows go through it as they are.
    const pid_t pid = Start({input, "-o", fifo});
    // This open blocks in turn until the run opens the FIFO for writing, so neither side has to be
    // started first.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
    std::string got;
    char buffer[256];
    for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) {
        got.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(reader);
    EXPECT_EQ(Wait(pid).status, 0);
    EXPECT_EQ(got, kHelloListing);
}

TEST_F(TarvilDump, ALongOutputNameGetsATemporaryNameThatFits) {
    const std::string input = files.Write("hello.txt", "Hello");
    // 255 bytes is the longest name; "日本" is 6 bytes in UTF-8, so the cut may fall inside one.
    std::string japanese;
    // Stops at 42 repeats: 42 * 6 = 252 bytes, and one more would make 258, over the limit of 255.
    while (japanese.size() + 6 <= 255) {
        japanese += "日本";
    }
    // The lengths leave 0, 5, 15 and 3 bytes free below the limit, so a temporary name made by
    // adding a longer suffix to the full name would fail with "File name too long".
    const std::string names[] = {std::string(255, 'n'), std::string(250, 'n'),
                                 std::string(255 - 15, 'n'), japanese};
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        const std::string out = work.WithSeparator() + name;
        // The order matters: the flag only labels the pass. The first run creates the file, and
        // the second finds it there and replaces it.
        for (bool exists : {false, true}) {
            SCOPED_TRACE(exists ? "replacing" : "new");
            const Result r = Run({input, "-o", out});
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(test::ReadFile(out), kHelloListing);
        }
        std::filesystem::remove(out);
        // Checked after OUT is removed, so just the two stream files of Start may remain; a
        // temporary file left under a shortened name would show.
        EXPECT_EQ(work.Entries(), (std::vector<std::string>{"stderr", "stdout"}));
    }
}

// Each case builds a folder in which a new file cannot take the place of OUT, or in which doing so
// would change more than the content. An empty error expects the listing in the same inode;
// otherwise the message has to match and the folder has to stay as it was.
TEST_F(TarvilDump, AnOutputThatCannotBeReplacedIsWrittenInPlaceAsTheShellWouldWriteIt) {
    const std::string input = files.Write("hello.txt", "Hello");
    struct Case {
        const char* name;
        // Sets up a folder; returns the OUT to name in it.
        std::function<std::string(const std::filesystem::path& folder)> setUp;
        bool asNobody;
        std::string error;  // empty: written in place
    };
    auto old = [](const std::filesystem::path& path, unsigned mode) {
        { std::ofstream(path) << "old content, longer than the listing that replaces it ..."; }
        // Sets the mode outright, after the stream is closed, so the umask of the test run has no
        // say in it.
        std::filesystem::permissions(path, std::filesystem::perms(mode));
        return path.string();
    };
    const Case cases[] = {
        {"a folder the user may not write (ordinary user)",
         [&](const auto& f) {
             // The file is handed to nobody but its folder is not: OUT itself can be written,
             // while a new file beside it cannot be created.
             std::string out = old(f / "out.txt", 0644);
             test::GiveToNobody(f / "out.txt");
             ::chmod(f.c_str(), 0755);  // root's
             return out;
         },
         true, ""},
        {"a sticky folder, neither it nor the file the user's (ordinary user)",
         [&](const auto& f) {
             // Mode 01777 lets nobody create files here, but in a sticky folder only the owner of
             // the file or of the folder may rename over a file. Mode 0666 still allows writing to
             // OUT, which leaves that as the way.
             std::string out = old(f / "out.txt", 0666);
             ::chmod(f.c_str(), 01777);  // as /tmp is
             return out;
         },
         true, ""},
        {"a hard link: every name of it sees the new content",
         [&](const auto& f) {
             // A rename would part the two names: OUT would lead to a new inode, and
             // other-name.txt would keep the old content.
             std::string out = old(f / "out.txt", 0640);
             std::filesystem::create_hard_link(out, f / "other-name.txt");
             return out;
         },
         false, ""},
        {"a missing file in a folder the user may not write (ordinary user)",
         [&](const auto& f) {
             ::chmod(f.c_str(), 0755);
             // Only names the file and does not create it, so the run has to create it, which
             // takes write permission on the folder.
             return (f / "out.txt").string();
         },
         true, "cannot create OUT: Permission denied (error 13)"},
        {"a file the user may not write in a folder the user may not write (ordinary user)",
         [&](const auto& f) {
             // The file stays with the user of the test, and 0644 gives others just reading.
             // Neither way is open: no new file in the folder, no writing to the old one.
             std::string out = old(f / "out.txt", 0644);
             ::chmod(f.c_str(), 0755);
             return out;
         },
         true, "cannot write OUT: Permission denied (error 13)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.asNobody && !test::CanBecomeNobody()) {
            continue;  // this user owns the folders: the case needs another's (CI runs as root)
        }
        test::ScratchFolder folder;
        const std::string out = c.setUp(folder.Path());
        // Hands over the fixture's own folders so that nobody can read the input and use TEMP. The
        // folder of the case is not among them and keeps the owner and mode that setUp gave it.
        GiveFoldersToNobody();
        // Recorded after setUp and before the run. In the missing-file case there is nothing to
        // read, and the content counts as empty on both sides of the comparison.
        const bool existed = std::filesystem::exists(out);
        const ino_t inode = InodeOf(out);
        const std::string before = existed ? test::ReadFile(out) : "";
        const auto entries = folder.Entries();
        const Result r = Run({input, "-o", out}, Launch().AsNobody(c.asNobody));
        if (c.error.empty()) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(test::ReadFile(out), kHelloListing);
            EXPECT_EQ(InodeOf(out), inode);  // the same file, written in place
            if (std::filesystem::exists(folder.Path() / "other-name.txt")) {
                EXPECT_EQ(test::ReadFile(folder.Path() / "other-name.txt"), kHelloListing);
            }
        } else {
            std::string expected = c.error;
            // The table cannot hold the path, as the folder is made per case, so the first "OUT"
            // in the message is replaced by it here.
            expected.replace(expected.find("OUT"), 3, out);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, std::string("tarvil-dump: listing ")
                                 .append(input)
                                 .append(" failed: ")
                                 .append(expected)
                                 .append("\n"));
            EXPECT_EQ(existed ? test::ReadFile(out) : "", before);
        }
        // Equal entries mean no temporary file left behind and, where OUT was missing, no empty
        // OUT created by the failed run.
        EXPECT_EQ(folder.Entries(), entries);
        EXPECT_TRUE(temp.Entries().empty());
        ::chmod(folder.Path().c_str(), 0700);
    }

    // A failed input leaves an OUT that would be written in place as it was: it is opened
    // only once the input is.
    test::ScratchFolder folder;
    const std::string out = old(folder.Path() / "out.txt", 0644);
    // The second name makes this an OUT that is written in place, as in the hard link case above.
    // There is then no untouched old file to fall back on once it has been truncated.
    std::filesystem::create_hard_link(out, folder.Path() / "other-name.txt");
    const std::string huge = files.Write("huge.bin", "");
    // Truncating upwards makes a sparse file: 3 GiB in size, with hardly a block on the disk.
    ASSERT_EQ(::truncate(huge.c_str(), std::int64_t{3} << 30), 0);
    // Four inputs that fail in different ways: a name that does not exist, a file of 3 GiB, a
    // folder, and a device that never ends.
    for (const std::string& bad : {files.WithSeparator() + "missing", huge, files.Path().string(),
                                   std::string("/dev/zero")}) {
        SCOPED_TRACE(bad);
        const std::string before = test::ReadFile(out);
        const Result r = Run({bad, "-o", out});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(test::ReadFile(out), before);
    }
}

TEST_F(TarvilDump, EverySignalThatWouldEndItCleansUpFirst) {
    const std::string input = files.Write("big.bin", "");
    // A sparse file of 1 GiB, so the run is still busy when the signal comes: at 16 bytes a row
    // and 79 bytes for each row, the full listing would be about 5.3 GB.
    ASSERT_EQ(::truncate(input.c_str(), std::int64_t{1} << 30), 0);
    // OUT lies in the files folder, so a new file made beside it to replace it would show in the
    // entries checked below.
    const std::string out = files.Write("out.txt", "keep");
    // The default action of each of these is to end the process, which would leave it no chance to
    // remove its new file.
    std::vector<int> signals = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1,
                                SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGRTMIN + 3};
    for (int signalNumber : signals) {
        SCOPED_TRACE(signalNumber);
        const pid_t pid = Start({input, "-o", out});
        ASSERT_TRUE(WaitUntilReading(pid, input));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // rows on their way
        ::kill(pid, signalNumber);
        const Result r = Wait(pid);
        EXPECT_EQ(r.status, 128 + signalNumber);
        EXPECT_EQ(r.err, "");
        // The old content has to survive even though rows were being written: OUT may change only
        // when the listing is complete.
        EXPECT_EQ(test::ReadFile(out), "keep");
        EXPECT_EQ(files.Entries(), (std::vector<std::string>{"big.bin", "out.txt"}));
        EXPECT_TRUE(temp.Entries().empty());
    }
}

TEST_F(TarvilDump, AFileSizeLimitIsAnErrorWithAMessage) {
    // The limit (ulimit -f) is met by the listing, a short write: SIGXFSZ would have ended the run
    // silently and left its temporary file.
    const std::string input = files.Write("data.bin", std::string(100000, 'd'));
    const std::string out = files.Write("out.txt", "keep");
    // 100000 bytes make 6250 rows of 79 bytes, 493750 in all. The limit of 65536 falls inside row
    // 830, as 829 rows take 65491 bytes. The write that crosses it comes short, and the next one
    // fails with EFBIG, error 27, provided SIGXFSZ does not end the process.
    Result r = Run({input, "-o", out}, Launch().LimitFileSize(65536));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tarvil-dump: listing " + input + " failed: cannot write " + out +
                         ": File too large (error 27)\n");
    EXPECT_EQ(test::ReadFile(out), "keep");
    EXPECT_EQ(files.Entries(), (std::vector<std::string>{"data.bin", "out.txt"}));
    EXPECT_TRUE(temp.Entries().empty());

    // The same limit with the listing going to the file that Start made for standard output: there
    // is no OUT to keep, just the message and the status.
    r = Run({input}, Launch().LimitFileSize(65536));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tarvil-dump: listing " + input +
                         " failed: cannot write standard output: File too large (error 27)\n");
}

TEST_F(TarvilDump, AReplacementThatTheSystemRefusesLeavesOutAsItWas) {
    // A real rename that fails (OUT is a mount point, which no rename replaces; the fault seam
    // would fail before the call): status 1, OUT as it was, the new file gone.
    const std::string input = files.Write("hello.txt", "Hello");
    const std::string out = files.Write("out.txt", "keep");
    const std::string mounted = work.Write("mounted", "mounted over OUT");
    // The mount exists only in the namespace of the child and goes away with it. The test itself
    // therefore sees the file underneath when it reads OUT afterwards.
    const Result r = Run({input, "-o", out}, Launch().BindMount(mounted, out));
    // Checked before the expectations: with this status the child gave up before exec, and
    // tarvil-dump never ran.
    if (r.status == Launch::kNoMountNamespace) {
        GTEST_SKIP() << "no mount namespace can be made here";
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tarvil-dump: listing " + input + " failed: cannot replace " + out +
                         ": Device or resource busy (error 16)\n");
    EXPECT_EQ(test::ReadFile(out), "keep");
    // Inside the namespace, writing to OUT in place would have gone to this file. Its content
    // shows that the refused rename was not followed by such a write.
    EXPECT_EQ(test::ReadFile(mounted), "mounted over OUT");
    EXPECT_EQ(files.Entries(), (std::vector<std::string>{"hello.txt", "out.txt"}));
    EXPECT_TRUE(temp.Entries().empty());
}

TEST_F(TarvilDump, AFullDiskIsAnErrorThatLeavesOutAsItWas) {
    // A disk of 256 KiB (a tmpfs in a mount namespace of the test's own) and a listing of
    // 480 KiB: the writes come short, then fail.
    const std::string input = files.Write("data.bin", std::string(100000, 'd'));
    const std::string disk = work.WithSeparator() + "disk";
    std::filesystem::create_directory(disk);
    const std::string report = work.WithSeparator() + "report";
    // Buffered output would otherwise be copied by the fork and could be printed twice.
    std::fflush(nullptr);
    // The mounting is done in a child, because a namespace entered by the test process would stay
    // with it for the tests that follow. Failed expectations in the child would not reach the
    // parent either, so it writes its results to a file that the parent checks.
    const pid_t child = ::fork();
    if (child == 0) {
        // The new namespace starts as a copy whose mounts may still be shared with the old one.
        // Making them private first keeps the tmpfs from spreading to the rest of the system.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0) {
            ::_exit(Launch::kNoMountNamespace);
        }
        const std::string out = disk + "/out.txt";
        { std::ofstream(out) << "keep"; }
        // Five fields, each ended by a NUL since messages hold spaces and line ends, then the
        // names in the folder, each followed by a space.
        std::string lines;
        const Result toOut = Run({input, "-o", out});
        lines +=
            std::to_string(toOut.status) + '\0' + toOut.err + '\0' + test::ReadFile(out) + '\0';
        const int full =
            ::open((disk + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        // This run fills the same disk through standard output. It comes after the run with -o,
        // whose new file has to be gone by then.
        const Result toStdout = Run({input}, Launch().Out(full));
        ::close(full);
        lines += std::to_string(toStdout.status) + '\0' + toStdout.err + '\0';
        for (const auto& entry : std::filesystem::directory_iterator(disk)) {
            lines += entry.path().filename().string() + ' ';
        }
        // The report lies outside the tmpfs, which the parent cannot see. The temporary stream is
        // closed at the end of the statement, which matters because _exit flushes no streams.
        std::ofstream(report) << lines;
        ::_exit(0);
    }
    int raw = 0;
    ::waitpid(child, &raw, 0);
    if (WIFEXITED(raw) && WEXITSTATUS(raw) == Launch::kNoMountNamespace) {
        GTEST_SKIP() << "no mount namespace can be made here";
    }
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw;
    std::vector<std::string> fields;
    const std::string text = test::ReadFile(report);
    // Cuts at each NUL. After the fifth field the rest of the text is taken whole as the sixth,
    // since no NUL follows the names.
    for (std::size_t at = 0, end; (end = text.find('\0', at)) != std::string::npos; at = end + 1) {
        fields.push_back(text.substr(at, end - at));
        if (fields.size() == 5) {
            fields.push_back(text.substr(end + 1));
            break;
        }
    }
    // Fewer fields would mean a report cut short, and the indexing below would go past the end.
    ASSERT_EQ(fields.size(), 6u) << text;
    EXPECT_EQ(fields[0], "1");
    EXPECT_EQ(fields[1], "tarvil-dump: listing " + input + " failed: cannot write " + disk +
                             "/out.txt: No space left on device (error 28)\n");
    EXPECT_EQ(fields[2], "keep");
    EXPECT_EQ(fields[3], "1");
    EXPECT_EQ(fields[4], "tarvil-dump: listing " + input +
                             " failed: cannot write standard output: No space left on device "
                             "(error 28)\n");
    // No new file is left on the full disk (the order of the entries is the folder's).
    std::vector<std::string> left;
    std::istringstream names(fields[5]);
    for (std::string name; names >> name;) {
        left.push_back(name);
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"out.txt", "stdout.txt"}));
}

// The run is let go as far as its first rows, the capacity is read from the test's end of the
// pipe, and the reader then goes away to end it.
TEST_F(TarvilDump, APipeToTheReaderIsEnlargedToAMegabyte) {
    // The system's usual 64 KiB makes writer and reader take turns sixteen times a megabyte.
    const std::string input = files.Write("data.bin", "");
    ASSERT_EQ(::truncate(input.c_str(), std::int64_t{64} << 20), 0);
    for (bool named : {false, true}) {
        SCOPED_TRACE(named ? "-o /dev/stdout" : "standard output");
        int pipeFds[2];
        // Close-on-exec matters for the end of the test: a read end kept open by the run itself
        // would count as a reader, and its writes would block instead of failing.
        ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
        // Makes sure of the starting size, so that a larger one afterwards is the work of the run.
        ASSERT_EQ(::fcntl(pipeFds[0], F_GETPIPE_SZ), 65536);
        const pid_t pid = Start(named ? std::vector<std::string>{input, "-o", "/dev/stdout"}
                                      : std::vector<std::string>{input},
                                Launch().Out(pipeFds[1]));
        ::close(pipeFds[1]);
        // Once there are bytes to read the run has begun writing, so the size is not looked at too
        // early.
        ASSERT_TRUE(Readable(pipeFds[0], 20));
        EXPECT_GE(::fcntl(pipeFds[0], F_GETPIPE_SZ), 1 << 20);
        ::close(pipeFds[0]);
        // 128 + 13, SIGPIPE. The listing of 64 MiB, some 331 MB, is far larger than the pipe, so
        // the run is still writing when its only reader closes.
        EXPECT_EQ(Wait(pid).status, 141);
    }
}

TEST_F(TarvilDump, OnceTheOutputIsInPlaceTheRunHasSucceeded) {
    // Interrupts at random moments around the end of short runs: a run that reports success has
    // put the whole listing in place, and one that reports the interrupt has left OUT as it was.
    // Never a failure reported after the change was made.
    const std::string input = files.Write("data.bin", std::string(std::size_t{64} * 1024, 'x'));
    const std::string listing = Run({input}).out;
    // 64 KiB at 16 bytes a row are 4096 rows, each 79 bytes long with its line end.
    ASSERT_EQ(listing.size(), 4096u * 79u);
    const std::string out = files.WithSeparator() + "out.txt";
    // A fixed seed gives the same delays each time, though where in the run they fall still
    // depends on the machine.
    std::mt19937 random(12345);
    int succeeded = 0;
    int interrupted = 0;
    for (int i = 0; i < 150; ++i) {
        SCOPED_TRACE(i);
        { std::ofstream(out) << "keep"; }
        const pid_t pid = Start({input, "-o", out});
        // From 0 to 5999 microseconds. An interrupt that comes before the program has set up its
        // handling ends it by the default action, which Wait also reports as 130. One that comes
        // after the end does no harm: the child is not reaped until Wait, so its number cannot
        // belong to another process.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 6000));
        ::kill(pid, SIGINT);
        const Result r = Wait(pid);
        const std::string now = test::ReadFile(out);
        if (r.status == 0) {
            ++succeeded;
            // Compared inside EXPECT_TRUE so that a failure prints the size and not 323584 bytes
            // of listing.
            EXPECT_TRUE(now == listing) << "success reported, OUT holds " << now.size() << " bytes";
        } else {
            ++interrupted;
            EXPECT_EQ(r.status, 130);
            EXPECT_TRUE(now == "keep")
                << "interrupt reported, OUT holds " << now.size() << " bytes";
        }
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(files.Entries(), (std::vector<std::string>{"data.bin", "out.txt"}));
    }
    EXPECT_EQ(succeeded + interrupted, 150);
}

TEST_F(TarvilDump, AFailedWriteOfTheHelpIsAnError) {
    EXPECT_EQ(Run({"--help"}).status, 0);
    // Each write to this device fails with ENOSPC, as on a full disk.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    Result r = Run({"--help"}, Launch().Out(full));
    ::close(full);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "tarvil-dump: cannot write standard output: No space left on device (error 28)\n");
    r = Run({"--help"}, Launch().Out(Launch::kClosed));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tarvil-dump: cannot write standard output: Bad file descriptor (error 9)\n");
}

// Each case puts standard error on a new pseudo-terminal that is also the controlling one, sends
// the rows somewhere, and looks at what the terminal shows: either the rows or the bar, not both.
TEST_F(TarvilDump, TheProgressBarKnowsTheTerminalBehindEveryName) {
    // /dev/tty is another name of the controlling terminal, with a device number of its own:
    // rows written to it are on the terminal of standard error, and no bar goes between them.
    const std::string input = files.Write("hello.txt", "Hello");
    struct Case {
        const char* name;
        std::vector<std::string> extra;
        std::string outName;
        bool progress;
    };
    // "PTS" stands for the name of the terminal's slave side, which is known only once the
    // terminal of the case has been made.
    const Case cases[] = {
        {"standard output is /dev/tty", {}, "/dev/tty", false},
        {"-o /dev/tty", {"-o", "/dev/tty"}, "", false},
        {"standard output is the terminal opened again by its own name", {}, "PTS", false},
        {"rows to a file", {}, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal terminal;
        ASSERT_GE(terminal.Slave(), 0);
        std::vector<std::string> args = {input};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        Launch launch;
        // The child makes this its controlling terminal before it opens outName; /dev/tty could
        // not lead to it otherwise.
        launch.Err(terminal.Slave()).ControllingTerminal(terminal.Slave()).Env({"NO_COLOR=1"});
        if (c.outName == "PTS") {
            char name[64];
            ASSERT_EQ(::ttyname_r(terminal.Slave(), name, sizeof name), 0);
            launch.OutByName(name);
        } else if (!c.outName.empty()) {
            launch.OutByName(c.outName);
        }
        const Result r = Run(args, launch);
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string shown = terminal.Shown();
        EXPECT_EQ(shown.find("] 100%") != std::string::npos, c.progress) << shown;
        // A row ends in "\r\n", and the terminal turns the "\n" into "\r\n" on output, hence the
        // two "\r".
        EXPECT_EQ(shown.find("Hello\r\r\n") != std::string::npos, !c.progress) << shown;
    }
}

TEST_F(TarvilDump, NamesInMessagesAreQuotedAsTheShellQuotesThem) {
    struct Case {
        std::string name;    // in the files folder, missing
        std::string quoted;  // as the message shows it
    };
    const std::string folder = files.WithSeparator();
    // Readable UTF-8 stays as it is; control characters and bytes that are not valid UTF-8 turn
    // the whole name into the $'...' form with octal escapes, as 0xE9 is 351. C2 9B is valid UTF-8
    // but encodes a control character, so it is escaped too. Its literal is split because "\x9B31"
    // would be read as one hexadecimal escape.
    const Case cases[] = {
        {"plain.txt", folder + "plain.txt"},
        {"日本語.txt", folder + "日本語.txt"},
        {"caf\xE9.txt", "$'" + folder + "caf\\351.txt'"},
        {"tab\there", "$'" + folder + "tab\\there'"},
        {"esc\x1B[31mred", "$'" + folder + "esc\\033[31mred'"},
        {"c1\xC2\x9B"
         "31m",
         "$'" + folder + "c1\\302\\23331m'"},
        {"it's\n", "$'" + folder + "it\\'s\\n'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quoted);
        // The files are never created: the failure to open them is what brings their names into a
        // message.
        const Result r = Run({folder + c.name});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "tarvil-dump: cannot open " + c.quoted +
                             ": No such file or directory (error 2)\n");
    }
}

}  // namespace
}  // namespace tarvil
