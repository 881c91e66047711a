// Widget tests of the viewer on a system without the CJK fonts (fontconfig sees DejaVu alone,
// through FONTCONFIG_FILE): the listing falls back on the system's fixed-pitch font and the
// status line says so, leaving the offsets their room.

#include <QGuiApplication>
#include <QLabel>
#include <QStatusBar>
#include <QtTest>

#include <filesystem>

#include "../test_support.h"
#include "form_fixture.h"
#include "listing/row_layout.h"
#include "ui/application.h"
#include "ui/listing_view.h"
#include "ui/main_form.h"
#include "view/listing_bytes.h"

using namespace tarvil;

// Runs one data-driven test per locale: each row sets LC_ALL, lists a small file in a new main
// form, then checks the font in use, the notice label and the room it shares with the offsets. The
// fixture's state, files and form are built and torn down around every row, so no form carries
// over from one locale to the next. Each row ends by saving a picture of the form.
class MissingFontTest : public QObject, private test::FormFixture {
    Q_OBJECT

private:
    // Looks the label up by its object name; findChild gives null when there is none, so callers
    // check before using it.
    [[nodiscard]] QLabel* Notice() const {
        return form_->StatusBar1->findChild<QLabel*>(QStringLiteral("fontNotice"));
    }

private slots:
    void init() { SetUpFixture(); }
    void cleanup() { TearDownFixture(); }

    void missingFontIsNamedInTheStatusLine_data() {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QString>("notice");
        // Starts with a space because it is appended to the family name.
        const QString standIn = QStringLiteral(
            " is missing: the system's fixed-pitch font (DejaVu Sans Mono) stands in");
        QTest::newRow("ja_JP") << QByteArray("ja_JP.UTF-8")
                               << QStringLiteral("Noto Sans Mono CJK JP") + standIn;
        QTest::newRow("zh_CN") << QByteArray("zh_CN.UTF-8")
                               << QStringLiteral("Noto Sans Mono CJK SC") + standIn;
        QTest::newRow("zh_TW") << QByteArray("zh_TW.UTF-8")
                               << QStringLiteral("Noto Sans Mono CJK TC") + standIn;
        QTest::newRow("ko_KR") << QByteArray("ko_KR.UTF-8")
                               << QStringLiteral("Noto Sans Mono CJK KR") + standIn;
        // An empty notice means the label must still exist, but hidden and without text or
        // tooltip.
        QTest::newRow("C: DejaVu Sans Mono is there") << QByteArray("C") << QString();
    }
    void missingFontIsNamedInTheStatusLine() {
        QFETCH(QByteArray, locale);
        QFETCH(QString, notice);
        // Set before the form is created, so that the form starts under this row's locale; the
        // next row overwrites it.
        qputenv("LC_ALL", locale);
        // A Shift-JIS pair, which any of the pages shows as one character or two.
        const std::string path = files_->Write("listed.bin", "Tarvil \x93\xFA\x96\x7B");
        state_->arguments = {path};
        form_ = TMainForm::Create(*state_);
        form_->show();
        QVERIFY(QTest::qWaitForWindowActive(form_));
        QVERIFY(WaitForListingToEnd());
        // The 11 bytes written fit in a single row.
        QCOMPARE(form_->Memo1->Document().Text().RowCount(), std::size_t{1});
        // QFontInfo reports the font really used after matching, whereas QFont::family() would
        // only repeat the one asked for.
        QCOMPARE(QFontInfo(form_->Memo1->font()).family(), QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(form_->Memo2->font(), form_->Memo1->font());
        QLabel* label = Notice();
        QVERIFY(label != nullptr);
        QCOMPARE(label->isVisible(), !notice.isEmpty());
        QCOMPARE(label->text(), notice);
        QCOMPARE(label->toolTip(), notice);

        // With a selection at the default width, the offsets keep their room and the notice
        // takes what is left.
        form_->Memo1->SelectBytes({0, 9});
        // Lets the event loop run, so that the status bar is laid out before its geometry is read.
        QTest::qWait(50);
        QLabel* offsets = nullptr;
        for (QLabel* l : form_->StatusBar1->findChildren<QLabel*>()) {
            if (l != label && l->text().startsWith(QStringLiteral("Offset:"))) {
                offsets = l;
            }
        }
        QVERIFY(offsets != nullptr);
        // A label narrower than its size hint would cut its text; a failure prints both widths.
        QVERIFY2(
            offsets->width() >= offsets->sizeHint().width(),
            qPrintable(
                QStringLiteral("%1 of %2").arg(offsets->width()).arg(offsets->sizeHint().width())));
        if (!notice.isEmpty()) {
            QVERIFY(label->width() > 0);
            QVERIFY(label->geometry().left() >= offsets->geometry().right());
        }
        // Reached only when the checks above passed, as a failing one returns from the function.
        const std::filesystem::path shots(TARVIL_SCREENSHOT_FOLDER);
        std::filesystem::create_directories(shots);
        // Five characters keep language and country: "ja_JP.UTF-8" gives missing-font-ja_JP.png,
        // while the shorter "C" stays whole.
        form_->grab().save(QString::fromStdString(
            (shots / ("missing-font-" + locale.left(5).toStdString() + ".png")).string()));
    }
};

int main(int argc, char** argv) {
    tarvil::TApplication app(argc, argv);
    MissingFontTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "missing_font_test.moc"
