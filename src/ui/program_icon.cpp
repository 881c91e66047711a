/*
 * Paints each size of the icon separately, its corner radius and lettering in proportion to the
 * size, instead of scaling one picture.
 */
#include "ui/program_icon.h"

#include <QPainter>
#include <QPixmap>

namespace tarvil {

namespace {

QPixmap Draw(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x1F, 0x4E, 0x79));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 6.0, size / 6.0);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setBold(true);
    // Multiplied before the integer division, which rounds down: 16, 32 and 48 give letters of 7,
    // 14 and 21 pixels.
    font.setPixelSize(size * 9 / 20);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("0F"));
    return pixmap;
}

}  // namespace

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48}) {
        icon.addPixmap(Draw(size));
    }
    return icon;
}

}  // namespace tarvil
