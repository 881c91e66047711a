#include "listing/listing_run.h"

#include "listing/character_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/temp_names.h"
#include "listing/character_set.h"
#include "platform/fault_injection.h"
#include "platform/os_error.h"
#include "test_support.h"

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
