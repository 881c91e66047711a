// Widget tests of View > Character Set: the menu, a file listed again in the set chosen with its
// caret, selection and top row on the same bytes, a cancelled switch that gives the listing back,
// the choice kept for the next start (and a broken one read as none), the font of each set and
// the set's name in the status line.

#include <QAction>
#include <QActionGroup>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <set>
#include <string>

#include "../test_support.h"
#include "fake_dialogs.h"
#include "files/character_set_choice.h"
#include "form_fixture.h"
#include "listing/character_set.h"
#include "listing/row_layout.h"
#include "ui/application.h"
#include "ui/listing_view.h"
#include "ui/main_form.h"
#include "ui/program_state.h"
#include "ui/progress_form.h"

using namespace tarvil;

namespace {

// Japanese text in UTF-8 over several rows: 「 (E3 80 8C) at 14, crossing the end of row 0,
// 日本語 (E6 97 A5 E6 9C AC E8 AA 9E) after it, and more text.
std::string Utf8Text() {
    std::string text = "Tarvil reads: \xE3\x80\x8C";             // 14 bytes and 「 (3)
    text += "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x80\x8D";  // 日本語」
    for (int i = 0; i < 400; ++i) {
        text += "line " + std::to_string(i) + ": caf\xC3\xA9 \xE6\x97\xA5\n";
    }
    return text;
}

}  // namespace

class CharacterSetsTest : public QObject, private test::FormFixture {
    Q_OBJECT

private:
    void Start(const std::vector<std::string>& arguments, const QByteArray& locale = "C") {
        qputenv("LC_ALL", locale);
        state_->arguments = arguments;
        form_ = TMainForm::Create(*state_);
        form_->show();
        QVERIFY(QTest::qWaitForWindowActive(form_));
        if (!arguments.empty()) {
            QVERIFY(WaitForListingToEnd());
        }
    }
    std::string ChoicePath() const {
        return (files_->Path() / "config" / "tarvil" / kCharacterSetFileName).string();
    }
    QAction* Item(const QString& choice) const {
        for (QAction* item : form_->CharacterSets1->actions()) {
            if (item->data().toString() == choice) {
                return item;
            }
        }
        return nullptr;
    }
    QString Checked() const {
        QAction* item = form_->CharacterSets1->checkedAction();
        return item != nullptr ? item->data().toString() : QString();
    }
    void Choose(const QString& choice) {
        QAction* item = Item(choice);
        QVERIFY(item != nullptr);
        item->trigger();
        QVERIFY(WaitForListingToEnd());
    }

private slots:
    void init() { SetUpFixture(); }
    void cleanup() {
        DestroyForm();
        QVERIFY2(temp_->Entries().empty(), "a temporary file was left behind");
        TearDownFixture();
    }

    // View stands between Search and Help, Character Set in it; the locale's default first,
    // then the sets in groups, every item with an access key of its own.
    void theMenuListsEverySetInItsGroup() {
        Start({}, "ja_JP.UTF-8");
        QCOMPARE(form_->ViewV1->title(), QStringLiteral("View(&V)"));
        QCOMPARE(form_->ViewV1->actions().first(), form_->CharacterSetC1->menuAction());
        QCOMPARE(form_->CharacterSetC1->title(), QStringLiteral("Character Set(&C)"));
        QStringList items;
        std::set<QChar> keys;
        for (QAction* item : form_->CharacterSetC1->actions()) {
            if (item->isSeparator()) {
                items << "[" + item->text() + "]";
                continue;
            }
            items << item->text();
            QVERIFY(item->isCheckable());
            const qsizetype amp = item->text().indexOf(QLatin1Char('&'));
            QVERIFY2(amp >= 0, qPrintable(item->text()));
            QVERIFY2(keys.insert(item->text().at(amp + 1).toUpper()).second,
                     qPrintable(item->text()));
        }
        QCOMPARE(items, (QStringList{
                            "Locale default: Japanese (Shift-JIS, 932)(&D)",
                            "[Unicode]",
                            "Unicode UTF-8(&U)",
                            "Unicode UTF-16 LE(&L)",
                            "Unicode UTF-16 BE(&B)",
                            "[East Asian]",
                            "Japanese Shift-JIS (932)(&J)",
                            "Japanese EUC-JP(&E)",
                            "Chinese Simplified GBK (936)(&G)",
                            "Chinese GB18030(&1)",
                            "Chinese Traditional Big5 (950)(&5)",
                            "Korean UHC (949)(&K)",
                            "[Windows single-byte]",
                            "Central European (1250)(&C)",
                            "Cyrillic (1251)(&Y)",
                            "Western European (1252)(&W)",
                            "Greek (1253)(&R)",
                            "Turkish (1254)(&T)",
                            "Hebrew (1255)(&H)",
                            "Arabic (1256)(&A)",
                            "Baltic (1257)(&I)",
                            "Vietnamese (1258)(&V)",
                            "Thai (874)(&8)",
                            "[EBCDIC]",
                            "EBCDIC US/Canada (IBM 037)(&3)",
                        }));
        // With no choice kept, the locale's code page, named in the status line.
        QCOMPARE(Checked(), QStringLiteral("locale"));
        QCOMPARE(state_->characterSet, character_sets::FromCodePage(932));
        QCOMPARE(form_->CharacterSetText(), QStringLiteral("Japanese Shift-JIS (932)"));
        QVERIFY(!std::filesystem::exists(ChoicePath()));
    }

    // Chosen from the menu, UTF-8 lists the file again: its rows, characters and copy are
    // UTF-8's, and the caret, the selection and the top row stand on the same bytes.
    void aChosenSetListsTheFileAgainOnTheSameBytes() {
        const std::string path = files_->Write("utf8.txt", Utf8Text());
        Start({path});
        QCOMPARE(form_->CharacterSetText(), QStringLiteral("Western European (1252)"));
        TListingView* view = form_->Memo1;
        view->verticalScrollBar()->setValue(10);
        // From 日 (at 169) in the characters to a blank (180) in the hex field.
        view->SetSelection(view->Document().PositionOf({169, RowField::kCharacters}),
                           view->Document().PositionOf({180, RowField::kHex}));
        const ByteRange selected = view->Document().SelectedBytes();
        const std::optional<ByteOffset> caret = view->Document().CaretOffset();
        const std::optional<ByteOffset> top = view->Document().OffsetOfRow(view->FirstVisibleRow());
        Choose(QStringLiteral("utf-8"));
        QCOMPARE(&view->Document().Set(), character_sets::Find("utf-8"));
        QCOMPARE(Checked(), QStringLiteral("utf-8"));
        QCOMPARE(form_->CharacterSetText(), QStringLiteral("Unicode UTF-8"));
        QCOMPARE(form_->windowTitle(), QString::fromStdString("Tarvil - " + path));
        // Row 0 carries the last byte of 「.
        QCOMPARE(view->Document().Text().Row(0).size(), std::size_t{78});
        QCOMPARE(view->Document().SelectedBytes(), selected);
        QCOMPARE(view->Document().CaretOffset(), caret);
        QCOMPARE(view->Document().OffsetOfRow(view->FirstVisibleRow()), top);
        // Copied as shown: 「 and a blank, the next row's blank for its last byte, 日 and a blank.
        view->SetSelection({0, kFirstCharacter + 14}, {1, kFirstCharacter + 5});
        const QString copied = view->SelectedText();
        QVERIFY2(copied.startsWith(QString::fromUtf8("\xE3\x80\x8C \n 00000010  8C E6 97 A5")),
                 qPrintable(copied));
        QVERIFY2(copied.endsWith(QString::fromUtf8("   \xE6\x97\xA5 ")), qPrintable(copied));
        const ByteRange copiedBytes = view->Document().SelectedBytes();
        QCOMPARE(copiedBytes, (ByteRange{14, 20}));
        // The choice is kept, in its own file; TARVIL.INI is none the wiser.
        QCOMPARE(LoadCharacterSetChoice(ChoicePath()), std::string("utf-8"));
        // The fonts follow the set: the CJK face of the locale's language, JP for C.
        QCOMPARE(QFontInfo(view->font()).family(), QStringLiteral("Noto Sans Mono CJK JP"));
        QCOMPARE(form_->Memo2->font(), view->font());

        // Back to the locale's default: the rows of 1252 again.
        Choose(QStringLiteral("locale"));
        QCOMPARE(&view->Document().Set(), character_sets::FromCodePage(1252));
        QCOMPARE(view->Document().Text().Row(0).size(), kFullRowLength);
        QCOMPARE(view->Document().SelectedBytes(), copiedBytes);
        QCOMPARE(LoadCharacterSetChoice(ChoicePath()), std::string("locale"));
        QCOMPARE(QFontInfo(view->font()).family(), QStringLiteral("DejaVu Sans Mono"));
        QVERIFY(dialogs_->errors.isEmpty());
    }

    // The same set by another item (the locale's default is Shift-JIS): nothing to list again.
    void theSameSetByAnotherItemListsNothing() {
        const std::string path = files_->Write("sjis.txt", "\x93\xFA\x96\x7B\x8C\xEA");
        Start({path}, "ja_JP.UTF-8");
        const ListingText before = form_->Memo1->Document().Text();
        Item(QStringLiteral("shift_jis"))->trigger();
        QVERIFY(!form_->Timer1->isActive());
        QCOMPARE(Checked(), QStringLiteral("shift_jis"));
        QCOMPARE(form_->Memo1->Document().Text().Row(0), before.Row(0));
        QCOMPARE(LoadCharacterSetChoice(ChoicePath()), std::string("shift_jis"));
    }

    // A switch cancelled in the progress dialog gives back the listing as it was, in its set,
    // and keeps no choice.
    void aCancelledSwitchGivesTheListingBack() {
        const std::string path = files_->Write("big.bin", "");
        std::filesystem::resize_file(path, std::uintmax_t{64} << 20);
        Start({path});
        const std::size_t rows = form_->Memo1->Document().RowCount();
        form_->Memo1->verticalScrollBar()->setValue(1000);
        bool cancelled = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            TProgressForm* dialog = form_->ProgressForm();
            if (dialog != nullptr && dialog->ProgressBar1->value() > 0 && !cancelled) {
                QTest::mouseClick(dialog->CancelButton, Qt::LeftButton);
                cancelled = true;
            }
        });
        poll.start(5);
        Item(QStringLiteral("utf-16le"))->trigger();
        QVERIFY(WaitForListingToEnd(30000));
        poll.stop();
        QVERIFY(cancelled);
        QCOMPARE(form_->Memo1->Document().RowCount(), rows);
        QCOMPARE(&form_->Memo1->Document().Set(), character_sets::FromCodePage(1252));
        QCOMPARE(state_->characterSet, character_sets::FromCodePage(1252));
        QCOMPARE(Checked(), QStringLiteral("locale"));
        QCOMPARE(form_->Memo1->FirstVisibleRow(), std::size_t{1000});
        QVERIFY(!std::filesystem::exists(ChoicePath()));
        QVERIFY(dialogs_->errors.isEmpty());
        // And it can be listed in the set after all.
        Choose(QStringLiteral("utf-16le"));
        QCOMPARE(&form_->Memo1->Document().Set(), character_sets::Find("utf-16le"));
    }

    // Without a file a choice is in use at once; it is the set at the next start, and a choice
    // the file does not hold as a set's name is the locale's default, with no error shown.
    void theChoiceSurvivesARestart() {
        Start({}, "zh_CN.UTF-8");
        Item(QStringLiteral("gb18030"))->trigger();
        QCOMPARE(state_->characterSet, character_sets::Find("gb18030"));
        QCOMPARE(QFontInfo(form_->Memo1->font()).family(), QStringLiteral("Noto Sans Mono CJK SC"));
        DestroyForm();

        const std::string path = files_->Write("gb.txt", "\x81\x30\x81\x30\xB0\xA1");
        Start({path}, "zh_CN.UTF-8");
        QCOMPARE(Checked(), QStringLiteral("gb18030"));
        QCOMPARE(&form_->Memo1->Document().Set(), character_sets::Find("gb18030"));
        QCOMPARE(form_->CharacterSetText(), QStringLiteral("Chinese GB18030"));
        DestroyForm();

        for (const char* broken : {"CHARSET = no such set\r\n", "\xFF\xFE garbage", ""}) {
            qInfo("broken: %s", broken);
            (void)files_->Write("config/tarvil/CHARSET.INI", broken);
            Start({}, "ko_KR.UTF-8");
            QCOMPARE(state_->characterSet, character_sets::FromCodePage(949));
            QCOMPARE(Checked(), QStringLiteral("locale"));
            QVERIFY(dialogs_->errors.isEmpty());
            DestroyForm();
        }
        // EUC-JP has the Japanese face whatever the locale.
        Start({}, "ko_KR.UTF-8");
        Item(QStringLiteral("euc-jp"))->trigger();
        QCOMPARE(QFontInfo(form_->Memo1->font()).family(), QStringLiteral("Noto Sans Mono CJK JP"));
    }

    // A choice that cannot be kept (its folder is a file) is reported; the set is used all the
    // same.
    void aChoiceThatCannotBeKeptIsReported() {
        std::filesystem::create_directories(files_->Path() / "config");
        (void)files_->Write("config/tarvil", "a file where the folder should be");
        Start({});
        Item(QStringLiteral("utf-8"))->trigger();
        QCOMPARE(dialogs_->errors.size(), 1);
        QCOMPARE(state_->characterSet, character_sets::Find("utf-8"));
        dialogs_->errors.clear();
        DestroyForm();  // TARVIL.INI cannot be written either
    }
};

int main(int argc, char** argv) {
    tarvil::TApplication app(argc, argv);
    CharacterSetsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "character_sets_test.moc"
