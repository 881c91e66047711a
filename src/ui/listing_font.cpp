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

bool ListingFontInstalled(int codePage) {
    const QString family = ListingFontFamily(codePage);
    return QFontInfo(QFont(family)).family() == family;
}

QFont ListingFont(int codePage) {
    if (!ListingFontInstalled(codePage)) {
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(12);
        return font;
    }
    QFont font(ListingFontFamily(codePage));
    font.setPixelSize(12);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QString MissingFontNotice(int codePage) {
    if (ListingFontInstalled(codePage)) {
        return {};
    }
    return ListingFontFamily(codePage) +
           QStringLiteral(" is missing: the system's fixed-pitch font (") +
           QFontInfo(ListingFont(codePage)).family() + QStringLiteral(") stands in");
}

}  // namespace tarvil
