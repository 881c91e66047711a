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
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "files/source_intake.h"
#include "files/temp_names.h"
#include "listing/character_set.h"
#include "platform/fault_injection.h"
#include "platform/os_error.h"
#include "test_support.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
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
    void SetProgressMax(std::uint32_t max) override { log.push_back("max " + std::to_string(max)); }
    void SetProgressPosition(std::uint32_t position) override { positions.push_back(position); }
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
    std::vector<std::uint32_t> positions;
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
    void SetProgressMax(std::uint32_t max) override { log.push_back("max " + std::to_string(max)); }
    void SetProgressPosition(std::uint32_t position) override {
        positions.push_back(position);
        if (onPosition) {
            onPosition();
        }
    }
    void DisableCancel() override { log.push_back("cancel disabled"); }
    void EndProgress() noexcept override { log.push_back("ended"); }

    std::vector<std::string> log;
    std::vector<std::uint32_t> positions;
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
    void RunToStream(const std::string& path, platform::File& stream) {
        ListingState state{rows, tempNames, WorkCopy, CancelRequested, leadBytes};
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
    EXPECT_EQ(surface.positions, std::vector<std::uint32_t>{34});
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
        std::vector<std::uint32_t> positions;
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
    EXPECT_EQ(surface.positions, (std::vector<std::uint32_t>{4096, 8192}));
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
    // past the limit meanwhile is refused there, not listed with offsets that wrap.
    const std::string path = files.Write("growing", std::string(8192, 'g'));
    for (bool streamed : {false, true}) {
        SCOPED_TRACE(streamed ? "rows streamed" : "rows to the view");
        std::filesystem::resize_file(path, 8192);
        surface = RecordingSurface();
        progress = RecordingProgress();
        auto grow = [&](std::uint32_t position) {
            if (position == 4096) {
                std::filesystem::resize_file(path, std::uintmax_t{3} << 30);  // sparse
            }
            if (position >= 16384) {
                CancelRequested = true;  // read on past the limit: stopped, not 15 GB listed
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
        try {
            if (streamed) {
                RunToStream(path, stream);
            } else {
                Run(path);
            }
            ADD_FAILURE() << "read on past the size it was refused at";
        } catch (const ListingError& error) {
            EXPECT_NE(std::string(error.what()).find("3221225472 bytes long"), std::string::npos)
                << error.what();
        }
        // Every row of the file as it was when the run began was read, and nothing after.
        EXPECT_EQ(streamed ? progress.positions : surface.positions,
                  (std::vector<std::uint32_t>{4096, 8192}));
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
    std::uint32_t seed = 777;
    for (char& c : random) {
        seed = seed * 1103515245 + 12345;
        c = static_cast<char>((seed >> 24) % 3 == 0 ? 0x41 : 0x81 + (seed >> 16) % 8);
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
        std::vector<std::uint32_t> positions;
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
    enum class Exit { Cancelled, FailedOpen, FailedRead, TooLarge };
    for (Exit exit : {Exit::Cancelled, Exit::FailedOpen, Exit::FailedRead, Exit::TooLarge}) {
        SCOPED_TRACE(static_cast<int>(exit));
        progress = RecordingProgress();
        CancelRequested = false;
        std::string path = files.Write("data", std::string(std::size_t{3} * 4096, 's'));
        if (exit == Exit::TooLarge) {
            std::filesystem::resize_file(path, std::uintmax_t{1} << 31);
        }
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

}  // namespace
}  // namespace tarvil
