// Lists a large file through the real progress dialog and listing view (offscreen) and prints
// the time to the loaded view, the memory at the peak and once shown, and the cost of painting
// while scrolling from top to bottom.
//
//   QT_QPA_PLATFORM=offscreen build/tarvil_viewer_bench [MEBIBYTES]      (default 100)

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <QScrollBar>
#include <QTest>

#include "files/source_intake.h"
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

}  // namespace

int main(int argc, char** argv) {
    tarvil::TApplication app(argc, argv);
    const std::size_t mib = argc > 1 ? std::stoul(argv[1]) : 100;
    const std::string input = MakeInput(mib);

    tarvil::ProgramState state;
    tarvil::TMainForm* form = tarvil::TMainForm::Create(state);
    form->show();
    if (!QTest::qWaitForWindowExposed(form)) {
        std::fprintf(stderr, "window not shown\n");
    }
    const double baseline = ResidentMiB();

    tarvil::AcceptSourceFile(input, state.source, state.tempNames);
    const auto started = Clock::now();
    form->StartListing();  // returns once the dialog has closed
    const double total = Seconds(Clock::now() - started);
    const double shown = ResidentMiB();
    const double peak = PeakMiB();
    const double listing = static_cast<double>(form->Memo1->Text().ByteSize()) / (1 << 20);

    // Scroll from top to bottom: a page at a time for a while, then in jumps over everything.
    tarvil::TListingView* view = form->Memo1;
    QScrollBar* bar = view->verticalScrollBar();
    std::vector<double> frames;
    auto paintAt = [&](int value) {
        const auto t = Clock::now();
        bar->setValue(value);
        view->viewport()->repaint();
        frames.push_back(Seconds(Clock::now() - t) * 1000);
    };
    for (int i = 0; i < 500; ++i) {
        paintAt(bar->value() + bar->pageStep());
    }
    const int jumps = 2000;
    for (int i = 0; i <= jumps; ++i) {
        paintAt(static_cast<int>(static_cast<long long>(bar->maximum()) * i / jumps));
    }
    std::sort(frames.begin(), frames.end());

    std::printf("input: %zu MiB of random bytes; listing: %.0f MiB, %zu rows\n", mib, listing,
                view->Text().RowCount());
    std::printf(
        "run start to view loaded: %.2f s (dialog shown to closed %.2f s, less its 0.1 s start "
        "delay)\n",
        total - 0.1, total);
    std::printf(
        "memory: peak %.0f MiB = %.2fx the listing; once shown %.0f MiB = %.2fx (window alone %.0f "
        "MiB)\n",
        peak, peak / listing, shown, shown / listing, baseline);
    std::printf(
        "painting while scrolling (%zu frames): median %.2f ms, 99%% %.2f ms, worst %.2f ms\n",
        frames.size(), frames[frames.size() / 2], frames[frames.size() * 99 / 100], frames.back());
    tarvil::TMainForm::Destroy(form);
    unlink(input.c_str());
    return 0;
}
