#include "listing/listing_run.h"

#include "listing/character_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "files/source_intake.h"
#include "files/temp_names.h"
#include "listing/character_set.h"
#include "listing/listing_ranges.h"
#include "listing/row_formatter.h"
#include "platform/fault_injection.h"
#include "platform/os_error.h"
#include "platform/processors.h"
#include "test_support.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tarvil {
namespace {

// Records what the run does to its surroundings, in order.
class RecordingSurface : public ListingSurface {
public:
    void ShowBusyCursor() override { log.push_back("busy"); }
    void EndProgress() noexcept override { log.push_back("cursor restored"); }
    void ClearView() override {
        view.clear();
        log.push_back("view cleared");
    }
    void SetStatusText(std::string_view text) override {
        status = text;
        log.push_back("status '" + status + "'");
    }
    void SetProgressMax(std::uint64_t max) override { log.push_back("max " + std::to_string(max)); }
    void SetProgressPosition(std::uint64_t position) override { positions.push_back(position); }
    void DisableCancel() override {
        cancelDisabled = true;
        log.push_back("cancel disabled");
    }
    void ProcessPendingEvents() override {
        ++yields;
        if (onYield) {
            onYield();
        }
    }
    void ProcessEventsNow() override {
        ++passes;
        if (onPass) {
            onPass();
        }
    }
    void LoadView(const std::vector<std::string>& transferFiles, RowIndex index) override {
        transferNames = transferFiles;
        transferName = transferFiles.empty() ? "" : transferFiles.front();
        rows = std::move(index);
        if (failLoad) {
            throw std::runtime_error("the view refuses the listing");
        }
        view.clear();
        for (const std::string& file : transferFiles) {
            view += test::ReadFile(file);
        }
        log.push_back("view loaded");
    }

    std::vector<std::string> log;
    std::vector<std::uint64_t> positions;
    std::string view = "old listing";
    std::string status = "untouched";
    std::string transferName;
    std::vector<std::string> transferNames;
    RowIndex rows;  // where the view was told the rows start
    bool cancelDisabled = false;
    bool failLoad = false;
    int yields = 0;
    std::function<void()> onYield;
    int passes = 0;  // the passes of the event loop while a run's workers make the rows
    std::function<void()> onPass;
};

// The progress of a run whose rows go to a stream.
class RecordingProgress : public ListingProgress {
public:
    void SetProgressMax(std::uint64_t max) override { log.push_back("max " + std::to_string(max)); }
    void SetProgressPosition(std::uint64_t position) override {
        positions.push_back(position);
        if (onPosition) {
            onPosition();
        }
    }
    void DisableCancel() override { log.push_back("cancel disabled"); }
    void EndProgress() noexcept override { log.push_back("ended"); }

    std::vector<std::string> log;
    std::vector<std::uint64_t> positions;
    std::function<void()> onPosition;
};

class ListingRun : public ::testing::Test {
protected:
    ListingRun() : tempNames(4321) { tempNames.TempDir = temp.WithSeparator(); }
    ~ListingRun() override { platform::ClearInjectedFaults(); }

    void Run(const std::string& path, const CharacterSet* set = nullptr) {
        ListingState state{rows, tempNames, WorkCopy, CancelRequested, leadBytes, set};
        BuildListing(path, state, surface);
    }
    void RunToStream(const std::string& path, platform::File& stream,
                     const CharacterSet* set = nullptr) {
        ListingState state{rows, tempNames, WorkCopy, CancelRequested, leadBytes, set};
        FileRowSink sink(stream);
        BuildListing(path, state, progress, sink);
    }
    // The run's own leftovers: nothing may remain in the temporary folder.
    void ExpectTempFolderEmpty() { EXPECT_EQ(temp.Entries(), std::vector<std::string>{}); }

    test::ScratchFolder temp;   // the temporary folder
    test::ScratchFolder files;  // the files being listed
    TempNames tempNames;
    RowList rows;
    platform::TemporaryFile WorkCopy;
    std::atomic<bool> CancelRequested{false};
    LeadByteSet leadBytes;
    RecordingSurface surface;
    RecordingProgress progress;
};

TEST_F(ListingRun, CompletedRunLoadsTheViewAndCleansUp) {
    std::string path =
        files.Write("hello.bin", std::string("Hello, world!\n") + std::string(20, 'x'));
    Run(path);
    EXPECT_EQ(surface.view,
              " 00000000  48 65 6C 6C 6F 2C 20 77  6F 72 6C 64 21 0A 78 78  Hello, world!.xx\r\n"
              " 00000010  78 78 78 78 78 78 78 78  78 78 78 78 78 78 78 78  xxxxxxxxxxxxxxxx\r\n"
              " 00000020  78 78                                             xx\r\n");
    std::vector<std::string> expected = {"busy",
                                         "view cleared",
                                         "status ''",
                                         "max 34",
                                         "status 'Copying tarvillist to form...'",
                                         "cancel disabled",
                                         "view loaded",
                                         "cursor restored"};
    EXPECT_EQ(surface.log, expected);
    EXPECT_EQ(surface.positions, std::vector<std::uint64_t>{34});
    EXPECT_EQ(surface.yields, 3);
    EXPECT_EQ(surface.transferName, temp.WithSeparator() + "~TVL04321001.TMP");
    EXPECT_TRUE(rows.Empty());
    ExpectTempFolderEmpty();
    EXPECT_TRUE(std::filesystem::exists(path));  // the listed file itself stays
}

// A character set's listing: a character across the block boundary carried at the end of the
// block's last row, and the file's last row, whose last character waited for bytes that never
// came, written when the run ends; the index the view gets fits the rows.
TEST_F(ListingRun, CharacterSetRowsAcrossBlocksAndAtTheEnd) {
    const CharacterSet& utf8 = *character_sets::Find("utf-8");
    const std::string text =
        std::string(4095, 'a') + "\xE6\x97\xA5" + std::string(29, 'b') + "\xE6";
    Run(files.Write("utf8.txt", text), &utf8);
    ASSERT_GT(surface.view.size(), 256 * RowIndex::kShortSpan);
    const std::string lastOfBlock = surface.view.substr(255 * RowIndex::kShortSpan, 81);
    EXPECT_EQ(lastOfBlock, " 00000FF0  61 61 61 61 61 61 61 61  61 61 61 61 61 61 61 E6  " +
                               std::string(15, 'a') + "\xE6\x97\xA5\r\n");
    EXPECT_EQ(surface.view.substr(surface.view.size() - 18), std::string(15, 'b') + "\xE6\r\n");
    EXPECT_EQ(surface.rows, RowIndex::OfText(surface.view));
    EXPECT_EQ(surface.rows.RowCount(), 258u);
    ExpectTempFolderEmpty();
}

TEST_F(ListingRun, EmptyFileStillHandsOff) {
    Run(files.Write("empty", ""));
    EXPECT_EQ(surface.view, "");
    EXPECT_EQ(surface.status, "Copying tarvillist to form...");
    EXPECT_TRUE(surface.cancelDisabled);
    EXPECT_TRUE(surface.positions.empty());
    EXPECT_NE(std::find(surface.log.begin(), surface.log.end(), "max 0"), surface.log.end());
    ExpectTempFolderEmpty();
}

TEST_F(ListingRun, BlockSizesAndProgress) {
    struct Case {
        std::size_t size;
        std::vector<std::uint64_t> positions;
        std::size_t rows;
        std::string lastOffset;
    };
    const Case cases[] = {
        {4096, {4096}, 256, " 00000FF0"},
        {4097, {4096, 4097}, 257, " 00001000"},
        {10000, {4096, 8192, 10000}, 625, " 00002700"},
        {15, {15}, 1, " 00000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        surface = RecordingSurface();
        Run(files.Write("f", std::string(c.size, 'a')));
        EXPECT_EQ(surface.positions, c.positions);
        std::size_t lines = 0;
        for (std::size_t at = 0; (at = surface.view.find("\r\n", at)) != std::string::npos;
             at += 2) {
            ++lines;
        }
        EXPECT_EQ(lines, c.rows);
        std::size_t lastRow = surface.view.rfind("\r\n", surface.view.size() - 3);
        lastRow = lastRow == std::string::npos ? 0 : lastRow + 2;
        EXPECT_EQ(surface.view.substr(lastRow, 9), c.lastOffset);
    }
    ExpectTempFolderEmpty();
}

TEST_F(ListingRun, TheViewIsToldWhereEachRowStarts) {
    // Random bytes in Shift-JIS, so that rows of 77 and 78 characters and pairs across blocks
    // come, and lengths that end in a tail row or in a lead byte held at the file's end.
    std::string random(3 * 4096 + 16, '\0');
    std::uint32_t state = 12345;
    for (char& c : random) {
        state = state * 1103515245 + 12345;
        c = static_cast<char>(state >> 24);
    }
    random[4095] = '\x82';
    random[3 * 4096 + 15] = '\x82';
    leadBytes = LeadBytesOf(932);
    for (std::size_t size :
         {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{4097}, random.size()}) {
        SCOPED_TRACE(size);
        surface = RecordingSurface();
        Run(files.Write("f", random.substr(0, size)));
        EXPECT_EQ(surface.rows, RowIndex::OfText(surface.view));
    }

    // A file that grows while it is read: its second block is short and ends in a lead byte,
    // whose trail opens the block after it, and the offsets from there on are odd.
    const std::string path = files.Write("growing", std::string(4096, 'a'));
    surface = RecordingSurface();
    surface.onYield = [&] {
        if (surface.yields == 256) {
            std::ofstream(path, std::ios::app) << "\x82";
        } else if (surface.yields == 257) {
            std::ofstream(path, std::ios::app) << "\xA0" << std::string(40, 'b');
        }
    };
    Run(path);
    EXPECT_NE(surface.view.find("\r\n 00001000  82" + std::string(46, ' ') +
                                "  \x82\r\n"
                                " 00001001  A0 62"),
              std::string::npos);
    EXPECT_EQ(surface.rows, RowIndex::OfText(surface.view));
    ExpectTempFolderEmpty();
}

TEST_F(ListingRun, CancelStopsBeforeTheNextRowAndSkipsTheHandOff) {
    std::string path = files.Write("big", std::string(100000, 'z'));
    surface.onYield = [&] {
        if (surface.yields == 300) {
            CancelRequested = true;
        }
    };
    Run(path);
    EXPECT_EQ(surface.yields, 300);  // not one row after the cancel
    EXPECT_EQ(surface.view, "");     // emptied at the start, never loaded
    EXPECT_EQ(surface.status, "");
    EXPECT_FALSE(surface.cancelDisabled);
    EXPECT_EQ(surface.positions, (std::vector<std::uint64_t>{4096, 8192}));
    EXPECT_TRUE(rows.Empty());
    EXPECT_EQ(surface.log.back(), "cursor restored");
    ExpectTempFolderEmpty();

    // The next run starts from an empty list.
    CancelRequested = false;
    surface = RecordingSurface();
    Run(files.Write("small", "ab"));
    EXPECT_EQ(surface.view, " 00000000  61 62" + std::string(43, ' ') + "  ab\r\n");
}

TEST_F(ListingRun, WorkCopyIsDeletedOnEveryExit) {
    enum class Exit { Completed, Cancelled, FailedOpen, FailedRead };
    for (Exit exit : {Exit::Completed, Exit::Cancelled, Exit::FailedOpen, Exit::FailedRead}) {
        SCOPED_TRACE(static_cast<int>(exit));
        surface = RecordingSurface();
        CancelRequested = exit == Exit::Cancelled;
        WorkCopy = tempNames.CreateTempFile("TMP");
        const std::string content(5000, 'c');
        WorkCopy.Handle().WriteAll(content.data(), content.size());
        WorkCopy.Handle().Close();
        const std::string listed = WorkCopy.Path();
        if (exit == Exit::FailedOpen) {
            platform::InjectFault(platform::SysCall::Open, platform::ErrorCondition::AccessDenied);
        }
        if (exit == Exit::FailedRead) {
            platform::InjectFault(platform::SysCall::Read, platform::ErrorCondition::InputOutput,
                                  1);
        }
        bool failed = false;
        try {
            Run(listed);
        } catch (const platform::OsError&) {
            failed = true;
        }
        EXPECT_EQ(failed, exit == Exit::FailedOpen || exit == Exit::FailedRead);
        EXPECT_FALSE(WorkCopy.Owns());
        EXPECT_FALSE(std::filesystem::exists(listed));
        EXPECT_TRUE(rows.Empty());
        EXPECT_EQ(surface.log.back(), "cursor restored");
        ExpectTempFolderEmpty();
        platform::ClearInjectedFaults();
    }
}

TEST_F(ListingRun, MissingFileReportsTheOpenError) {
    std::string missing = files.WithSeparator() + "none.bin";
    try {
        Run(missing);
        FAIL() << "no error";
    } catch (const platform::OsError& error) {
        EXPECT_EQ(error.code().value(),
                  platform::SystemErrorCode(platform::ErrorCondition::NotFound));
        EXPECT_EQ(std::string(error.what()), "cannot open " + missing + ": " +
                                                 test::Reason(platform::ErrorCondition::NotFound));
    }
    EXPECT_EQ(surface.view, "");
    EXPECT_EQ(surface.log.back(), "cursor restored");
}

TEST_F(ListingRun, FailuresAfterReadingLeaveNoTransferFile) {
    struct Case {
        const char* name;
        std::optional<platform::SysCall> call;
        int passFirst;
        bool failLoad;
        bool viewLoaded;
    };
    const Case cases[] = {
        {"transfer cannot be created", platform::SysCall::Create, 0, false, false},
        {"transfer write fails (disk full)", platform::SysCall::Write, 0, false, false},
        // Closes: the transfer file's comes first, then the listed file's.
        {"transfer close fails", platform::SysCall::Close, 0, false, false},
        {"view refuses the listing", std::nullopt, 0, true, false},
        {"closing the listed file fails", platform::SysCall::Close, 1, false, true},
    };
    std::string path = files.Write("data", std::string(300, 'q'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        surface = RecordingSurface();
        surface.failLoad = c.failLoad;
        if (c.call) {
            platform::InjectFault(*c.call, platform::ErrorCondition::DiskFull, c.passFirst);
        }
        EXPECT_ANY_THROW(Run(path));
        platform::ClearInjectedFaults();
        EXPECT_EQ(!surface.view.empty(), c.viewLoaded);
        EXPECT_TRUE(rows.Empty());
        EXPECT_EQ(surface.log.back(), "cursor restored");
        ExpectTempFolderEmpty();
    }
}

#ifndef _WIN32
TEST_F(ListingRun, FileWithoutAReportedSizeIsReadToItsEnd) {
    // Files under /proc report 0 bytes and have content.
    const std::string content = test::ReadFile("/proc/version");
    ASSERT_FALSE(content.empty());
    Run(files.Write("copy", content));
    const std::string expected = surface.view;
    surface = RecordingSurface();
    Run("/proc/version");
    EXPECT_EQ(surface.view, expected);
    EXPECT_NE(std::find(surface.log.begin(), surface.log.end(), "max 0"), surface.log.end());
    ExpectTempFolderEmpty();
}
#endif

#ifndef _WIN32
// The names of the inotify events in `mask`, in a fixed order.
std::vector<std::string> EventNames(std::uint32_t mask) {
    const std::pair<std::uint32_t, const char*> names[] = {
        {IN_ACCESS, "ACCESS"},
        {IN_MODIFY, "MODIFY"},
        {IN_ATTRIB, "ATTRIB"},
        {IN_CLOSE_WRITE, "CLOSE_WRITE"},
        {IN_CLOSE_NOWRITE, "CLOSE_NOWRITE"},
        {IN_OPEN, "OPEN"},
        {IN_MOVE_SELF, "MOVE_SELF"},
        {IN_DELETE_SELF, "DELETE_SELF"},
    };
    std::vector<std::string> found;
    for (const auto& [bit, name] : names) {
        if ((mask & bit) != 0) {
            found.emplace_back(name);
        }
    }
    return found;
}

TEST_F(ListingRun, IntakeAndRunOnlyReadTheFile) {
    // File watchers, sync clients and build tools act on "written" (IN_CLOSE_WRITE): a listing
    // must give them none, nor make a copy of a file that can be read.
    const std::string path = files.Write("watched.bin", std::string(10000, 'w'));
    const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watcher, 0);
    ASSERT_GE(::inotify_add_watch(watcher, path.c_str(), IN_ALL_EVENTS), 0);
    SourceFiles taken;
    AcceptSourceFile(path, taken, tempNames);
    EXPECT_EQ(taken.WorkCopyName(), "");
    Run(taken.SourceFileName);
    EXPECT_EQ(surface.view.size(), 625u * 79u);
    std::uint32_t seen = 0;
    int closes = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(watcher, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            seen |= event->mask;
            closes += (event->mask & IN_CLOSE) != 0 ? 1 : 0;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watcher);
    EXPECT_EQ(EventNames(seen), (std::vector<std::string>{"ACCESS", "CLOSE_NOWRITE", "OPEN"}));
    EXPECT_EQ(closes, 2);  // the probe's and the run's
    ExpectTempFolderEmpty();
}
#endif

TEST_F(ListingRun, ALeadByteAtTheVeryEndIsWrittenByTheFinalFinish) {
    // 31 x 'A' + a Shift-JIS lead byte: the second row is full and ends in a lead whose trail
    // never comes. The formatter holds such a row back for the trail; only the run's Finish()
    // at the end writes it, with the lead in the character column (77 characters).
    leadBytes = LeadBytesOf(932);
    struct Case {
        std::size_t size;  // a multiple of 16; the last byte is 0x82, the rest 'A'
        std::string lastRows;
    };
    const std::string fullRow =
        "41 41 41 41 41 41 41 41  41 41 41 41 41 41 41 41  AAAAAAAAAAAAAAAA\r\n";
    const std::string leadRow =
        "41 41 41 41 41 41 41 41  41 41 41 41 41 41 41 82  AAAAAAAAAAAAAAA\x82\r\n";
    const Case cases[] = {
        {32, " 00000000  " + fullRow + " 00000010  " + leadRow},
        {16, " 00000000  " + leadRow},
        {4096, " 00000FE0  " + fullRow + " 00000FF0  " + leadRow},  // the lead ends a block too
        {8192, " 00001FE0  " + fullRow + " 00001FF0  " + leadRow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::string content(c.size, 'A');
        content.back() = '\x82';
        surface = RecordingSurface();
        Run(files.Write("lead-at-end", content));
        ASSERT_GE(surface.view.size(), c.lastRows.size());
        EXPECT_EQ(surface.view.substr(surface.view.size() - c.lastRows.size()), c.lastRows);
        EXPECT_EQ(surface.view.size(), c.size / 16 * 79);  // no row more, none held back
        EXPECT_EQ(leadRow.size(), 68u);  // 77 characters with the offset, then CR LF
        EXPECT_EQ(surface.rows, RowIndex::OfText(surface.view));
    }
}

TEST_F(ListingRun, AFileThatGrowsPastTheLimitDuringTheRunIsRefused) {
    // The size is asked again once the size seen last has been read: a file that has grown
    // past the viewer's limit meanwhile is refused there, not listed with offsets that wrap. A
    // run whose rows go to a stream has no limit: it reads on through what the file has become.
    const std::string path = files.Write("growing", std::string(8192, 'g'));
    for (bool streamed : {false, true}) {
        SCOPED_TRACE(streamed ? "rows streamed" : "rows to the view");
        std::filesystem::resize_file(path, 8192);
        surface = RecordingSurface();
        progress = RecordingProgress();
        auto grow = [&](std::uint64_t position) {
            if (position == 4096) {
                std::filesystem::resize_file(path, std::uintmax_t{3} << 30);  // sparse
            }
            if (position >= 16384) {
                CancelRequested = true;  // read on past the old size: stopped, not 15 GB listed
            }
        };
        surface.onYield = [&] {
            if (!surface.positions.empty()) {
                grow(surface.positions.back());
            }
        };
        progress.onPosition = [&] { grow(progress.positions.back()); };
        const std::string streamPath = (files.Path() / "stream").string();
        platform::File stream = platform::File::CreateOrTruncate(streamPath);
        bool refused = false;
        try {
            if (streamed) {
                RunToStream(path, stream);
            } else {
                Run(path);
            }
        } catch (const ListingError& error) {
            refused = true;
            EXPECT_NE(std::string(error.what()).find("3221225472 bytes long"), std::string::npos)
                << error.what();
        }
        EXPECT_EQ(refused, !streamed);
        if (streamed) {
            // Read on past the size first seen, until cancelled.
            EXPECT_EQ(progress.positions, (std::vector<std::uint64_t>{4096, 8192, 12288, 16384}));
        } else {
            // Every row of the file as it was when the run began was read, and nothing after.
            EXPECT_EQ(surface.positions, (std::vector<std::uint64_t>{4096, 8192}));
        }
        EXPECT_EQ(surface.view, streamed ? "old listing" : "");  // a streamed run has no view
        EXPECT_TRUE(rows.Empty());
        ExpectTempFolderEmpty();
        CancelRequested = false;
    }
}

#ifndef _WIN32
TEST_F(ListingRun, AFileSwappedForAFifoBetweenTheCheckAndTheOpenIsRefusedWithoutWaiting) {
    // The type is checked on the path, then the path is opened: a FIFO put there in between
    // would block the open until a writer came (for ever), and then be read as the file.
    const std::string path = files.Write("swapped", "regular");
    const std::string fifo = files.WithSeparator() + "fifo";
    std::atomic<bool> unblocked{false};
    std::atomic<bool> done{false};
    std::thread watchdog;
    auto swap = [&] {
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        ASSERT_EQ(::rename(fifo.c_str(), path.c_str()), 0);
        // A blocked open is let go after 5 s, so a regression fails instead of hanging.
        watchdog = std::thread([&] {
            for (int i = 0; i < 500 && !done; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (!done) {
                unblocked = true;
                ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK));
            }
        });
    };
    for (const char* through : {"the listing run", "the intake's probe"}) {
        SCOPED_TRACE(through);
        std::filesystem::remove(path);
        { std::ofstream(path) << "regular"; }
        done = false;
        platform::RunBetweenCheckAndOpen(swap);
        if (std::string(through) == "the listing run") {
            EXPECT_THROW(Run(path), platform::NotRegularFile);
            EXPECT_EQ(surface.view, "");
        } else {
            SourceFiles taken;
            AcceptSourceFile(path, taken, tempNames);
            EXPECT_EQ(taken.WorkCopyName(), "");  // left to the run, which refuses it
        }
        done = true;
        if (watchdog.joinable()) {
            watchdog.join();
        }
        EXPECT_FALSE(unblocked) << "the open waited for a writer";
        ExpectTempFolderEmpty();
    }
}
#endif

TEST_F(ListingRun, ARangeListsTheWholeListingsRowsFromItsStart) {
    // Random Shift-JIS bytes: from an offset that is a multiple of 16 the rows are the whole
    // listing's, whatever pair straddles the offset; the progress counts the range.
    std::string random(3 * 4096 + 100, '\0');
    std::uint32_t drawn = 777;
    for (char& c : random) {
        drawn = drawn * 1103515245 + 12345;
        c = static_cast<char>((drawn >> 24) % 3 == 0 ? 0x41 : 0x81 + (drawn >> 16) % 8);
    }
    leadBytes = LeadBytesOf(932);
    const std::string path = files.Write("sjis", random);
    Run(path);
    const std::string whole = surface.view;
    std::vector<std::size_t> rowStarts;
    for (std::size_t at = 0; at < whole.size(); at = whole.find("\r\n", at) + 2) {
        rowStarts.push_back(at);
    }
    rowStarts.push_back(whole.size());
    struct Case {
        std::uint64_t start;
        std::optional<std::uint64_t> length;
        std::vector<std::uint64_t> positions;
    };
    const Case cases[] = {
        {16, std::nullopt, {4096, 8192, 12288, 12372}},
        {4096, std::nullopt, {4096, 8192, 8292}},
        {4096 - 16, std::uint64_t{4096 + 32}, {4096, 4128}},
        {random.size() - 4, std::nullopt, {4}},
        {random.size(), std::nullopt, {}},
        {random.size() + 160, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        surface = RecordingSurface();
        ListingState state{rows, tempNames, WorkCopy, CancelRequested, leadBytes};
        state.range = {c.start, c.length};
        BuildListing(path, state, surface);
        EXPECT_EQ(surface.positions, c.positions);
        const std::size_t firstRow = std::min<std::size_t>(c.start / 16, rowStarts.size() - 1);
        std::size_t lastRow = rowStarts.size() - 1;
        if (c.length) {
            lastRow = std::min<std::size_t>((c.start + *c.length + 15) / 16, lastRow);
        }
        if (c.start >= random.size()) {
            EXPECT_EQ(surface.view, "");
        } else {
            ASSERT_EQ(c.start % 16, 0u);
            std::string expected =
                whole.substr(rowStarts[firstRow], rowStarts[lastRow] - rowStarts[firstRow]);
            // The range's last byte ends it as a file's last byte would: a full row does not
            // carry a trail from past it.
            const std::size_t lastLength = rowStarts[lastRow] - rowStarts[lastRow - 1];
            if (c.length && lastLength == kLongestRow + 2) {
                expected.erase(expected.size() - 3, 1);
            }
            EXPECT_TRUE(surface.view == expected) << surface.view.size() << " " << expected.size();
        }
        EXPECT_EQ(surface.rows, RowIndex::OfText(surface.view));
        ExpectTempFolderEmpty();
    }
}

// The rows a run hands to its sink, and where it said they start.
class TextRowSink final : public RowSink {
public:
    void Start(const RowsStart& start) override {
        started = start;
        ++starts;
    }
    void WriteRows(std::string_view rows) override { text.append(rows); }

    std::string text;
    std::optional<RowsStart> started;
    int starts = 0;
};

// Text in `set`: its encodings of a few characters of every width and length (where it has
// them), bytes that begin no character, and a long run of one byte over a block's end, so that
// the state of the characters at an offset may depend on bytes far before it. `size` bytes or a
// few more.
std::string TextIn(const CharacterSet& set, std::size_t size = 17000) {
    const char32_t pool[] = {U'a',      U'Z',          U' ',         U'\u00E9',
                             U'\u20AC', U'\u3042',     U'\u4E9C',    U'\uAC00',
                             U'\uFF71', U'\U0001F600', U'\U00020000'};
    std::vector<std::string> encodings;
    for (char32_t c : pool) {
        for (const std::string& e : set.Encodings(c)) {
            encodings.push_back(e);
        }
    }
    std::uint8_t runByte = 0x81;
    for (int b = 0x81; b < 0xFF; ++b) {
        if (set.LeadBytes().Contains(static_cast<std::uint8_t>(b))) {
            runByte = static_cast<std::uint8_t>(b);
            break;
        }
    }
    std::string text;
    std::uint32_t seed = 2024;
    while (text.size() < size) {
        seed = seed * 1103515245 + 12345;
        if (text.size() >= 6000 && text.size() < 6010) {
            text += std::string(5001, static_cast<char>(runByte));
        } else if ((seed >> 16) % 10 == 0 || encodings.empty()) {
            text += static_cast<char>(seed >> 24);
        } else {
            text += encodings[(seed >> 8) % encodings.size()];
        }
    }
    return text;
}

// How many bytes at `offset` of `bytes` belong to a character begun before it, the characters
// read one after the other from the first byte (a code page's pairs: a lead and the byte after
// it, whatever that is).
std::size_t ReferenceCarryAt(const CharacterSet& set, const std::string& bytes,
                             std::size_t offset) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t at = 0;
    while (at < offset) {
        std::size_t length = 1;
        if (set.IsCodePage()) {
            length = set.LeadBytes().Contains(data[at]) && at + 1 < bytes.size() ? 2 : 1;
        } else {
            length = set.Decode(data + at, bytes.size() - at, true).length;
        }
        at += length;
    }
    return at - offset;
}

// The rows of `bytes` from `offset` on, as the formatter makes them when it starts there with
// `carry` bytes belonging to a character begun before.
std::string ReferenceRowsFrom(const CharacterSet& set, const std::string& bytes, std::size_t offset,
                              std::size_t carry) {
    RowList rows;
    RowFormatter formatter =
        set.IsCodePage() ? RowFormatter(rows, set.LeadBytes()) : RowFormatter(rows, set);
    formatter.StartAt(static_cast<std::uint32_t>(offset), carry);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    formatter.FormatBlock(
        std::span<const std::uint8_t>(data + offset, bytes.size() - offset), [] { return false; },
        [] {});
    formatter.Finish();
    return std::string(rows.Text());
}

TEST_F(ListingRun, ARangeInEverySetStartsInTheCharacterTheWholeListingHasThere) {
    // At a multiple of 16 the rows are exactly the whole listing's rows from there; at any other
    // offset they are the formatter's rows of the bytes from there, its first bytes that belong
    // to a character begun before shown as blanks, as many as a reading from the first byte
    // finds. A file is read back from the offset to a place where a character starts; a stream
    // is read up to the offset.
    for (const CharacterSet* set : character_sets::All()) {
        SCOPED_TRACE(set->Name());
        const std::string bytes = TextIn(*set);
        const std::string path = files.Write("text", bytes);
        const CharacterSet* characterSet = set->IsCodePage() ? nullptr : set;
        auto list = [&](std::uint64_t start, bool stream) {
            ListingState state{rows,        tempNames, WorkCopy, CancelRequested, set->LeadBytes(),
                               characterSet};
            state.range = {start, std::nullopt};
            TextRowSink sink;
            progress = RecordingProgress();
            if (stream) {
                platform::File input = platform::File::OpenExisting(path);
                BuildListingOfStream(input, state, progress, sink);
            } else {
                BuildListing(path, state, progress, sink);
            }
            return sink;
        };
        const std::string whole = list(0, false).text;
        ASSERT_EQ(whole, ReferenceRowsFrom(*set, bytes, 0, 0));
        std::vector<std::size_t> rowStarts;
        for (std::size_t at = 0; at < whole.size(); at = whole.find("\r\n", at) + 2) {
            rowStarts.push_back(at);
        }
        rowStarts.push_back(whole.size());
        const std::size_t size = bytes.size();
        const std::size_t offsets[] = {1,     2,     3,     15,       16,      17,    4093,
                                       4094,  4095,  4096,  4097,     4099,    6016,  8191,
                                       8192,  8193,  8194,  9000,     9001,    10500, 10501,
                                       11003, 11008, 12288, size - 3, size - 1};
        std::size_t carried = 0;
        for (std::size_t offset : offsets) {
            SCOPED_TRACE(offset);
            const std::size_t carry = ReferenceCarryAt(*set, bytes, offset);
            carried += carry != 0 ? 1 : 0;
            std::string expected;
            if (offset % 16 == 0) {
                expected = whole.substr(rowStarts[offset / 16]);
                ASSERT_EQ(expected, ReferenceRowsFrom(*set, bytes, offset, carry));
            } else {
                expected = ReferenceRowsFrom(*set, bytes, offset, carry);
            }
            for (bool stream : {false, true}) {
                SCOPED_TRACE(stream ? "a stream" : "a file");
                const TextRowSink sink = list(offset, stream);
                EXPECT_TRUE(sink.text == expected) << sink.text.substr(0, 160) << "\n"
                                                   << expected.substr(0, 160);
                ASSERT_TRUE(sink.started.has_value());
                EXPECT_EQ(sink.started->offset, offset);
                EXPECT_EQ(sink.started->carryIn, carry);
                EXPECT_EQ(sink.started->size.has_value(), !stream);
            }
        }
        // The text puts characters across most of these offsets in the multi-byte sets.
        if (set->Kind() != CharacterSetKind::kSingleByte &&
            set->Kind() != CharacterSetKind::kEbcdic) {
            EXPECT_GT(carried, 3u);
        }
        ExpectTempFolderEmpty();
    }
}

TEST_F(ListingRun, ALongRangeFormattedInPiecesStartsAndCarriesAsOneRunInEverySet) {
    // A range of several pieces is formatted by workers up to its last piece, which this thread
    // lists on: the rows are still the formatter's rows from the range's start, begun with the
    // bytes there that belong to a character begun before, and the sink is told where they start
    // once, before any of them.
    const std::size_t piece = kStreamPieceSize;
    for (const CharacterSet* set : character_sets::All()) {
        SCOPED_TRACE(set->Name());
        const std::string bytes = TextIn(*set, 3 * piece + 5000);
        const std::string path = files.Write("long", bytes);
        const CharacterSet* characterSet = set->IsCodePage() ? nullptr : set;
        struct Case {
            std::size_t start;
            std::optional<std::size_t> length;
        };
        const Case cases[] = {
            {0, std::nullopt},    {1, std::nullopt},         {4099, std::nullopt},
            {9001, std::nullopt}, {piece - 1, std::nullopt}, {9001, 2 * piece + 7},
            {17, piece + 1}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.start);
            const std::size_t end = c.length ? c.start + *c.length : bytes.size();
            const std::size_t carry = ReferenceCarryAt(*set, bytes, c.start);
            const std::string expected =
                ReferenceRowsFrom(*set, bytes.substr(0, end), c.start, carry);
            ListingState state{rows,        tempNames, WorkCopy, CancelRequested, set->LeadBytes(),
                               characterSet};
            state.range = {c.start, c.length};
            TextRowSink sink;
            progress = RecordingProgress();
            BuildListing(path, state, progress, sink);
            EXPECT_TRUE(sink.text == expected) << sink.text.size() << " " << expected.size();
            EXPECT_EQ(sink.starts, 1);
            ASSERT_TRUE(sink.started.has_value());
            EXPECT_EQ(sink.started->offset, c.start);
            EXPECT_EQ(sink.started->carryIn, carry);
            EXPECT_EQ(sink.started->size, std::optional<std::uint64_t>(bytes.size()));
            ASSERT_FALSE(progress.positions.empty());
            EXPECT_TRUE(std::is_sorted(progress.positions.begin(), progress.positions.end()));
            EXPECT_EQ(progress.positions.back(), end - c.start);
        }
        ExpectTempFolderEmpty();
    }
}

TEST_F(ListingRun, AStreamTakesTheRowsAsTheyAreMade) {
    const std::string content(1 << 20, 'r');
    const std::string path = files.Write("data", content);
    Run(path);
    const std::string expected = surface.view;

    const std::string streamPath = (files.Path() / "stream").string();
    platform::File stream = platform::File::CreateOrTruncate(streamPath);
    std::uintmax_t writtenMidway = 0;
    progress.onPosition = [&] {
        // The first report at 640 KiB of 1 MiB read or past it.
        if (writtenMidway == 0 && progress.positions.back() >= (640u << 10) &&
            progress.positions.back() < (1u << 20)) {
            writtenMidway = std::filesystem::file_size(streamPath);
        }
    };
    tempNames.TempSerial = 0;
    RunToStream(path, stream);
    stream.Close();
    EXPECT_GT(writtenMidway, 0u);
    EXPECT_EQ(test::ReadFile(streamPath), expected);
    const std::vector<std::string> log = {"max 1048576", "cancel disabled", "ended"};
    EXPECT_EQ(progress.log, log);
    // The bar advances as the bytes are read, up to the file's end.
    ASSERT_FALSE(progress.positions.empty());
    EXPECT_TRUE(std::is_sorted(progress.positions.begin(), progress.positions.end()));
    EXPECT_GT(progress.positions.size(), 3u);
    EXPECT_EQ(progress.positions.back(), 1u << 20);
    EXPECT_EQ(tempNames.TempSerial, 0);  // and no transfer file made
    EXPECT_TRUE(rows.Empty());
    ExpectTempFolderEmpty();
}

TEST_F(ListingRun, AStreamedRunCleansUpOnEveryExit) {
    const std::string streamPath = (files.Path() / "stream").string();
    enum class Exit { Cancelled, FailedOpen, FailedRead, FailedSize };
    for (Exit exit : {Exit::Cancelled, Exit::FailedOpen, Exit::FailedRead, Exit::FailedSize}) {
        SCOPED_TRACE(static_cast<int>(exit));
        progress = RecordingProgress();
        CancelRequested = false;
        std::string path = files.Write("data", std::string(std::size_t{3} * 4096, 's'));
        WorkCopy = tempNames.CreateTempFile("TMP");
        WorkCopy.Handle().Close();
        const std::string copy = WorkCopy.Path();
        progress.onPosition = [&] { CancelRequested = exit == Exit::Cancelled; };
        if (exit == Exit::FailedOpen) {
            platform::InjectFault(platform::SysCall::Open, platform::ErrorCondition::AccessDenied);
        }
        if (exit == Exit::FailedRead) {
            platform::InjectFault(platform::SysCall::Read, platform::ErrorCondition::InputOutput,
                                  1);
        }
        if (exit == Exit::FailedSize) {
            platform::InjectFault(platform::SysCall::Stat, platform::ErrorCondition::InputOutput);
        }
        platform::File stream = platform::File::CreateOrTruncate(streamPath);
        bool failed = false;
        try {
            RunToStream(path, stream);
        } catch (const platform::PathError& error) {
            failed = true;
            EXPECT_EQ(error.Path(), path);
        }
        platform::ClearInjectedFaults();
        stream.Close();
        EXPECT_EQ(failed, exit != Exit::Cancelled);
        // No row reached the stream: a cancelled run writes none of the rows it holds.
        EXPECT_EQ(std::filesystem::file_size(streamPath), 0u);
        EXPECT_EQ(std::count(progress.log.begin(), progress.log.end(), "cancel disabled"), 0);
        EXPECT_EQ(progress.log.back(), "ended");
        EXPECT_FALSE(WorkCopy.Owns());
        EXPECT_FALSE(std::filesystem::exists(copy));
        EXPECT_TRUE(rows.Empty());
        ExpectTempFolderEmpty();
    }
}

TEST_F(ListingRun, FilesOfTwoGibibytesAreRefusedBeforeReading) {
    std::string path = files.Write("huge", "");
    std::filesystem::resize_file(path, std::uintmax_t{1} << 31);  // sparse: no disk used
    try {
        Run(path);
        FAIL() << "no error";
    } catch (const ListingError& error) {
        std::string text = error.what();
        EXPECT_NE(text.find(path), std::string::npos) << text;
        EXPECT_NE(text.find("2147483648 bytes long"), std::string::npos) << text;
        EXPECT_NE(text.find("below 2 GiB"), std::string::npos) << text;
        EXPECT_EQ(error.Path(), path);
    }
    EXPECT_TRUE(surface.positions.empty());
    EXPECT_EQ(surface.yields, 0);
    ExpectTempFolderEmpty();

    // One byte less is listed.
    std::filesystem::resize_file(path, 100);
    surface = RecordingSurface();
    Run(path);
    EXPECT_FALSE(surface.view.empty());
}

// The slow reference of a run: the whole content formatted by one formatter from its first byte,
// in blocks of 4096 bytes, on this thread.
std::string OneRun(const std::string& content, const CharacterSet* set, const LeadByteSet& leads) {
    RowList list;
    RowFormatter formatter = set != nullptr ? RowFormatter(list, *set) : RowFormatter(list, leads);
    for (std::size_t at = 0; at < content.size(); at += 4096) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(content.data()) + at;
        formatter.FormatBlock(
            {bytes, std::min<std::size_t>(4096, content.size() - at)}, [] { return false; }, [] {});
    }
    formatter.Finish();
    return std::string(list.Text());
}

// Random bytes, half of them from the upper half, with a character of `set` begun just before
// every 64 KiB (where the ranges and the pieces of a run are cut): its first byte 3 bytes before.
std::string RandomWithCutCharacters(std::size_t size, std::uint32_t seed, int codePage) {
    std::mt19937 random(seed);
    std::string content(size, '\0');
    for (char& c : content) {
        const auto value = static_cast<unsigned>(random());
        c = static_cast<char>((value & 0x100) != 0 ? (value | 0x80) : value);
    }
    for (std::size_t cut = 65536; cut < size; cut += 65536) {
        switch (codePage) {
            case 65001:  // a four-byte UTF-8 sequence over the cut
                content.replace(cut - 3, 4, "\xF0\x9F\x98\x80");
                break;
            case 1200:
            case 1201:  // a surrogate pair over it
                content.replace(
                    cut - 2, 4,
                    std::string(codePage == 1200 ? "\x3D\xD8\x00\xDE" : "\xD8\x3D\xDE\x00", 4));
                break;
            case 54936:
                content.replace(cut - 3, 4, "\x81\x30\x81\x30");
                break;
            case 51932:
                content.replace(cut - 2, 3, "\x8F\xA1\xA1");
                break;
            default:  // a lead byte (0x81 is one in every double-byte page) after a byte that is
                      // none
                content.replace(cut - 2, 2, "a\x81");
                break;
        }
    }
    return content;
}

// A file of some megabytes is listed in ranges on every processor, and its listing is the one a
// single run makes, byte for byte, in every character set: for the viewer (in several transfer
// files, which the index takes as one text) and for a stream (in pieces, written in order).
TEST_F(ListingRun, ARunInRangesListsWhatOneRunLists) {
    const std::size_t size = (std::size_t{3} << 20) + std::size_t{4096} * 3 + 7;
    const std::string streamPath = (files.Path() / "stream").string();
    for (const CharacterSet* set : character_sets::All()) {
        SCOPED_TRACE(std::string(set->Name()));
        const std::string content = RandomWithCutCharacters(
            size, static_cast<std::uint32_t>(set->CodePage()), set->CodePage());
        const std::string path = files.Write("data", content);
        leadBytes = set->LeadBytes();
        const CharacterSet* rowsSet = set->IsCodePage() ? nullptr : set;
        const std::string expected = OneRun(content, rowsSet, leadBytes);

        surface = RecordingSurface();
        Run(path, rowsSet);
        EXPECT_TRUE(surface.view == expected);
        if (platform::UsableProcessorCount() > 1) {
            EXPECT_GT(surface.transferNames.size(), 1u);
        }
        EXPECT_EQ(surface.rows, RowIndex::OfText(surface.view));
        ASSERT_EQ(content.size(), size);
        EXPECT_EQ(surface.positions.back(), size);
        ExpectTempFolderEmpty();

        progress = RecordingProgress();
        platform::File stream = platform::File::CreateOrTruncate(streamPath);
        RunToStream(path, stream, rowsSet);
        stream.Close();
        EXPECT_TRUE(test::ReadFile(streamPath) == expected);
        EXPECT_EQ(progress.positions.back(), size);
    }
}

// Runs of lead bytes longer than a range's look-back: a range then takes what the range before
// it carries out once that is done. A file of one lead byte value, and runs of lead bytes of odd
// and even lengths between single other bytes, in the pages whose characters a run of such bytes
// leaves open.
TEST_F(ListingRun, LongRunsOfLeadBytesAreListedAsOneRunListsThem) {
    const std::size_t size = (std::size_t{3} << 20) + 1000;
    std::string alternating = "a";
    for (std::size_t run = (std::size_t{1} << 20) + 1; alternating.size() < size; run += 77777) {
        alternating += std::string(run, '\x81') + 'a';
    }
    alternating.resize(size);
    struct Case {
        const char* name;
        int codePage;
        std::string content;
    };
    const Case cases[] = {
        // After one other byte, so that the pairs are cut at every even offset.
        {"932, all 0x81", 932, 'a' + std::string(size - 1, '\x81')},
        {"932, runs", 932, alternating},
        {"euc-jp, all 0xA1", 51932, 'a' + std::string(size - 1, '\xA1')},
        {"gb18030, runs", 54936, alternating},
    };
    const std::string streamPath = (files.Path() / "stream").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CharacterSet* set = character_sets::FromCodePage(c.codePage);
        ASSERT_NE(set, nullptr);
        leadBytes = set->LeadBytes();
        const CharacterSet* rowsSet = set->IsCodePage() ? nullptr : set;
        const std::string path = files.Write("data", c.content);
        const std::string expected = OneRun(c.content, rowsSet, leadBytes);
        surface = RecordingSurface();
        Run(path, rowsSet);
        EXPECT_TRUE(surface.view == expected);
        progress = RecordingProgress();
        platform::File stream = platform::File::CreateOrTruncate(streamPath);
        RunToStream(path, stream, rowsSet);
        stream.Close();
        EXPECT_TRUE(test::ReadFile(streamPath) == expected);
        ExpectTempFolderEmpty();
    }
}

// A cancel stops every worker of a run in ranges before its next read: with every read slowed,
// the reads after the cancel are at most those already begun, one a worker. The event loop runs
// all the while, nothing is handed to the view and nothing is left behind.
TEST_F(ListingRun, ACancelStopsEveryWorkerBeforeItsNextRead) {
    const std::string path = files.Write("data", std::string(std::size_t{8} << 20, 'c'));
    platform::InjectDelay(platform::SysCall::Read, std::chrono::milliseconds(2));
    std::size_t readsAtCancel = 0;
    std::chrono::steady_clock::time_point cancelled;
    surface.onPass = [&] {
        if (surface.passes == 5) {
            readsAtCancel = platform::DelayedCalls(platform::SysCall::Read);
            cancelled = std::chrono::steady_clock::now();
            CancelRequested = true;
        }
    };
    Run(path);
    const auto stopped = std::chrono::steady_clock::now() - cancelled;
    const std::size_t readsAfter = platform::DelayedCalls(platform::SysCall::Read) - readsAtCancel;
    platform::ClearInjectedFaults();
    ASSERT_GE(surface.passes, 5);
    const std::size_t workers = std::min<std::size_t>(platform::UsableProcessorCount(), 8);
    EXPECT_LE(readsAfter, workers);
    RecordProperty(
        "stopped_after_cancel_us",
        static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(stopped).count()));
    EXPECT_EQ(surface.view, "");
    EXPECT_TRUE(surface.transferNames.empty());
    EXPECT_FALSE(surface.cancelDisabled);
    EXPECT_TRUE(rows.Empty());
    EXPECT_EQ(surface.log.back(), "cursor restored");
    ExpectTempFolderEmpty();
}

// A failure in any range's transfer file (the disk full, a file that cannot be made or closed)
// ends the whole run with its error, as a run on one thread reports it, and leaves nothing.
TEST_F(ListingRun, AFailureInOneRangeEndsTheRunInRanges) {
    const std::string path = files.Write("data", std::string(std::size_t{3} << 20, 'q'));
    const std::size_t ranges =
        RangeStarts(std::size_t{3} << 20,
                    std::min<std::size_t>(platform::UsableProcessorCount(), 3), 65536)
            .size();
    struct Case {
        const char* name;
        platform::SysCall call;
        int passFirst;
        bool viewLoaded;
    };
    const Case cases[] = {
        {"a later transfer file cannot be made", platform::SysCall::Create,
         static_cast<int>(ranges) - 1, false},
        {"a write fails (disk full)", platform::SysCall::Write, 5, false},
        {"a transfer file's close fails", platform::SysCall::Close, 0, false},
        {"closing the listed file fails", platform::SysCall::Close, static_cast<int>(ranges), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        surface = RecordingSurface();
        platform::InjectFault(c.call, platform::ErrorCondition::DiskFull, c.passFirst);
        try {
            Run(path);
            ADD_FAILURE() << "no error";
        } catch (const platform::OsError& error) {
            EXPECT_NE(
                std::string(error.what()).find(test::Reason(platform::ErrorCondition::DiskFull)),
                std::string::npos)
                << error.what();
        }
        platform::ClearInjectedFaults();
        EXPECT_EQ(!surface.view.empty(), c.viewLoaded);
        EXPECT_TRUE(rows.Empty());
        EXPECT_EQ(surface.log.back(), "cursor restored");
        ExpectTempFolderEmpty();
    }
}

#ifndef _WIN32
// The process's processors are the ones its affinity allows: two of them make two workers.
TEST(UsableProcessors, FollowTheAffinity) {
    cpu_set_t before;
    ASSERT_EQ(::sched_getaffinity(0, sizeof before, &before), 0);
    if (CPU_COUNT(&before) < 2) {
        GTEST_SKIP() << "one processor";
    }
    cpu_set_t two;
    CPU_ZERO(&two);
    int taken = 0;
    for (std::size_t cpu = 0; cpu < std::size_t{CPU_SETSIZE} && taken < 2; ++cpu) {
        if (CPU_ISSET(cpu, &before)) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    }
    ASSERT_EQ(::sched_setaffinity(0, sizeof two, &two), 0);
    const unsigned count = platform::UsableProcessorCount();
    ::sched_setaffinity(0, sizeof before, &before);
    EXPECT_EQ(count, 2u);
}

// A temporary folder on a small disk (a tmpfs of 1 MiB in a mount namespace of the test's own):
// the run in ranges fails with the disk's error and leaves the folder empty.
TEST_F(ListingRun, ARunInRangesOnAFullDiskLeavesNothing) {
    const std::string path = files.Write("data", std::string(std::size_t{3} << 20, 'f'));
    const std::string disk = temp.WithSeparator() + "disk";
    std::filesystem::create_directory(disk);
    const std::string report = files.WithSeparator() + "report";
    constexpr int kNoNamespace = 3;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") != 0) {
            ::_exit(kNoNamespace);
        }
        tempNames.TempDir = disk + "/";
        std::string lines;
        try {
            Run(path);
            lines = "no error";
        } catch (const platform::OsError& error) {
            lines = error.what();
        }
        lines += '\n';
        for (const auto& entry : std::filesystem::directory_iterator(disk)) {
            lines += entry.path().filename().string() + ' ';
        }
        std::ofstream(report) << lines;
        ::_exit(0);
    }
    int raw = 0;
    ::waitpid(child, &raw, 0);
    if (WIFEXITED(raw) && WEXITSTATUS(raw) == kNoNamespace) {
        GTEST_SKIP() << "no mount namespace can be made here";
    }
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw;
    const std::string text = test::ReadFile(report);
    EXPECT_NE(text.find("cannot write " + disk + "/~TVL04321"), std::string::npos) << text;
    EXPECT_NE(text.find(test::Reason(platform::ErrorCondition::DiskFull) + "\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.substr(text.find('\n') + 1), "");  // nothing left on the disk
    std::filesystem::remove(report);
}
#endif

}  // namespace
}  // namespace tarvil
