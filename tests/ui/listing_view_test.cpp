// Widget tests of the listing view: cell layout under the header, selection, keys, clipboard.

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include "listing/code_page.h"
#include "ui/application.h"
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
        QFont font(QStringLiteral("IPAGothic"));
        font.setPixelSize(12);
        view->setFont(font);
        view->SetDecoder(std::make_shared<CodePageDecoder>(codePage));
        view->SetText(std::move(text));
        view->resize(600, 300);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get())) {
            qWarning("view not exposed");
        }
        return view;
    }

private slots:
    void headerColumnsStandOverListingColumns() {
        TListingView header;
        TListingView listing;
        for (TListingView* v : {&header, &listing}) {
            QFont font(QStringLiteral("IPAGothic"));
            font.setPixelSize(12);
            v->setFont(font);
        }
        header.SetText(std::string(TMainForm::kHeaderLines[0]) + "\n" + TMainForm::kHeaderLines[1]);
        listing.SetText(Rows(1));
        const std::string line0 = TMainForm::kHeaderLines[0];
        const std::string line1 = TMainForm::kHeaderLines[1];
        QCOMPARE(line0.size(), std::size_t{61});
        QCOMPARE(line1.size(), std::size_t{77});
        const std::string row(listing.Text().Row(0));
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
        QCOMPARE(view->Caret().cell, std::size_t{61});
        // Shift+Right takes the whole character.
        QTest::keyClick(view.get(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(view->Caret().cell, std::size_t{63});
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
        QCOMPARE(view->Caret().row, static_cast<std::size_t>(page));
        QTest::keyClick(view.get(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(view->Caret(), (TextPosition{999, 77}));
        QCOMPARE(view->FirstVisibleRow(), static_cast<std::size_t>(1000 - page));
        QTest::keyClick(view.get(), Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(view->Caret(), (TextPosition{0, 0}));
        QCOMPARE(view->FirstVisibleRow(), std::size_t{0});
        QVERIFY(view->HasSelection());
        QTest::keyClick(view.get(), Qt::Key_Down);
        QTest::keyClick(view.get(), Qt::Key_End);
        QCOMPARE(view->Caret(), (TextPosition{1, 77}));
        QTest::keyClick(view.get(), Qt::Key_Right);
        QCOMPARE(view->Caret(), (TextPosition{2, 0}));
        QTest::keyClick(view.get(), Qt::Key_Left);
        QCOMPARE(view->Caret(), (TextPosition{1, 77}));
        QVERIFY(!view->HasSelection());
    }

    void wheelScrollsAndNoHorizontalBar() {
        auto view = MakeView(Rows(500));
        QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QWheelEvent wheel(QPointF(50, 50), view->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
        QVERIFY(view->FirstVisibleRow() > 0);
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
