// Widget tests of the listing view: cell layout under the header, selection, keys, a match drawn,
// the clipboard and the context menu.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>

#include "../formatted_listing.h"
#include "../test_support.h"
#include "fake_dialogs.h"
#include "listing/code_page.h"
#include "listing/row_index.h"
#include "listing/row_layout.h"
#include "ui/application.h"
#include "ui/listing_font.h"
#include "ui/listing_view.h"
#include "ui/main_form.h"

using namespace tarvil;

class ListingViewTest : public QObject {
    Q_OBJECT

private:
    // A view of `rows` listing rows (single byte) or of the given text.
    static std::string Rows(int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            char row[96];
            std::snprintf(
                row, sizeof row,
                " %08X  41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP\r\n",
                i * 16);
            text += row;
        }
        return text;
    }

    std::unique_ptr<TListingView> MakeView(std::string text, int codePage = 1252) {
        auto view = std::make_unique<TListingView>();
        view->setFont(ListingFont(codePage));
        view->SetCharacterSet(*character_sets::FromCodePage(codePage));
        view->SetText(std::move(text));
        view->resize(600, 300);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get())) {
            qWarning("view not exposed");
        }
        return view;
    }

    // The Shift-JIS file of 80 bytes that the Find tests search: "Hello, Tarvil" at 2, the pair
    // 82 A0 (あ) straddling rows 0 and 1, dots elsewhere.
    std::unique_ptr<TListingView> JapaneseView() {
        std::vector<std::uint8_t> bytes(80, '.');
        const std::string hello = "Hello, Tarvil\x82\xA0";
        std::copy(hello.begin(), hello.end(), bytes.begin() + 2);
        return MakeView(test::FormattedListing({bytes}, LeadBytesOf(932)), 932);
    }

    // Chooses `item` from the view's context menu, as the user would; what the menu showed.
    static QStringList ChooseFromMenu(TListingView* view, const QString& item) {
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
        QWidget* viewport = view->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 10),
                                viewport->mapToGlobal(QPoint(20, 10)));
        QApplication::sendEvent(viewport, &event);
        return shown;
    }

private slots:
    void headerColumnsStandOverListingColumns() {
        TListingView header;
        TListingView listing;
        for (TListingView* v : {&header, &listing}) {
            v->setFont(ListingFont(1252));
        }
        header.FitRowsToText(true);
        header.SetText(std::string(TMainForm::kHeaderLines[0]) + "\n" + TMainForm::kHeaderLines[1]);
        listing.SetText(Rows(1));
        const std::string line0 = TMainForm::kHeaderLines[0];
        const std::string line1 = TMainForm::kHeaderLines[1];
        QCOMPARE(line0.size(), std::size_t{61});
        QCOMPARE(line1.size(), std::size_t{77});
        const std::string row(listing.Document().Text().Row(0));
        // "00" stands over the first byte's digits, "0F" over the last's, the dashes over the
        // offset and the characters: the same cells, so the same pixels.
        QCOMPARE(line0.substr(11, 2), std::string("00"));
        QCOMPARE(row.substr(11, 2), std::string("41"));
        QCOMPARE(line0.substr(57, 2), std::string("0F"));
        QCOMPARE(row.substr(57, 2), std::string("50"));
        QCOMPARE(line1.substr(61, 16), std::string(16, '-'));
        QCOMPARE(line1.substr(1, 8), std::string(8, '-'));
        for (std::size_t cell : {0u, 11u, 36u, 57u, 61u, 76u}) {
            QCOMPARE(header.PointOf({0, cell}).x(), listing.PointOf({0, cell}).x());
        }
        QVERIFY(listing.Layout().CellWidth() > 0);
        // The header's two lines fit the 30 pixels of its place in the window.
        QVERIFY(2 * header.Layout().LineHeight() + header.Layout().Margin() <= 30);
    }

    // A lead byte that the formatter wrote as "." still pairs with its trail, so the characters
    // after it keep their places: GBK FE A1 C4 E3 41 is "..", "你", "A", on screen, in the caret's
    // steps and in the clipboard, also in the next row.
    void pairWhoseLeadIsADotKeepsTheCharactersAfterIt() {
        const std::string row0 =
            " 00000000  41 41 41 41 41 41 41 41  41 41 41 41 41 41 41 FE  AAAAAAAAAAAAAAA.\xA1";
        const std::string row1 =
            " 00000010  A1 C4 E3 41" + std::string(37, ' ') + "   \xC4\xE3" + "A";
        auto view = MakeView(
            " 00000000  FE A1 C4 E3 41" + std::string(34, ' ') + "  .\xA1\xC4\xE3" + "A\r\n", 936);
        view->SetSelection({0, 61}, {0, 61});
        QTest::keyClick(view.get(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(view->Document().Caret().cell, std::size_t{63});
        QTest::keyClick(view.get(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(view->Document().Caret().cell, std::size_t{65});
        QCOMPARE(view->SelectedText(), QString::fromUtf8("..你"));
        QTest::keyClick(view.get(), Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(view->SelectedText(), QString::fromUtf8("..你A"));
        // A click on the second cell of "你" puts the caret before it.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->PointOf({0, 64}) + QPoint(1, 3));
        QCOMPARE(view->Document().Caret().cell, std::size_t{63});

        // The pair FE A1 across two rows: the second row begins with the trail's blank.
        auto rows = MakeView(row0 + "\r\n" + row1 + "\r\n", 936);
        rows->SetSelection({1, 61}, {1, row1.size()});
        QCOMPARE(rows->SelectedText(), QString::fromUtf8(" 你A"));
        rows->SetSelection({1, 62}, {1, 63});  // inside a pair: both ends go to its start
        QCOMPARE(rows->Document().Anchor().cell, std::size_t{62});
        QCOMPARE(rows->Document().Caret().cell, std::size_t{62});
    }

    void doubleClickSelectsAHexPairOrACharacter() {
        auto view = MakeView(
            " 00000000  41 82 A0 42" + std::string(37, ' ') + "  A\x82\xA0" + "B\r\n", 932);
        const int half = view->Layout().CellWidth() / 2;
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                           view->PointOf({0, 15}) + QPoint(half, 3));
        QCOMPARE(view->SelectedText(), QStringLiteral("82"));
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                           view->PointOf({0, 63}) + QPoint(half, 3));
        QCOMPARE(view->SelectedText(), QString::fromUtf8("あ"));
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                           view->PointOf({0, 4}) + QPoint(half, 3));
        QCOMPARE(view->SelectedText(), QStringLiteral("00000000"));
    }

    // Every glyph that a code page can show stays inside its row, in the font the program picks
    // for that code page: the characters are painted on every other row and the rows between
    // must stay blank.
    void rowsHoldEveryGlyphOfTheCodePage_data() {
        QTest::addColumn<int>("codePage");
        for (int cp :
             {874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}) {
            QTest::addRow("%d", cp) << cp;
        }
    }
    void rowsHoldEveryGlyphOfTheCodePage() {
        QFETCH(int, codePage);
        const CodePageDecoder decoder(codePage);
        const LeadByteSet& leads = decoder.LeadBytes();
        // Every character as code page text, 32 to a line, and an empty line after each.
        std::vector<std::string> characters;
        for (unsigned b = 0x20; b < 0x100; ++b) {
            if (!leads.Contains(static_cast<std::uint8_t>(b))) {
                characters.emplace_back(1, static_cast<char>(b));
            }
        }
        for (unsigned l = 0x81; l < 0xFF; ++l) {
            const auto lead = static_cast<std::uint8_t>(l);
            for (unsigned t = 0x40; t < 0xFF && leads.Contains(lead); ++t) {
                const auto trail = static_cast<std::uint8_t>(t);
                if (decoder.Pair(lead, trail) != CodePageDecoder::kReplacement) {
                    characters.push_back({static_cast<char>(lead), static_cast<char>(trail)});
                }
            }
        }
        std::string text;
        for (std::size_t i = 0; i < characters.size(); ++i) {
            text += characters[i];
            if (i % 32 == 31 || i + 1 == characters.size()) {
                text += "\n\n";
            }
        }
        auto view = std::make_unique<TListingView>();
        view->setFont(ListingFont(codePage));
        view->SetCharacterSet(*character_sets::FromCodePage(codePage));
        view->SetText(text);
        view->setFocusPolicy(Qt::NoFocus);  // no caret
        view->resize(32 * 2 * view->Layout().CellWidth() + 40, 2000);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        const int height = view->Layout().LineHeight();
        const QColor base = view->viewport()->palette().color(QPalette::Base);
        int crossings = 0;
        QString where;
        const std::size_t rows = view->Document().Text().RowCount();
        for (std::size_t top = 0; top < rows; top += view->Layout().FullRows(2000) / 2 * 2) {
            view->verticalScrollBar()->setValue(static_cast<int>(top));
            const QImage image = view->viewport()->grab().toImage();
            for (std::size_t row = top + 1; row < rows && row < top + view->Layout().FullRows(2000);
                 row += 2) {
                const int y0 = view->PointOf({row, 0}).y();
                for (int y = y0; y < y0 + height && y < image.height(); ++y) {
                    for (int x = 0; x < image.width(); ++x) {
                        if (image.pixelColor(x, y) != base) {
                            ++crossings;
                            if (where.isEmpty()) {
                                where =
                                    QStringLiteral("row %1 y %2 x %3").arg(row).arg(y - y0).arg(x);
                            }
                        }
                    }
                }
            }
            if (top + view->Layout().FullRows(2000) >= rows) {
                break;
            }
        }
        QVERIFY2(crossings == 0, qPrintable(where));
    }

    void doubleByteCharacterCoversTwoCells() {
        auto view = MakeView(" 00000000  82 A0" + std::string(43, ' ') + "  \x82\xA0\r\n", 932);
        const int x61 = view->PointOf({0, 61}).x();
        const int x63 = view->PointOf({0, 63}).x();
        QCOMPARE(x63 - x61, 2 * view->Layout().CellWidth());
        // A click on the pair's right half puts the caret before the pair.
        QTest::mouseClick(
            view->viewport(), Qt::LeftButton, {},
            QPoint(x61 + view->Layout().CellWidth() + 1, view->PointOf({0, 0}).y() + 3));
        QCOMPARE(view->Document().Caret().cell, std::size_t{61});
        // Shift+Right takes the whole character.
        QTest::keyClick(view.get(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(view->Document().Caret().cell, std::size_t{63});
        QCOMPARE(view->SelectedText(), QString::fromUtf8("あ"));
    }

    void mouseDragSelectsAndCopies() {
        auto view = MakeView(Rows(3));
        const QPoint from = view->PointOf({0, 61}) + QPoint(1, 3);
        const QPoint to = view->PointOf({1, 64}) + QPoint(1, 3);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), view->viewport()->mapToGlobal(QPointF(to)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
        QCOMPARE(view->SelectedText(), QStringLiteral("ABCDEFGHIJKLMNOP\n 00000010  41 42 43 44 45 "
                                                      "46 47 48  49 4A 4B 4C 4D 4E 4F 50  ABC"));
        QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), view->SelectedText());
    }

    void selectAllCopiesTheWholeListingAsUnicode() {
        auto view = MakeView(
            " 00000000  93 FA 96 7B" + std::string(37, ' ') + "  \x93\xFA\x96\x7B\r\n", 932);
        QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data != nullptr);
        QVERIFY(data->hasText());
        QCOMPARE(data->text(), QString::fromUtf8(" 00000000  93 FA 96 7B") + QString(37, ' ') +
                                   QString::fromUtf8("  日本"));
    }

    void keysMoveTheCaretAndScroll() {
        auto view = MakeView(Rows(1000));
        const int page = view->verticalScrollBar()->pageStep();
        QVERIFY(page > 5);
        QTest::keyClick(view.get(), Qt::Key_PageDown);
        QCOMPARE(view->FirstVisibleRow(), static_cast<std::size_t>(page));
        QCOMPARE(view->Document().Caret().row, static_cast<std::size_t>(page));
        QTest::keyClick(view.get(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(view->Document().Caret(), (TextPosition{999, 77}));
        QCOMPARE(view->FirstVisibleRow(), static_cast<std::size_t>(1000 - page));
        QTest::keyClick(view.get(), Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(view->Document().Caret(), (TextPosition{0, 0}));
        QCOMPARE(view->FirstVisibleRow(), std::size_t{0});
        QVERIFY(view->Document().HasSelection());
        QTest::keyClick(view.get(), Qt::Key_Down);
        QTest::keyClick(view.get(), Qt::Key_End);
        QCOMPARE(view->Document().Caret(), (TextPosition{1, 77}));
        QTest::keyClick(view.get(), Qt::Key_Right);
        QCOMPARE(view->Document().Caret(), (TextPosition{2, 0}));
        QTest::keyClick(view.get(), Qt::Key_Left);
        QCOMPARE(view->Document().Caret(), (TextPosition{1, 77}));
        QVERIFY(!view->Document().HasSelection());
    }

    // The wheel scrolls the rows; a horizontal bar shows only where the rows are wider than the
    // view, and the caret's steps, a click and a double-click keep their cells as it scrolls.
    void wheelScrollsAndSidewaysOnlyWhereRowsAreWider() {
        auto view = MakeView(Rows(500));
        QWheelEvent wheel(QPointF(50, 50), view->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
        QVERIFY(view->FirstVisibleRow() > 0);
        QTRY_VERIFY(!view->horizontalScrollBar()->isVisible());
        QCOMPARE(view->HorizontalOffset(), 0);

        view->resize(250, 300);
        QTRY_VERIFY(view->horizontalScrollBar()->isVisible());
        const int cell = view->Layout().CellWidth();
        QCOMPARE(view->horizontalScrollBar()->maximum(), view->Layout().XOfCell(kLongestRow) +
                                                             view->Layout().Margin() -
                                                             view->viewport()->width());
        // End: the caret at the row's end, in sight, a cell of room after it.
        const std::size_t row = view->FirstVisibleRow();
        view->SetSelection({row, 0}, {row, 0});
        QTest::keyClick(view.get(), Qt::Key_End);
        const int x = view->PointOf(view->Document().Caret()).x();
        QVERIFY2(x >= 0 && x + cell <= view->viewport()->width(), qPrintable(QString::number(x)));
        QVERIFY(view->HorizontalOffset() > 0);
        QCOMPARE(view->HorizontalOffset(), view->horizontalScrollBar()->value());
        // A click lands on the cell under the pointer, scrolled as it is.
        const QPoint at = view->PointOf({row, kFirstCharacter + 3}) + QPoint(1, 2);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(view->Document().Caret(), (TextPosition{row, kFirstCharacter + 3}));
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at + QPoint(cell, 0));
        QCOMPARE(view->SelectedText(), QStringLiteral("E"));
        // Home brings the offset back into sight.
        QTest::keyClick(view.get(), Qt::Key_Home);
        QCOMPARE(view->HorizontalOffset(), 0);
    }

    // A listing whose index says other rows than its file has: the rows painted are the file's,
    // and the scroll range follows them.
    void listingWhoseIndexDoesNotFitShowsItsOwnRows() {
        const std::string rows = Rows(300);
        std::string file = rows;
        for (std::size_t at = 0; (at = file.find("\r\n", at)) != std::string::npos; at += 2) {
            file[at] = 'Z';  // every row goes on into the next: 150 rows of 156 and LF LF
            at = file.find("\r\n", at);
            if (at == std::string::npos) {
                break;
            }
            file[at] = '\n';
        }
        test::ScratchFolder folder;
        auto view = MakeView("");
        view->LoadFromFile(folder.Write("transfer", file), RowIndex::OfText(rows));
        QCOMPARE(view->Document().Text().RowCount(),
                 std::size_t{300});  // as the index says, until a row is read
        view->viewport()->repaint();
        QTRY_COMPARE(view->verticalScrollBar()->maximum(),
                     static_cast<int>(view->Layout().LastFirstRow(RowIndex::OfText(file).RowCount(),
                                                                  view->viewport()->height())));
        QCOMPARE(view->Document().Text().RowCount(), RowIndex::OfText(file).RowCount());
        QCOMPARE(std::string(view->Document().Text().Row(0)), file.substr(0, file.find('\n')));
        QTest::keyClick(view.get(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(view->Document().Caret().row, view->Document().Text().RowCount() - 1);
    }

    // A match is drawn selected in the character field, and its digits highlighted.
    void matchIsDrawnInBothFields() {
        auto view = JapaneseView();
        view->setFocusPolicy(Qt::NoFocus);  // no caret over the cells looked at
        view->clearFocus();
        view->SelectBytes({9, 15});  // "Tarvil"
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

    // The view's context menu: Copy, Copy as Hex, Copy Offset and Select All, with access keys
    // as the main menu's items have them.
    void contextMenuCopiesHexAndOffset() {
        auto view = JapaneseView();
        view->SelectBytes({14, 17});  // "lあ"
        QCOMPARE(
            ChooseFromMenu(view.get(), QStringLiteral("Copy as Hex(&H)")),
            (QStringList{"Copy(&C)", "Copy as Hex(&H)", "Copy Offset(&O)", "-", "Select All(&A)"}));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("6C 82 A0"));
        ChooseFromMenu(view.get(), QStringLiteral("Copy Offset(&O)"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("0x0000000E"));
        ChooseFromMenu(view.get(), QStringLiteral("Copy(&C)"));
        QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8("lあ"));
        // Bytes selected as text, across the two fields of a row: the bytes they touch.
        view->SetSelection({0, HexColumn(14) + 1}, {1, kFirstCharacter + 5});
        ChooseFromMenu(view.get(), QStringLiteral("Copy as Hex(&H)"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("6C 82 A0 2E 2E 2E 2E"));
        // With nothing selected, only the offset can be copied.
        view->SetSelection({2, 0}, {2, 0});
        QCOMPARE(ChooseFromMenu(view.get(), QString()),
                 (QStringList{"Copy(&C) (disabled)", "Copy as Hex(&H) (disabled)",
                              "Copy Offset(&O)", "-", "Select All(&A)"}));
    }

    // The Menu key and Shift+F10 (and a menu the system asks for from the keyboard) open the
    // context menu under the caret, scrolled into sight; the mouse opens it at the pointer.
    void keyboardOpensTheContextMenuAtTheCaret() {
        auto view = MakeView(Rows(200));
        view->move(40, 30);
        QTest::qWait(50);
        // Where the menu opened, closed again at once.
        auto menuAt = [](const std::function<void()>& open) {
            QPoint at(-1, -1);
            QTimer::singleShot(50, [&at] {
                if (QWidget* menu = QApplication::activePopupWidget()) {
                    at = menu->pos();
                    menu->close();
                }
            });
            open();
            return at;
        };
        view->SetSelection({3, HexColumn(2)}, {3, HexColumn(2)});
        const QPoint caret = view->viewport()->mapToGlobal(view->PointOf({3, HexColumn(2)}) +
                                                           QPoint(0, view->Layout().LineHeight()));
        QCOMPARE(menuAt([&] { QTest::keyClick(view.get(), Qt::Key_F10, Qt::ShiftModifier); }),
                 caret);
        QCOMPARE(menuAt([&] { QTest::keyClick(view.get(), Qt::Key_Menu); }), caret);
        const QPoint pointer = view->viewport()->mapToGlobal(QPoint(300, 150));
        QCOMPARE(menuAt([&] {
                     QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(300, 150),
                                             pointer);
                     QApplication::sendEvent(view->viewport(), &event);
                 }),
                 caret);
        QCOMPARE(menuAt([&] {
                     QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(300, 150), pointer);
                     QApplication::sendEvent(view->viewport(), &event);
                 }),
                 pointer);
        // A caret scrolled out of sight is brought back before the menu opens under it.
        view->SetSelection({150, 20}, {150, 20});
        view->verticalScrollBar()->setValue(0);
        const QPoint opened =
            menuAt([&] { QTest::keyClick(view.get(), Qt::Key_F10, Qt::ShiftModifier); });
        QVERIFY(view->FirstVisibleRow() > 100);
        QCOMPARE(opened, view->viewport()->mapToGlobal(view->PointOf({150, 20}) +
                                                       QPoint(0, view->Layout().LineHeight())));
    }

    // Copy as Hex of more than 64 MiB is refused with a warning, and the clipboard kept. (A
    // listing whose second row stands 80 MiB on, so that a selection of two rows is that large.)
    void copyAsHexRefusesAHugeSelection() {
        test::FakeDialogs dialogs;
        auto view = MakeView(" 00000000  41" + std::string(46, ' ') + "  A\r\n 05000000  42" +
                             std::string(46, ' ') + "  B\r\n");
        view->SelectAll();
        QCOMPARE(view->Document().SelectedBytes().Length(), ByteOffset{0x05000001});
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        view->CopyAsHex();
        QCOMPARE(dialogs.warnings,
                 QStringList{"The selection holds 83886081 bytes; Copy as Hex copies at most "
                             "67108864."});
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
    }

    void emptyViewTakesKeysAndClicks() {
        auto view = MakeView("");
        QTest::keyClick(view.get(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(40, 40));
        QCOMPARE(view->SelectedText(), QString());
    }
};

// The program's own application object, so errors reach the standard error box as they do in
// the program.
int main(int argc, char** argv) {
    tarvil::TApplication app(argc, argv);
    ListingViewTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "listing_view_test.moc"
