#pragma once

#include <memory>
#include <string>

#include <QAbstractScrollArea>
#include <QClipboard>

#include "listing/code_page.h"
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
    [[nodiscard]] bool HasSelection() const noexcept { return selection_.HasSelection(); }
    void SetSelection(TextPosition anchor, TextPosition caret);
    void SelectAll();
    // The selected text, rows joined by "\n", decoded to Unicode.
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

    // The point of a cell's top-left corner, in viewport coordinates.
    [[nodiscard]] QPoint PointOf(TextPosition position) const;
    [[nodiscard]] TextPosition PositionAt(QPoint point) const;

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
    [[nodiscard]] const LeadByteSet& LeadBytes() const noexcept { return decoder_->LeadBytes(); }
    void PaintRow(QPainter& painter, std::string_view row, const RowCharacters& characters,
                  std::size_t index, int y);

    ListingText text_;
    std::shared_ptr<const CodePageDecoder> decoder_;
    ViewLayout layout_{8, 16, 2};
    int ascent_ = 12;
    bool asciiFitsCells_ = true;  // the font draws ASCII in exactly one cell per character
    bool fitRowsToText_ = false;
    QFont paintFont_;
    TextSelection selection_;
    // The rows the scroll range was made for.
    std::size_t rangeRows_ = 0;
};

}  // namespace tarvil
