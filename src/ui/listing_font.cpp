/*
 * Picks the listing's font for a character set and tells whether the system has it.
 * ListingFontFamily names the family; ListingFontInstalled checks it, and ListingFont and
 * MissingFontNotice both go by that check, so the notice appears exactly when the fallback is in
 * use. The functions that take a code page find its set first and then do the same.
 */
#include "ui/listing_font.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>

#include "listing/character_set.h"
#include "platform/text_codec.h"

namespace tarvil {

namespace {

const CharacterSet& SetOf(int codePage) {
    const CharacterSet* set = character_sets::FromCodePage(codePage);
    // The result for 1252 is used without a check, so that page must stay among the known sets.
    return set != nullptr ? *set : *character_sets::FromCodePage(1252);
}

QString CjkFace(const char* region) {
    return QStringLiteral("Noto Sans Mono CJK ") + QLatin1String(region);
}

// The CJK face of a Windows code page's language; null for the other pages.
const char* RegionOf(int codePage) {
    switch (codePage) {
        case 932:
            return "JP";
        case 936:
            return "SC";
        case 949:
            return "KR";
        case 950:
            return "TC";
        default:
            return nullptr;
    }
}

}  // namespace

QString ListingFontFamily(const CharacterSet& set) {
    // The kind comes first, as these sets are not told by a Windows page; the others go by their
    // number: 936 gives SC, while 1252 has no region and ends at DejaVu Sans Mono.
    switch (set.Kind()) {
        case CharacterSetKind::kEucJp:
            return CjkFace("JP");
        case CharacterSetKind::kUtf8:
        case CharacterSetKind::kUtf16Le:
        case CharacterSetKind::kUtf16Be:
        case CharacterSetKind::kGb18030: {
            // The face of the locale's language, which its code page tells.
            const char* region = RegionOf(platform::SystemAnsiCodePage());
            return CjkFace(region != nullptr ? region : "JP");
        }
        default:
            break;
    }
    if (const char* region = RegionOf(set.CodePage())) {
        return CjkFace(region);
    }
    return QStringLiteral("DejaVu Sans Mono");
}

bool ListingFontInstalled(const CharacterSet& set) {
    const QString family = ListingFontFamily(set);
    // Qt makes a QFont for any name and quietly takes another family where it is missing;
    // comparing the family it really found shows that.
    return QFontInfo(QFont(family)).family() == family;
}

QFont ListingFont(const CharacterSet& set) {
    if (!ListingFontInstalled(set)) {
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(12);
        return font;
    }
    QFont font(ListingFontFamily(set));
    // Pixels, not points, so the size does not change with the screen's resolution.
    font.setPixelSize(12);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QString MissingFontNotice(const CharacterSet& set) {
    if (ListingFontInstalled(set)) {
        return {};
    }
    // Both names go into one arg call, so a percent sign in the first is not taken for a place to
    // fill.
    return QCoreApplication::translate(
               "tarvil::ListingFont", "%1 is missing: the system's fixed-pitch font (%2) stands in")
        .arg(ListingFontFamily(set), QFontInfo(ListingFont(set)).family());
}

QString ListingFontFamily(int codePage) {
    return ListingFontFamily(SetOf(codePage));
}

QFont ListingFont(int codePage) {
    return ListingFont(SetOf(codePage));
}

bool ListingFontInstalled(int codePage) {
    return ListingFontInstalled(SetOf(codePage));
}

QString MissingFontNotice(int codePage) {
    return MissingFontNotice(SetOf(codePage));
}

}  // namespace tarvil
