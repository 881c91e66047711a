// Find through a file shown from its bytes, as the viewer runs it (FileRows and the stepped
// ListingSearch), timed from the search's start to its end; for bench/find_vs_grep.sh.
//
//   build/tarvil_find_in_file FILE TEXT [CODE_PAGE]      (default code page 1252)
//
// Prints "find_seconds: S" and the match's offset, or "not found".

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "listing/code_page.h"
#include "view/file_rows.h"
#include "view/listing_search.h"
#include "view/search_pattern.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE TEXT [CODE_PAGE]\n", argv[0]);
        return 2;
    }
    const tarvil::CodePageDecoder decoder(argc > 3 ? std::atoi(argv[3]) : 1252);
    const auto source = tarvil::FileRows::Open(argv[1], nullptr, decoder.LeadBytes());
    const std::string typed = argv[2];
    const std::u32string text(typed.begin(), typed.end());  // ASCII
    const auto pattern = tarvil::SearchPattern::FromText(text, decoder, true);
    if (!pattern) {
        std::fprintf(stderr, "%s\n", pattern.Reason().c_str());
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    tarvil::ListingSearch search(tarvil::ListingText(source), decoder.LeadBytes(), pattern.Value(),
                                 0, tarvil::ListingSearch::Direction::kForward);
    while (!search.Step()) {
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (search.Match()) {
        std::printf("found at 0x%llX\n", static_cast<unsigned long long>(search.Match()->first));
    } else {
        std::printf("not found\n");
    }
    std::printf("find_seconds: %.3f\n", seconds);
    return 0;
}
