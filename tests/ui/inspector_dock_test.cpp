// Widget tests of the inspector's dock and the byte classes' colours: View > Inspector (F6) and
// Colour Byte Classes, the dock following the caret and a selection, the file's end, copying a
// row, the state kept in VIEW.INI, and the colours on a light and a dark palette.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <filesystem>

#include "../test_support.h"
#include "fake_dialogs.h"
#include "files/view_options.h"
#include "form_fixture.h"
#include "listing/row_layout.h"
#include "ui/application.h"
#include "ui/inspector_dock.h"
#include "ui/listing_view.h"
#include "ui/main_form.h"

using namespace tarvil;

namespace {

// 20 bytes, listed in code page 1252 (LC_ALL=C): "ABCDEFGH" (41-48), then NUL, tab, a control
// (01), é (E9), a byte 1252 has no character for (81), space, DEL and line feed, then FF FE 00 01.
const std::string kContent = std::string("ABCDEFGH") +
                             std::string("\x00\x09\x01\xE9\x81\x20\x7F\x0A", 8) +
                             std::string("\xFF\xFE\x00\x01", 4);

}  // namespace

class InspectorDockTest : public QObject, private test::FormFixture {
    Q_OBJECT

private:
    TMainForm* Start(std::vector<std::string> arguments = {}) {
        state_->arguments = std::move(arguments);
        form_ = TMainForm::Create(*state_);
        return form_;
    }
    void ShowAndActivate() {
        form_->show();
        QVERIFY(QTest::qWaitForWindowActive(form_));
    }
    void ListContent() {
        Start({files_->Write("listed.bin", kContent)});
        ShowAndActivate();
        QVERIFY(WaitForListingToEnd());
        QCOMPARE(form_->Memo1->Document().Text().RowCount(), std::size_t{2});
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_));
        form_->Memo1->setFocus();
    }
    void PressOnWindow(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(form_->windowHandle(), key, modifiers);
    }
    void ShowInspector() {
        if (form_->InspectorDock1->isHidden()) {
            form_->InspectorI1->trigger();
        }
        QVERIFY(QTest::qWaitFor([this] { return form_->InspectorDock1->isVisible(); }, 2000));
    }
    // The caret before the digits of byte `k` of row `row`.
    void CaretAtByte(std::size_t row, std::size_t k) {
        const TextPosition at{row, HexColumn(k)};
        form_->Memo1->SetSelection(at, at);
    }
    [[nodiscard]] int RowOf(const QString& label) const {
        QTableWidget* table = form_->InspectorDock1->Table1;
        for (int r = 0; r < table->rowCount(); ++r) {
            if (table->item(r, 0)->text() == label) {
                return r;
            }
        }
        return -1;
    }
    // A row's values as shown: the little-endian one, and the big-endian one after " | " where
    // the row shows two.
    [[nodiscard]] QString Shown(const QString& label) const {
        QTableWidget* table = form_->InspectorDock1->Table1;
        const int r = RowOf(label);
        if (r < 0) {
            return QStringLiteral("no row ") + label;
        }
        QString text = table->item(r, 1)->text();
        if (table->columnSpan(r, 1) == 1) {
            text += QStringLiteral(" | ") + table->item(r, 2)->text();
        }
        return text;
    }
    [[nodiscard]] bool Bold(const QString& label) const {
        return form_->InspectorDock1->Table1->item(RowOf(label), 0)->font().bold();
    }
    [[nodiscard]] std::filesystem::path ViewIni() const {
        return files_->Path() / "config" / "tarvil" / std::string(kViewOptionsFileName);
    }

private slots:
    void init() {
        SetUpFixture();
        qputenv("LC_ALL", "C");
    }
    void cleanup() {
        DestroyForm();
        TearDownFixture();
    }

    void viewMenuHoldsTheInspectorAndTheColours() {
        Start();
        QStringList items;
        for (QAction* a : form_->ViewV1->actions()) {
            items << a->text() + " " + a->shortcut().toString() +
                         (a->isCheckable() ? QStringLiteral(" checkable") : QString()) +
                         (a->isChecked() ? QStringLiteral(" checked") : QString());
        }
        QCOMPARE(items, (QStringList{"Inspector(&I) F6 checkable",
                                     "Colour Byte Classes(&B)  checkable checked"}));
        QCOMPARE(form_->ViewV1->title(), QStringLiteral("View(&V)"));
        QVERIFY(form_->InspectorDock1->isHidden());
        QVERIFY(form_->Memo1->ColoursByteClasses());
        QVERIFY(!form_->Memo2->ColoursByteClasses());  // the column header stays as it is
    }

    void f6ShowsAndHidesTheDock() {
        ListContent();
        QVERIFY(form_->InspectorDock1->isHidden());
        PressOnWindow(Qt::Key_F6);
        QVERIFY(QTest::qWaitFor([this] { return form_->InspectorDock1->isVisible(); }, 2000));
        QVERIFY(form_->InspectorI1->isChecked());
        QCOMPARE(form_->dockWidgetArea(form_->InspectorDock1), Qt::RightDockWidgetArea);
        // Shown beside the listing, the window makes room for whole rows as far as the screen
        // has room (the offscreen screen is 800 wide).
        QTest::qWait(50);
        const int screenWidth = form_->screen()->availableGeometry().width();
        QVERIFY2(form_->Memo1->width() >= form_->Memo1->Layout().XOfCell(kLongestRow) ||
                     form_->frameGeometry().width() >= screenWidth,
                 qPrintable(QStringLiteral("%1 of %2, window %3, dock %4")
                                .arg(form_->Memo1->width())
                                .arg(form_->Memo1->Layout().XOfCell(kLongestRow))
                                .arg(form_->width())
                                .arg(form_->InspectorDock1->width())));
        PressOnWindow(Qt::Key_F6);
        QVERIFY(QTest::qWaitFor([this] { return form_->InspectorDock1->isHidden(); }, 2000));
        QVERIFY(!form_->InspectorI1->isChecked());
        QVERIFY(dialogs_->errors.isEmpty());
    }

    void followsTheCaretAtOnce() {
        ListContent();
        ShowInspector();
        CaretAtByte(0, 0);
        QVERIFY(form_->InspectorDock1->Place1->text().startsWith("At 0x00000000, "));
        QCOMPARE(Shown("Unsigned 8 bits"), QStringLiteral("65"));
        QCOMPARE(Shown("Hexadecimal"), QStringLiteral("41"));
        QCOMPARE(Shown("Unsigned 16 bits"), QStringLiteral("16961 | 16706"));  // 41 42
        QCOMPARE(Shown("Character"), QStringLiteral("A U+0041"));
        QCOMPARE(Shown("Character name"), QStringLiteral("LATIN CAPITAL LETTER A"));
        QCOMPARE(Shown("Character bytes"), QStringLiteral("41"));
        QCOMPARE(Shown("As UTF-8"), QStringLiteral("A U+0041 (41)"));
        QCOMPARE(Shown("As UTF-16 LE"), QStringLiteral("\u4241 U+4241 (41 42)"));
        // A key moves the caret by a cell: the caret on byte 1's second digit still reads byte 1.
        QTest::keyClick(form_->Memo1, Qt::Key_Right);
        QTest::keyClick(form_->Memo1, Qt::Key_Right);
        QTest::keyClick(form_->Memo1, Qt::Key_Right);
        QCOMPARE(Shown("Unsigned 8 bits"), QStringLiteral("66"));
        QCOMPARE(Shown("Character"), QStringLiteral("B U+0042"));
        // Byte 11, é: its name, and in UTF-8 the start of a sequence that 81 does not go on.
        CaretAtByte(0, 11);
        QCOMPARE(Shown("Character"), QStringLiteral("\u00E9 U+00E9"));
        QCOMPARE(Shown("Character name"), QStringLiteral("LATIN SMALL LETTER E WITH ACUTE"));
        QCOMPARE(Shown("As UTF-8"), QStringLiteral("Invalid (E9)"));
        // Byte 12 (81) is no character of 1252; byte 10 a control, named by its alias.
        CaretAtByte(0, 12);
        QCOMPARE(Shown("Character"), QStringLiteral("No character"));
        QCOMPARE(Shown("Character name"), QString());
        CaretAtByte(0, 15);
        QCOMPARE(Shown("Character"), QStringLiteral("U+000A"));
        QCOMPARE(Shown("Character name"), QStringLiteral("LINE FEED"));
        // 0A FF FE 00: 32 bits in both orders; the same bytes as a float.
        QCOMPARE(Shown("Unsigned 32 bits"), QStringLiteral("16711434 | 184548864"));
        QCOMPARE(Shown("Signed 8 bits"), QStringLiteral("10"));
        // Equal in both orders: one value across both columns (00 00 after FE? no: 7F 0A FF FE).
        CaretAtByte(0, 8);  // 00 09
        QCOMPARE(Shown("Unsigned 8 bits"), QStringLiteral("0"));
        QCOMPARE(Shown("Unsigned 16 bits"), QStringLiteral("2304 | 9"));
        QVERIFY(dialogs_->errors.isEmpty());
    }

    void aSelectionOfOneTwoFourOrEightBytesMarksItsRows() {
        ListContent();
        ShowInspector();
        struct Case {
            std::size_t bytes;
            const char* marked;
        };
        for (const Case c : {Case{1, "Unsigned 8 bits"}, Case{2, "Unsigned 16 bits"},
                             Case{4, "Float 32"}, Case{8, "Unsigned 64 bits"}}) {
            const std::string trace = std::to_string(c.bytes);
            // From byte 2 (C), to before the digits of the byte after the last selected.
            form_->Memo1->SetSelection({0, HexColumn(2)}, {0, HexColumn(2 + c.bytes)});
            QCOMPARE(form_->Memo1->Document().SelectedBytes().Length(), ByteOffset{c.bytes});
            QVERIFY2(Bold(c.marked), trace.c_str());
            QVERIFY2(!Bold("Character"), trace.c_str());
            const QString place = form_->InspectorDock1->Place1->text();
            QVERIFY2(place.startsWith(QStringLiteral("%1 %2 selected from 0x00000002, ")
                                          .arg(c.bytes)
                                          .arg(c.bytes == 1 ? "byte" : "bytes")),
                     qPrintable(place));
        }
        // Four bytes from C: 43 44 45 46.
        form_->Memo1->SetSelection({0, HexColumn(2)}, {0, HexColumn(6)});
        QCOMPARE(Shown("Unsigned 32 bits"), QStringLiteral("1178944579 | 1128547654"));
        QVERIFY(!Bold("Unsigned 16 bits"));
        // A selection read from its first byte, also when made from right to left.
        form_->Memo1->SetSelection({0, HexColumn(6)}, {0, HexColumn(2)});
        QCOMPARE(Shown("Unsigned 8 bits"), QStringLiteral("67"));
    }

    void valuesPastTheEndOfTheFileAreDashes() {
        ListContent();
        ShowInspector();
        CaretAtByte(1, 2);  // 00 01, the last two bytes
        QCOMPARE(Shown("Unsigned 16 bits"), QStringLiteral("256 | 1"));
        QCOMPARE(Shown("Unsigned 32 bits"), QStringLiteral("-"));
        QCOMPARE(Shown("Float 64"), QStringLiteral("-"));
        QCOMPARE(Shown("GUID"), QStringLiteral("-"));
        QCOMPARE(Shown("Unix time 32, UTC"), QStringLiteral("-"));
        CaretAtByte(1, 3);  // 01, the last byte
        QCOMPARE(Shown("Unsigned 16 bits"), QStringLiteral("-"));
        QCOMPARE(Shown("Unsigned 8 bits"), QStringLiteral("1"));
        QCOMPARE(Shown("As UTF-16 LE"), QStringLiteral("-"));
    }

    void theDockReadsOnlyWhileShownAndCatchesUp() {
        ListContent();
        CaretAtByte(0, 1);
        QCOMPARE(form_->InspectorDock1->Rows().size(), std::size_t{0});  // hidden: nothing read
        ShowInspector();
        QCOMPARE(Shown("Unsigned 8 bits"), QStringLiteral("66"));
    }

    void aRowIsCopiedWithCtrlCAndFromItsMenu() {
        ListContent();
        ShowInspector();
        CaretAtByte(0, 0);
        QTableWidget* table = form_->InspectorDock1->Table1;
        table->setFocus();
        table->selectRow(RowOf("Unsigned 16 bits"));
        QApplication::clipboard()->clear();
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("Unsigned 16 bits\t16961\t16706"));
        // Two rows, one a line; a row of one value has no third field.
        table->clearSelection();
        table->selectionModel()->select(table->model()->index(RowOf("Unsigned 8 bits"), 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        table->selectionModel()->select(table->model()->index(RowOf("Character"), 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("Character\tA U+0041\nUnsigned 8 bits\t65"));
        // The context menu's Copy Value, on the big-endian cell of Unsigned 16 bits.
        const int row = RowOf("Unsigned 16 bits");
        const QRect cell = table->visualRect(table->model()->index(row, 2));
        QString offered;
        QTimer::singleShot(100, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) {
                return;
            }
            for (QAction* a : menu->actions()) {
                offered += a->text() + ";";
                if (a->text() == QStringLiteral("Copy Value")) {
                    menu->setActiveAction(a);
                }
            }
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(),
                                table->viewport()->mapToGlobal(cell.center()));
        emit table->customContextMenuRequested(cell.center());
        QCOMPARE(offered, QStringLiteral("Copy Row;Copy Value;"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("16706"));
    }

    void theTableCanBeRead() {
        ListContent();
        ShowInspector();
        QTableWidget* table = form_->InspectorDock1->Table1;
        QCOMPARE(table->accessibleName(), QStringLiteral("Inspector values"));
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Type"));
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Little endian"));
        QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("Big endian"));
    }

    void theStateIsKeptInAFileOfItsOwn() {
        ListContent();
        ShowInspector();
        // The user drags the dock below the listing and turns the colours off.
        form_->addDockWidget(Qt::BottomDockWidgetArea, form_->InspectorDock1);
        form_->ColourByteClassesB1->trigger();
        QVERIFY(!form_->Memo1->ColoursByteClasses());
        QTest::qWait(50);
        DestroyForm();
        const std::string written = test::ReadFile(ViewIni());
        QVERIFY2(written.rfind("[View]\r\nInspector=1\r\nInspectorPlace=Bottom\r\nInspectorSize=",
                               0) == 0,
                 written.c_str());
        QVERIFY2(written.find("\r\nColourByteClasses=0\r\n") != std::string::npos, written.c_str());
        // TARVIL.INI keeps its ten lines.
        const std::string ini = test::ReadFile(files_->Path() / "config" / "tarvil" / "TARVIL.INI");
        QCOMPARE(std::count(ini.begin(), ini.end(), '\n'), std::ptrdiff_t{10});
        QVERIFY(ini.find("Inspector") == std::string::npos);

        Start();
        ShowAndActivate();
        QVERIFY(form_->InspectorDock1->isVisible());
        QVERIFY(form_->InspectorI1->isChecked());
        QCOMPARE(form_->dockWidgetArea(form_->InspectorDock1), Qt::BottomDockWidgetArea);
        QVERIFY(!form_->ColourByteClassesB1->isChecked());
        QVERIFY(!form_->Memo1->ColoursByteClasses());
        // Floating, it keeps its place.
        form_->InspectorDock1->setFloating(true);
        form_->InspectorDock1->setGeometry(40, 50, 300, 360);
        QTest::qWait(50);
        const QRect floated = form_->InspectorDock1->geometry();
        DestroyForm();
        QVERIFY(test::ReadFile(ViewIni()).find("InspectorPlace=Floating\r\n") != std::string::npos);
        Start();
        ShowAndActivate();
        QVERIFY(form_->InspectorDock1->isFloating());
        QCOMPARE(form_->InspectorDock1->geometry(), floated);
        QVERIFY(dialogs_->errors.isEmpty());
    }

    void aBrokenFileIsReadAsNone() {
        std::filesystem::create_directories(ViewIni().parent_path());
        (void)files_->Write("config/tarvil/VIEW.INI",
                            "[View]\r\nInspector=yes\r\nColourByteClasses=0\r\n");
        Start();
        ShowAndActivate();
        QVERIFY(form_->InspectorDock1->isHidden());
        QVERIFY(form_->ColourByteClassesB1->isChecked());
        QVERIFY(dialogs_->errors.isEmpty());
        // A folder where the file should be cannot be read: reported, and the defaults stand.
        DestroyForm();
        std::filesystem::remove(ViewIni());
        std::filesystem::create_directory(ViewIni());
        Start();
        QVERIFY(form_->ColourByteClassesB1->isChecked());
        std::filesystem::remove(ViewIni());
    }

    // Each class's colour on the screen: the digits of each byte of row 0 drawn without
    // antialiasing, so that their pixels are exactly the pen's colour.
    void theClassesColoursKeepTheirContrastOnLightAndDarkPalettes() {
        ListContent();
        TListingView* view = form_->Memo1;
        QFont font = view->font();
        font.setStyleStrategy(QFont::NoAntialias);
        view->setFont(font);
        struct Theme {
            const char* name;
            QColor base;
            QColor text;
        };
        for (const Theme& theme : {Theme{"light", QColor(255, 255, 255), QColor(0, 0, 0)},
                                   Theme{"dark", QColor(45, 45, 45), QColor(238, 238, 236)}}) {
            QPalette palette = view->palette();
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                palette.setColor(group, QPalette::Base, theme.base);
                palette.setColor(group, QPalette::Text, theme.text);
            }
            view->setPalette(palette);
            CaretAtByte(1, 3);  // the caret out of the way of row 0's digits
            view->clearFocus();
            QTest::qWait(20);
            const QImage image =
                view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const ViewLayout& layout = view->Layout();
            // Bytes 0-15 of row 0: 41-48, 00, 09, 01, E9, 81, 20, 7F, 0A.
            const ByteClass classes[16] = {
                ByteClass::kPrintableAscii, ByteClass::kPrintableAscii, ByteClass::kPrintableAscii,
                ByteClass::kPrintableAscii, ByteClass::kPrintableAscii, ByteClass::kPrintableAscii,
                ByteClass::kPrintableAscii, ByteClass::kPrintableAscii, ByteClass::kNul,
                ByteClass::kWhitespace,     ByteClass::kControl,        ByteClass::kBeyondAscii,
                ByteClass::kNoCharacter,    ByteClass::kWhitespace,     ByteClass::kControl,
                ByteClass::kWhitespace};
            const int y = layout.YOfRow(0, view->FirstVisibleRow());
            for (std::size_t k = 0; k < 16; ++k) {
                const QString trace = QStringLiteral("%1, byte %2").arg(theme.name).arg(k);
                const QColor wanted = view->ClassColour(classes[k]);
                const double contrast =
                    ContrastRatio({static_cast<std::uint8_t>(wanted.red()),
                                   static_cast<std::uint8_t>(wanted.green()),
                                   static_cast<std::uint8_t>(wanted.blue())},
                                  {static_cast<std::uint8_t>(theme.base.red()),
                                   static_cast<std::uint8_t>(theme.base.green()),
                                   static_cast<std::uint8_t>(theme.base.blue())});
                QVERIFY2(contrast >= 4.5, qPrintable(trace));
                int inColour = 0;
                int inOther = 0;
                const int x0 = layout.XOfCell(HexColumn(k));
                for (int x = x0; x < x0 + 2 * layout.CellWidth(); ++x) {
                    for (int yy = y; yy < y + layout.LineHeight(); ++yy) {
                        const QRgb pixel = image.pixel(x, yy);
                        if (pixel == theme.base.rgb()) {
                            continue;
                        }
                        (pixel == wanted.rgb() ? inColour : inOther) += 1;
                    }
                }
                QVERIFY2(inColour > 0, qPrintable(trace));
                QVERIFY2(inOther == 0,
                         qPrintable(trace +
                                    QStringLiteral(": %1 pixels of another colour").arg(inOther)));
            }
            // The classes are told apart on the screen.
            QVERIFY(view->ClassColour(ByteClass::kNul) !=
                    view->ClassColour(ByteClass::kPrintableAscii));
            QVERIFY(view->ClassColour(ByteClass::kControl) !=
                    view->ClassColour(ByteClass::kBeyondAscii));
        }
        // Turned off, every byte is drawn in the text's colour.
        form_->ColourByteClassesB1->trigger();
        QCOMPARE(view->ClassColour(ByteClass::kNul),
                 view->palette().color(QPalette::Active, QPalette::Text));
    }
};

int main(int argc, char** argv) {
    tarvil::TApplication app(argc, argv);
    InspectorDockTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "inspector_dock_test.moc"
