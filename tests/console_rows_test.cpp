// tarvil-dump's rows as a console shows them: the characters the listing view shows, whatever
// the writes the rows come in.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "formatted_listing.h"
#include "listing/code_page.h"
#include "tools/console_rows.h"
#include "view/listing_characters.h"
#include "view/listing_text.h"

namespace tarvil {
namespace {

// The text the view shows for `listing`, rows ended by CR LF as on the console.
std::u16string ShownByTheView(const std::string& listing, int codePage) {
    ListingText text;
    text.SetText(listing);
    const std::size_t last = text.RowCount() - 1;
    const std::u16string joined =
        DecodeText(text, CodePageDecoder(codePage), {0, 0}, {last, text.Row(last).size()});
    std::u16string shown;
    for (char16_t c : joined) {
        if (c == u'\n') {
            shown += u'\r';
        }
        shown += c;
    }
    return shown + u"\r\n";
}

TEST(ConsoleRows, TheCharactersTheViewShowsWhateverTheWrites) {
    std::mt19937 random(22);
    std::vector<std::uint8_t> bytes(20000);
    for (auto& b : bytes) {
        b = static_cast<std::uint8_t>(random());
    }
    // Lead bytes at a row's end and in runs, a lead 0xFD or 0xFE shown as ".", a lead at the
    // file's end.
    const std::vector<std::uint8_t> crafted = {0x41, 0x81, 0x81, 0x81, 0x40, 0xFE, 0xA1, 0xC4,
                                               0xE3, 0x41, 0xFD, 0xFE, 0x82, 0xA0, 0x93, 0xFA,
                                               0x96, 0x7B, 0x01, 0x7F, 0x80, 0xA0, 0xFF, 0x82};
    for (int codePage : {1252, 1251, 932, 936, 949, 950}) {
        SCOPED_TRACE(codePage);
        const LeadByteSet leads = LeadBytesOf(codePage);
        std::vector<std::vector<std::uint8_t>> blocks;
        for (std::size_t at = 0; at < bytes.size(); at += 4096) {
            blocks.emplace_back(
                bytes.begin() + static_cast<std::ptrdiff_t>(at),
                bytes.begin() + static_cast<std::ptrdiff_t>(std::min(at + 4096, bytes.size())));
        }
        blocks.push_back(crafted);
        const std::string listing = test::FormattedListing(blocks, leads);
        const std::u16string expected = ShownByTheView(listing, codePage);

        // Whole rows to a write, from one row to many, as the run writes them.
        ConsoleRows rows(codePage);
        std::u16string shown;
        std::size_t start = 0;
        while (start < listing.size()) {
            std::size_t end = start;
            for (auto count = random() % 40 + 1; count > 0 && end < listing.size(); --count) {
                end = listing.find("\r\n", end) + 2;
            }
            rows.Decode(std::string_view(listing).substr(start, end - start), shown);
            start = end;
        }
        EXPECT_TRUE(shown == expected);
        EXPECT_GT(shown.size(), listing.size() / 2);
    }
}

TEST(ConsoleRows, RowsOfOneWrite) {
    struct Case {
        int codePage;
        std::string listing;
        std::u16string shown;
    };
    const Case cases[] = {
        {1252, " 00000000  47 FC 80 81 01                                    G\xFC\x80\x81.\r\n",
         u" 00000000  47 FC 80 81 01                                    G\u00FC\u20AC\uFFFD.\r\n"},
        // GBK: a pair whose lead is shown as "." is two dots; 你 across the pair's two cells.
        {936,
         " 00000000  FE A1 C4 E3 41                                    .\xA1\xC4\xE3"
         "A\r\n",
         u" 00000000  FE A1 C4 E3 41                                    ..\u4F60A\r\n"},
        {1252, "", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listing);
        ConsoleRows rows(c.codePage);
        std::u16string shown;
        rows.Decode(c.listing, shown);
        EXPECT_TRUE(shown == c.shown);
    }
}

}  // namespace
}  // namespace tarvil
