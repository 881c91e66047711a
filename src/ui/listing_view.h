#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QAbstractScrollArea>
#include <QClipboard>

#include "listing/code_page.h"
#include "view/listing_bytes.h"
#include "view/listing_characters.h"
#include "view/listing_text.h"
#include "view/text_selection.h"
#include "view/view_layout.h"

namespace tarvil {

// The read-only listing view (and, with two lines, the column header above it). It holds its
// text as loaded, paints only the rows in sight, one fixed-width cell per byte of a row (a
// double-byte character is drawn across its two cells, so columns stay aligned whatever the
// font's glyph widths), and decodes the code page for the screen and the clipboard only. The
// text, its pairs, the layout and the caret's arithmetic are the view core's (src/view); the
// widget turns events into its calls and paints.
class TListingView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TListingView(QWidget* parent = nullptr);

    void SetDecoder(std::shared_ptr<const CodePageDecoder> decoder);
    [[nodiscard]] const CodePageDecoder& Decoder() const noexcept { return *decoder_; }
    // By default a row is as high as every glyph the code page can show; the column header,
    // whose text is fixed, fits its rows to the glyphs of that text instead.
    void FitRowsToText(bool fit);
    // Replaces the content with the rows of `path` (rows ended by CR LF) in one step; `rows`
    // says where they start, as the run that wrote them noted it (ListingText::LoadFromFile).
    // Throws.
    void LoadFromFile(const std::string& path, RowIndex rows = {});
    // Replaces the content with `text` (rows ended by LF or CR LF).
    void SetText(std::string text);
    void Clear();

    [[nodiscard]] const ListingText& Text() const noexcept { return text_; }
    [[nodiscard]] const ViewLayout& Layout() const noexcept { return layout_; }
    [[nodiscard]] std::size_t FirstVisibleRow() const noexcept;

    [[nodiscard]] TextPosition Anchor() const noexcept { return selection_.Anchor(); }
    [[nodiscard]] TextPosition Caret() const noexcept { return selection_.Caret(); }
    [[nodiscard]] bool HasSelection() const noexcept;
    void SetSelection(TextPosition anchor, TextPosition caret);
    void SelectAll();
    // Selects the bytes of `range` (a match): their characters in the character field are the
    // selected text, their digits in the hex field are highlighted as well, the caret stands
    // before the first, and they are scrolled into sight, to the middle of the view when they
    // were out of it. Any other selection ends it.
    void SelectBytes(ByteRange range);
    // Selects the two digits of the byte at `offset`, the caret before them, with its row in the
    // middle of the view (Go to Offset). False when no row shows that byte.
    bool SelectByteDigits(ByteOffset offset);
    // The bytes selected: a match's, or those the selected text touches.
    [[nodiscard]] ByteRange SelectedBytes() const;
    // The offset of the byte the caret stands at; nullopt in a view with no listing row there.
    [[nodiscard]] std::optional<ByteOffset> CaretOffset() const;
    // The selected text, rows joined by "\n", decoded to Unicode; a match's characters alone.
    [[nodiscard]] QString SelectedText() const;
    // The most rows a selection offers without a question: a program that pastes more waits
    // for the text, and the view, which makes it while it is asked for, stops responding
    // meanwhile, a second or longer (a million rows, 16 MiB of a file, are about 76 MiB of text).
    static constexpr std::size_t kLargestPlainOffer = 1'000'000;

    // Offers the selection to the clipboard; the text is made only when it is pasted. A
    // selection of more than kLargestPlainOffer rows is offered only when the user, asked,
    // agrees.
    void CopySelection();
    // Offers the selection in `mode`: the clipboard, or the X primary selection (which a
    // middle-click pastes) where the system has one. The primary selection never offers more
    // than kLargestPlainOffer rows: a larger one takes back the view's earlier offer.
    void OfferSelection(QClipboard::Mode mode);
    // The selected bytes to the clipboard as hex pairs separated by spaces ("48 65 6C"), made
    // when pasted.
    void CopyAsHex();
    // The caret's offset to the clipboard, as "0x" and eight hex digits.
    void CopyOffset();

    // Keeps the bottom `pixels` of the viewport clear: a bar lies over them, so the rows there
    // are out of sight when the view scrolls a row into it.
    void SetCoveredBottom(int pixels);

    // The point of a cell's top-left corner, in viewport coordinates.
    [[nodiscard]] QPoint PointOf(TextPosition position) const;
    [[nodiscard]] TextPosition PositionAt(QPoint point) const;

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
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The rows the selection touches.
    [[nodiscard]] std::size_t SelectedRows() const noexcept;
    void OfferSelection(QClipboard::Mode mode, bool agreed);
    void UpdateMetrics();
    void UpdateScrollRange();
    // Redraws after the selection changed, scrolling the caret into sight when `follow`.
    void SelectionChanged(bool follow);
    void EnsureVisible(std::size_t row);
    // Scrolls so that `row` stands in the middle of the rows in sight.
    void CentreRow(std::size_t row);
    // The height of the viewport that is not covered.
    [[nodiscard]] int ClearHeight() const noexcept;
    [[nodiscard]] const LeadByteSet& LeadBytes() const noexcept { return decoder_->LeadBytes(); }
    // The cells of a row drawn as selected, and those drawn highlighted (a match's digits).
    struct RowMarks {
        CellRange selected;
        CellRange highlighted;
    };
    void PaintRow(QPainter& painter, std::string_view row, const RowCharacters& characters,
                  RowMarks marks, int y);

    ListingText text_;
    std::shared_ptr<const CodePageDecoder> decoder_;
    ViewLayout layout_{8, 16, 2};
    int ascent_ = 12;
    bool asciiFitsCells_ = true;  // the font draws ASCII in exactly one cell per character
    bool fitRowsToText_ = false;
    QFont paintFont_;
    TextSelection selection_;
    std::optional<ByteRange> byteSelection_;  // a match, selected by SelectBytes
    int coveredBottom_ = 0;
    // The rows the scroll range was made for.
    std::size_t rangeRows_ = 0;
};

}  // namespace tarvil
