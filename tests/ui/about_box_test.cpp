// Widget tests of the About box: its texts from the program's own version block, and how it
// closes.

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "ui/about_box.h"
#include "ui/application.h"

using namespace tarvil;

// QTest::qExec runs the private slots as separate tests, so each builds its own box.
class AboutBoxTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheVersionBlocksTexts() {
        TAboutBox box(nullptr);
        QCOMPARE(box.windowTitle(), QStringLiteral("About Tarvil"));
        QCOMPARE(box.ProductName->text(), QStringLiteral("Tarvil"));
        QCOMPARE(box.Version->text(), QStringLiteral("Version 1.1 (1.1.0.0)"));
        QCOMPARE(box.Copyright->text(), QStringLiteral("Copyright (C) 2026 Tarvil developers"));
        QCOMPARE(box.OKButton->text(), QStringLiteral("OK"));
        QVERIFY(box.OKButton->isDefault());
        // The box's own size, widened where a line needs it: the copyright line stays whole.
        QCOMPARE(box.height(), 155);
        QVERIFY(box.width() >= 246);
        QVERIFY(!box.Copyright->wordWrap());
        // With wrapping off, a height equal to the size hint means one line that is not cut.
        QCOMPARE(box.Copyright->height(), box.Copyright->sizeHint().height());
        // QRect::right() is the last column inside the rectangle, and the box's last column is
        // width() - 1, so five columns stay free to the right of the panel and of the button.
        QCOMPARE(box.Panel1->geometry().right() + 5, box.width() - 1);
        QCOMPARE(box.OKButton->geometry().right() + 5, box.width() - 1);
        QVERIFY(!box.ProgramIcon->pixmap().isNull());
        // Every label shows its whole text, wrapped where it is longer than the room, and keeps
        // the margin the icon has from the panel's edges.
        const int margin = box.ProgramIcon->x();
        for (QLabel* label : {box.ProductName, box.Version, box.Copyright}) {
            if (label->wordWrap()) {
                // A wrapped label's size hint does not tell whether its text fits, so the height
                // needed at its actual width is compared instead.
                QVERIFY(label->height() >= label->heightForWidth(label->width()));
            } else {
                QVERIFY(label->width() >= label->sizeHint().width());
            }
            QVERIFY(label->x() >= margin);
            QVERIFY(label->geometry().right() < box.Panel1->width() - margin);
            QVERIFY(label->geometry().bottom() < box.Panel1->height() - margin);
        }
        QVERIFY(box.Copyright->y() > box.Version->geometry().bottom());
    }

    void enterClosesWithOkEscapeDoesNotTheCloseBoxCancels() {
        struct Case {
            const char* name;
            std::function<void(TAboutBox&)> act;
            int result;
        };
        const Case cases[] = {
            {"Enter",
             [](TAboutBox& b) {
                 // Escape is sent once more right before Return, so Enter must still work straight
                 // after it.
                 QTest::keyClick(&b, Qt::Key_Escape);
                 QTest::keyClick(&b, Qt::Key_Return);
             },
             1},
            {"OK clicked", [](TAboutBox& b) { QTest::mouseClick(b.OKButton, Qt::LeftButton); }, 1},
            {"close box", [](TAboutBox& b) { b.close(); }, 2},
        };
        for (const Case& c : cases) {
            TAboutBox box(nullptr);
            bool openAfterEscape = false;
            // exec() blocks in its own event loop, so the keys and clicks are queued before it and
            // arrive while the box is open. With the box as context, the callback is dropped if
            // the box is gone.
            QTimer::singleShot(100, &box, [&] {
                QTest::keyClick(&box, Qt::Key_Escape);
                // The state is stored and checked after exec(). A failing QVERIFY here would
                // return from the lambda before the action that closes the box, and exec() would
                // go on waiting.
                openAfterEscape = box.isVisible();
                c.act(box);
            });
            // Return and a click on OK end with 1, and closing the window ends with 2, so a caller
            // can tell them apart.
            const int result = box.exec();
            QVERIFY2(openAfterEscape, c.name);
            QCOMPARE(result, c.result);
        }
    }
};

int main(int argc, char** argv) {
    // Widgets need the application object, so it is made before any box and outlives them all.
    tarvil::TApplication app(argc, argv);
    AboutBoxTest test;
    // qExec returns 0 when all tests pass, which makes its result fit as the exit code.
    return QTest::qExec(&test, argc, argv);
}

#include "about_box_test.moc"
