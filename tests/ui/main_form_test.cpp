// Widget tests of the main window and the progress dialog: start-up order, the timers, the
// listing of command-line, opened and dropped files, cancel, failures and the work copy; the
// Search menu, Go to Offset and the status line.

#include <QAction>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "../test_support.h"
#include "fake_dialogs.h"
#include "files/window_settings.h"
#include "form_fixture.h"
#include "listing/listing_run.h"
#include "listing/row_layout.h"
#include "platform/fault_injection.h"
#include "shell/send_to.h"
#include "ui/about_box.h"
#include "ui/application.h"
#include "ui/end_requests.h"
#include "ui/find_bar.h"
#include "ui/go_to_bar.h"
#include "ui/help_window.h"
#include "ui/listing_view.h"
#include "ui/main_form.h"
#include "ui/program_state.h"
#include "ui/progress_form.h"
#include "ui/recent_files_menu.h"

using namespace tarvil;

// Creates a TMainForm over the fixture's state_, files and recording dialogs, acts on it as a user
// or the desktop would, and reads the outcome back from the widgets, from state_ and from what
// dialogs_ noted. Qt Test runs init before and cleanup after each test, and around each row of a
// _data function. The usual course is Start, ShowAndActivate, WaitForListingToEnd: creation deals
// with the arguments, the first activation starts Timer1, and the run ends in the event loop.
// Locales, faults and settings files have to be in place before the step that meets them. The
// progress dialog exists only during a run, so a polling QTimer catches it.
class MainFormTest : public QObject, private test::FormFixture {
    Q_OBJECT

private:
    // The arguments go into state_ first, because Create already checks them: a warning or an
    // error about the file is in dialogs_ when this returns. form_ is simply overwritten, so a
    // window made earlier in the same test has to be destroyed before the next Start.
    TMainForm* Start(std::vector<std::string> arguments) {
        state_->arguments = std::move(arguments);
        form_ = TMainForm::Create(*state_);
        return form_;
    }
    // Activation is what sets a pending file going, so a test that wants to look at the state
    // before the listing does so between Start and this call. A failed QVERIFY returns from this
    // helper alone: the test is marked as failed, but its caller goes on.
    void ShowAndActivate() {
        form_->show();
        QVERIFY(QTest::qWaitForWindowActive(form_));
    }
    std::string Write(const std::string& name, const std::string& content) {
        return files_->Write(name, content);
    }
    void Destroy() { DestroyForm(); }
    // The window, shown and active, with `content` listed in the locale's code page.
    void ListInWindow(const std::string& content, const QByteArray& locale) {
        // The locale has to be set before the window is created; init has already set it to C for
        // the tests that do not care.
        qputenv("LC_ALL", locale);
        Start({Write("listed.bin", content)});
        ShowAndActivate();
        QVERIFY(WaitForListingToEnd());
        QVERIFY(form_->Memo1->Document().Text().RowCount() > 0);
        // The progress dialog had the activation during the run. The window takes it back here, so
        // that keys pressed next through PressOnWindow find it active.
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_));
    }
    // Types `text` as a keyboard (or an input method) would, one character at a time.
    static void Type(QWidget* widget, const QString& text) {
        // Each character goes out as text with Key_unknown, so one that no key stands for can be
        // typed in the same way.
        for (QChar c : text) {
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    // A key pressed on the window, as the system delivers it, so that shortcuts see it.
    void PressOnWindow(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // windowHandle() is null until the window has its native window, so this is for a form
        // that has been shown.
        QTest::keyClick(form_->windowHandle(), key, modifiers);
    }

private slots:
    // Runs before every test and every data row, so a locale that one test sets does not reach the
    // next one. A test in another locale sets LC_ALL again before it creates its window.
    void init() {
        SetUpFixture();
        qputenv("LC_ALL", "C");
    }
    // The order matters. The window goes first, so that whatever it still holds in the temporary
    // folder is let go before the folder is looked at; the faults are cleared next, so none
    // reaches the next test; and the check comes before TearDownFixture, while temp_ can still be
    // asked. It makes every test here a test for leftover temporary files too.
    void cleanup() {
        DestroyForm();
        platform::ClearInjectedFaults();
        QVERIFY2(temp_->Entries().empty(), "a temporary file was left behind");
        TearDownFixture();
    }

    // The first checks run on a window that was created but not shown, so they cover creation
    // alone: the state is set up, FirstActivation is still true and no timer runs. Only then is
    // the window activated, and a wait of 250 ms gives a listing that should not start the time to
    // show itself.
    void startsEmptyWithTheWindowAsDescribed() {
        Start({});
        QCOMPARE(form_->windowTitle(), QStringLiteral("Tarvil"));
        QVERIFY(state_->ListingRows != nullptr);
        QVERIFY(state_->FirstActivation);
        QCOMPARE(state_->tempNames.TempDir, temp_->WithSeparator());
        QVERIFY(!form_->Timer1->isActive());
        QCOMPARE(form_->FileF1->title(), QStringLiteral("File(&F)"));
        QCOMPARE(form_->HelpH1->title(), QStringLiteral("Help(&H)"));
        // The design's items, with the standard keys, and Open Recent.
        QStringList items;
        // An item without a shortcut would end in the space put before the empty key text;
        // trimmed() takes it off. A separator counts as "-", so the list fixes the place of the
        // line as well as the order of the items.
        for (QAction* a : form_->FileF1->actions()) {
            items << (a->isSeparator() ? QStringLiteral("-")
                                       : (a->text() + " " + a->shortcut().toString()).trimmed());
        }
        QCOMPARE(items, (QStringList{"Open(&O)... Ctrl+O", "Open Recent(&R)",
                                     "Add ShortCut to SendTo(&S)", "-", "Exit(&X) Ctrl+Q"}));
        QCOMPARE(form_->AboutA1->text(), QStringLiteral("About Tarvil(&A)..."));
        QVERIFY(form_->AddSendTo1->isCheckable());
        QCOMPARE(form_->Memo2->Document().Text().RowCount(), std::size_t{2});
        QCOMPARE(std::string(form_->Memo2->Document().Text().Row(0)),
                 std::string("           00 01 02 03 04 05 06 07  08 09 0A 0B 0C 0D 0E 0F  "));
        QCOMPARE(
            std::string(form_->Memo2->Document().Text().Row(1)),
            std::string(
                " --------  -- -- -- -- -- -- -- --  -- -- -- -- -- -- -- --  ----------------"));
        QVERIFY(!form_->Panel1->isEnabled());
        QCOMPARE(form_->height(), 400);
        ShowAndActivate();
        QTest::qWait(250);
        QVERIFY(form_->ProgressForm() == nullptr);
        QCOMPARE(form_->Memo1->Document().Text().RowCount(), std::size_t{0});
        QVERIFY(dialogs_->warnings.isEmpty());
    }

    // The file is 5 + 30 = 35 bytes, so it makes three rows of 16, 16 and 3 bytes. Until the
    // window is active the name only waits in SourceFileName; it is empty again after the run, and
    // so is ListingRows, whose rows have gone to the view.
    void listsTheCommandLineFileAfterTheFirstActivation() {
        const std::string path = Write("hello.bin", std::string("Hello") + std::string(30, '\x01'));
        Start({path});
        QCOMPARE(state_->source.SourceFileName, path);
        QVERIFY(!form_->Timer1->isActive());  // nothing before the window is active
        ShowAndActivate();
        QVERIFY(form_->Timer1->isActive());
        QVERIFY(WaitForListingToEnd());
        QCOMPARE(form_->windowTitle(), QString::fromStdString("Tarvil - " + path));
        QCOMPARE(form_->Memo1->Document().Text().RowCount(), std::size_t{3});
        QCOMPARE(
            std::string(form_->Memo1->Document().Text().Row(0)),
            std::string(
                " 00000000  48 65 6C 6C 6F 01 01 01  01 01 01 01 01 01 01 01  Hello..........."));
        QVERIFY(state_->source.SourceFileName.empty());
        QVERIFY(form_->isEnabled());
        QVERIFY(state_->ListingRows->Empty());

        // Later activations start nothing.
        QWidget other;
        other.show();
        other.activateWindow();
        QTest::qWait(50);
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_));
        QVERIFY(!form_->Timer1->isActive());
        QTest::qWait(200);
        QVERIFY(form_->ProgressForm() == nullptr);
    }

    // Each case gets a window of its own over the same state_, which is why the warnings are
    // cleared at the top of the loop and SourceFileName has to be empty after each refusal. The
    // warning is given during creation, so it is compared before the window is shown; the title
    // afterwards proves that nothing was listed all the same.
    void commandLineWarnings() {
        const std::string existing = Write("a", "x");
        const std::string missing = files_->WithSeparator() + "NONE.BIN";
        // The arguments as the program gets them, and the one warning they have to lead to. The
        // byte 0xE9 of the last case is 351 in octal, which is how it appears inside $'...', with
        // the line feed as \n.
        struct Case {
            std::vector<std::string> arguments;
            QString warning;
        };
        const Case cases[] = {
            {{existing, existing}, QStringLiteral("There is too many parameters.")},
            {{missing}, QString::fromStdString(missing + " is not exist.")},
            {{files_->Path().string()},
             QString::fromStdString(files_->Path().string() + " is not exist.")},
            // Refused before anything opens it: a device, or a FIFO that would block.
            {{"/dev/zero"}, QStringLiteral("/dev/zero is not a regular file.")},
            // Quoted as the shell quotes it: no byte that is no text reaches the warning.
            {{files_->WithSeparator() + "caf\xE9\n"},
             QString::fromStdString("$'" + files_->WithSeparator() + "caf\\351\\n' is not exist.")},
        };
        for (const Case& c : cases) {
            dialogs_->warnings.clear();
            Start(c.arguments);
            QCOMPARE(dialogs_->warnings, QStringList{c.warning});
            QVERIFY(state_->source.SourceFileName.empty());
            QVERIFY(state_->ListingRows != nullptr);
            ShowAndActivate();
            QTest::qWait(200);
            QCOMPARE(form_->windowTitle(), QStringLiteral("Tarvil"));
            // The next round creates another window, so this one has to go now; form_ is cleared
            // with it and does not point to a window that is gone.
            TMainForm::Destroy(form_);
            form_ = nullptr;
        }
    }

    // One failing open sends the start-up on to a copy in the temporary folder. The listing is
    // then made from the copy, yet the title names the file the user gave. That the copy's name is
    // empty after the run, and the folder too in cleanup, shows that the copy lasts only as long
    // as the run needs it.
    void fileThatCannotBeOpenedInPlaceIsListedFromAWorkCopy() {
        const std::string path = Write("locked.bin", "locked!");
        // The probe fails.
        platform::InjectFault(platform::SysCall::Open, platform::ErrorCondition::AccessDenied);
        Start({path});
        QVERIFY(!state_->source.WorkCopyName().empty());
        // rfind with position 0 looks at the start of the string alone, so this reads "begins
        // with": the folder, its separator and the prefix ~TVL. What follows the prefix is not
        // fixed.
        QVERIFY(state_->source.WorkCopyName().rfind(temp_->WithSeparator() + "~TVL", 0) == 0);
        QVERIFY(std::filesystem::exists(state_->source.WorkCopyName()));
        ShowAndActivate();
        QVERIFY(WaitForListingToEnd());
        QCOMPARE(form_->windowTitle(), QString::fromStdString("Tarvil - " + path));
        // The characters of a row start at column 61: a space, 8 offset digits and 2 spaces make
        // 11; 16 pairs with their gaps take columns 11 to 58; 2 more spaces follow. substr(61)
        // thus leaves the character column alone.
        QCOMPARE(std::string(form_->Memo1->Document().Text().Row(0)).substr(61),
                 std::string("locked!"));
        QVERIFY(state_->source.WorkCopyName().empty());
    }

    // A request from outside to end the program (SIGTERM) while a work copy is listed: the run
    // is cancelled and cleans up as on Cancel (the transfer files and the work copy go), and the
    // program is ended once the run is over, not before.
    void anEndRequestMidListingCleansUpAsCancelDoes() {
        // At 16 bytes a row, 32 MiB is two million rows; with each read slowed as well, the run is
        // long enough for the 5 ms poll to meet it half way.
        const std::string path = Write("long.bin", std::string(std::size_t{32} << 20, 'e'));
        platform::InjectFault(platform::SysCall::Open, platform::ErrorCondition::AccessDenied);
        Start({path});
        QVERIFY(!state_->source.WorkCopyName().empty());
        // Every read slowed, so that the run is under way when the request comes.
        platform::InjectDelay(platform::SysCall::Read, std::chrono::milliseconds(3));
        int ends = 0;
        bool runOverAtEnd = false;
        // The watcher has to be in place before the signal is raised, since SIGTERM by default
        // ends the process and the test with it. The first function tells it whether a run is
        // under way, the second ends the program; here it only counts, and notes whether the
        // dialog had gone by then.
        const auto watcher = EndOnRequestsFromOutside(
            *state_, [this] { return form_->ProgressForm() != nullptr; },
            [&] {
                ++ends;
                runOverAtEnd = form_->ProgressForm() == nullptr;
            });
        QVERIFY(watcher != nullptr);
        bool raised = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            TProgressForm* dialog = form_->ProgressForm();
            // A value above 0 means that the run has got some way, so the request does not come
            // before it has done anything. raised keeps later ticks from sending a second signal.
            if (dialog != nullptr && dialog->ProgressBar1->value() > 0 && !raised) {
                raised = true;
                ::raise(SIGTERM);
            }
        });
        poll.start(5);
        ShowAndActivate();
        QVERIFY(WaitForListingToEnd(60000));
        poll.stop();
        QVERIFY(raised);
        QVERIFY(QTest::qWaitFor([&] { return ends > 0; }, 5000));
        platform::ClearInjectedFaults();
        // Time for a second end to come, should there be one: ends is compared with exactly 1,
        // which would mean little straight after the first.
        QTest::qWait(100);
        QCOMPARE(ends, 1);
        QVERIFY(runOverAtEnd);
        QCOMPARE(form_->Memo1->Document().Text().RowCount(), std::size_t{0});
        QVERIFY(state_->source.WorkCopyName().empty());
        QCOMPARE(temp_->Entries(), std::vector<std::string>{});
        QVERIFY(dialogs_->errors.isEmpty());
    }

    // The next listing after a large one: the large one's mapping is let go where nobody waits,
    // with the event loop going all the while, although the system takes long to drop it.
    void aLargeListingIsLetGoWithoutHoldingUpTheEventLoop() {
        const std::string large = Write("large.bin", std::string(std::size_t{5} << 20, 'L'));
        Start({large});
        ShowAndActivate();
        QVERIFY(WaitForListingToEnd(30000));
        QCOMPARE(form_->Memo1->Document().Text().RowCount(), std::size_t{(5 << 20) / 16});
        // The delay is set only now, when the large listing is complete, so it falls on the
        // dropping of that listing's mapping and not on its making.
        platform::InjectDelay(platform::SysCall::Unmap, std::chrono::milliseconds(1500));
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 longestGap = 0;
        QTimer ticks;
        connect(&ticks, &QTimer::timeout, [&] {
            // A timer of 10 ms measures the loop: each tick takes the time since the one before.
            // If the loop were held for one drop of 1500 ms, no tick could come meanwhile, and the
            // next would record a gap of about 1500; with a free loop the gaps stay near 10.
            longestGap = std::max(longestGap, clock.elapsed() - last);
            last = clock.elapsed();
        });
        ticks.start(10);
        dialogs_->choice = Write("small.bin", "next");
        form_->Open1->trigger();
        QVERIFY(WaitForListingToEnd());
        QCOMPARE(form_->Memo1->Document().Text().RowCount(), std::size_t{1});
        // Without this wait a short gap would prove nothing: the drop might not have begun, or
        // might not have met the delay at all.
        QVERIFY(QTest::qWaitFor([] { return platform::DelayedCalls(platform::SysCall::Unmap) > 0; },
                                10000));
        QTest::qWait(200);  // ticks after the drop too, should it have held up the loop
        ticks.stop();
        platform::ClearInjectedFaults();
        // Far below the 1.5 s that each of the large listing's files takes to drop.
        QVERIFY2(longestGap < 700, std::to_string(longestGap).c_str());
    }

    // The first fault makes the file unreadable in place, the second makes the way round it fail
    // too. One message has to carry both causes, and no file may stay pending, or the first
    // activation would start a run for it; the idle timer and the plain title at the end show that
    // it does not.
    void fileWhoseWorkCopyCannotBeMadeIsReportedWithBothCauses() {
        const std::string path = Write("locked.bin", "locked!");
        // The probe fails, and so does the copy.
        platform::InjectFault(platform::SysCall::Open, platform::ErrorCondition::AccessDenied);
        platform::InjectFault(platform::SysCall::Create, platform::ErrorCondition::DiskFull);
        Start({path});
        QCOMPARE(dialogs_->errors.size(), 1);
        const QString error = dialogs_->errors[0];
        // Only the start is compared, up to the prefix ~TVL, as the rest of the copy's name is not
        // known beforehand. The second cause comes after that name and is looked for by itself.
        QVERIFY2(error.startsWith(QString::fromStdString(
                     "cannot open " + path +
                     " for reading: Permission denied (error 13), and its "
                     "copy into the temporary folder failed: cannot create " +
                     temp_->WithSeparator() + "~TVL")),
                 qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("No space left on device")), qPrintable(error));
        QVERIFY(state_->source.SourceFileName.empty());  // nothing is pending
        QVERIFY(state_->source.WorkCopyName().empty());
        ShowAndActivate();
        QTest::qWait(200);
        QVERIFY(!form_->Timer1->isActive());
        QCOMPARE(form_->windowTitle(), QStringLiteral("Tarvil"));
    }

    // Two files are opened in turn and the third chooser is cancelled, which makes the three calls
    // counted at the end. After the cancel nothing may have changed: no timer, no pending name,
    // and the title and the rows still those of the second file.
    void openListsTheChosenFileAndCancelLeavesTheListing() {
        Start({});
        ShowAndActivate();
        const std::string first = Write("first.bin", "first");
        dialogs_->choice = first;
        form_->Open1->trigger();
        // Opening a file goes the same way as the command line's file: the name is noted and
        // Timer1 starts the run, so trigger() returns before anything is listed.
        QVERIFY(form_->Timer1->isActive());
        QVERIFY(WaitForListingToEnd());
        QCOMPARE(form_->windowTitle(), QString::fromStdString("Tarvil - " + first));
        QCOMPARE(std::string(form_->Memo1->Document().Text().Row(0)).substr(61),
                 std::string("first"));

        const std::string second = Write("second.bin", "second");
        dialogs_->choice = second;
        form_->Open1->trigger();
        QVERIFY(WaitForListingToEnd());
        QCOMPARE(form_->windowTitle(), QString::fromStdString("Tarvil - " + second));
        QCOMPARE(std::string(form_->Memo1->Document().Text().Row(0)).substr(61),
                 std::string("second"));

        dialogs_->choice.reset();  // the dialog is cancelled
        form_->Open1->trigger();
        QVERIFY(!form_->Timer1->isActive());
        QVERIFY(state_->source.SourceFileName.empty());
        QCOMPARE(form_->windowTitle(), QString::fromStdString("Tarvil - " + second));
        QCOMPARE(std::string(form_->Memo1->Document().Text().Row(0)).substr(61),
                 std::string("second"));
        QCOMPARE(dialogs_->chooserCalls, 3);
    }

    // The folders handed to the chooser are collected over two windows. The first has listed
    // nothing and gives an empty name; the second has listed a/listed.bin from its command line
    // and gives a; after b/chosen.bin was opened, the next chooser gets b, although that one is
    // cancelled.
    void openDialogStartsInTheFolderOfTheLastFile() {
        std::filesystem::create_directories(files_->Path() / "a");
        std::filesystem::create_directories(files_->Path() / "b");
        const std::string listed = Write("a/listed.bin", "listed");
        const std::string chosen = Write("b/chosen.bin", "chosen");
        Start({});
        ShowAndActivate();
        dialogs_->choice.reset();
        form_->Open1->trigger();  // nothing listed yet: the current folder
        Destroy();
        Start({listed});
        ShowAndActivate();
        QVERIFY(WaitForListingToEnd());
        dialogs_->choice = chosen;
        form_->Open1->trigger();
        QVERIFY(WaitForListingToEnd());
        dialogs_->choice.reset();
        form_->Open1->trigger();
        const QString a = QString::fromStdString((files_->Path() / "a").string());
        const QString b = QString::fromStdString((files_->Path() / "b").string());
        QCOMPARE(dialogs_->folders, (QStringList{QString(), a, b}));
    }

    // The bar follows the run to its end, and is handed fewer values than there are blocks. The
    // file is long enough for a run on every processor to pass the event loop several times.
    void progressBarFollowsTheRunToItsEnd() {
        // 64 MiB in 16384 blocks is 4096 bytes a block. The bar itself counts bytes, so its last
        // value has to be 67108864, and the listing has 4194304 rows.
        constexpr int kBytes = 64 << 20;  // 16384 blocks
        const std::string path = Write("eight.bin", std::string(kBytes, 'x'));
        Start({path});
        std::vector<int> values;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            TProgressForm* dialog = form_->ProgressForm();
            // The dialog is made by the form during the run, so the poll looks for it every
            // millisecond and connects when it first appears. The property marks the dialog as
            // connected; without it each tick would add another connection, and every value would
            // be recorded several times.
            if (dialog != nullptr && !dialog->property("watched").toBool()) {
                dialog->setProperty("watched", true);
                connect(dialog->ProgressBar1, &QProgressBar::valueChanged,
                        [&values](int value) { values.push_back(value); });
            }
        });
        poll.start(1);
        ShowAndActivate();
        QVERIFY(WaitForListingToEnd(30000));
        poll.stop();
        // At least two values show that the bar moved on the way and did not just jump to its end.
        // Sorted means that it never went back, even with several processors working on the file.
        QVERIFY(values.size() >= 2);
        QVERIFY(std::is_sorted(values.begin(), values.end()));
        QCOMPARE(values.back(), kBytes);
        QVERIFY(values.size() < std::size_t{16384});
        QCOMPARE(form_->Memo1->Document().Text().RowCount(), std::size_t{kBytes / 16});
    }

    // An empty file's bar is full as its listing ends, never Qt's busy bar of an empty range; the
    // dialog's Cancel, which has the focus, shows its focus mark from the start.
    void emptyFileShowsAFullBarAndCancelItsFocus() {
        // TextReplaced comes twice in a run, once for the clearing and once for the loading, so
        // focusShown gets two entries and its first one tells how the dialog looked at the start.
        // The numbers keep what the second one saw: a range up to 1 with the value 1. They begin
        // at -1, so a dialog that was never seen fails the test.
        const std::string path = Write("empty.bin", "");
        Start({path});
        int maximum = -1;
        int value = -1;
        std::vector<bool> focusShown;
        // The view is cleared as the run starts, and loaded as it ends.
        connect(form_->Memo1, &TListingView::TextReplaced, [&] {
            if (TProgressForm* dialog = form_->ProgressForm()) {
                maximum = dialog->ProgressBar1->maximum();
                value = dialog->ProgressBar1->value();
                QStyleOptionButton option;
                // initFrom fills the option as the button does before it is drawn. Having the
                // focus is not enough for the mark: many styles draw it only with
                // State_KeyboardFocusChange, which comes from an attribute of the window.
                option.initFrom(dialog->CancelButton);
                focusShown.push_back((option.state & QStyle::State_HasFocus) != 0 &&
                                     (option.state & QStyle::State_KeyboardFocusChange) != 0);
            }
        });
        ShowAndActivate();
        QVERIFY(WaitForListingToEnd());
        QCOMPARE(maximum, 1);
        QCOMPARE(value, 1);
        QCOMPARE(focusShown.size(), std::size_t{2});
        QVERIFY(focusShown.front());
    }

    // Cancel is pressed with the mouse, or from the keyboard while it has the focus: Space,
    // Return and the keypad's Enter.
    void cancelStopsALongListing_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // Key 0 stands for the mouse; the other rows are pressed as keys. Enter on the keypad is a
        // key of its own and carries the keypad modifier, so it needs a row beside Return.
        QTest::newRow("mouse") << 0 << 0;
        QTest::newRow("Space") << int{Qt::Key_Space} << 0;
        QTest::newRow("Return") << int{Qt::Key_Return} << 0;
        QTest::newRow("keypad Enter") << int{Qt::Key_Enter} << int{Qt::KeypadModifier};
    }
    // Cancel is pressed from a timer, because the run is under way in the event loop meanwhile.
    // Afterwards the title names the file but no row is shown, nothing is pending, and a cancel is
    // not reported as an error.
    void cancelStopsALongListing() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        const std::string path = Write("big.bin", "");
        // The file gets its 1 GiB by being resized, which leaves it reading as zeros and costs no
        // writing. It is long enough for the poll to find the dialog in time.
        std::filesystem::resize_file(path, std::uintmax_t{1} << 30);
        Start({path});
        int clicks = 0;
        bool escapeIgnored = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            TProgressForm* dialog = form_->ProgressForm();
            if (dialog != nullptr && dialog->ProgressBar1->value() > 0 && clicks < 2) {
                QCOMPARE(dialog->windowTitle(), QStringLiteral("In progress ..."));
                QTest::keyClick(dialog, Qt::Key_Escape);  // does nothing
                escapeIgnored = dialog->isVisible();
                // While the dialog is open the window behind it must not take input: it is
                // disabled, or at least not the active one.
                QVERIFY(!form_->isEnabled() || !form_->isActiveWindow());
                if (key == 0) {
                    QTest::mouseClick(dialog->CancelButton, Qt::LeftButton);
                } else {
                    QVERIFY(dialog->CancelButton->hasFocus());
                    // The key goes to whatever has the focus, as it would from the keyboard, after
                    // the check that this is the Cancel button.
                    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key),
                                    Qt::KeyboardModifiers(modifiers));
                }
                ++clicks;  // a second press is the same as one
            }
        });
        poll.start(5);
        ShowAndActivate();
        QVERIFY(WaitForListingToEnd(30000));
        poll.stop();
        QVERIFY(clicks >= 1);
        QVERIFY(escapeIgnored);
        QCOMPARE(form_->windowTitle(), QString::fromStdString("Tarvil - " + path));
        QCOMPARE(form_->Memo1->Document().Text().RowCount(), std::size_t{0});
        QVERIFY(state_->source.SourceFileName.empty());
        QVERIFY(dialogs_->errors.isEmpty());

        // The next listing starts afresh: the cancel does not carry over.
        const std::string small = Write("small.bin", "ok");
        dialogs_->choice = small;
        form_->Open1->trigger();
        QVERIFY(WaitForListingToEnd());
        QCOMPARE(form_->Memo1->Document().Text().RowCount(), std::size_t{1});
    }

    // A listing of a million rows and more: Ctrl+End shows its last row, which is copied exactly;
    // the whole listing is offered to the clipboard only when the user agrees.
    void largeListingsEndIsReachedAndItsLastRowCopiedExactly() {
        // The first 16 MiB are pseudo-random bytes. The seed is fixed and the unsigned arithmetic
        // wraps in the same way everywhere, so each run lists the same content; the top 8 bits of
        // the state are taken, as the low bits of such a generator repeat after a short while.
        std::string content(std::size_t{16} << 20, '\0');
        std::uint32_t state = 7;
        for (char& c : content) {
            state = state * 1103515245 + 12345;
            c = static_cast<char>(state >> 24);
        }
        const std::string path = Write("large.bin", content + "Tarvil!");
        Start({path});
        ShowAndActivate();
        QVERIFY(WaitForListingToEnd(120000));
        TListingView* view = form_->Memo1;
        // 16 MiB is exactly 1048576 full rows, numbered from 0, so the 7 bytes of "Tarvil!" make
        // row 1048576 at offset 0x01000000. In the expected text the 7 pairs end at column 31, and
        // 28 + 2 spaces lead to column 61, where the characters start.
        const std::size_t last = std::size_t{1} << 20;
        QCOMPARE(view->Document().Text().RowCount(), last + 1);
        const QString lastRow =
            QStringLiteral(" 01000000  54 61 72 76 69 6C 21") + QString(28, ' ') + "  Tarvil!";
        view->setFocus();
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        // The row ends at column 61 + 7 = 68, and the caret goes behind its last character.
        QCOMPARE(view->Document().Caret(), (TextPosition{last, 68}));
        QCOMPARE(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
        // The last row is drawn, whole, in the view.
        const QPoint at = view->PointOf({last, 0});
        QVERIFY(at.y() >= 0 && at.y() + view->Layout().LineHeight() <= view->viewport()->height());
        const QImage shown = view->viewport()->grab().toImage();
        const QColor base = view->viewport()->palette().color(QPalette::Base);
        int inked = 0;
        // Counts the pixels that differ from the background within the cells of "Tarvil!", columns
        // 61 to 67. More than 20 of them can only be drawn text; the caret and the scroll bar
        // alone would also be right for a row that was left blank.
        for (int y = at.y(); y < at.y() + view->Layout().LineHeight(); ++y) {
            for (int x = view->PointOf({last, 61}).x(); x < view->PointOf({last, 68}).x(); ++x) {
                inked += shown.pixelColor(x, y) != base ? 1 : 0;
            }
        }
        QVERIFY(inked > 20);
        QTest::keyClick(view, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), lastRow);
        QVERIFY(dialogs_->questions.isEmpty());
        // Kept to be compared by address: the clipboard returns the same object as long as nobody
        // has put anything new on it.
        const QMimeData* small = QApplication::clipboard()->mimeData();

        // Everything: the user is asked first; a No leaves the clipboard as it was.
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(dialogs_->questions.size(), 1);
        QVERIFY2(dialogs_->questions[0].contains(QLocale().toString(qulonglong{last + 1})),
                 qPrintable(dialogs_->questions[0]));
        QCOMPARE(QApplication::clipboard()->mimeData(), small);
        QCOMPARE(QApplication::clipboard()->text(), lastRow);
        dialogs_->confirm = true;
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(dialogs_->questions.size(), 2);
        const QMimeData* offered = QApplication::clipboard()->mimeData();
        // Only the offer is checked. The text is not fetched, as a listing of this size runs to
        // more than 80 million characters.
        QVERIFY(offered != small && offered != nullptr && offered->hasText());
    }

    // The file is removed between Start and the first activation, so the start-up check still
    // finds it and the run is what fails. The error is shown once, the title keeps the name, and
    // the window can be used for the next attempt.
    void failedRunIsReportedAndTheWindowIsUsableAgain() {
        const std::string path = Write("gone.bin", "soon gone");
        Start({path});
        std::filesystem::remove(path);
        ShowAndActivate();
        QVERIFY(WaitForListingToEnd());
        QCOMPARE(dialogs_->errors.size(), 1);
        QVERIFY2(dialogs_->errors[0].contains(QString::fromStdString("cannot open " + path)),
                 qPrintable(dialogs_->errors[0]));
        QCOMPARE(form_->windowTitle(), QString::fromStdString("Tarvil - " + path));
        QCOMPARE(form_->Memo1->Document().Text().RowCount(), std::size_t{0});
        QVERIFY(form_->isEnabled());

        // A FIFO chosen with File > Open is refused, and nothing waits for a writer.
        const std::string fifo = files_->WithSeparator() + "fifo";
        // Opening a FIFO to read normally blocks until something opens it to write. Nothing does
        // here, so a program that simply opened it would hang; the type has to be checked first.
        QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
        dialogs_->choice = fifo;
        form_->Open1->trigger();
        QVERIFY(WaitForListingToEnd());
        QCOMPARE(dialogs_->errors.size(), 2);
        QCOMPARE(dialogs_->errors[1], QString::fromStdString(fifo + " is not a regular file"));
        QVERIFY(temp_->Entries().empty());
    }

    // A file too large for a listing run is shown at once from its bytes: no progress dialog,
    // no transfer file, every row of it, the first and the last as a run makes them, and the
    // status line's notice; a file listed after it by a run takes the notice away.
    void showsAFileOf2GiBOrMoreFromItsBytes() {
        qputenv("LC_ALL", "ja_JP.UTF-8");
        Start({});
        ShowAndActivate();
        const std::string huge = Write("huge.bin", "");
        // Five bytes over 3 GiB, so that the last row is a short one and its offset, 0xC0000000,
        // does not fit a signed 32-bit number. Resizing fills the file with zeros and needs no
        // gigabytes to be written.
        const std::uintmax_t size = (std::uintmax_t{3} << 30) + 5;
        std::filesystem::resize_file(huge, size);
        {
            // Opened for reading and writing, since a stream opened for writing alone would cut
            // the file to nothing. In the Japanese code page 0x82 0xA0 is one character of two
            // bytes; it is placed near the start and as the last two bytes, so both rows have to
            // show it whole and not as two dots.
            std::fstream file(huge, std::ios::in | std::ios::out | std::ios::binary);
            file.write("Hi\x82\xA0", 4);
            file.seekp(static_cast<std::streamoff>(size - 2));
            file.write("\x82\xA0", 2);
        }
        dialogs_->choice = huge;
        bool dialogShown = false;
        QTimer poll;
        // Once seen stays seen: a dialog that came up for a moment is still noticed after it has
        // closed.
        connect(&poll, &QTimer::timeout, [&] { dialogShown |= form_->ProgressForm() != nullptr; });
        poll.start(1);
        form_->Open1->trigger();
        QTRY_VERIFY(form_->Memo1->Document().RowCount() > 0);
        poll.stop();
        QVERIFY(!dialogShown);
        QVERIFY(dialogs_->errors.isEmpty());
        const ListingText& text = form_->Memo1->Document().Text();
        // Rounded up: 3221225477 bytes give 201326592 full rows and one more with the last 5
        // bytes. In that row the pairs end at column 25, and 36 spaces lead to the characters at
        // column 61.
        QCOMPARE(text.RowCount(), std::size_t{(size + 15) / 16});
        QCOMPARE(std::string(text.Row(0)),
                 std::string(" 00000000  48 69 82 A0 00 00 00 00  00 00 00 00 00 00 00 00  "
                             "Hi\x82\xA0............"));
        QCOMPARE(std::string(text.Row(text.RowCount() - 1)),
                 std::string(" C0000000  00 00 00 82 A0") + std::string(36, ' ') + "...\x82\xA0");
        QVERIFY(temp_->Entries().empty());
        const auto* notice = form_->findChild<QLabel*>(QStringLiteral("readNotice"));
        QVERIFY(notice != nullptr);
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->toolTip(),
                 QStringLiteral("Shown as read from the file, without a listing"));
        QVERIFY(form_->StatusText().startsWith(QStringLiteral("Offset: 0x0")));

        // Ctrl+End goes to the last row at once.
        QTest::keyClick(form_->Memo1, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(form_->Memo1->Document().Caret().row, text.RowCount() - 1);
        // The first row in view is less than 100 rows from the end, which is enough to tell that
        // the view has followed the caret, whatever number of rows the window holds.
        QVERIFY(form_->Memo1->FirstVisibleRow() + 100 > text.RowCount());

        dialogs_->choice = Write("small.bin", "small");
        form_->Open1->trigger();
        QVERIFY(WaitForListingToEnd());
        QCOMPARE(form_->Memo1->Document().RowCount(), std::size_t{1});
        QVERIFY(!notice->isVisible());
    }

    // The header strip is 32 pixels high over the full width, and the listing takes what is left
    // below it, so the geometry is computed from the central widget's size and not from the
    // window's.
    void controlsFollowTheWindowSize() {
        Start({});
        ShowAndActivate();
        form_->resize(700, 500);
        QTest::qWait(50);
        const QWidget* client = form_->centralWidget();
        QCOMPARE(form_->Panel1->geometry(), QRect(0, 0, client->width(), 32));
        QCOMPARE(form_->Memo2->width(), client->width());
        QCOMPARE(form_->Memo1->geometry(), QRect(0, 32, client->width(), client->height() - 32));
        form_->resize(200, 40);  // smaller than the strip: the listing gets no height, not less
        QTest::qWait(50);
        QVERIFY(form_->Memo1->height() >= 0);
    }

    // Qt Test takes only slots that return nothing and have no parameters for tests, so this one
    // is a plain helper despite its place among them.
    std::string IniPath() const {
        return (files_->Path() / "config" / "tarvil" / "TARVIL.INI").string();
    }

    // The settings are written as the window is destroyed, so the file is read after Destroy and
    // before the next Start. The size and position are taken from the window itself, since the
    // window manager may have placed it otherwise than asked. The four numbers go in as height,
    // width, top, left: y before x.
    void windowComesBackWhereItWasLeft() {
        Start({});
        ShowAndActivate();
        form_->resize(640, 480);
        form_->move(50, 60);
        QTest::qWait(50);
        const QPoint pos = form_->pos();
        const QSize size = form_->size();
        TMainForm::Destroy(form_);
        form_ = nullptr;
        QCOMPARE(QString::fromStdString(test::ReadFile(IniPath())),
                 QString::fromStdString(
                     FormatWindowSettings({size.height(), size.width(), pos.y(), pos.x()})));
        Start({});
        QCOMPARE(form_->size(), size);
        QCOMPARE(form_->pos(), pos);
    }

    // Without settings the window is 400 high and 502 wide, or as wide as a whole row needs
    // where the font's cells are wider than the 6 pixels of the CJK fonts (DejaVu Sans Mono's 7).
    void withoutSettingsTheWindowIsCentred_data() {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<bool>("wider");
        QTest::newRow("C") << QByteArray("C") << true;
        QTest::newRow("ja_JP") << QByteArray("ja_JP.UTF-8") << false;
        QTest::newRow("ko_KR") << QByteArray("ko_KR.UTF-8") << false;
    }
    // A full row has 77 columns. At 7 pixels a cell that is 539 pixels, more than 502, so the
    // window in the C locale has to be wider; at 6 pixels it is 462 and the 502 are enough. The
    // viewport is then measured against the row, so the width is known to serve its purpose.
    void withoutSettingsTheWindowIsCentred() {
        QFETCH(QByteArray, locale);
        QFETCH(bool, wider);
        qputenv("LC_ALL", locale);
        Start({});
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(form_->height(), 400);
        QCOMPARE(form_->width() > 502, wider);
        QVERIFY(form_->width() >= 502);
        const int width = form_->width();
        QCOMPARE(form_->pos(), QPoint(screen.x() + (screen.width() - width) / 2,
                                      screen.y() + (screen.height() - 400) / 2));
        ShowAndActivate();
        const ViewLayout& layout = form_->Memo1->Layout();
        QVERIFY(form_->Memo1->viewport()->width() >= layout.XOfCell(kLongestRow));
        TMainForm::Destroy(form_);
        form_ = nullptr;

        // A position that would show nothing of the window is not taken either; a file without
        // WIDTH gets the same width as no file.
        std::filesystem::create_directories(std::filesystem::path(IniPath()).parent_path());
        (void)files_->Write("config/tarvil/TARVIL.INI", "HEIGHT = 300\r\nLEFT = 100\r\n");
        // HEIGHT = 300 is taken over, while LEFT = 100 with no TOP beside it still leaves the
        // window in the middle both ways. The width has to equal the one found above without a
        // file.
        Start({});
        QCOMPARE(form_->size(), QSize(width, 300));
        QCOMPARE(form_->pos(), QPoint(screen.x() + (screen.width() - width) / 2,
                                      screen.y() + (screen.height() - 300) / 2));
    }

    // Sizes that would leave the window unusable, or out of sight, give way to the defaults.
    void unusableSettingsGiveTheDefaults_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("defaultHeight");
        QTest::addColumn<bool>("defaultWidth");
        QTest::addColumn<bool>("centred");
        // Each row names the file and what has to give way to a default. A size that is usable
        // stays even if the other one is not: with "no width" the height of 300 is kept, and with
        // "width 0" too.
        QTest::newRow("usable") << QByteArray(
                                       "HEIGHT = 300\r\nWIDTH = 600\r\nTOP = 20\r\nLEFT = 30")
                                << false << false << false;
        QTest::newRow("no width") << QByteArray("HEIGHT = 300\r\nTOP = 20\r\nLEFT = 30") << false
                                  << true << false;
        QTest::newRow("width 0") << QByteArray("HEIGHT = 300\r\nWIDTH = 0\r\nTOP = 20\r\nLEFT = 30")
                                 << false << true << false;
        QTest::newRow("negative") << QByteArray(
                                         "HEIGHT = -300\r\nWIDTH = -1\r\nTOP = 20\r\nLEFT = 30")
                                  << true << true << false;
        QTest::newRow("a few pixels")
            << QByteArray("HEIGHT = 20\r\nWIDTH = 40\r\nTOP = 20\r\nLEFT = 30") << true << true
            << false;
        QTest::newRow("larger than the screen")
            << QByteArray("HEIGHT = 30000\r\nWIDTH = $7FFFFFFF\r\nTOP = 20\r\nLEFT = 30") << true
            << true << false;
        QTest::newRow("wholly off the screen")
            << QByteArray("HEIGHT = 300\r\nWIDTH = 600\r\nTOP = 20\r\nLEFT = -5000") << false
            << false << true;
        // At -69900 a window 70000 wide would just reach the screen, by 100 pixels. The width is
        // replaced by the default, though, and with that nothing would be seen, so the position
        // has to be judged with the size the window really gets.
        QTest::newRow("reaching the screen only by a size too large")
            << QByteArray("HEIGHT = 300\r\nWIDTH = 70000\r\nTOP = 20\r\nLEFT = -69900") << false
            << true << true;
    }
    // A first window without a file tells what the defaults are here, as they depend on the font
    // and the screen. Destroying it writes a settings file, so the row's own file is written after
    // that and replaces it. A listing at the end shows that the window is usable with the result.
    void unusableSettingsGiveTheDefaults() {
        QFETCH(QByteArray, file);
        QFETCH(bool, defaultHeight);
        QFETCH(bool, defaultWidth);
        QFETCH(bool, centred);
        Start({});
        const QSize defaults = form_->size();
        DestroyForm();
        std::filesystem::create_directories(std::filesystem::path(IniPath()).parent_path());
        (void)files_->Write("config/tarvil/TARVIL.INI", file.toStdString());
        const std::string path = Write("listed.bin", "listed");
        Start({path});
        const QSize size(defaultWidth ? defaults.width() : 600,
                         defaultHeight ? defaults.height() : 300);
        QCOMPARE(form_->size(), size);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(form_->pos(), centred ? QPoint(screen.x() + (screen.width() - size.width()) / 2,
                                                screen.y() + (screen.height() - size.height()) / 2)
                                       : QPoint(30, 20));
        ShowAndActivate();
        QVERIFY(WaitForListingToEnd());
        QCOMPARE(form_->Memo1->Document().Text().RowCount(), std::size_t{1});
        QVERIFY(dialogs_->errors.isEmpty());
    }

    // The injected read error falls on the settings file, the first thing read at start-up. It is
    // reported once and the values in the file do not count, not even in part: the height is 400
    // and not 300. The file on the command line is still pending afterwards.
    void unreadableSettingsAreReportedAndStartUpGoesOn() {
        std::filesystem::create_directories(std::filesystem::path(IniPath()).parent_path());
        (void)files_->Write("config/tarvil/TARVIL.INI", "HEIGHT = 300\r\nTOP = 5\r\nLEFT = 5\r\n");
        const std::string path = Write("pending.bin", "x");
        platform::InjectFault(platform::SysCall::Read, platform::ErrorCondition::InputOutput);
        Start({path});
        QCOMPARE(dialogs_->errors.size(), 1);
        QVERIFY2(dialogs_->errors[0].contains(QStringLiteral("cannot read")),
                 qPrintable(dialogs_->errors[0]));
        QCOMPARE(form_->height(), 400);  // the defaults, not the file's values
        QVERIFY(form_->width() >= 502);
        QVERIFY(state_->ListingRows != nullptr);
        QCOMPARE(state_->source.SourceFileName, path);  // the later steps still ran
    }

    // A plain file stands where the settings folder would have to be made, so saving fails
    // whatever the rights are. Saving comes as the window is destroyed, which is why the error is
    // looked for after Destroy; that Destroy returns at all is part of the test.
    void settingsThatCannotBeWrittenAreReportedAndTheProgramEnds() {
        std::filesystem::create_directories(files_->Path() / "config");
        (void)files_->Write("config/tarvil", "a file where the folder should be");
        Start({});
        TMainForm::Destroy(form_);
        form_ = nullptr;
        QCOMPARE(dialogs_->errors.size(), 1);
        QVERIFY2(dialogs_->errors[0].contains(QStringLiteral("config/tarvil")),
                 qPrintable(dialogs_->errors[0]));
    }

    // The mark follows the file on disk. The first window creates the shortcut, the second finds
    // it and starts with the mark set, and a click there takes the file and the mark away again.
    void sendToAddsAndRemovesTheShortcut() {
        Start({});
        const std::string shortcut =
            SendToShortcutPath((files_->Path() / "data" / "applications").string());
        QCOMPARE(state_->SendToDir, (files_->Path() / "data" / "applications").string());
        QVERIFY(form_->AddSendTo1->isEnabled());
        QVERIFY(!form_->AddSendTo1->isChecked());
        form_->AddSendTo1->trigger();
        QVERIFY(form_->AddSendTo1->isChecked());
        QVERIFY(std::filesystem::exists(shortcut));
        QVERIFY(test::ReadFile(shortcut).find("Comment=ShortCut to Tarvil.exe") !=
                std::string::npos);
        TMainForm::Destroy(form_);
        form_ = nullptr;
        Start({});
        QVERIFY(form_->AddSendTo1->isChecked());  // the file is there at start-up
        form_->AddSendTo1->trigger();
        QVERIFY(!form_->AddSendTo1->isChecked());
        QVERIFY(!std::filesystem::exists(shortcut));
        QVERIFY(dialogs_->errors.isEmpty());
    }

    // Qt changes the mark of a checkable item before it tells anyone of the click. When the
    // shortcut cannot be made, the mark therefore has to be put back; a handler that only reported
    // the error would leave it set with no file behind it.
    void failedShortcutIsReportedAndTheMarkShowsTheTruth() {
        Start({});
        platform::InjectFault(platform::SysCall::Rename, platform::ErrorCondition::AccessDenied);
        // Through the event loop, as a menu click comes, so the error reaches the error box.
        QMetaObject::invokeMethod(form_->AddSendTo1, &QAction::trigger, Qt::QueuedConnection);
        QTRY_COMPARE(dialogs_->errors.size(), 1);
        QVERIFY(!form_->AddSendTo1->isChecked());
        QVERIFY(!std::filesystem::exists(SendToShortcutPath(state_->SendToDir)));
    }

    // The reverse of the failed creation: the click has already taken the mark off, the file could
    // not be deleted, and the mark has to be set again to agree with it.
    void failedRemovalIsReportedAndTheMarkStays() {
        Start({});
        form_->AddSendTo1->trigger();
        QVERIFY(form_->AddSendTo1->isChecked());
        const std::string shortcut = SendToShortcutPath(state_->SendToDir);
        platform::InjectFault(platform::SysCall::Delete, platform::ErrorCondition::AccessDenied);
        QMetaObject::invokeMethod(form_->AddSendTo1, &QAction::trigger, Qt::QueuedConnection);
        QTRY_COMPARE(dialogs_->errors.size(), 1);
        QVERIFY2(dialogs_->errors[0].contains(QString::fromStdString("cannot delete " + shortcut)),
                 qPrintable(dialogs_->errors[0]));
        QVERIFY(form_->AddSendTo1->isChecked());  // the shortcut is still there
        QVERIFY(std::filesystem::exists(shortcut));
    }

    void withoutASendToFolderTheItemIsDisabled() {
        // HOME is put back straight after Start, ahead of the checks, because a QVERIFY that fails
        // returns from the test at once and later tests would then run without a home folder.
        const QByteArray home = qgetenv("HOME");
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("HOME");
        Start({});
        qputenv("HOME", home);
        QVERIFY(state_->SendToDir.empty());
        QVERIFY(!form_->AddSendTo1->isEnabled());
        QVERIFY(!form_->AddSendTo1->isChecked());
    }

    // The box is modal, so trigger() does not return while it is open, and nothing after that line
    // could press OK. The timer ticks in the box's own event loop and does it. Each box is noted
    // once before it closes, which gives three captions for three clicks, and the first and the
    // last have to be alike.
    void aboutOpensANewBoxEachTime() {
        Start({});
        ShowAndActivate();
        QStringList captions;
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&] {
            if (TAboutBox* box = form_->AboutBox(); box != nullptr && box->isVisible()) {
                captions << box->windowTitle() + "|" + box->ProductName->text() + "|" +
                                box->Version->text();
                QTest::mouseClick(box->OKButton, Qt::LeftButton);
            }
        });
        answer.start(20);
        for (int i = 0; i < 3; ++i) {
            form_->AboutA1->trigger();  // returns when the box has closed
        }
        QCOMPARE(captions.size(), 3);
        QCOMPARE(captions[0], captions[2]);
        QVERIFY(form_->AboutBox() == nullptr);
    }

    // The Search and View menus stand between File and Help; the design's menus are as they were.
    void searchMenuBetweenFileAndHelp() {
        qputenv("LC_ALL", "C");
        form_ = TMainForm::Create(*state_);
        QStringList bar;
        for (QAction* a : form_->MainMenu1->actions()) {
            bar << a->text();
        }
        QCOMPARE(bar, (QStringList{"File(&F)", "Search(&S)", "View(&V)", "Help(&H)"}));
        QStringList items;
        for (QAction* a : form_->SearchS1->actions()) {
            items << (a->isSeparator() ? QStringLiteral("-")
                                       : a->text() + " " + a->shortcut().toString());
        }
        QCOMPARE(items,
                 (QStringList{"Find(&F)... Ctrl+F", "Find Next(&N) F3",
                              "Find Previous(&P) Shift+F3", "-", "Go to Offset(&G)... Ctrl+G"}));
        items.clear();
        for (QAction* a : form_->HelpH1->actions()) {
            // Not trimmed here, so "About Tarvil(&A)... " keeps the space that stands before its
            // missing shortcut.
            items << a->text() + " " + a->shortcut().toString();
        }
        QCOMPARE(items, (QStringList{"Keys and Help(&K)... F1", "About Tarvil(&A)... "}));
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_));
        QVERIFY(form_->StatusBar1->isVisible());
        QVERIFY(form_->StatusBar1->geometry().top() >= form_->centralWidget()->geometry().bottom());
    }

    void goToOffset_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("offset");  // -1: refused
        QTest::addColumn<QString>("reason");
        // 0x and $ both mark a hexadecimal offset, and spaces around a number do no harm. The file
        // has 65536 bytes, so 0xFFFF is its last offset and 0x10000 the first one refused. "1A2B"
        // without a mark is not guessed at, although it could be read as hexadecimal; the hint
        // shows its value as 6699.
        QTest::newRow("0x") << "0x8000" << 0x8000 << "";
        QTest::newRow("$") << "$7FFF" << 0x7FFF << "";
        QTest::newRow("decimal") << "  4097 " << 4097 << "";
        QTest::newRow("first") << "0" << 0 << "";
        QTest::newRow("last") << "0xFFFF" << 0xFFFF << "";
        QTest::newRow("past the end")
            << "0x10000" << -1 << "Past the end: the last offset is 0x0000FFFF";
        QTest::newRow("malformed") << "1A2B" << -1 << "Not an offset: type 6699, 0x1A2B or $1A2B";
        QTest::newRow("negative") << "-16" << -1 << "Offsets start at 0";
    }

    // Goes the whole way from the shortcut to the status line: Ctrl+G shows the bar with the focus
    // in its field, the text is typed and Return pressed. On success the bar hides, the listing
    // has the focus back and the one byte is selected, by its digits.
    void goToOffset() {
        QFETCH(QString, typed);
        QFETCH(int, offset);
        QFETCH(QString, reason);
        ListInWindow(std::string(std::size_t{1} << 16, 'x'), "C");
        PressOnWindow(Qt::Key_G, Qt::ControlModifier);
        QVERIFY(form_->GoToBar1->isVisible());
        QVERIFY(form_->GoToBar1->OffsetText->hasFocus());
        Type(form_->GoToBar1->OffsetText, typed);
        QTest::keyClick(form_->GoToBar1->OffsetText, Qt::Key_Return);
        if (offset < 0) {
            // A refused offset leaves the bar open with its reason, and the text stays as typed
            // but selected, so that typing again replaces it. The listing's selection is not
            // touched.
            QVERIFY(form_->GoToBar1->isVisible());
            QCOMPARE(form_->GoToBar1->Reason->text(), reason);
            QCOMPARE(form_->GoToBar1->OffsetText->text(), typed);
            QCOMPARE(form_->GoToBar1->OffsetText->selectedText(), typed);
            QVERIFY(!form_->Memo1->Document().HasSelection());
            return;
        }
        QVERIFY(form_->GoToBar1->isHidden());
        QVERIFY(form_->Memo1->hasFocus());
        const auto at = static_cast<ByteOffset>(offset);
        QCOMPARE(form_->Memo1->Document().SelectedBytes(), (ByteRange{at, at + 1}));
        QCOMPARE(form_->Memo1->SelectedText(), QStringLiteral("78"));  // its two digits
        QCOMPARE(form_->Memo1->Document().CaretOffset(), std::optional<ByteOffset>(at));
        // Its row in the middle of the view, as far as the listing lets it be.
        const std::size_t row = at / 16;
        const std::size_t rows =
            form_->Memo1->Layout().FullRows(form_->Memo1->viewport()->height());
        // The row goes half a view below the top, held within the scroll range. With 20 full rows
        // in view, offset 0x8000 is row 2048 and the top is 2038. Row 0 would need a top below 0
        // and gets 0; row 4095, the last, is held at the scroll bar's maximum.
        const std::size_t top = std::min<std::size_t>(
            row > rows / 2 ? row - rows / 2 : 0,
            static_cast<std::size_t>(form_->Memo1->verticalScrollBar()->maximum()));
        QCOMPARE(form_->Memo1->FirstVisibleRow(), top);
        // The status line says where the caret is.
        QCOMPARE(form_->StatusText(),
                 QString::asprintf("Offset: 0x%08X (%d)  Selection: 0x%08X - 0x%08X (1 byte)",
                                   offset, offset, offset, offset));
    }

    void statusLineFollowsTheCaretAndTheSelection() {
        qputenv("LC_ALL", "C");
        form_ = TMainForm::Create(*state_);
        form_->show();
        QVERIFY(QTest::qWaitForWindowActive(form_));
        QCOMPARE(form_->StatusText(), QString());  // nothing listed
        // Two rows set directly, without a run: 16 bytes and then 2. The second is padded with 43
        // spaces from column 16 to 59, so that its characters stand at column 61 as in a listing.
        form_->Memo1->SetText(
            " 00000000  41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  "
            "ABCDEFGHIJKLMNOP\r\n 00000010  51 52" +
            std::string(43, ' ') + "  QR\r\n");
        const QLabel* shown = form_->StatusBar1->findChild<QLabel*>();
        QVERIFY(shown != nullptr);
        struct Step {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* status;
        };
        // The steps build on each other. End puts the caret behind byte 15, so offset 16; Left
        // gives 15. Shift+Left selects byte 14. Shift+Down keeps the anchor at 15 and moves the
        // caret to the next row, which is shorter, so it stops at its end, offset 18: bytes 15 to
        // 17 are selected. Right drops the selection there, and Ctrl+A selects all 18 bytes
        // without moving the caret.
        const Step steps[] = {
            {Qt::Key_Home, Qt::ControlModifier, "Offset: 0x00000000 (0)"},
            {Qt::Key_End, Qt::NoModifier, "Offset: 0x00000010 (16)"},
            {Qt::Key_Left, Qt::NoModifier, "Offset: 0x0000000F (15)"},
            {Qt::Key_Left, Qt::ShiftModifier,
             "Offset: 0x0000000E (14)  Selection: 0x0000000E - 0x0000000E (1 byte)"},
            {Qt::Key_Down, Qt::ShiftModifier,
             "Offset: 0x00000012 (18)  Selection: 0x0000000F - 0x00000011 (3 bytes)"},
            {Qt::Key_Right, Qt::NoModifier, "Offset: 0x00000012 (18)"},
            {Qt::Key_A, Qt::ControlModifier,
             "Offset: 0x00000012 (18)  Selection: 0x00000000 - 0x00000011 (18 bytes)"},
        };
        for (const Step& step : steps) {
            QTest::keyClick(form_->Memo1, step.key, step.modifiers);
            QCOMPARE(form_->StatusText(), QString::fromLatin1(step.status));
            QCOMPARE(shown->text(), QString::fromLatin1(step.status));
        }
        // Hex digits selected with a double-click count as their bytes.
        const int half = form_->Memo1->Layout().CellWidth() / 2;
        // Half a cell to the right and 3 pixels down from the corner, so that the click falls
        // inside the first digit of byte 3 and not on the edge between two cells. The pair is
        // selected and the caret goes behind it, hence offset 4.
        QTest::mouseDClick(form_->Memo1->viewport(), Qt::LeftButton, {},
                           form_->Memo1->PointOf({0, HexColumn(3)}) + QPoint(half, 3));
        QCOMPARE(form_->StatusText(), QStringLiteral("Offset: 0x00000004 (4)  Selection: "
                                                     "0x00000003 - 0x00000003 (1 byte)"));
    }

    // At the window's default size every notice of the bars, and the status line with the
    // widest selection a listing can have, are shown whole: the numbers they give are not cut.
    void noticesAndTheStatusLineFitTheDefaultWidth() {
        Start({});
        ShowAndActivate();
        // Compares the width of the text in the label's own font with the room inside the label. A
        // label that is too narrow cuts its text without any error, so only measuring finds it.
        auto fits = [](const QLabel* label, const QString& text) {
            const int needed = label->fontMetrics().horizontalAdvance(text);
            return label->contentsRect().width() >= needed;
        };
        form_->FindF1Click();
        const QStringList findNotices = {
            "Not found",
            "Continued from the start",
            "Continued from the end",
            "Stopped",
            "Esc stops",
            QString::fromUtf8("Not in code page 1252: \xE6\x97\xA5"),
            "Digits go in pairs: 4E 45",
            "Not a hex digit: G",
            QString::fromUtf8("Shown as \".\": \xC3\xBF"),
            "Too long: 65536 at most",
        };
        for (const QString& notice : findNotices) {
            form_->FindBar1->SetNotice(notice, true);
            // The layout reacts to the new text through events, so these are handled before the
            // label is measured.
            QApplication::processEvents();
            QVERIFY2(fits(form_->FindBar1->Notice, notice), qPrintable(notice));
        }
        form_->GoToOffsetG1Click();
        const QStringList reasons = {
            "Type an offset: 6699, 0x1A2B or $1A2B",
            "Not an offset: type 6699, 0x1A2B or $1A2B",
            "Offsets start at 0",
            "Nothing is listed",
            "The file is empty",
            "Past the end: the last offset is 0x0000FFFF",
        };
        for (const QString& reason : reasons) {
            form_->GoToBar1->Refuse(reason);
            QApplication::processEvents();
            QVERIFY2(fits(form_->GoToBar1->Reason, reason), qPrintable(reason));
        }
        // The longest text there can be: all offsets with eight hexadecimal digits, and a caret of
        // 4294967295 and a count of 4026531839 with ten decimal digits each.
        const QString widest = QString::fromStdString(
            StatusText(ByteOffset{0xFFFFFFFF}, ByteRange{0x10000000, 0xFFFFFFFF}));
        auto* status = form_->StatusBar1->findChild<QLabel*>();
        status->setText(widest);
        QApplication::processEvents();
        QVERIFY2(fits(status, widest), qPrintable(widest));
    }

    void droppedFileIsListedAsOpenWouldListIt() {
        qputenv("LC_ALL", "C");
        form_ = TMainForm::Create(*state_);
        form_->show();
        QVERIFY(QTest::qWaitForWindowActive(form_));
        const std::string first = files_->Write("dropped.bin", "dropped!");
        const std::string second = files_->Write("second.bin", "second");
        // Plays a drag as the desktop delivers it: first the enter event, and the drop only if
        // that was accepted, since a window that refuses the drag is not sent the drop. The result
        // is true only when both were taken.
        auto drop = [this](const QList<QUrl>& urls) {
            QMimeData data;
            data.setUrls(urls);
            QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(form_, &enter);
            if (!enter.isAccepted()) {
                return false;
            }
            QDropEvent dropped(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton,
                               Qt::NoModifier);
            QApplication::sendEvent(form_, &dropped);
            return dropped.isAccepted();
        };
        QVERIFY(drop({QUrl::fromLocalFile(QString::fromStdString(first))}));
        QVERIFY(WaitForListingToEnd());
        QCOMPARE(form_->windowTitle(), QString::fromStdString("Tarvil - " + first));
        QCOMPARE(std::string(form_->Memo1->Document().Text().Row(0)).substr(kFirstCharacter),
                 std::string("dropped!"));

        // Several files: the warning of too many, and the listing stays.
        QVERIFY(drop({QUrl::fromLocalFile(QString::fromStdString(first)),
                      QUrl::fromLocalFile(QString::fromStdString(second))}));
        // Two files are accepted as a drop and refused afterwards with the command line's own
        // warning. It need not be there when the drop returns, so it is waited for.
        QTRY_COMPARE(dialogs_->warnings, QStringList{"There is too many parameters."});
        QVERIFY(!form_->Timer1->isActive());
        QCOMPARE(form_->windowTitle(), QString::fromStdString("Tarvil - " + first));

        // A folder, or something that is no file here, is not taken.
        QVERIFY(!drop({QUrl::fromLocalFile(QString::fromStdString(files_->Path().string()))}));
        QVERIFY(!drop({QUrl(QStringLiteral("https://example.org/file.bin"))}));
        QVERIFY(!drop({}));
        // Longer than a moment, so that a timer started by one of the refused drops would have
        // been noticed.
        QTest::qWait(150);
        QVERIFY(!form_->Timer1->isActive());

        // The next file replaces the listing.
        QVERIFY(drop({QUrl::fromLocalFile(QString::fromStdString(second))}));
        QVERIFY(WaitForListingToEnd());
        QCOMPARE(form_->windowTitle(), QString::fromStdString("Tarvil - " + second));
        QCOMPARE(dialogs_->warnings.size(), 1);
        QVERIFY(dialogs_->errors.isEmpty());

        // A name that is no UTF-8, as a file manager writes its link: the bytes percent-encoded.
        (void)files_->Write("bad\xFF\xFE.bin", "not UTF-8");
        // The bytes 0xFF and 0xFE occur in no UTF-8 text, so the name would not survive a way
        // through QString. The link is therefore put together from encoded bytes, and the program
        // has to get the name back from them byte for byte to open the file.
        QVERIFY(drop({QUrl::fromEncoded(
            "file://" + QByteArray::fromStdString(files_->Path().string()).toPercentEncoding("/") +
            "/bad%FF%FE.bin")}));
        QVERIFY(WaitForListingToEnd());
        QVERIFY2(dialogs_->errors.isEmpty(), qPrintable(dialogs_->errors.join("; ")));
        QCOMPARE(std::string(form_->Memo1->Document().Text().Row(0)).substr(kFirstCharacter),
                 std::string("not UTF-8"));
        QCOMPARE(state_->source.SourceFileName, std::string());
        // Its folder is where the Open dialog starts next.
        dialogs_->choice.reset();
        form_->Open1Click();
        QCOMPARE(dialogs_->folders.last(), QString::fromStdString(files_->Path().string()));
    }

    // A window narrower than a row scrolls sideways: the caret stays in sight, and the header's
    // columns stay over the rows' as the listing scrolls; Go to Offset brings its byte in sight.
    void narrowWindowScrollsSidewaysUnderTheHeader() {
        ListInWindow(std::string(4096, 'x'), "C");
        form_->resize(300, 400);
        QTRY_VERIFY(form_->Memo1->horizontalScrollBar()->isVisible());
        QVERIFY(!form_->Memo2->horizontalScrollBar()->isVisible());
        auto columnsAlign = [this] {
            // The first pair, the last pair and the first character, at columns 11, 57 and 61. The
            // header and the listing are separate widgets, each with its own coordinates, so the
            // places are compared on the screen.
            for (std::size_t cell : {std::size_t{11}, std::size_t{57}, kFirstCharacter}) {
                const int header =
                    form_->Memo2->viewport()->mapToGlobal(form_->Memo2->PointOf({0, cell})).x();
                const int row =
                    form_->Memo1->viewport()->mapToGlobal(form_->Memo1->PointOf({0, cell})).x();
                if (header != row) {
                    return false;
                }
            }
            return true;
        };
        QVERIFY(columnsAlign());
        // End moves the caret to column 77, far outside a window of 300 pixels, so the listing has
        // to scroll and the header has to follow by the same amount. Home brings both back to 0.
        QTest::keyClick(form_->Memo1, Qt::Key_End);
        QVERIFY(form_->Memo1->HorizontalOffset() > 0);
        QCOMPARE(form_->Memo2->HorizontalOffset(), form_->Memo1->HorizontalOffset());
        QVERIFY(columnsAlign());
        const int x = form_->Memo1->PointOf(form_->Memo1->Document().Caret()).x();
        QVERIFY(x >= 0 && x < form_->Memo1->viewport()->width());
        QTest::keyClick(form_->Memo1, Qt::Key_Home);
        QCOMPARE(form_->Memo2->HorizontalOffset(), 0);
        // Go to Offset selects the byte's digits, in sight.
        form_->GoToOffsetG1Click();
        // 0x80F is byte 15 of its row, whose digits stand at column 57. At 6 or 7 pixels a cell
        // that is beyond 300 pixels, so the jump has to scroll sideways as well as down.
        form_->GoToBar1->OffsetText->setText(QStringLiteral("0x80F"));
        QTest::keyClick(form_->GoToBar1->OffsetText, Qt::Key_Return);
        const QPoint digits = form_->Memo1->PointOf(form_->Memo1->Document().Caret());
        QVERIFY(digits.x() >= 0 && digits.x() < form_->Memo1->viewport()->width());
        QVERIFY(columnsAlign());
    }

    // The standard keys: Ctrl+O opens, F1 the help window (keys and the manual page), Ctrl+Q
    // quits as File > Exit does.
    void standardKeysOpenHelpAndQuit() {
        Start({});
        ShowAndActivate();
        PressOnWindow(Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(dialogs_->chooserCalls, 1);
        PressOnWindow(Qt::Key_F1);
        THelpWindow* help = form_->HelpWindow();
        QVERIFY(help != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        QCOMPARE(help->windowTitle(), QStringLiteral("Tarvil Help"));
        QVERIFY(!help->isModal());
        for (const char* text : {"Ctrl+O", "Shift+F10", "Ctrl+G", "man tarvil"}) {
            QVERIFY2(help->Keys->text().contains(QLatin1String(text)), text);
        }
        QTest::keyClick(help, Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([help] { return !help->isVisible(); }, 2000));
        // The help window is not modal but had the activation. The main window has to be active
        // again before a shortcut pressed on it can count, here and after the Close button.
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_));
        PressOnWindow(Qt::Key_F1);
        QCOMPARE(form_->HelpWindow(), help);  // the same window again
        QVERIFY(QTest::qWaitFor([help] { return help->isVisible(); }, 2000));
        help->CloseButton->click();
        QVERIFY(!help->isVisible());
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_));
        PressOnWindow(Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(QTest::qWaitFor([this] { return !form_->isVisible(); }, 2000));
    }

    // File > Open Recent: the files listed, newest first, kept in a file of their own beside
    // TARVIL.INI (never in it); one chosen is listed again, one that is gone is reported and
    // taken off; Clear List empties it.
    void openRecentListsTheFilesListedLast() {
        Start({});
        ShowAndActivate();
        QVERIFY(!form_->OpenRecentR1->menuAction()->isEnabled());
        const std::string a = Write("a.bin", "first");
        const std::string b = Write("b & c.bin", "second");
        const std::string d = Write("d.bin", "third");
        // The file a is opened twice, at the start and at the end. It has to move to the top and
        // not appear a second time, so the order is a, d, b.
        for (const std::string& path : {a, b, d, a}) {
            dialogs_->choice = path;
            form_->Open1Click();
            QVERIFY(WaitForListingToEnd());
        }
        auto shown = [this] {
            // The menu is never opened here, so it is brought up to date by hand before its items
            // are read.
            form_->OpenRecentR1->Reload();
            QStringList items;
            for (QAction* item : form_->OpenRecentR1->actions()) {
                items << (item->isSeparator() ? QStringLiteral("-") : item->text());
            }
            return items;
        };
        const QString folder = QString::fromStdString(files_->Path().string());
        // In a menu text a single & marks the access key, so the one in the file's name has to be
        // doubled to be shown. The file that keeps the list holds the plain paths, one to a line.
        QCOMPARE(shown(), (QStringList{folder + "/a.bin(&1)", folder + "/d.bin(&2)",
                                       folder + "/b && c.bin(&3)", "-", "Clear List(&C)"}));
        QVERIFY(form_->OpenRecentR1->menuAction()->isEnabled());
        const std::string kept = (files_->Path() / "config" / "tarvil" / "recent-files").string();
        QCOMPARE(test::ReadFile(kept), a + "\n" + d + "\n" + b + "\n");

        // Chosen: listed as File > Open lists it.
        form_->OpenRecentR1->actions()[1]->trigger();
        QVERIFY(WaitForListingToEnd());
        QCOMPARE(form_->windowTitle(), QString::fromStdString("Tarvil - " + d));
        QCOMPARE(shown().first(), folder + "/d.bin(&1)");

        // Gone: reported, and off the list (and its file).
        std::filesystem::remove(b);
        form_->OpenRecentR1->actions()[2]->trigger();
        QCOMPARE(dialogs_->warnings,
                 QStringList{QString::fromStdString(b) +
                             " is not there any more; it has been taken off the list."});
        QVERIFY(!form_->Timer1->isActive());
        QCOMPARE(shown(), (QStringList{folder + "/d.bin(&1)", folder + "/a.bin(&2)", "-",
                                       "Clear List(&C)"}));
        QCOMPARE(test::ReadFile(kept), d + "\n" + a + "\n");

        // The settings file keeps the window alone.
        Destroy();
        const std::string ini = test::ReadFile(files_->Path() / "config" / "tarvil" / "TARVIL.INI");
        QVERIFY(ini.find("a.bin") == std::string::npos);
        QVERIFY(ini.find("HEIGHT") != std::string::npos);

        // Read again at the next start; Clear List empties it.
        Start({});
        // Four items: d and a, the separator and Clear List. They can only come from the file, as
        // the window that collected them is gone.
        QCOMPARE(shown().size(), 4);
        form_->OpenRecentR1->ClearList->trigger();
        QCOMPARE(shown(), QStringList{"Clear List(&C)"});
        QVERIFY(!form_->OpenRecentR1->menuAction()->isEnabled());
        QCOMPARE(test::ReadFile(kept), std::string());
    }

    void exitClosesTheWindow() {
        Start({});
        ShowAndActivate();
        // Closing may be finished by the event loop after trigger() has returned, so the window is
        // given up to 2 seconds to disappear.
        form_->ExitX1->trigger();
        QVERIFY(QTest::qWaitFor([this] { return !form_->isVisible(); }, 2000));
    }
};

// The program's own application object, so errors reach the standard error box as they do in
// the program.
int main(int argc, char** argv) {
    // The application object has to exist before any widget is created and has to outlive the
    // tests, so it comes first. qExec returns the number of failed tests, which makes the exit
    // code 0 only when all have passed.
    tarvil::TApplication app(argc, argv);
    MainFormTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "main_form_test.moc"
