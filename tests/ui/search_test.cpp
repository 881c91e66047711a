// Widget tests of what the Search menu, the status line, the view's context menu and a drop
// onto the window do: searches from the find bar, Find Next and Previous, a long search that
// keeps the window alive and stops on Escape, Go to Offset, the status text, Copy as Hex, Copy
// Offset, and files dropped onto the window.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <filesystem>

#include "../test_support.h"
#include "fake_dialogs.h"
#include "form_fixture.h"
#include "listing/row_layout.h"
#include "ui/application.h"
#include "ui/find_bar.h"
#include "ui/go_to_bar.h"
#include "ui/listing_view.h"
#include "ui/main_form.h"
#include "ui/program_state.h"
#include "ui/search_controller.h"

using namespace tarvil;

Q_DECLARE_METATYPE(ByteRange)

namespace {

// A Shift-JIS file of 80 bytes: "Hello, Tarvil" at 2, the pair 82 A0 (あ) straddling rows 0 and
// 1, "HELLO" at 40, 日本 (93 FA 96 7B) at 60, ア (83 41, whose trail is an "A") at 70; dots
// elsewhere.
std::string JapaneseFile() {
    std::string bytes(80, '.');
    bytes.replace(2, 13, "Hello, Tarvil");
    bytes.replace(15, 2, "\x82\xA0");
    bytes.replace(40, 5, "HELLO");
    bytes.replace(60, 4, "\x93\xFA\x96\x7B");
    bytes.replace(70, 2, "\x83\x41");
    return bytes;
}

}  // namespace

class SearchTest : public QObject, private test::FormFixture {
    Q_OBJECT

private:
    // The window, shown and active, with `content` listed in the locale's code page.
    void ListInWindow(const std::string& content, const QByteArray& locale = "ja_JP.UTF-8") {
        qputenv("LC_ALL", locale);
        const std::string path = files_->Write("listed.bin", content);
        state_->arguments = {path};
        form_ = TMainForm::Create(*state_);
        form_->show();
        QVERIFY(QTest::qWaitForWindowActive(form_));
        QVERIFY(WaitForListingToEnd());
        QVERIFY(form_->Memo1->Document().Text().RowCount() > 0);
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_));
    }
    // The caret before the character of the byte at `offset`, nothing selected.
    void PutCaretAt(ByteOffset offset) {
        if (const std::optional<ListedRow> row = RowOfOffset(form_->Memo1->Document().Text(), offset)) {
            const TextPosition at{
                row->index, kFirstCharacter + static_cast<std::size_t>(offset - row->Offset())};
            form_->Memo1->SetSelection(at, at);
        } else {
            const TextPosition end{
                form_->Memo1->Document().Text().RowCount() - 1,
                form_->Memo1->Document().Text().Row(form_->Memo1->Document().Text().RowCount() - 1).size()};
            form_->Memo1->SetSelection(end, end);
        }
    }
    // Types `text` as a keyboard (or an input method) would, one character at a time.
    static void Type(QWidget* widget, const QString& text) {
        for (QChar c : text) {
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    // Types `what` into the find bar and presses Enter (Shift+Enter backward).
    void Find(const QString& what, bool hex, bool matchCase, bool forward) {
        form_->FindF1->trigger();
        QVERIFY(form_->FindBar1->isVisible());
        QVERIFY(form_->FindBar1->FindText->hasFocus());
        form_->FindBar1->FindKind->setCurrentIndex(hex ? 1 : 0);
        form_->FindBar1->MatchCase->setChecked(matchCase);
        QTest::keyClick(form_->FindBar1->FindText, Qt::Key_A, Qt::ControlModifier);
        Type(form_->FindBar1->FindText, what);
        QTest::keyClick(form_->FindBar1->FindText, Qt::Key_Return,
                        forward ? Qt::NoModifier : Qt::ShiftModifier);
        QTRY_VERIFY(!form_->SearchControl->Searching());
    }
    // A key pressed on the window, as the system delivers it, so that shortcuts see it.
    void PressOnWindow(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(form_->windowHandle(), key, modifiers);
    }

private slots:
    void init() { SetUpFixture(); }
    void cleanup() { TearDownFixture(); }

    // The Search menu stands between File and Help; the design's menus are as they were.
    void searchMenuBetweenFileAndHelp() {
        qputenv("LC_ALL", "C");
        form_ = TMainForm::Create(*state_);
        QStringList bar;
        for (QAction* a : form_->MainMenu1->actions()) {
            bar << a->text();
        }
        QCOMPARE(bar, (QStringList{"File(&F)", "Search(&S)", "Help(&H)"}));
        QStringList items;
        for (QAction* a : form_->SearchS1->actions()) {
            items << (a->isSeparator() ? QStringLiteral("-")
                                       : a->text() + " " + a->shortcut().toString());
        }
        QCOMPARE(items,
                 (QStringList{"Find(&F)... Ctrl+F", "Find Next(&N) F3",
                              "Find Previous(&P) Shift+F3", "-", "Go to Offset(&G)... Ctrl+G"}));
        QCOMPARE(form_->HelpH1->actions().size(), 1);
        QVERIFY(form_->Open1->shortcut().isEmpty());
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_));
        QVERIFY(form_->StatusBar1->isVisible());
        QVERIFY(form_->StatusBar1->geometry().top() >= form_->centralWidget()->geometry().bottom());
    }

    void searchesFromTheFindBar_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<int>("caret");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("first");  // -1: nothing found
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("notice");
        QTest::newRow("text") << "Tarvil" << false << true << 0 << true << 9 << 15 << "Tarvil"
                              << "";
        QTest::newRow("text ignoring case")
            << "hello" << false << false << 4 << true << 40 << 45 << "HELLO"
            << "";
        QTest::newRow("hex") << "2c 20 54" << true << false << 0 << true << 7 << 10 << ", T"
                             << "";
        QTest::newRow("hex across a row end")
            << "6C82" << true << false << 0 << true << 14 << 16 << QString::fromUtf8("lあ") << "";
        QTest::newRow("text across a straddling pair")
            << QString::fromUtf8("lあ") << false << true << 0 << true << 14 << 17
            << QString::fromUtf8("lあ") << "";
        QTest::newRow("Japanese text") << QString::fromUtf8("日本") << false << true << 0 << true
                                       << 60 << 64 << QString::fromUtf8("日本") << "";
        QTest::newRow("a letter that is only a trail byte")
            << "A" << false << true << 0 << true << -1 << 0 << ""
            << "Not found";
        QTest::newRow("not found") << "Tarvil!" << false << true << 0 << true << -1 << 0 << ""
                                   << "Not found";
        QTest::newRow("wrapping at the end")
            << "Hello" << false << true << 4 << true << 2 << 7 << "Hello"
            << "Continued from the start";
        QTest::newRow("previous") << "hello" << false << false << 50 << false << 40 << 45 << "HELLO"
                                  << "";
        QTest::newRow("previous, wrapping at the start")
            << "hello" << false << false << 2 << false << 40 << 45 << "HELLO"
            << "Continued from the end";
        QTest::newRow("odd hex digits") << "4E4" << true << false << 0 << true << -1 << 0 << ""
                                        << "Hex digits go in pairs: 4E 45 or 4E45";
        QTest::newRow("not in the code page")
            << QString::fromUtf8("ü") << false << true << 0 << true << -1 << 0 << ""
            << QString::fromUtf8("Not in code page 932: ü");
    }
    void searchesFromTheFindBar() {
        QFETCH(QString, what);
        QFETCH(bool, hex);
        QFETCH(bool, matchCase);
        QFETCH(int, caret);
        QFETCH(bool, forward);
        QFETCH(int, first);
        QFETCH(int, end);
        QFETCH(QString, text);
        QFETCH(QString, notice);
        ListInWindow(JapaneseFile());
        PutCaretAt(static_cast<ByteOffset>(caret));
        Find(what, hex, matchCase, forward);
        QCOMPARE(form_->FindBar1->Notice->text(), notice);
        if (first < 0) {
            QVERIFY(!form_->Memo1->Document().HasSelection());
            QCOMPARE(form_->Memo1->Document().CaretOffset(), std::optional<ByteOffset>(caret));
            return;
        }
        const ByteRange expected{static_cast<ByteOffset>(first), static_cast<ByteOffset>(end)};
        QCOMPARE(form_->Memo1->Document().SelectedBytes(), expected);
        QCOMPARE(form_->Memo1->SelectedText(), text);
        QCOMPARE(form_->Memo1->Document().CaretOffset(), std::optional<ByteOffset>(first));
        // Ctrl+C copies the matched text; the bar keeps the focus for the next Enter.
        QVERIFY(form_->FindBar1->FindText->hasFocus());
        QTest::keyClick(form_->Memo1, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), text);
    }

    // The match is drawn selected in the character field, and its digits highlighted.
    void matchIsDrawnInBothFields() {
        ListInWindow(JapaneseFile());
        Find(QStringLiteral("Tarvil"), false, true, true);
        TListingView* view = form_->Memo1;
        const QImage image = view->viewport()->grab().toImage();
        const int y = view->PointOf({0, 0}).y();
        auto backgroundAt = [&](std::size_t cell) {
            // The top left corner of the cell: the fill there, above every glyph.
            return image.pixelColor(view->PointOf({0, cell}).x(), y);
        };
        const QColor base = view->palette().color(QPalette::Base);
        const QColor selected = view->palette().color(QPalette::Highlight);
        QCOMPARE(backgroundAt(kFirstCharacter + 9), selected);   // "T"
        QCOMPARE(backgroundAt(kFirstCharacter + 14), selected);  // "l"
        QCOMPARE(backgroundAt(kFirstCharacter + 8), base);       // the blank before it
        QVERIFY(backgroundAt(HexColumn(9)) != base);             // 54
        QVERIFY(backgroundAt(HexColumn(9)) != selected);
        QCOMPARE(backgroundAt(HexColumn(14) + 1), backgroundAt(HexColumn(9)));  // 6C
        QCOMPARE(backgroundAt(HexColumn(8)), base);                             // 2C
    }

    void findNextAndPreviousStepThroughTheMatches() {
        ListInWindow(JapaneseFile());
        // With nothing to look for, Find Next opens the bar.
        PressOnWindow(Qt::Key_F3);
        QVERIFY(form_->FindBar1->isVisible());
        QVERIFY(form_->FindBar1->FindText->hasFocus());
        Type(form_->FindBar1->FindText, QStringLiteral("l"));
        // Escape closes the bar and gives the focus back to the listing, where F3 goes on.
        QTest::keyClick(form_->FindBar1->FindText, Qt::Key_Escape);
        QVERIFY(form_->FindBar1->isHidden());
        QVERIFY(form_->Memo1->hasFocus());
        std::vector<ByteOffset> found;
        for (int i = 0; i < 6; ++i) {
            PressOnWindow(Qt::Key_F3);
            QTRY_VERIFY(!form_->SearchControl->Searching());
            found.push_back(form_->Memo1->Document().SelectedBytes().first);
        }
        // "l" in Hello and Tarvil, the "L"s of HELLO, then from the start again.
        QCOMPARE(found, (std::vector<ByteOffset>{4, 5, 14, 42, 43, 4}));
        QCOMPARE(form_->FindBar1->Notice->text(), QStringLiteral("Continued from the start"));
        QVERIFY(form_->Memo1->hasFocus());
        PressOnWindow(Qt::Key_F3, Qt::ShiftModifier);
        QTRY_VERIFY(!form_->SearchControl->Searching());
        QCOMPARE(form_->Memo1->Document().SelectedBytes().first, ByteOffset{43});
        QCOMPARE(form_->FindBar1->Notice->text(), QStringLiteral("Continued from the end"));
        form_->FindBar1->MatchCase->setChecked(true);
        PressOnWindow(Qt::Key_F3, Qt::ShiftModifier);
        QTRY_VERIFY(!form_->SearchControl->Searching());
        QCOMPARE(form_->Memo1->Document().SelectedBytes().first, ByteOffset{14});
    }

    // A search that takes a while runs in steps: the window keeps handling events, shows the
    // progress, and Escape stops it, leaving the caret where it was.
    void longSearchShowsItsProgressAndEscapeStopsIt() {
        ListInWindow(std::string(std::size_t{4} << 20, '\0'), "C");
        // One step of the search per turn of the event loop, its progress shown at once.
        form_->SearchControl->SetPacing(0, 0);
        PutCaretAt(16);
        form_->FindF1->trigger();
        Type(form_->FindBar1->FindText, QStringLiteral("never there"));
        int ticks = 0;
        QTimer other;
        connect(&other, &QTimer::timeout, [&ticks] { ++ticks; });
        other.start(0);
        QTest::keyClick(form_->FindBar1->FindText, Qt::Key_Return);
        QVERIFY(form_->SearchControl->Searching());  // Enter returned before the search ended
        for (int turn = 0; turn < 5; ++turn) {
            QCoreApplication::processEvents();
        }
        QVERIFY(form_->SearchControl->Searching());
        QVERIFY(ticks > 0);  // the window handles its events meanwhile
        QVERIFY(form_->FindBar1->Progress->isVisible());
        QVERIFY(form_->FindBar1->Progress->value() < 100);
        QCOMPARE(form_->FindBar1->Notice->text(), QStringLiteral("Esc stops"));
        PressOnWindow(Qt::Key_Escape);
        QVERIFY(!form_->SearchControl->Searching());
        QVERIFY(!form_->FindBar1->Progress->isVisible());
        QCOMPARE(form_->FindBar1->Notice->text(), QStringLiteral("Stopped"));
        QVERIFY(form_->FindBar1->isVisible());  // the first Escape stops, the next closes
        QCOMPARE(form_->Memo1->Document().CaretOffset(), std::optional<ByteOffset>(16));
        PressOnWindow(Qt::Key_Escape);
        QVERIFY(form_->FindBar1->isHidden());

        // Run to its end, the same search says so.
        form_->SearchControl->SetPacing(20, 300);
        form_->FindNextN1->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!form_->SearchControl->Searching(), 30000);
        QCOMPARE(form_->FindBar1->Notice->text(), QStringLiteral("Not found"));
    }

    void goToOffset_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("offset");  // -1: refused
        QTest::addColumn<QString>("reason");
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
        const std::size_t top = std::min<std::size_t>(
            row > rows / 2 ? row - rows / 2 : 0,
            static_cast<std::size_t>(form_->Memo1->verticalScrollBar()->maximum()));
        QCOMPARE(form_->Memo1->FirstVisibleRow(), top);
        // The status line says where the caret is.
        QCOMPARE(form_->StatusText(),
                 QString::asprintf("Offset: 0x%08X (%d)    Selection: 0x%08X - 0x%08X (1 byte)",
                                   offset, offset, offset, offset));
    }

    void statusLineFollowsTheCaretAndTheSelection() {
        qputenv("LC_ALL", "C");
        form_ = TMainForm::Create(*state_);
        form_->show();
        QVERIFY(QTest::qWaitForWindowActive(form_));
        QCOMPARE(form_->StatusText(), QString());  // nothing listed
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
        const Step steps[] = {
            {Qt::Key_Home, Qt::ControlModifier, "Offset: 0x00000000 (0)"},
            {Qt::Key_End, Qt::NoModifier, "Offset: 0x00000010 (16)"},
            {Qt::Key_Left, Qt::NoModifier, "Offset: 0x0000000F (15)"},
            {Qt::Key_Left, Qt::ShiftModifier,
             "Offset: 0x0000000E (14)    Selection: 0x0000000E - 0x0000000E (1 byte)"},
            {Qt::Key_Down, Qt::ShiftModifier,
             "Offset: 0x00000012 (18)    Selection: 0x0000000F - 0x00000011 (3 bytes)"},
            {Qt::Key_Right, Qt::NoModifier, "Offset: 0x00000012 (18)"},
            {Qt::Key_A, Qt::ControlModifier,
             "Offset: 0x00000012 (18)    Selection: 0x00000000 - 0x00000011 (18 bytes)"},
        };
        for (const Step& step : steps) {
            QTest::keyClick(form_->Memo1, step.key, step.modifiers);
            QCOMPARE(form_->StatusText(), QString::fromLatin1(step.status));
            QCOMPARE(shown->text(), QString::fromLatin1(step.status));
        }
        // Hex digits selected with a double-click count as their bytes.
        const int half = form_->Memo1->Layout().CellWidth() / 2;
        QTest::mouseDClick(form_->Memo1->viewport(), Qt::LeftButton, {},
                           form_->Memo1->PointOf({0, HexColumn(3)}) + QPoint(half, 3));
        QCOMPARE(form_->StatusText(), QStringLiteral("Offset: 0x00000004 (4)    Selection: "
                                                     "0x00000003 - 0x00000003 (1 byte)"));
    }

    // The view's context menu: Copy, Copy as Hex, Copy Offset and Select All.
    void contextMenuCopiesHexAndOffset() {
        ListInWindow(JapaneseFile());
        Find(QString::fromUtf8("lあ"), false, true, true);
        auto chooseFromMenu = [this](const QString& item) {
            QStringList shown;
            QTimer::singleShot(100, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QVERIFY(menu != nullptr);
                for (QAction* a : menu->actions()) {
                    if (a->isSeparator()) {
                        shown << QStringLiteral("-");
                        continue;
                    }
                    shown << a->text() + (a->isEnabled() ? "" : " (disabled)");
                    if (a->text() == item) {
                        a->trigger();
                    }
                }
                menu->close();
            });
            QWidget* viewport = form_->Memo1->viewport();
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 10),
                                    viewport->mapToGlobal(QPoint(20, 10)));
            QApplication::sendEvent(viewport, &event);
            return shown;
        };
        QCOMPARE(chooseFromMenu(QStringLiteral("Copy as Hex")),
                 (QStringList{"Copy", "Copy as Hex", "Copy Offset", "-", "Select All"}));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("6C 82 A0"));
        chooseFromMenu(QStringLiteral("Copy Offset"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("0x0000000E"));
        chooseFromMenu(QStringLiteral("Copy"));
        QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8("lあ"));
        // Bytes selected as text, across the two fields of a row: the bytes they touch.
        form_->Memo1->SetSelection({0, HexColumn(14) + 1}, {1, kFirstCharacter + 5});
        chooseFromMenu(QStringLiteral("Copy as Hex"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("6C 82 A0 2E 2E 2E 2E"));
        // With nothing selected, only the offset can be copied.
        form_->Memo1->SetSelection({2, 0}, {2, 0});
        QCOMPARE(chooseFromMenu(QString()),
                 (QStringList{"Copy (disabled)", "Copy as Hex (disabled)", "Copy Offset", "-",
                              "Select All"}));
    }

    // Copy as Hex of more than 64 MiB is refused with a warning, and the clipboard kept. (A
    // listing whose second row stands 80 MiB on, so that a selection of two rows is that large.)
    void copyAsHexRefusesAHugeSelection() {
        qputenv("LC_ALL", "C");
        form_ = TMainForm::Create(*state_);
        form_->Memo1->SetText(" 00000000  41" + std::string(46, ' ') + "  A\r\n 05000000  42" +
                              std::string(46, ' ') + "  B\r\n");
        form_->Memo1->SelectAll();
        QCOMPARE(form_->Memo1->Document().SelectedBytes().Length(), ByteOffset{0x05000001});
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        form_->Memo1->CopyAsHex();
        QCOMPARE(dialogs_->warnings,
                 QStringList{"The selection holds 83886081 bytes; Copy as Hex copies at most "
                             "67108864."});
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
    }

    void droppedFileIsListedAsOpenWouldListIt() {
        qputenv("LC_ALL", "C");
        form_ = TMainForm::Create(*state_);
        form_->show();
        QVERIFY(QTest::qWaitForWindowActive(form_));
        const std::string first = files_->Write("dropped.bin", "dropped!");
        const std::string second = files_->Write("second.bin", "second");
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
        QTRY_COMPARE(dialogs_->warnings, QStringList{"There is too many parameters."});
        QVERIFY(!form_->Timer1->isActive());
        QCOMPARE(form_->windowTitle(), QString::fromStdString("Tarvil - " + first));

        // A folder, or something that is no file here, is not taken.
        QVERIFY(!drop({QUrl::fromLocalFile(QString::fromStdString(files_->Path().string()))}));
        QVERIFY(!drop({QUrl(QStringLiteral("https://example.org/file.bin"))}));
        QVERIFY(!drop({}));
        QTest::qWait(150);
        QVERIFY(!form_->Timer1->isActive());

        // The next file replaces the listing.
        QVERIFY(drop({QUrl::fromLocalFile(QString::fromStdString(second))}));
        QVERIFY(WaitForListingToEnd());
        QCOMPARE(form_->windowTitle(), QString::fromStdString("Tarvil - " + second));
        QCOMPARE(dialogs_->warnings.size(), 1);
        QVERIFY(dialogs_->errors.isEmpty());
    }
};

// The program's own application object, so errors reach the standard error box as they do in
// the program.
int main(int argc, char** argv) {
    tarvil::TApplication app(argc, argv);
    SearchTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "search_test.moc"
