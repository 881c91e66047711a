// Widget tests of the real message boxes: a message with a long path stays on the screen,
// wrapped, or with its middle left to the details where it is longer still.

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <functional>

#include "ui/application.h"
#include "ui/user_dialogs.h"

using namespace tarvil;

namespace {

// A path of `depth` folders of eleven characters each, with no blank anywhere.
QString LongPath(int depth) {
    QString path;
    for (int i = 0; i < depth; ++i) {
        // Padding the number to four digits keeps each folder at eleven characters, so /folder0007
        // is as long as /folder0359. With the 47 characters of the file name, a depth of 40 gives
        // a path of 487 characters and 360 gives 4007.
        path += QStringLiteral("/folder%1").arg(i, 4, 10, QChar('0'));
    }
    return path + QStringLiteral("/a-file-name-without-any-blank-in-it-at-all.bin");
}

}  // namespace

// A modal box holds the call that shows it until the box is closed, so the test cannot look at it
// afterwards. A timer set beforehand measures and closes the box from inside its event loop, and
// the checks run on the copies it took.
class UserDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void aLongPathStaysOnTheScreen() {
        struct Case {
            const char* name;
            std::function<void(const QString&)> show;
        };
        UserDialogs real;
        // The error's message gets a full stop at its end, so the checks below compare starts, or
        // accept two endings, instead of asking for equal texts.
        const Case boxes[] = {
            {"warning", [&](const QString& m) { real.ShowWarning(nullptr, m); }},
            {"error", [&](const QString& m) { real.ShowError(nullptr, m + "."); }},
            {"question", [&](const QString& m) { (void)real.Confirm(nullptr, m); }},
        };
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // 40 folders fit wrapped; 360 (a path near the system's longest) do not.
        for (const int depth : {40, 360}) {
            const QString message = QStringLiteral("cannot open ") + LongPath(depth);
            for (const Case& c : boxes) {
                const QString context = QStringLiteral("%1, %2 folders").arg(c.name).arg(depth);
                QRect shown;
                QString text;
                QString details;
                // This has to be set before c.show, or nothing would close the box. The three
                // variables belong to one pass of the loop, so the result of an earlier box cannot
                // stand in for this one.
                QTimer::singleShot(200, [&] {
                    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                        // The frame geometry counts the title bar and borders too, so the check
                        // against the screen covers the whole window.
                        shown = box->frameGeometry();
                        text = box->text();
                        details = box->detailedText();
                        // Ends the box's event loop so that c.show returns.
                        box->done(QMessageBox::No);
                    }
                });
                c.show(message);
                // A default QRect is empty, so this fails when the timer found no active message
                // box.
                QVERIFY2(!shown.isEmpty(), qPrintable(context));
                QVERIFY2(screen.contains(shown), qPrintable(QStringLiteral("%1: %2,%3 %4x%5")
                                                                .arg(context)
                                                                .arg(shown.x())
                                                                .arg(shown.y())
                                                                .arg(shown.width())
                                                                .arg(shown.height())));
                // On a screen with 1000 available pixels of height the limit is 700.
                QVERIFY2(shown.height() <= screen.height() / 2 + 200, qPrintable(context));
                if (depth == 40) {
                    QVERIFY2(text.startsWith(message), qPrintable(context));
                    QVERIFY2(details.isEmpty(), qPrintable(context));
                } else {
                    // The start and the end shown, the whole message a click away.
                    QVERIFY2(text.startsWith(QStringLiteral("cannot open /folder0000/folder0001")),
                             qPrintable(context));
                    QVERIFY2(text.endsWith(QStringLiteral("-blank-in-it-at-all.bin")) ||
                                 text.endsWith(QStringLiteral("-blank-in-it-at-all.bin.")),
                             qPrintable(text.right(40)));
                    QVERIFY2(text.contains(QChar(0x2026)), qPrintable(context));
                    QVERIFY2(details.startsWith(message), qPrintable(context));
                }
            }
        }
    }
};

int main(int argc, char** argv) {
    tarvil::TApplication app(argc, argv);
    UserDialogsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "user_dialogs_test.moc"
