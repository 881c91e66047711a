// The inspector's dock and the byte classes' colours in the real main window: the cost of a
// caret move with the inspector shown (the key handled, the dock's rows read and set, and the
// listing and the dock painted) beside the same move with it hidden, and the listing's paint
// with the classes coloured and without, over random bytes and over text.
//
//   QT_QPA_PLATFORM=offscreen build/tarvil_inspector_dock_bench [MEBIBYTES]   (default 64)
//
// Prints the median and the 99th percentile of each, in microseconds; the target is a caret
// move under 1 ms with the inspector shown, and paints as fast with the colours as without.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <QKeyEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include "files/source_intake.h"
#include "ui/application.h"
#include "ui/inspector_dock.h"
#include "ui/listing_view.h"
#include "ui/main_form.h"
#include "ui/program_state.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string MakeInput(std::size_t mib, bool text) {
    char pattern[] = "/tmp/tarvil-inspector-bench-XXXXXX";
    const int fd = mkstemp(pattern);
    std::mt19937_64 random(3);
    const std::string words = "the quick brown fox jumps over the lazy dog\r\n\tTarvil 0123456789 ";
    std::vector<char> chunk(1 << 20);
    for (std::size_t m = 0; m < mib; ++m) {
        for (std::size_t i = 0; i < chunk.size(); ++i) {
            chunk[i] = text ? words[random() % words.size()] : static_cast<char>(random());
        }
        if (write(fd, chunk.data(), chunk.size()) < 0) {
            std::perror("write");
        }
    }
    close(fd);
    return pattern;
}

struct Times {
    std::vector<double> us;
    void Print(const char* what) const {
        std::vector<double> sorted = us;
        std::sort(sorted.begin(), sorted.end());
        std::printf("  %-58s median %8.1f us, 99%% %8.1f us (%zu)\n", what,
                    sorted[sorted.size() / 2], sorted[sorted.size() * 99 / 100], sorted.size());
    }
};

template <class Step>
Times Time(int count, Step&& step) {
    Times times;
    for (int i = 0; i < count; ++i) {
        const auto t = Clock::now();
        step(i);
        times.us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t).count());
    }
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    tarvil::TApplication app(argc, argv);
    const std::size_t mib = argc > 1 ? std::stoul(argv[1]) : 64;
    for (const bool text : {false, true}) {
        const std::string input = MakeInput(mib, text);
        tarvil::ProgramState state;
        tarvil::TMainForm* form = tarvil::TMainForm::Create(state);
        form->resize(1100, 700);
        form->show();
        if (!QTest::qWaitForWindowExposed(form)) {
            std::fprintf(stderr, "window not shown\n");
        }
        tarvil::AcceptSourceFile(input, state.source, state.tempNames);
        form->StartListing();
        tarvil::TListingView* view = form->Memo1;
        view->setFocus();
        std::printf("%zu MiB of %s, %zu rows\n", mib, text ? "text" : "random bytes",
                    view->Document().Text().RowCount());
        auto key = [&](Qt::Key k) {
            QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
            QApplication::sendEvent(view, &press);
            QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
            QApplication::sendEvent(view, &release);
        };
        // The caret goes right across a row and down, as a repeating key takes it, from the
        // middle of the listing.
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
        auto move = [&](int i) { key(i % 40 == 39 ? Qt::Key_Down : Qt::Key_Right); };
        auto moveAndPaint = [&](int i) {
            move(i);
            view->viewport()->repaint();
            if (form->InspectorDock1->isVisible()) {
                form->InspectorDock1->Table1->viewport()->repaint();
                form->InspectorDock1->repaint();
            }
        };
        const int moves = 3000;
        Time(200, move);  // warm up
        const Times hiddenMove = Time(moves, move);
        const Times hiddenFrame = Time(moves, moveAndPaint);
        form->InspectorI1->trigger();
        QTest::qWait(100);
        Time(200, move);
        const Times shownMove = Time(moves, move);
        const Times shownFrame = Time(moves, moveAndPaint);
        hiddenMove.Print("caret move, inspector hidden");
        shownMove.Print("caret move, inspector shown (rows read and set)");
        hiddenFrame.Print("caret move and paint, inspector hidden");
        shownFrame.Print("caret move and paint of listing and inspector, shown");

        // The listing's whole viewport painted, scrolled a page each time.
        form->InspectorI1->trigger();
        QTest::qWait(50);
        auto page = [&](int i) {
            view->verticalScrollBar()->setValue((i * 37) % view->verticalScrollBar()->maximum());
            view->viewport()->repaint();
        };
        for (const bool colour : {false, true}) {
            view->SetColourByteClasses(colour);
            Time(100, page);
            const Times paints = Time(1000, page);
            paints.Print(colour ? "listing painted, byte classes coloured"
                                : "listing painted, no colours");
        }
        tarvil::TMainForm::Destroy(form);
        unlink(input.c_str());
    }
    return 0;
}
