// Widget tests of Find: searches from the find bar, Find Next and Previous, and a long search that
// keeps the window alive and stops on Escape.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include <cstdio>

#include "fake_dialogs.h"
#include "form_fixture.h"
#include "ui/application.h"
#include "ui/find_bar.h"
#include "ui/listing_view.h"
#include "ui/main_form.h"
#include "ui/program_state.h"
#include "ui/search_controller.h"

using namespace tarvil;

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

class SearchControllerTest : public QObject, private test::FormFixture {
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
        const TextPosition at =
            form_->Memo1->Document().PositionOf({offset, RowField::kCharacters});
        form_->Memo1->SetSelection(at, at);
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
        // Text stays text in the set in use or in all sets, as the test chose.
        if (hex) {
            form_->FindBar1->FindKind->setCurrentIndex(TFindBar::kHexBytes);
        } else if (form_->FindBar1->HexBytes()) {
            form_->FindBar1->FindKind->setCurrentIndex(TFindBar::kText);
        }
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
                                        << "Digits go in pairs: 4E 45";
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

    // A match on the last row wholly above the find bar is found where it is; one on the first
    // row the bar covers (partly or wholly) is scrolled into sight above the bar, every pixel of
    // its row clear of it.
    void aMatchUnderTheFindBarIsScrolledAboveIt() {
        std::string content;
        for (int row = 0; row < 300; ++row) {
            char text[17];
            std::snprintf(text, sizeof text, "R%03d............", row);
            content += text;
        }
        ListInWindow(content, "C");
        TListingView* view = form_->Memo1;
        form_->FindF1->trigger();
        QVERIFY(form_->FindBar1->isVisible());
        const int barTop =  // in the viewport's coordinates
            view->viewport()->mapFromGlobal(form_->FindBar1->mapToGlobal(QPoint(0, 0))).y();
        const int rowHeight = view->Layout().LineHeight();
        auto bottomOf = [&](std::size_t row) {
            return view->PointOf({row, 0}).y() + rowHeight;  // one past the row's last pixel
        };
        std::size_t firstCovered = 0;
        while (bottomOf(firstCovered) <= barTop) {
            ++firstCovered;
        }
        QVERIFY(firstCovered > 2);
        for (const std::size_t row : {firstCovered - 1, firstCovered}) {
            const QString context =
                QStringLiteral("row %1 (the first covered is %2)").arg(row).arg(firstCovered);
            view->verticalScrollBar()->setValue(0);
            PutCaretAt(0);
            QCOMPARE(view->FirstVisibleRow(), std::size_t{0});
            Find(QStringLiteral("R%1").arg(row, 3, 10, QChar('0')), false, true, true);
            QCOMPARE(view->Document().SelectedBytes().first, ByteOffset{row * 16});
            QVERIFY2(view->PointOf({row, 0}).y() >= 0, qPrintable(context));
            QVERIFY2(bottomOf(row) <= barTop, qPrintable(context));
            if (row < firstCovered) {
                QVERIFY2(view->FirstVisibleRow() == 0, qPrintable(context));  // not moved
            }
        }
    }

    // A text pasted into the field that is longer than it takes is refused with the limit, never
    // found as the part of it that fits; one of the longest length is found.
    void aPastedTextTooLongToFindIsRefused() {
        ListInWindow(std::string(70000, 'Z'), "C");
        form_->FindF1->trigger();
        auto paste = [this](int count) {
            QApplication::clipboard()->setText(QString(count, QLatin1Char('Z')));
            QTest::keyClick(form_->FindBar1->FindText, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(form_->FindBar1->FindText, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(form_->FindBar1->FindText, Qt::Key_Return);
            QTRY_VERIFY(!form_->SearchControl->Searching());
        };
        paste(66000);
        QCOMPARE(form_->FindBar1->Notice->text(), QStringLiteral("Too long: 65536 at most"));
        QVERIFY(!form_->Memo1->Document().HasSelection());
        paste(TFindBar::kLongestFind);
        QCOMPARE(form_->FindBar1->Notice->text(), QString());
        QCOMPARE(form_->Memo1->Document().SelectedBytes(), (ByteRange{0, 65536}));
    }

    // All sets: the text in UTF-8, UTF-16 LE and BE and the locale's code page at once, the set
    // of the match named in the notice; hex bytes know no sets.
    void allSetsFindsTheTextInEachSet() {
        // 日本語 in UTF-16 LE at 8, in UTF-8 at 32, in Shift-JIS at 48.
        std::string bytes(64, '.');
        bytes.replace(8, 6, "\xE5\x65\x2C\x67\x9E\x8A");
        bytes.replace(32, 9, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");
        bytes.replace(48, 6, "\x93\xFA\x96\x7B\x8C\xEA");
        ListInWindow(bytes, "ja_JP.UTF-8");
        const QString japanese = QString::fromUtf8("日本語");
        form_->FindF1->trigger();
        form_->FindBar1->FindKind->setCurrentIndex(TFindBar::kText);
        PutCaretAt(0);
        Find(japanese, false, true, true);
        QCOMPARE(form_->Memo1->Document().SelectedBytes(), (ByteRange{48, 54}));
        QCOMPARE(form_->FindBar1->Notice->text(), QString());
        form_->FindBar1->FindKind->setCurrentIndex(TFindBar::kTextInAllSets);
        struct Step {
            ByteRange found;
            const char* notice;
        };
        PutCaretAt(0);
        for (Step step : {Step{{8, 14}, "Found as UTF-16 LE"}, Step{{32, 41}, "Found as UTF-8"},
                          Step{{48, 54}, "Found as Shift-JIS"},
                          Step{{8, 14}, "Found as UTF-16 LE (continued from the start)"}}) {
            Find(japanese, false, true, true);
            QCOMPARE(form_->Memo1->Document().SelectedBytes(), step.found);
            QCOMPARE(form_->FindBar1->Notice->text(), QString::fromUtf8(step.notice));
        }
        // A character no set in use has is looked for in the others.
        Find(QString::fromUtf8("ü"), false, true, true);
        QCOMPARE(form_->FindBar1->Notice->text(), QStringLiteral("Not found"));
        form_->FindBar1->FindKind->setCurrentIndex(TFindBar::kHexBytes);
        QVERIFY(!form_->FindBar1->InAllSets());
        Find(QStringLiteral("93 FA"), true, false, true);
        QCOMPARE(form_->Memo1->Document().SelectedBytes(), (ByteRange{48, 50}));
        QCOMPARE(form_->FindBar1->Notice->text(), QString());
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
};

// The program's own application object, so errors reach the standard error box as they do in
// the program.
int main(int argc, char** argv) {
    tarvil::TApplication app(argc, argv);
    SearchControllerTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "search_controller_test.moc"
