/*
 * Looks up the glyphs of printable ASCII once, in the constructor, so that Add only sorts glyph
 * indexes and positions into one run per colour and Draw hands each run to the painter whole.
 * Usable should be asked before Add, as a face without some glyph leaves zeros in the table. Runs
 * outlive a paint with their colours and are filled again by the next.
 */
#include "ui/glyph_batch.h"

#include <QGlyphRun>
#include <QPainter>

namespace tarvil {

AsciiGlyphBatch::AsciiGlyphBatch(const QFont& font) : raw_(QRawFont::fromFont(font)) {
    if (!raw_.isValid()) {
        return;
    }
    QString ascii;
    // The space is left out, having no ink to draw.
    for (char16_t c = 0x21; c < 0x7F; ++c) {
        ascii.append(QChar(c));
    }
    const QList<quint32> indexes = raw_.glyphIndexesForString(ascii);
    // Index i must belong to character 0x21 + i, which holds only with one glyph per character.
    if (indexes.size() != ascii.size()) {
        return;
    }
    usable_ = true;
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        glyphs_[static_cast<std::size_t>(0x21 + i)] = indexes[i];
        // Index 0 is a font's missing-glyph box; a single one makes the whole batch unusable.
        usable_ = usable_ && indexes[i] != 0;
    }
}

void AsciiGlyphBatch::Add(char c, QPointF at, const QColor& colour) {
    // Neighbouring characters mostly share a colour, so the search through the runs starts only
    // when the colour changes.
    if (last_ >= runs_.size() || runs_[last_].colour != colour) {
        last_ = 0;
        while (last_ < runs_.size() && runs_[last_].colour != colour) {
            ++last_;
        }
        if (last_ == runs_.size()) {
            runs_.push_back({colour, {}, {}});
        }
    }
    Run& run = runs_[last_];
    // The mask keeps the index within the table's 128 entries whatever `c` holds.
    run.glyphs.push_back(glyphs_[static_cast<unsigned char>(c) & 0x7FU]);
    run.positions.push_back(at);
}

void AsciiGlyphBatch::Draw(QPainter& painter) {
    QGlyphRun glyphs;
    glyphs.setRawFont(raw_);
    for (Run& run : runs_) {
        if (run.glyphs.isEmpty()) {
            continue;
        }
        glyphs.setGlyphIndexes(run.glyphs);
        glyphs.setPositions(run.positions);
        painter.setPen(run.colour);
        painter.drawGlyphRun(QPointF(0, 0), glyphs);
        // The lists keep their room for the next paint.
        run.glyphs.clear();
        run.positions.clear();
    }
}

}  // namespace tarvil
