// Prints how the listing's decoder shows every byte and every double-byte pair of each code page
// it knows, one line per character: "CODEPAGE BYTES CODEPOINT" in hexadecimal. scripts/
// test-windows.sh compares the output of the Linux and the Windows build, which must be equal.

#include <cstdint>
#include <cstdio>
#include <string>

#include "listing/code_page.h"

int main() {
    for (int codePage :
         {874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}) {
        const tarvil::CodePageDecoder decoder(codePage);
        for (unsigned first = 0; first < 256; ++first) {
            const bool lead = decoder.LeadBytes().Contains(static_cast<std::uint8_t>(first));
            for (unsigned second = 0; second < (lead ? 256u : 1u); ++second) {
                std::string bytes(1, static_cast<char>(first));
                if (lead) {
                    bytes.push_back(static_cast<char>(second));
                }
                decoder.DecodeCells(bytes, [&](char32_t c, int) {
                    if (lead) {
                        std::printf("%d %02X%02X %04X\n", codePage, first, second,
                                    static_cast<unsigned>(c));
                    } else {
                        std::printf("%d %02X %04X\n", codePage, first, static_cast<unsigned>(c));
                    }
                });
            }
        }
    }
    return 0;
}
