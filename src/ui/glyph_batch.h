#pragma once

#include <array>
#include <vector>

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRawFont>

class QPainter;

namespace tarvil {

// The ASCII characters of one paint, collected by colour and drawn at the end in one glyph run
// a colour, each at its cell's place: rows of one-cell characters are painted without shaping
// any text, so colouring the bytes by class costs no more calls than painting them plain.
class AsciiGlyphBatch {
public:
    // The glyphs of printable ASCII in `font` (its own face, as the paint uses it).
    explicit AsciiGlyphBatch(const QFont& font);

    // Whether the face has a glyph for every printable ASCII character; where it has not (the
    // characters come from a fallback face), text is drawn as text instead.
    [[nodiscard]] bool Usable() const noexcept { return usable_; }

    // The character `c` (0x21 to 0x7E) with its baseline's left end at `at`.
    void Add(char c, QPointF at, const QColor& colour);
    // Draws what was added and forgets it.
    void Draw(QPainter& painter);

private:
    struct Run {
        QColor colour;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };

    QRawFont raw_;
    std::array<quint32, 128> glyphs_{};
    bool usable_ = false;
    std::vector<Run> runs_;
    std::size_t last_ = 0;  // the run added to last, looked at first
};

}  // namespace tarvil
