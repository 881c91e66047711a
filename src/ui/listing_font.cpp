#include "ui/listing_font.h"

#include <QCoreApplication>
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
    return QCoreApplication::translate(
               "tarvil::ListingFont", "%1 is missing: the system's fixed-pitch font (%2) stands in")
        .arg(ListingFontFamily(codePage), QFontInfo(ListingFont(codePage)).family());
}

}  // namespace tarvil
