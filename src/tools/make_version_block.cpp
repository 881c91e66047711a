// Build-time helper: writes the C++ source of the program's version block, placed in its own
// section of the program file, from the version strings that CMakeLists.txt names once (the
// Windows build's version resource takes the same).
//
//   make_version_block OUT.cpp NAME=VALUE...

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/version_block_source.h"

int main(int argc, char** argv) {
    tarvil::platform::VersionStrings strings;
    for (int i = 2; i < argc; ++i) {
        const std::string entry = argv[i];
        const std::size_t equals = entry.find('=');
        if (equals == std::string::npos || equals == 0) {
            strings.clear();
            break;
        }
        strings.emplace_back(entry.substr(0, equals), entry.substr(equals + 1));
    }
    if (argc < 3 || strings.empty()) {
        std::fprintf(stderr, "usage: make_version_block OUT.cpp NAME=VALUE...\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::trunc);
    out << tarvil::platform::VersionBlockSource(strings);
    return out ? 0 : 1;
}
