/*
 * Runs a table of POSIX-style locale names through platform::CodePageForLocaleName and compares
 * each result with the Windows code page number expected for it.
 */
#include <gtest/gtest.h>

#include "platform/text_codec.h"

namespace tarvil {
namespace {

TEST(LocaleCodePage, ByLanguageAsWindowsMapsIt) {
    struct Case {
        const char* locale;
        int codePage;
    };
    // An encoding suffix does not pick the page: "ja_JP.UTF-8" and "ja" both give 932. Territory
    // matters for Chinese (zh_CN 936, zh_TW 950), and a modifier for Serbian: "@latin" turns 1251
    // into 1250. Empty or unknown names expect 1252.
    const Case cases[] = {
        {"ja_JP.UTF-8", 932},
        {"ja_JP", 932},
        {"ja", 932},
        {"zh_CN.UTF-8", 936},
        {"zh_SG.GBK", 936},
        {"zh_TW.UTF-8", 950},
        {"zh_HK", 950},
        {"zh_MO.UTF-8", 950},
        {"ko_KR.EUC-KR", 949},
        {"th_TH.UTF-8", 874},
        {"ru_RU.UTF-8", 1251},
        {"uk_UA", 1251},
        {"bg_BG", 1251},
        {"sr_RS", 1251},
        {"sr_RS@latin", 1250},
        {"el_GR.UTF-8", 1253},
        {"tr_TR.UTF-8", 1254},
        {"az_AZ", 1254},
        {"he_IL.UTF-8", 1255},
        {"ar_EG.UTF-8", 1256},
        {"fa_IR", 1256},
        {"ur_PK", 1256},
        {"et_EE", 1257},
        {"lv_LV", 1257},
        {"lt_LT.UTF-8", 1257},
        {"vi_VN", 1258},
        {"pl_PL.UTF-8", 1250},
        {"cs_CZ", 1250},
        {"hu_HU", 1250},
        {"de_DE.UTF-8", 1252},
        {"en_US.UTF-8", 1252},
        {"C", 1252},
        {"POSIX", 1252},
        {"C.UTF-8", 1252},
        {"", 1252},
        {"xx_YY", 1252},
    };
    for (const Case& c : cases) {
        // EXPECT_EQ lets the loop go on after a mismatch, so the trace tells which locale failed.
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(platform::CodePageForLocaleName(c.locale), c.codePage);
    }
}

}  // namespace
}  // namespace tarvil
