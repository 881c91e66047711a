/*
 * Measures in three steps: the cell's width from the advance of "0", the reach of the font's own
 * glyphs from their outlines, and the reach of the remaining characters by painting each into an
 * image and looking for inked rows. The last two steps widen the same pair, above and below, so
 * the result covers the tallest and the deepest glyph of both groups.
 */
#include "ui/glyph_metrics.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QString>

#include <algorithm>
#include <cmath>

namespace tarvil {

GlyphMetrics MeasureGlyphs(const QFont& font, const std::vector<char32_t>& characters) {
    GlyphMetrics metrics;
    const QFontMetricsF fontMetrics(font);
    const qreal advance = fontMetrics.horizontalAdvance(QLatin1Char('0'));
    // A cell is at least one pixel wide, so that nothing dividing by it meets zero.
    metrics.cellWidth = std::max(qRound(advance), 1);
    metrics.paintFont = font;
    if (advance != metrics.cellWidth) {
        // An advance of 7.2 gives a cell of 7 and a spacing of -0.2; one of 7.6 gives 8 and +0.4.
        metrics.paintFont.setLetterSpacing(QFont::AbsoluteSpacing, metrics.cellWidth - advance);
    }
    for (char c = ' '; c < 0x7F; ++c) {
        if (fontMetrics.horizontalAdvance(QLatin1Char(c)) != advance) {
            metrics.asciiFitsCells = false;
            break;
        }
    }

    const QRawFont raw = QRawFont::fromFont(font);
    qreal top = 0;
    qreal bottom = 0;
    QString own;
    std::vector<char32_t> others;
    for (char32_t c : characters) {
        if (!Printable(c) || c == U' ') {
            continue;
        }
        if (raw.isValid() && raw.supportsCharacter(c) && !QChar::isMark(c)) {
            own += QString::fromUcs4(&c, 1);
        } else {
            others.push_back(c);
        }
    }
    if (raw.isValid()) {
        for (quint32 index : raw.glyphIndexesForString(own)) {
            const QRectF box = raw.boundingRect(index);
            if (!box.isEmpty()) {
                // Y grows downwards from the baseline, so ink above it has a negative top: -9.3
                // becomes 10 whole pixels above.
                top = std::min(top, box.top());
                bottom = std::max(bottom, box.bottom());
            }
        }
    }
    metrics.above = static_cast<int>(std::ceil(-top));
    metrics.below = static_cast<int>(std::ceil(bottom));
    if (!others.empty()) {
        // pixelSize is -1 for a font sized in points, and 12 then stands in, giving an image of 48
        // by 48 with the baseline at 24.
        const int size = 4 * std::max(font.pixelSize(), 12);
        const int baseline = size / 2;
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        for (char32_t c : others) {
            image.fill(Qt::transparent);
            {
                // The inner block ends the painter before the image's pixels are read.
                QPainter painter(&image);
                painter.setFont(font);
                painter.setPen(Qt::black);
                painter.drawText(QPointF(size / 4.0, baseline), QString::fromUcs4(&c, 1));
            }
            for (int y = 0; y < size; ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                if (std::any_of(line, line + size, [](QRgb p) { return qAlpha(p) != 0; })) {
                    // With the baseline at 24, ink in row 20 reaches 4 above, and ink in row 24
                    // itself counts as 1 below. On the other side of the baseline each formula
                    // gives zero or less, which max ignores.
                    metrics.above = std::max(metrics.above, baseline - y);
                    metrics.below = std::max(metrics.below, y - baseline + 1);
                }
            }
        }
    }
    return metrics;
}

}  // namespace tarvil
