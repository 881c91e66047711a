// Widget tests of the viewer in the user's language: started in Japanese, simplified and
// traditional Chinese and Korean, its menus (with their access keys), a start-up warning, the
// find bar's notice, the status line and the toolkit's own buttons are in that language; in C, and
// in a language without a catalogue, every text is the English of the code.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

#include <clocale>
#include <memory>

#include "form_fixture.h"
#include "platform/messages.h"
#include "ui/application.h"
#include "ui/find_bar.h"
#include "ui/listing_view.h"
#include "ui/main_form.h"
#include "ui/translators.h"

using namespace tarvil;

class TranslationTest : public QObject, private test::FormFixture {
    Q_OBJECT

private:
    std::unique_ptr<Translators> translators_;

    // The program's start in `locale`: the catalogue of the other messages, then the windows'.
    void StartIn(const QByteArray& locale) {
        qputenv("LC_ALL", locale);
        QVERIFY2(std::setlocale(LC_ALL, "") != nullptr, locale.constData());
        platform::UseMessageCatalogue(platform::MessageEncoding::kUtf8);
        translators_ = std::make_unique<Translators>();
    }

private slots:
    void init() { SetUpFixture(); }
    void cleanup() {
        TearDownFixture();
        translators_.reset();
        qunsetenv("LC_ALL");
        qunsetenv("LANGUAGE");  // set by the catalogue from the locale
        std::setlocale(LC_ALL, "C");
    }

    void theWindowSpeaksTheLanguage_data() {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("goTo");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("notFound");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("ja") << QByteArray("ja_JP.UTF-8") << "ja"
                            << "ファイル(&F)"
                            << "オフセットへ移動(&G)..."
                            << "パラメーターが多すぎます。"
                            << "見つかりません"
                            << "オフセット: 0x00000000 (0)"
                            << "キャンセル";
        QTest::newRow("zh_CN") << QByteArray("zh_CN.UTF-8") << "zh_CN"
                               << "文件(&F)"
                               << "转到偏移(&G)..."
                               << "参数过多。"
                               << "未找到"
                               << "偏移：0x00000000 (0)"
                               << "取消";
        QTest::newRow("zh_TW") << QByteArray("zh_TW.UTF-8") << "zh_TW"
                               << "檔案(&F)"
                               << "跳至位移(&G)..."
                               << "參數過多。"
                               << "找不到"
                               << "位移：0x00000000 (0)"
                               << "取消";
        QTest::newRow("ko") << QByteArray("ko_KR.UTF-8") << "ko"
                            << "파일(&F)"
                            << "오프셋으로 이동(&G)..."
                            << "매개 변수가 너무 많습니다."
                            << "찾을 수 없음"
                            << "오프셋: 0x00000000 (0)"
                            << "취소";
        // No catalogue: the English of the code, the toolkit's too.
        QTest::newRow("C") << QByteArray("C") << ""
                           << "File(&F)"
                           << "Go to Offset(&G)..."
                           << "There is too many parameters."
                           << "Not found"
                           << "Offset: 0x00000000 (0)"
                           << "Cancel";
        QTest::newRow("C.UTF-8") << QByteArray("C.UTF-8") << ""
                                 << "File(&F)"
                                 << "Go to Offset(&G)..."
                                 << "There is too many parameters."
                                 << "Not found"
                                 << "Offset: 0x00000000 (0)"
                                 << "Cancel";
    }
    void theWindowSpeaksTheLanguage() {
        QFETCH(QByteArray, locale);
        QFETCH(QString, language);
        StartIn(locale);
        QCOMPARE(translators_->Language(), language);
        state_->arguments = {"one", "two"};
        form_ = TMainForm::Create(*state_);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_));

        QTEST(form_->FileF1->title(), "file");
        QTEST(form_->GoToOffsetG1->text(), "goTo");
        QCOMPARE(dialogs_->warnings.size(), 1);
        QTEST(dialogs_->warnings.front(), "warning");

        // A search in an empty listing finds nothing, and says so in the bar.
        form_->FindBar1->Open();
        form_->FindBar1->FindText->setText(QStringLiteral("zz"));
        form_->FindNextN1->trigger();
        QVERIFY(
            QTest::qWaitFor([this] { return !form_->FindBar1->Notice->text().isEmpty(); }, 5000));
        QTEST(form_->FindBar1->Notice->text(), "notFound");

        // The toolkit's own texts, from Debian's qt6-translations-l10n.
        QTEST(QCoreApplication::translate("QPlatformTheme", "Cancel"), "cancel");
    }

    void theStatusLineSpeaksTheLanguage_data() { theWindowSpeaksTheLanguage_data(); }
    void theStatusLineSpeaksTheLanguage() {
        QFETCH(QByteArray, locale);
        StartIn(locale);
        const std::string path = files_->Write("a.bin", std::string(40, 'A'));
        state_->arguments = {path};
        form_ = TMainForm::Create(*state_);
        form_->show();
        QVERIFY(QTest::qWaitForWindowActive(form_));
        QVERIFY(WaitForListingToEnd());
        QTEST(form_->StatusText(), "status");
    }
};

// The program's own application object: its translators are those of the C locale the tests
// start in (none), and each test installs its language's.
int main(int argc, char** argv) {
    tarvil::TApplication app(argc, argv);
    TranslationTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "translation_test.moc"
