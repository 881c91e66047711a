#pragma once

#include <vector>

#include <QFont>

#include "view/row_characters.h"  // Printable

namespace tarvil {

// How a font fills the listing's cells, one cell per byte of a row.
struct GlyphMetrics {
    // A cell: the font's advance in whole pixels.
    int cellWidth = 8;
    // The font to draw with: where the advance has a fraction (DejaVu Sans Mono at 12 pixels
    // advances 7.2), its letters are spaced by the difference, so a run of text drawn in one
    // call keeps to the cells.
    QFont paintFont;
    // How far the glyphs reach above and below the baseline, in whole pixels: what a row must
    // hold so that no glyph crosses into the rows next to it.
    int above = 0;
    int below = 0;
    // Whether the font draws every ASCII character in exactly one cell, so that runs of them can
    // be drawn in one call.
    bool asciiFitsCells = true;
};

// The metrics of `font` for rows that show `characters`. Glyphs the font has are measured from
// their outlines (fast: a code page has up to 22000 characters); the few that other fonts stand
// in for, and combining marks, which are shaped onto a dotted circle when drawn alone, are drawn
// as the painter draws them and their pixels measured, since the metrics of a stand-in give its
// line box, not its ink.
[[nodiscard]] GlyphMetrics MeasureGlyphs(const QFont& font,
                                         const std::vector<char32_t>& characters);

}  // namespace tarvil
