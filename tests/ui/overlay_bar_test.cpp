// Widget tests of the bars over the listing: the find bar and the go-to field ask for what their
// keys and buttons mean, close on Escape or their close button, and show notices and refusals in
// their colours.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include "ui/application.h"
#include "ui/find_bar.h"
#include "ui/go_to_bar.h"
#include "view/readable_colour.h"

using namespace tarvil;

namespace {

const QColor kErrorColour(0xC0, 0x10, 0x10);

QColor TextColour(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

double Contrast(const QColor& a, const QColor& b) {
    return ContrastRatio({a.red(), a.green(), a.blue()}, {b.red(), b.green(), b.blue()});
}

// Shows `bar` as a window of its own, active, so that its field takes the focus.
bool ShowActive(QWidget& bar) {
    bar.resize(700, bar.sizeHint().height());
    bar.show();
    bar.activateWindow();
    return QTest::qWaitForWindowActive(&bar);
}

}  // namespace

class OverlayBarTest : public QObject {
    Q_OBJECT

private slots:
    // "Not found" and every refusal in a red taken from the bar's palette, readable on it (4.5:1)
    // whether the palette is light or dark, also when the palette changes under it.
    void refusalsAreReadableOnLightAndDarkPalettes() {
        TFindBar bar;
        QVERIFY(ShowActive(bar));
        QPalette dark = bar.palette();
        dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
        dark.setColor(QPalette::WindowText, Qt::white);
        QPalette light = bar.palette();
        light.setColor(QPalette::Window, QColor(0xF6, 0xF5, 0xF4));
        light.setColor(QPalette::WindowText, Qt::black);
        for (const QPalette& palette : {light, dark}) {
            bar.setPalette(palette);
            bar.SetNotice(QStringLiteral("Not found"), true);
            const QColor shown = TextColour(bar.Notice);
            const QColor background = bar.palette().color(QPalette::Window);
            QVERIFY2(Contrast(shown, background) >= 4.5, qPrintable(shown.name()));
            QVERIFY(shown.red() > shown.green() && shown.red() > shown.blue());
        }
        // Shown on the dark palette, then the desktop turns light: the red follows.
        bar.setPalette(light);
        QVERIFY(Contrast(TextColour(bar.Notice), light.color(QPalette::Window)) >= 4.5);
        QCOMPARE(TextColour(bar.Notice), kErrorColour);
        // A notice that is no refusal keeps the palette's own text colour.
        bar.SetNotice(QStringLiteral("Continued from the start"));
        bar.setPalette(dark);
        QCOMPARE(TextColour(bar.Notice), QColor(Qt::white));
    }

    void findBarAsksForMatchesAndToClose() {
        TFindBar bar;
        QVERIFY(ShowActive(bar));
        QSignalSpy find(&bar, &TFindBar::FindRequested);
        QSignalSpy close(&bar, &TFindBar::CloseRequested);
        bar.Open();
        QVERIFY(bar.FindText->hasFocus());
        struct Press {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            bool forward;
        };
        for (Press p : {Press{Qt::Key_Return, Qt::NoModifier, true},
                        Press{Qt::Key_Return, Qt::ShiftModifier, false},
                        Press{Qt::Key_Enter, Qt::KeypadModifier, true}}) {
            QTest::keyClick(bar.FindText, p.key, p.modifiers);
            QCOMPARE(find.size(), 1);
            QCOMPARE(find.takeFirst().at(0).toBool(), p.forward);
        }
        bar.NextButton->click();
        bar.PreviousButton->click();
        QCOMPARE(find.size(), 2);
        QCOMPARE(find.at(0).at(0).toBool(), true);
        QCOMPARE(find.at(1).at(0).toBool(), false);
        // Escape, in the field, asks to close; with a modifier it does not.
        QTest::keyClick(bar.FindText, Qt::Key_Escape, Qt::ShiftModifier);
        QCOMPARE(close.size(), 0);
        QTest::keyClick(bar.FindText, Qt::Key_Escape);
        QCOMPARE(close.size(), 1);
        bar.CloseButton->click();
        QCOMPARE(close.size(), 2);
        // The close button ends the row, at its right.
        QVERIFY(bar.CloseButton->geometry().left() >= bar.Notice->geometry().right());
        QVERIFY(bar.Notice->geometry().left() >= bar.NextButton->geometry().right());
        QCOMPARE(bar.CloseButton->focusPolicy(), Qt::NoFocus);
    }

    void findBarNoticesRefusalsAndProgress() {
        TFindBar bar;
        QVERIFY(ShowActive(bar));
        bar.SetNotice(QStringLiteral("Not found"), true);
        QCOMPARE(bar.Notice->text(), QStringLiteral("Not found"));
        QCOMPARE(bar.Notice->toolTip(), QStringLiteral("Not found"));
        QCOMPARE(TextColour(bar.Notice), kErrorColour);
        bar.SetNotice(QStringLiteral("Continued from the start"));
        QCOMPARE(TextColour(bar.Notice), bar.palette().color(QPalette::WindowText));
        // Typing, or another kind of field, takes the notice away; case means nothing to hex.
        bar.SetNotice(QStringLiteral("Not found"), true);
        bar.Open();
        QTest::keyClicks(bar.FindText, QStringLiteral("a"));
        QCOMPARE(bar.Notice->text(), QString());
        bar.SetNotice(QStringLiteral("Not found"), true);
        bar.FindKind->setCurrentIndex(1);
        QVERIFY(bar.HexBytes());
        QVERIFY(!bar.MatchCase->isEnabled());
        QCOMPARE(bar.Notice->text(), QString());
        bar.FindKind->setCurrentIndex(0);
        QVERIFY(bar.MatchCase->isEnabled());
        bar.ShowProgress(0.5);
        QVERIFY(bar.Progress->isVisible());
        QCOMPARE(bar.Progress->value(), 50);
        QCOMPARE(bar.Notice->text(), QStringLiteral("Esc stops"));
        bar.HideProgress();
        QVERIFY(!bar.Progress->isVisible());
    }

    void goToFieldAsksToGoAndKeepsARefusedText() {
        TGoToBar bar;
        QVERIFY(ShowActive(bar));
        QSignalSpy go(&bar, &TGoToBar::GoRequested);
        QSignalSpy close(&bar, &TGoToBar::CloseRequested);
        bar.Open();
        QVERIFY(bar.OffsetText->hasFocus());
        QTest::keyClicks(bar.OffsetText, QStringLiteral("12x"));
        QTest::keyClick(bar.OffsetText, Qt::Key_Return);
        QCOMPARE(go.size(), 1);
        bar.Refuse(QStringLiteral("Not an offset: type 6699, 0x1A2B or $1A2B"));
        QCOMPARE(bar.Reason->text(), QStringLiteral("Not an offset: type 6699, 0x1A2B or $1A2B"));
        QCOMPARE(bar.Reason->toolTip(), bar.Reason->text());
        QCOMPARE(TextColour(bar.Reason), kErrorColour);
        QCOMPARE(bar.OffsetText->selectedText(), QStringLiteral("12x"));
        QVERIFY(bar.OffsetText->hasFocus());
        QTest::keyClicks(bar.OffsetText, QStringLiteral("3"));
        QCOMPARE(bar.Reason->text(), QString());
        bar.Refuse(QStringLiteral("Offsets start at 0"));
        bar.Open();
        QCOMPARE(bar.Reason->text(), QString());
        QCOMPARE(bar.OffsetText->selectedText(), QStringLiteral("3"));
        QTest::keyClick(bar.OffsetText, Qt::Key_Escape);
        QCOMPARE(close.size(), 1);
        bar.CloseButton->click();
        QCOMPARE(close.size(), 2);
        QVERIFY(bar.CloseButton->geometry().left() >= bar.Reason->geometry().right());
    }
};

int main(int argc, char** argv) {
    tarvil::TApplication app(argc, argv);
    OverlayBarTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "overlay_bar_test.moc"
