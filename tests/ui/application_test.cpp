// Widget tests of the application's one way to fail in a slot: a slot connected through
// ReportingErrors reports what it raises in the standard error box, and nothing unwinds through
// the signal, so the signal's other slots run and the program goes on.

#include <QAction>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

#include "fake_dialogs.h"
#include "ui/application.h"

using namespace tarvil;

namespace {

struct Receiver {
    void Tick() {
        ++ticks;
        throw std::runtime_error("the tick failed");
    }
    int ticks = 0;
};

}  // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void aTimersSlotThatThrowsIsReported() {
        test::FakeDialogs dialogs;
        QTimer timer;
        timer.setSingleShot(true);
        int after = 0;
        connect(&timer, &QTimer::timeout, &timer,
                ReportingErrors([] { throw std::runtime_error("the disk is full"); }));
        connect(&timer, &QTimer::timeout, &timer, [&after] { ++after; });
        timer.start(0);
        QTRY_COMPARE(dialogs.errors, QStringList{"the disk is full"});
        QCOMPARE(after, 1);  // the signal went on to its next slot
    }

    void aHandlerAsASlot() {
        test::FakeDialogs dialogs;
        Receiver receiver;
        QTimer timer;
        connect(&timer, &QTimer::timeout, &timer, ReportingErrors(&receiver, &Receiver::Tick));
        timer.start(0);
        QTRY_VERIFY(receiver.ticks >= 2);  // still ticking after its first failure
        timer.stop();
        QCOMPARE(dialogs.errors.size(), receiver.ticks);
        QCOMPARE(dialogs.errors.front(), QStringLiteral("the tick failed"));
    }

    // A signal's arguments reach a slot that takes them, and a slot that takes none is called
    // without them.
    void aSlotTakesWhatItWants() {
        test::FakeDialogs dialogs;
        QAction action;
        action.setCheckable(true);
        bool checked = false;
        int calls = 0;
        connect(&action, &QAction::triggered, &action,
                ReportingErrors([&checked](bool c) { checked = c; }));
        connect(&action, &QAction::triggered, &action, ReportingErrors([&calls] {
            ++calls;
            throw 42;  // not even an exception class
        }));
        action.trigger();
        QVERIFY(checked);
        QCOMPARE(calls, 1);
        QCOMPARE(dialogs.errors, QStringList{"An unexpected error occurred"});
    }
};

int main(int argc, char** argv) {
    tarvil::TApplication app(argc, argv);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "application_test.moc"
