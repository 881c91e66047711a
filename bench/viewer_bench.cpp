// Lists a large file through the real main window, progress dialog and listing view (or, for a
// file of 2 GiB or more, shows it from its bytes) and prints the time from the run's start to
// the loaded view and to its first screen painted, the memory once the listing is shown and at
// the peak, and the time of each frame as a person goes through the listing: Ctrl+End and
// Ctrl+Home, Page Down and Page Up, the scroll bar dragged from top to bottom, and jumps all over.
// Each frame is the event's handling and the viewport painted whole.
//
//   QT_QPA_PLATFORM=offscreen build/tarvil_viewer_bench [MEBIBYTES | FILE] [SET [SWITCH_SET]]
//
// With a number, a file of that many mebibytes of random bytes is made first (and removed
// afterwards); with a path, that file is listed. SET is a character set's name as tarvil-dump
// --list-encodings prints it (default: the one the viewer would start in); the choice the
// viewer keeps is not changed. With SWITCH_SET, the listing is then switched to that set as View
// > Character Set does, and the time from the choice to the listing shown again is printed
// (switch_seconds), the choice kept in a scratch file. Under an X server (QT_QPA_PLATFORM unset, or
// xcb) the frames go to the display. The last lines, "key: value", are for
// bench/viewer_vs_peers.sh.

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include "files/source_intake.h"
#include "listing/character_set.h"
#include "ui/application.h"
#include "ui/listing_view.h"
#include "ui/main_form.h"
#include "ui/program_state.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double ResidentMiB() {
    long pages = 0;
    long resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// The resident pages that are mapped files (the listing), from /proc/self/status.
double ResidentFileMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("RssFile:", 0) == 0) {
            return std::stod(line.substr(8)) / 1024;
        }
    }
    return 0;
}

double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

std::string MakeInput(std::size_t mib) {
    char pattern[] = "/tmp/tarvil-viewer-bench-XXXXXX";
    int fd = mkstemp(pattern);
    std::mt19937_64 random(1);
    std::vector<std::uint64_t> chunk(1 << 17);
    for (std::size_t written = 0; written < mib << 20; written += chunk.size() * 8) {
        for (auto& v : chunk) {
            v = random();
        }
        if (write(fd, chunk.data(), chunk.size() * 8) < 0) {
            std::perror("write");
        }
    }
    close(fd);
    return pattern;
}

// Frame times in milliseconds, and their summary.
struct Frames {
    std::vector<double> ms;

    void Print(const char* what) {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted[sorted.size() / 2];
        const double worst = sorted.back();
        const auto within =
            std::count_if(sorted.begin(), sorted.end(), [](double f) { return f <= 16; });
        std::printf(
            "  %-34s %5zu frames: median %6.2f ms, 99%% %6.2f ms, worst %6.2f ms, %5.1f%% within "
            "16 ms\n",
            what, sorted.size(), median, sorted[sorted.size() * 99 / 100], worst,
            100.0 * static_cast<double>(within) / static_cast<double>(sorted.size()));
    }
    [[nodiscard]] double Median() const {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
    [[nodiscard]] double Worst() const { return *std::max_element(ms.begin(), ms.end()); }
};

}  // namespace

int main(int argc, char** argv) {
    tarvil::TApplication app(argc, argv);
    const std::string what = argc > 1 ? argv[1] : "100";
    const bool madeInput = what.find_first_not_of("0123456789") == std::string::npos;
    const std::string input = madeInput ? MakeInput(std::stoul(what)) : what;
    struct stat info {};
    stat(input.c_str(), &info);

    const tarvil::CharacterSet* set = nullptr;
    const tarvil::CharacterSet* switchTo = nullptr;
    for (int i = 2; i < std::min(argc, 4); ++i) {
        const tarvil::CharacterSet* named = tarvil::character_sets::Find(argv[i]);
        if (named == nullptr) {
            std::fprintf(stderr, "no character set named %s\n", argv[i]);
            return 2;
        }
        (i == 2 ? set : switchTo) = named;
    }

    tarvil::ProgramState state;
    tarvil::TMainForm* form = tarvil::TMainForm::Create(state);
    if (set != nullptr) {
        state.characterSet = set;
    }
    form->show();
    if (!QTest::qWaitForWindowExposed(form)) {
        std::fprintf(stderr, "window not shown\n");
    }
    QTest::qWait(200);
    const double baseline = ResidentMiB();

    tarvil::AcceptSourceFile(input, state.source, state.tempNames);
    const auto started = Clock::now();
    form->StartListing();  // returns once the dialog has closed
    const double total = Seconds(Clock::now() - started);
    // The first paint of the loaded listing, as the event loop would do it next.
    tarvil::TListingView* view = form->Memo1;
    view->viewport()->repaint();
    const double firstScreen = Seconds(Clock::now() - started);
    const std::string_view listedIn = view->Document().Set().Name();
    const double shown = ResidentMiB();
    const double peak = PeakMiB();
    const double listing = static_cast<double>(view->Document().Text().ByteSize()) / (1 << 20);
    const double index = static_cast<double>(view->Document().Text().IndexBytes()) / (1 << 20);

    QScrollBar* bar = view->verticalScrollBar();
    view->setFocus();
    auto frame = [&](Frames& frames, auto&& step) {
        const auto t = Clock::now();
        step();
        view->viewport()->repaint();
        frames.ms.push_back(Seconds(Clock::now() - t) * 1000);
    };
    auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, k, modifiers);
        QApplication::sendEvent(view, &press);
        QKeyEvent release(QEvent::KeyRelease, k, modifiers);
        QApplication::sendEvent(view, &release);
    };

    Frames ends;
    Frames homes;
    for (int i = 0; i < 20; ++i) {
        frame(ends, [&] { key(Qt::Key_End, Qt::ControlModifier); });
        frame(homes, [&] { key(Qt::Key_Home, Qt::ControlModifier); });
    }
    Frames pageDown;
    Frames pageUp;
    frame(ends, [&] { key(Qt::Key_End, Qt::ControlModifier); });
    for (int i = 0; i < 300; ++i) {
        frame(pageUp, [&] { key(Qt::Key_PageUp); });
    }
    frame(homes, [&] { key(Qt::Key_Home, Qt::ControlModifier); });
    bar->setValue(bar->maximum() / 2);
    for (int i = 0; i < 300; ++i) {
        frame(pageDown, [&] { key(Qt::Key_PageDown); });
    }

    // The slider taken with the mouse and dragged from the top to the bottom of its groove.
    bar->setValue(0);
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    const QRect slider = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                      QStyle::SC_ScrollBarSlider, bar);
    const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                      QStyle::SC_ScrollBarGroove, bar);
    const QPoint grip = slider.center();
    auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), bar->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
    };
    Frames drag;
    mouse(QEvent::MouseButtonPress, grip, Qt::LeftButton);
    const int travel = groove.height() - slider.height();
    for (int dy = 1; dy <= travel + 2; ++dy) {
        frame(drag, [&] { mouse(QEvent::MouseMove, grip + QPoint(0, dy), Qt::LeftButton); });
    }
    mouse(QEvent::MouseButtonRelease, grip + QPoint(0, travel + 2), Qt::NoButton);
    const bool dragReachedEnd = bar->value() == bar->maximum();

    Frames jumps;
    const int count = 2000;
    std::mt19937 random(7);
    for (int i = 0; i <= count; ++i) {
        const auto to = static_cast<int>(static_cast<std::uint64_t>(bar->maximum()) * random() /
                                         std::mt19937::max());
        frame(jumps, [&] { bar->setValue(to); });
    }
    const double afterScrolling = ResidentMiB();
    const double afterScrollingFile = ResidentFileMiB();

    // View > Character Set: the file listed again in another set, from the choice to the listing
    // shown (the run's dialog gone, the view in the new set).
    double switched = 0;
    char choiceFile[] = "/tmp/tarvil-viewer-bench-choice-XXXXXX";
    if (switchTo != nullptr) {
        close(mkstemp(choiceFile));
        state.CharacterSetFileName = choiceFile;
        const auto chosen = Clock::now();
        form->CharacterSetChosen(QString::fromUtf8(
            switchTo->Name().data(), static_cast<qsizetype>(switchTo->Name().size())));
        while (&view->Document().Set() != switchTo ||
               QApplication::activeModalWidget() != nullptr) {
            QTest::qWait(1);
        }
        view->viewport()->repaint();
        switched = Seconds(Clock::now() - chosen);
        unlink(choiceFile);
    }

    const double inputMiB = static_cast<double>(info.st_size) / (1 << 20);
    std::printf("input: %.0f MiB%s; listing: %.0f MiB, %zu rows; row index %.1f MiB\n", inputMiB,
                madeInput ? " of random bytes" : "", listing, view->Document().Text().RowCount(),
                index);
    std::printf("character set: %.*s\n", static_cast<int>(listedIn.size()), listedIn.data());
    std::printf("run start to loaded view: %.3f s; to the first screen painted: %.3f s\n", total,
                firstScreen);
    const double target = 64 + listing / 100;
    std::printf(
        "resident once shown: %.1f MiB (window alone %.1f MiB; target %.1f MiB = 64 MiB + 1%% of "
        "the listing: %s); peak %.1f MiB; after the frames below %.1f MiB (%.1f MiB of it mapped "
        "files)\n",
        shown, baseline, target, shown <= target ? "met" : "MISSED", peak, afterScrolling,
        afterScrollingFile);
    std::printf("frames (target: within 16 ms, worst under 50 ms):\n");
    ends.Print("Ctrl+End");
    homes.Print("Ctrl+Home");
    pageDown.Print("Page Down");
    pageUp.Print("Page Up");
    drag.Print(dragReachedEnd ? "scroll bar dragged top to bottom"
                              : "scroll bar dragged (NOT to the end)");
    jumps.Print("jumps to random places");
    double worst = 0;
    for (const Frames* f : {&ends, &homes, &pageDown, &pageUp, &drag, &jumps}) {
        worst = std::max(worst, f->Worst());
    }

    if (switchTo != nullptr) {
        const std::string_view to = switchTo->Name();
        std::printf("switched to %.*s, choice to listing shown: %.3f s\n",
                    static_cast<int>(to.size()), to.data(), switched);
    }

    std::printf("load_seconds: %.3f\n", total);
    std::printf("first_screen_seconds: %.3f\n", firstScreen);
    if (switchTo != nullptr) {
        std::printf("switch_seconds: %.3f\n", switched);
    }
    std::printf("resident_shown_mib: %.1f\n", shown);
    std::printf("resident_target_mib: %.1f\n", target);
    std::printf("index_mib: %.2f\n", index);
    std::printf("frame_median_ms: ctrl_end %.2f page_down %.2f page_up %.2f drag %.2f\n",
                ends.Median(), pageDown.Median(), pageUp.Median(), drag.Median());
    std::printf("frame_worst_ms: ctrl_end %.2f page_down %.2f page_up %.2f drag %.2f all %.2f\n",
                ends.Worst(), pageDown.Worst(), pageUp.Worst(), drag.Worst(), worst);
    tarvil::TMainForm::Destroy(form);
    if (madeInput) {
        unlink(input.c_str());
    }
    return 0;
}
