#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QFont>

#include "listing/character_set.h"
#include "listing/row_index.h"
#include "ui/byte_class_colours.h"
#include "ui/glyph_batch.h"
#include "view/accessible_text.h"
#include "view/listing_document.h"
#include "view/view_layout.h"

namespace tarvil {

// The read-only listing view (and, with two lines, the column header above it). It paints only
// the rows in sight, one fixed-width cell per byte of a row, so columns stay aligned whatever the
// font's glyph widths: a code page's double-byte character is drawn across its two cells; in the
// other sets a character's glyph is drawn from its first cell (two cells for a wide glyph, one for
// every other), the cells it leaves blank. It decodes the character set for the screen and the
// clipboard only. What it shows, the selection and every
// answer about bytes are its ListingDocument's; the widget turns events into the document's
// calls, scrolls, and paints what the document says.
class TListingView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TListingView(QWidget* parent = nullptr);

    // Shows the rows in `set` (the listing's own: a listing in another set is listed anew).
    void SetCharacterSet(const CharacterSet& set);
    // By default a row is as high as every glyph the set can show; the column header,
    // whose text is fixed, fits its rows to the glyphs of that text instead.
    void FitRowsToText(bool fit);
    // Replaces the content with the rows of `path` (rows ended by CR LF) in one step; `rows`
    // says where they start, as the run that wrote them noted it (ListingText::LoadFromFile).
    // Throws.
    void LoadFromFile(const std::string& path, RowIndex rows = {});
    // The same for a listing written as several files, one after another
    // (ListingText::LoadFromFiles).
    void LoadFromFiles(const std::vector<std::string>& paths, RowIndex rows = {});
    // Replaces the content with the rows of the file at `path` made from its bytes as they come
    // into sight (FileRows), in the view's code page, without a listing run. Throws OsError or
    // platform::NotRegularFile.
    void ShowFile(const std::string& path);
    // Replaces the content with `text` (rows ended by LF or CR LF).
    void SetText(std::string text);
    // Shows `text` (a listing shown before, in the view's set) again.
    void ShowListing(ListingText text);
    // Selects the bytes of `places` (ListingDocument::Restore) and scrolls so that the byte at
    // `topOffset` is in the top row.
    void RestorePlaces(const BytePlaces& places, std::optional<ByteOffset> topOffset);
    void Clear();

    // The rows, the character set and the selection, and everything they answer.
    [[nodiscard]] const ListingDocument& Document() const noexcept { return document_; }
    [[nodiscard]] const ViewLayout& Layout() const noexcept { return layout_; }
    [[nodiscard]] std::size_t FirstVisibleRow() const noexcept;

    void SetSelection(TextPosition anchor, TextPosition caret);
    // The caret to `to` (clamped), the anchor following unless the selection extends; the caret
    // scrolled into sight.
    void MoveCaret(TextPosition to, bool extend);
    void SelectAll();
    // Selects the bytes of `range` as a match (ListingDocument::SelectMatch), scrolled into
    // sight, to the middle of the view when they were out of it.
    void SelectBytes(ByteRange range);
    // Selects the two digits of the byte at `offset`, the caret before them, with its row in the
    // middle of the view (Go to Offset). False when no row shows that byte.
    bool SelectByteDigits(ByteOffset offset);
    // The selected text, rows joined by "\n", decoded to Unicode; a match's characters alone.
    [[nodiscard]] QString SelectedText() const;

    // The copies of listing_clipboard.h, of this view's selection.
    void CopySelection();
    void OfferSelection(QClipboard::Mode mode);
    void CopyAsHex();
    void CopyOffset();

    // Whether the hex and character fields are coloured by byte class (off until turned on).
    void SetColourByteClasses(bool colour);
    [[nodiscard]] bool ColoursByteClasses() const noexcept { return colourClasses_; }
    // The colour the text of a byte's cell is drawn in, unselected and unmarked: its class's
    // while the classes are coloured, else the text's.
    [[nodiscard]] QColor ClassColour(ByteClass byteClass) const;

    // Keeps the bottom `pixels` of the viewport clear: a bar lies over them, so the rows there
    // are out of sight when the view scrolls a row into it.
    void SetCoveredBottom(int pixels);

    // The point of a cell's top-left corner, in viewport coordinates.
    [[nodiscard]] QPoint PointOf(TextPosition position) const;
    [[nodiscard]] TextPosition PositionAt(QPoint point) const;
    // Scrolls as little as brings `row` wholly into sight.
    void ScrollToRow(std::size_t row);
    // How far the rows are scrolled sideways, in pixels: by the view's own horizontal scroll
    // bar, which it shows where its rows are wider than it, or for the column header, whose
    // columns stand over the listing's, by the listing's bar.
    [[nodiscard]] int HorizontalOffset() const noexcept { return xOffset_; }
    void SetHorizontalOffset(int pixels);
    // Opens the context menu at `globalPos`; the Menu key and Shift+F10 open it under the caret.
    void OpenContextMenu(QPoint globalPos);
    // Where a menu asked for from the keyboard opens: below the caret, in viewport coordinates.
    [[nodiscard]] QPoint CaretMenuPoint() const;

    // The text as assistive technology reads it (TListingAccessible), and the rows in sight as
    // text, rows joined by "\n".
    [[nodiscard]] const AccessibleText& AccessibleContent() const noexcept {
        return accessibleText_;
    }
    [[nodiscard]] QString RowsInSight() const;

signals:
    // The caret or the selection moved.
    void SelectionMoved();
    // The view was given other text, or none.
    void TextReplaced();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Shows the new rows, scrolled to the top when `fromTop`.
    void Replaced(bool fromTop);
    void UpdateMetrics();
    void UpdateScrollRange();
    // Makes `row` (clamped to the last first row) the first row in sight, the scroll bar
    // following.
    void ScrollTo(std::size_t row);
    // The scroll bar at the first row in sight.
    void SyncScrollBar();
    // Repaints the view for a first row that went from `from` to `to`.
    void MoveRows(std::size_t from, std::size_t to);
    static constexpr std::size_t kMaxScrollSteps = std::size_t{1} << 30;
    // Redraws after the selection changed and announces it, scrolling the caret into sight when
    // `follow`.
    void SelectionChanged(bool follow);
    void EnsureVisible(std::size_t row);
    // Scrolls sideways as little as brings the caret, with a cell on either side, into sight.
    void EnsureCaretColumnVisible();
    // Scrolls so that `row` stands in the middle of the rows in sight.
    void CentreRow(std::size_t row);
    // The height of the viewport that is not covered.
    [[nodiscard]] int ClearHeight() const noexcept;
    void PaintRow(QPainter& painter, std::size_t index, std::string_view row,
                  const RowCharacters& characters, RowMarks marks, int y);
    // Tells assistive technology where the caret and the selection went, when they moved.
    void AnnounceSelection();

    ListingDocument document_;
    AccessibleText accessibleText_{document_};
    // What assistive technology was last told: the caret's offset and the selection.
    std::optional<std::size_t> announcedCaret_;
    std::optional<OffsetRange> announcedSelection_;
    ViewLayout layout_{8, 16, 2};
    int ascent_ = 12;
    bool asciiFitsCells_ = true;  // the font draws ASCII in exactly one cell per character
    bool fitRowsToText_ = false;
    QFont paintFont_;
    // The ASCII glyphs of a paint, drawn at its end; null where the face lacks some of them.
    std::unique_ptr<AsciiGlyphBatch> asciiGlyphs_;
    int coveredBottom_ = 0;
    bool colourClasses_ = false;
    ByteClassPalette classColours_;
    // The first row in sight. The scroll bar's values are ints: a listing of more rows than
    // they count (a file of 32 GiB or more) has `rowsPerStep_` rows a step of the bar.
    std::size_t firstRow_ = 0;
    std::size_t lastFirstRow_ = 0;
    std::size_t rowsPerStep_ = 1;
    bool movingScrollBar_ = false;
    int xOffset_ = 0;
    // Whether the document's rows changed under a paint and are fitted once it is over.
    bool refitPending_ = false;
    // What the rows' height was measured for: the font and the set (the listing's, not the
    // header's).
    QString metricsFont_;
    const CharacterSet* metricsSet_ = nullptr;
};

}  // namespace tarvil
