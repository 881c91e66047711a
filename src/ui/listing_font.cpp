#include "ui/listing_font.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace tarvil {

QString ListingFontFamily(int codePage) {
    switch (codePage) {
        case 932:
            return QStringLiteral("Noto Sans Mono CJK JP");
        case 936:
            return QStringLiteral("Noto Sans Mono CJK SC");
        case 949:
            return QStringLiteral("Noto Sans Mono CJK KR");
        case 950:
            return QStringLiteral("Noto Sans Mono CJK TC");
        default:
            return QStringLiteral("DejaVu Sans Mono");
    }
}

QFont ListingFont(int codePage) {
    const QString family = ListingFontFamily(codePage);
    QFont font(family);
    font.setPixelSize(12);
    font.setStyleHint(QFont::TypeWriter);
    if (QFontInfo(font).family() != family) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(12);
    }
    return font;
}

}  // namespace tarvil
