/*
 * Shows a document's rows and turns keys, mouse, wheel and scroll bars into moves of the caret,
 * the selection and the rows in sight. The document holds text, caret and selection, layout_ turns
 * rows and cells into pixels, and firstRow_ and xOffset_ tell what stands at the top left. A
 * change goes to the document first; then the viewport is repainted and SelectionMoved emitted,
 * which also informs assistive technology. New text ends in Replaced. The vertical place is
 * firstRow_, not the bar's value, since a step of the bar can be several rows.
 */
#include "ui/listing_view.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>

#include "listing/row_layout.h"
#include "listing/shown_text.h"
#include "ui/glyph_metrics.h"
#include "ui/listing_clipboard.h"
#include "view/file_rows.h"

namespace tarvil {

namespace {

// An offset of the accessible text as the accessibility interfaces take it.
int ToInt(std::size_t offset) noexcept {
    return static_cast<int>(std::min<std::size_t>(offset, INT_MAX));
}

}  // namespace

TListingView::TListingView(QWidget* parent) : QAbstractScrollArea(parent) {
    // A bar that is always there keeps the viewport's width the same for short and long listings.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    // The viewport fills itself with the base colour before each paint, so paintEvent draws just
    // marks, text and caret.
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    classColours_ = ByteClassColoursOf(palette());
    // Connected before anyone outside can connect, so this runs first whenever the signal is
    // emitted.
    connect(this, &TListingView::SelectionMoved, this, &TListingView::AnnounceSelection);
    UpdateMetrics();
}

void TListingView::SetColourByteClasses(bool colour) {
    if (colour != colourClasses_) {
        colourClasses_ = colour;
        viewport()->update();
    }
}

QColor TListingView::ClassColour(ByteClass byteClass) const {
    return colourClasses_ ? classColours_[static_cast<std::size_t>(byteClass)]
                          : palette().color(QPalette::Active, QPalette::Text);
}

void TListingView::SetCharacterSet(const CharacterSet& set) {
    // The document gets the set first, because UpdateMetrics measures the characters of the
    // document's set.
    document_.SetCharacterSet(set);
    UpdateMetrics();
}

void TListingView::FitRowsToText(bool fit) {
    fitRowsToText_ = fit;
    UpdateMetrics();
}

void TListingView::LoadFromFile(const std::string& path, RowIndex rows) {
    LoadFromFiles({path}, std::move(rows));
}

void TListingView::LoadFromFiles(const std::vector<std::string>& paths, RowIndex rows) {
    ListingText loaded;
    // The files are read into a text of their own: should reading throw, the document still has
    // the old one.
    loaded.LoadFromFiles(paths, std::move(rows));
    document_.Load(std::move(loaded));
    Replaced(true);
}

void TListingView::ShowFile(const std::string& path) {
    const CharacterSet& set = document_.Set();
    // The set is looked up before Load replaces the document's text. A code page is described by
    // its lead bytes alone, any other set is handed over itself too.
    document_.Load(
        ListingText(FileRows::Open(path, set.IsCodePage() ? nullptr : &set, set.LeadBytes())));
    Replaced(true);
}

void TListingView::SetText(std::string text) {
    ListingText given;
    given.SetText(std::move(text));
    document_.Load(std::move(given));
    // Where the height follows the text, new text may need another; otherwise it depends on font
    // and set, which have not changed.
    if (fitRowsToText_) {
        UpdateMetrics();
    }
    // The first row is kept, so replaced text does not jump to the top; Replaced brings it back
    // into range if the text has become shorter.
    Replaced(false);
}

void TListingView::ShowListing(ListingText text) {
    document_.Load(std::move(text));
    Replaced(true);
}

void TListingView::RestorePlaces(const BytePlaces& places, std::optional<ByteOffset> topOffset) {
    document_.Restore(places);
    if (topOffset) {
        if (const std::optional<std::size_t> row = document_.RowOfByte(*topOffset)) {
            verticalScrollBar()->setValue(static_cast<int>(std::min<std::size_t>(*row, INT32_MAX)));
        }
    }
    viewport()->update();
    emit SelectionMoved();
}

void TListingView::Clear() {
    document_.Clear();
    Replaced(false);
}

// The last step of each change of text. The order matters: the layout and the accessible text are
// fitted to the new text before the scroll range is worked out and before the signals let others
// ask about it.
void TListingView::Replaced(bool fromTop) {
    // The digits an offset has beyond the field in the row: offsets two digits longer than
    // kOffsetDigits make a gap of 2, ordinary ones make none.
    layout_.SetOffsetGap(document_.Text().OffsetDigits() - kOffsetDigits);
    accessibleText_.Reset();
    // Forgotten so that the caret is announced in the new text even if its offset is the same
    // number as before.
    announcedCaret_.reset();
    announcedSelection_.reset();
    if (fromTop) {
        firstRow_ = 0;
    }
    UpdateScrollRange();
    viewport()->update();
    emit TextReplaced();
    emit SelectionMoved();
}

std::size_t TListingView::FirstVisibleRow() const noexcept {
    return firstRow_;
}

void TListingView::UpdateMetrics() {
    // A row is as high as the glyphs it may show: every character of the set, or, for the
    // column header, the characters of its own text. Measuring the sets of all of Unicode takes
    // a while, so a listing's is done once for its font and set.
    if (!fitRowsToText_) {
        // The set is told by its address and the font by its key; with both unchanged the measures
        // still hold.
        if (metricsSet_ == &document_.Set() && metricsFont_ == font().key()) {
            return;
        }
        metricsSet_ = &document_.Set();
        metricsFont_ = font().key();
    }
    const GlyphMetrics metrics = MeasureGlyphs(
        font(), fitRowsToText_ ? document_.CharactersShown() : CharactersOfSet(document_.Set()));
    // At least one pixel high, so that a font that measures nothing does not give rows without
    // height.
    layout_ = ViewLayout(metrics.cellWidth, std::max(metrics.above + metrics.below, 1), 2);
    // The layout is a new one and has lost the gap, so it is set again.
    layout_.SetOffsetGap(document_.Text().OffsetDigits() - kOffsetDigits);
    ascent_ = metrics.above;
    asciiFitsCells_ = metrics.asciiFitsCells;
    paintFont_ = metrics.paintFont;
    asciiGlyphs_ = std::make_unique<AsciiGlyphBatch>(paintFont_);
    if (!asciiGlyphs_->Usable()) {
        // Without usable glyph runs PaintRow draws strings instead; it tests this pointer to
        // choose.
        asciiGlyphs_.reset();
    }
    UpdateScrollRange();
    viewport()->update();
}

// The part of the viewport that nothing covers at the bottom. Paging, the scroll range and
// bringing a row into sight go by it, while painting uses the whole viewport. Never negative, even
// if the cover is higher than the view.
int TListingView::ClearHeight() const noexcept {
    return std::max(viewport()->height() - coveredBottom_, 0);
}

void TListingView::SetCoveredBottom(int pixels) {
    if (pixels != coveredBottom_) {
        coveredBottom_ = pixels;
        UpdateScrollRange();
        // A cover that appears must not hide the caret; when it goes away there is nothing to
        // bring into sight.
        if (pixels > 0) {
            EnsureVisible(document_.Caret().row);
        }
    }
}

void TListingView::UpdateScrollRange() {
    const int height = ClearHeight();
    const std::size_t page = layout_.FullRows(height);
    lastFirstRow_ = layout_.LastFirstRow(document_.RowCount(), height);
    // The bar counts in int, so long listings get several rows a step. Were kMaxScrollSteps 1000,
    // a last first row of 2500 would give 2500 / 1000 + 1 = 3 rows a step and a bar from 0 to 833.
    // A listing with fewer rows than that has one row a step.
    rowsPerStep_ = lastFirstRow_ / kMaxScrollSteps + 1;
    if (firstRow_ > lastFirstRow_) {
        firstRow_ = lastFirstRow_;
        viewport()->update();
    }
    // A new range can change the bar's value, which calls scrollContentsBy; the flag keeps that
    // from moving the rows. Sideways moves are still followed there.
    movingScrollBar_ = true;
    verticalScrollBar()->setRange(0, static_cast<int>(lastFirstRow_ / rowsPerStep_));
    // At least 1, as a page can be fewer rows than one step of the bar.
    verticalScrollBar()->setPageStep(
        static_cast<int>(std::max<std::size_t>(page / rowsPerStep_, 1)));
    verticalScrollBar()->setSingleStep(1);
    // Sideways: as far as the longest row a listing has, and its margin, reach.
    const int width = layout_.XOfCell(kLongestRow) + layout_.Margin();
    horizontalScrollBar()->setRange(0, std::max(width - viewport()->width(), 0));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(layout_.CellWidth());
    movingScrollBar_ = false;
    SyncScrollBar();
}

void TListingView::SyncScrollBar() {
    const auto value = static_cast<int>(firstRow_ == lastFirstRow_ ? lastFirstRow_ / rowsPerStep_
                                                                   : firstRow_ / rowsPerStep_);
    // The bar follows the rows here, and the flag stops the way back, which would round: at 3 rows
    // a step row 100 gives the value 33, and 33 would give row 99.
    if (verticalScrollBar()->value() != value) {
        movingScrollBar_ = true;
        verticalScrollBar()->setValue(value);
        movingScrollBar_ = false;
    }
}

void TListingView::ScrollTo(std::size_t row) {
    // Callers may ask for a row past the end, as paging down does; it is held to the last first
    // row here.
    row = std::min(row, lastFirstRow_);
    if (row == firstRow_) {
        return;
    }
    const std::size_t before = firstRow_;
    firstRow_ = row;
    SyncScrollBar();
    MoveRows(before, row);
}

// Expects firstRow_ to have its new value already, since the strip that comes into sight is
// painted by it.
void TListingView::MoveRows(std::size_t from, std::size_t to) {
    // Only moved rows: copy the pixels and paint the rows that come into sight.
    const std::size_t moved = from > to ? from - to : to - from;
    if (moved < layout_.FullRows(viewport()->height())) {
        const int rows = static_cast<int>(moved);
        // Moving on to later rows shifts the picture up: from row 10 to row 13 it goes by minus
        // three line heights.
        viewport()->scroll(0, (from > to ? rows : -rows) * layout_.LineHeight());
    } else {
        viewport()->update();
    }
}

void TListingView::SetHorizontalOffset(int pixels) {
    if (pixels != xOffset_) {
        xOffset_ = pixels;
        viewport()->update();
    }
}

QPoint TListingView::PointOf(TextPosition position) const {
    // Takes off the sideways scrolling that PositionAt adds, so that both work in viewport
    // coordinates.
    return {layout_.XOfCell(position.cell) - xOffset_,
            layout_.YOfRow(position.row, FirstVisibleRow())};
}

TextPosition TListingView::PositionAt(QPoint point) const {
    return document_.PositionAt(layout_, FirstVisibleRow(), point.x() + xOffset_, point.y());
}

// Does not scroll and does not offer the selection to the primary selection; callers that want
// either do it themselves.
void TListingView::SetSelection(TextPosition anchor, TextPosition caret) {
    document_.Select(anchor, caret);
    viewport()->update();
    emit SelectionMoved();
}

void TListingView::MoveCaret(TextPosition to, bool extend) {
    document_.MoveCaret(to, extend);
    SelectionChanged(true);
}

// The rows in sight stay where they are, although the caret may now be elsewhere.
void TListingView::SelectAll() {
    document_.SelectAll();
    viewport()->update();
    emit SelectionMoved();
    OfferSelection(QClipboard::Selection);
}

void TListingView::SelectBytes(ByteRange range) {
    const std::optional<RowSpan> rows = document_.SelectMatch(range);
    if (!rows) {
        return;
    }
    const std::size_t top = FirstVisibleRow();
    // A match wholly in sight does not move the listing. With row 100 at the top and 40 full rows,
    // rows 100 to 139 are in sight: a match that ends in row 140 has its first row centred.
    if (rows->first < top || rows->last >= top + layout_.FullRows(ClearHeight())) {
        CentreRow(rows->first);
    }
    EnsureCaretColumnVisible();
    viewport()->update();
    emit SelectionMoved();
    OfferSelection(QClipboard::Selection);
}

bool TListingView::SelectByteDigits(ByteOffset offset) {
    const std::optional<std::size_t> row = document_.SelectByteDigits(offset);
    // No row for this offset: nothing is scrolled or announced, and the caller learns it from the
    // result.
    if (!row) {
        return false;
    }
    CentreRow(*row);
    EnsureCaretColumnVisible();
    viewport()->update();
    emit SelectionMoved();
    OfferSelection(QClipboard::Selection);
    return true;
}

void TListingView::CentreRow(std::size_t row) {
    const std::size_t rows = layout_.FullRows(ClearHeight());
    // Row 100 among 41 full rows puts row 80 at the top. Close to the start it is 0, since the
    // unsigned difference would wrap; ScrollTo limits the other end.
    const std::size_t top = row > rows / 2 ? row - rows / 2 : 0;
    ScrollTo(top);
}

QString TListingView::SelectedText() const {
    return FromUtf16(document_.SelectedText());
}

void TListingView::CopySelection() {
    // The namespace is needed: within the class the bare name would find this member, not the
    // function.
    tarvil::CopySelection(document_, this);
}

void TListingView::OfferSelection(QClipboard::Mode mode) {
    tarvil::OfferSelection(document_, mode);
}

void TListingView::CopyAsHex() {
    tarvil::CopyAsHex(document_, this);
}

void TListingView::CopyOffset() {
    tarvil::CopyOffset(document_);
}

void TListingView::SelectionChanged(bool follow) {
    // A double click passes false, as the word is under the pointer and the listing should not
    // move away from it.
    if (follow) {
        EnsureVisible(document_.Caret().row);
        EnsureCaretColumnVisible();
    }
    viewport()->update();
    emit SelectionMoved();
}

void TListingView::EnsureCaretColumnVisible() {
    const int x = layout_.XOfCell(document_.Caret().cell);
    // Leaves a cell and the margin on the left and two cells on the right. With cells of 8 pixels,
    // a margin of 4 and the caret at 400, left is 388 and right 416; a viewport 300 wide that
    // stands at 0 moves to 116. Setting the bar changes xOffset_ through scrollContentsBy.
    const int left = std::max(x - layout_.CellWidth() - layout_.Margin(), 0);
    const int right = x + 2 * layout_.CellWidth();
    QScrollBar* bar = horizontalScrollBar();
    if (left < bar->value()) {
        bar->setValue(left);
    } else if (right > bar->value() + viewport()->width()) {
        bar->setValue(right - viewport()->width());
    }
}

void TListingView::ScrollToRow(std::size_t row) {
    EnsureVisible(row);
}

void TListingView::EnsureVisible(std::size_t row) {
    const std::size_t first = FirstVisibleRow();
    // The layout gives back the present first row when nothing needs to move, so a row in sight
    // causes no scrolling.
    const std::size_t wanted = layout_.FirstRowShowing(row, first, ClearHeight());
    if (wanted != first) {
        ScrollTo(wanted);
    }
}

void TListingView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
        return;
    }
    // Keys of the number pad carry a modifier of their own, which must not keep the comparisons
    // below from matching.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
        (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        // The menu opens at the caret, so the caret has to be in sight before its point is worked
        // out.
        EnsureVisible(document_.Caret().row);
        OpenContextMenu(viewport()->mapToGlobal(CaretMenuPoint()));
        return;
    }
    const bool extend = (event->modifiers() & Qt::ShiftModifier) != 0;
    const bool control = (event->modifiers() & Qt::ControlModifier) != 0;
    const std::size_t page = layout_.FullRows(ClearHeight());
    CaretStep step;
    switch (event->key()) {
        case Qt::Key_Left:
            step = CaretStep::kLeft;
            break;
        case Qt::Key_Right:
            step = CaretStep::kRight;
            break;
        case Qt::Key_Up:
            // With Ctrl the rows move and the caret stays, so this returns before the document
            // takes a step.
            if (control) {
                ScrollTo(firstRow_ > 0 ? firstRow_ - 1 : 0);
                return;
            }
            step = CaretStep::kUp;
            break;
        case Qt::Key_Down:
            if (control) {
                ScrollTo(firstRow_ + 1);
                return;
            }
            step = CaretStep::kDown;
            break;
        case Qt::Key_PageUp:
            step = CaretStep::kPageUp;
            // The rows move a page first and the caret follows by the same page below, so it keeps
            // its height on the screen where the listing does not end.
            ScrollTo(firstRow_ > page ? firstRow_ - page : 0);
            break;
        case Qt::Key_PageDown:
            step = CaretStep::kPageDown;
            ScrollTo(firstRow_ + page);
            break;
        case Qt::Key_Home:
            step = control ? CaretStep::kStartOfText : CaretStep::kStartOfRow;
            break;
        case Qt::Key_End:
            step = control ? CaretStep::kEndOfText : CaretStep::kEndOfRow;
            break;
        default:
            // Other keys go to the base class, so that they can reach the parent widgets.
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    document_.Step(step, page, extend);
    SelectionChanged(true);
    // A move without Shift leaves nothing selected, so there is nothing to offer.
    if (extend) {
        OfferSelection(QClipboard::Selection);
    }
}

void TListingView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    document_.MoveCaret(PositionAt(event->position().toPoint()),
                        (event->modifiers() & Qt::ShiftModifier) != 0);
    SelectionChanged(true);
}

void TListingView::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) == 0) {
        return;
    }
    // Dragging past an edge scrolls the listing along.
    const QPoint point = event->position().toPoint();
    // One row for each mouse move outside. The scrolling comes before the caret's move because
    // PositionAt counts from the new first row.
    if (point.y() < 0) {
        ScrollTo(firstRow_ > 0 ? firstRow_ - 1 : 0);
    } else if (point.y() > viewport()->height()) {
        ScrollTo(firstRow_ + 1);
    }
    if (point.x() < 0) {
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    } else if (point.x() > viewport()->width()) {
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
    document_.MoveCaret(PositionAt(point), true);
    SelectionChanged(true);
}

void TListingView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) {
        // Offered once when the button is let go, not at each step of a drag.
        OfferSelection(QClipboard::Selection);
    }
}

void TListingView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || document_.RowCount() == 0) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    // Takes the cell under the pointer, whereas a caret position lies between cells.
    if (document_.SelectWord(
            document_.CellUnder(layout_, FirstVisibleRow(), point.x() + xOffset_, point.y()))) {
        SelectionChanged(false);
        OfferSelection(QClipboard::Selection);
    }
}

void TListingView::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // A menu asked for by key belongs to the caret, wherever the pointer is.
        EnsureVisible(document_.Caret().row);
        OpenContextMenu(viewport()->mapToGlobal(CaretMenuPoint()));
    } else {
        OpenContextMenu(event->globalPos());
    }
}

QPoint TListingView::CaretMenuPoint() const {
    // One line lower, so that the menu leaves the caret's row readable; held within the viewport
    // in case the caret is scrolled out sideways.
    const QPoint caret = PointOf(document_.Caret()) + QPoint(0, layout_.LineHeight());
    const QRect room = viewport()->rect();
    return {std::clamp(caret.x(), room.left(), room.right()),
            std::clamp(caret.y(), room.top(), room.bottom())};
}

void TListingView::OpenContextMenu(QPoint globalPos) {
    // Access keys in the style of the main menu's items.
    QMenu menu(this);
    QAction* copy = menu.addAction(tr("Copy(&C)"), this, &TListingView::CopySelection);
    // The action lives only as long as the menu, so this shows the key there; keyPressEvent
    // handles it at other times.
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(document_.HasSelection());
    QAction* hex = menu.addAction(tr("Copy as Hex(&H)"), this, &TListingView::CopyAsHex);
    hex->setEnabled(!document_.SelectedBytes().Empty());
    QAction* offset = menu.addAction(tr("Copy Offset(&O)"), this, &TListingView::CopyOffset);
    offset->setEnabled(document_.OffsetToCopy().has_value());
    menu.addSeparator();
    QAction* all = menu.addAction(tr("Select All(&A)"), this, &TListingView::SelectAll);
    all->setShortcut(QKeySequence::SelectAll);
    // Returns when the menu is closed, which is why the menu can be a local object.
    menu.exec(globalPos);
}

QString TListingView::RowsInSight() const {
    const std::size_t first = FirstVisibleRow();
    const std::size_t rows = layout_.FullRows(ClearHeight());
    // An empty listing ends here too; below, its last row would be 0 - 1 and wrap.
    if (first >= document_.RowCount()) {
        return {};
    }
    // With first row 100, 40 full rows and 120 rows in all the last is 119, not 139.
    const std::size_t last = std::min(first + rows, document_.RowCount()) - 1;
    const OffsetRange lastRow =
        accessibleText_.UnitAt(accessibleText_.OffsetOf({last, 0}), TextUnit::kRow);
    QString text =
        FromUtf16(accessibleText_.Text({accessibleText_.OffsetOf({first, 0}), lastRow.end}));
    // The filler behind a character two cells wide and the carriage returns are no text to read
    // out; what remains is rows separated by line feeds, without one at the end.
    text.remove(QChar(AccessibleText::kSecondCell));
    text.remove(QLatin1Char('\r'));
    if (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
    }
    return text;
}

void TListingView::AnnounceSelection() {
    // The window follows the caret also while no one listens, so that it is in place when
    // assistive technology starts.
    const bool moved = accessibleText_.Follow(document_.Caret().row);
    if (!QAccessible::isActive()) {
        return;
    }
    const std::size_t caret = accessibleText_.CaretOffset();
    const std::optional<OffsetRange> selected = accessibleText_.Selection();
    // When the window has moved, offsets count from another place, so both events are sent even if
    // the numbers are equal.
    if (moved || selected != announcedSelection_) {
        QAccessibleTextSelectionEvent event(this, selected ? ToInt(selected->begin) : -1,
                                            selected ? ToInt(selected->end) : -1);
        // The event takes the selection's end for the caret unless told otherwise, but in a
        // selection made backwards the caret is at its beginning.
        event.setCursorPosition(ToInt(caret));
        QAccessible::updateAccessibility(&event);
    }
    if (moved || caret != announcedCaret_) {
        QAccessibleTextCursorEvent event(this, ToInt(caret));
        QAccessible::updateAccessibility(&event);
    }
    // Kept for the next comparison: a caret that moves with nothing selected then sends one event,
    // not two.
    announcedCaret_ = caret;
    announcedSelection_ = selected;
}

void TListingView::scrollContentsBy(int dx, int dy) {
    if (dx != 0) {
        SetHorizontalOffset(horizontalScrollBar()->value());
    }
    if (dy == 0 || movingScrollBar_) {
        return;  // sideways only, or the view moved first and the bar follows
    }
    // The bar was moved (dragged, clicked, the wheel): the rows follow it, its last step being
    // the last first row.
    const auto value = static_cast<std::size_t>(std::max(verticalScrollBar()->value(), 0));
    // The last step stands for the last first row itself: at 3 rows a step the value 833 would
    // give row 2499, and row 2500 could not be reached by the bar.
    const std::size_t row = value >= lastFirstRow_ / rowsPerStep_ && rowsPerStep_ > 1
                                ? lastFirstRow_
                                : std::min(value * rowsPerStep_, lastFirstRow_);
    const std::size_t before = firstRow_;
    // Set directly, without SyncScrollBar, as the bar is already in its place.
    firstRow_ = row;
    MoveRows(before, row);
}

void TListingView::wheelEvent(QWheelEvent* event) {
    if (rowsPerStep_ == 1) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // Where a step of the bar is several rows, the wheel still moves the rows by lines.
    const int lines = -event->angleDelta().y() * QApplication::wheelScrollLines() / 120;
    // Upwards the step is held to firstRow_, because the unsigned difference would wrap; downwards
    // ScrollTo sets the limit.
    ScrollTo(lines < 0
                 ? firstRow_ - std::min<std::size_t>(firstRow_, static_cast<std::size_t>(-lines))
                 : firstRow_ + static_cast<std::size_t>(lines));
    event->accept();
}

void TListingView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Another height means another number of full rows, and with it another last first row.
    UpdateScrollRange();
}

void TListingView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        UpdateMetrics();
    } else if (event->type() == QEvent::PaletteChange) {
        // The class colours are derived from the palette, so they are worked out anew with it.
        classColours_ = ByteClassColoursOf(palette());
        viewport()->update();
    }
}

void TListingView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The caret is drawn only with the focus, so gaining or losing it needs a repaint.
    viewport()->update();
}

void TListingView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void TListingView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setFont(paintFont_);
    // Shifts the painter sideways, so that PaintRow can use the layout's positions as they are.
    painter.translate(-xOffset_, 0);
    const QRect area = event->rect();
    const std::size_t first = FirstVisibleRow();
    const std::size_t from = layout_.RowAt(area.top(), first);
    const std::size_t to = layout_.RowAt(area.bottom(), first);
    // Only the rows the damaged area touches; the last one counts, hence the 1 added.
    document_.ForEachPaintedRow(from, to - from + 1,
                                [&](std::size_t index, std::string_view row,
                                    const RowCharacters& characters, RowMarks marks) {
                                    PaintRow(painter, index, row, characters, marks,
                                             layout_.YOfRow(index, first));
                                });
    if (asciiGlyphs_) {
        // PaintRow has gathered the glyphs of all these rows. They are drawn after every row's
        // marks, so they lie on top, and before the shift is undone, since their positions count
        // on it.
        asciiGlyphs_->Draw(painter);
    }
    // PointOf has already taken off the sideways scrolling; with the shift still in place the
    // caret would be moved twice.
    painter.resetTransform();
    if (hasFocus() && isEnabled()) {
        const QPoint caret = PointOf(document_.Caret());
        painter.setPen(palette().color(QPalette::Text));
        painter.drawLine(caret.x(), caret.y(), caret.x(), caret.y() + layout_.LineHeight() - 1);
    }
    if (document_.RowsChanged() && !refitPending_) {
        // The rows read did not fit the index the listing came with, and were found anew: the
        // selection and the scroll range follow, once this paint is over.
        refitPending_ = true;
        QTimer::singleShot(0, this, [this] {
            refitPending_ = false;
            document_.Refit();
            UpdateScrollRange();
            viewport()->update();
        });
    }
}

void TListingView::PaintRow(QPainter& painter, std::size_t index, std::string_view row,
                            const RowCharacters& characters, RowMarks marks, int y) {
    const std::size_t selBegin = marks.selected.begin;
    const std::size_t selEnd = marks.selected.end;
    const int height = layout_.LineHeight();
    // The marks are filled first, as text drawn before them would be covered.
    if (selEnd > selBegin) {
        painter.fillRect(layout_.XOfCell(selBegin), y,
                         layout_.XOfCell(selEnd) - layout_.XOfCell(selBegin), height,
                         palette().color(QPalette::Highlight));
    }
    // A match's digits: the highlight's colour, half way to the background, under the text's
    // own colour.
    if (marks.highlighted.end > marks.highlighted.begin) {
        const QColor base = palette().color(QPalette::Base);
        const QColor mark = palette().color(QPalette::Highlight);
        painter.fillRect(
            layout_.XOfCell(marks.highlighted.begin), y,
            layout_.XOfCell(marks.highlighted.end) - layout_.XOfCell(marks.highlighted.begin),
            height,
            QColor((base.red() + mark.red()) / 2, (base.green() + mark.green()) / 2,
                   (base.blue() + mark.blue()) / 2));
    }
    // The header sits in a disabled strip but reads like the listing, so the text colour does
    // not follow the enabled state.
    const QColor normal = palette().color(QPalette::Active, QPalette::Text);
    const QColor highlighted = palette().color(QPalette::HighlightedText);
    const int baseline = y + ascent_;
    const QFontMetricsF metrics(paintFont_);
    const std::size_t gap = layout_.OffsetGap();

    // Each byte's digits and characters in its class's colour, while the classes are coloured;
    // selected cells in the highlight's text colour, a match's marked digits in the text's.
    const bool classes = colourClasses_ && characters.IsListingRow();
    RowCellClasses cellClasses;
    if (classes) {
        cellClasses = ClassifyRowCells(document_.Set(), row, characters);
    }
    const std::size_t markBegin = marks.highlighted.begin;
    const std::size_t markEnd = marks.highlighted.end;
    // Selection goes before a match's mark, and the mark before the class. The result is a
    // reference that runColour keeps as a pointer, so each colour returned must outlive the loop:
    // two are locals of this method, the rest belong to the view.
    auto colourOf = [&](std::size_t cell, bool selected) -> const QColor& {
        if (selected) {
            return highlighted;
        }
        if (!classes || (cell >= markBegin && cell < markEnd)) {
            return normal;
        }
        return classColours_[static_cast<std::size_t>(cellClasses.At(cell))];
    };

    // One-cell ASCII characters that the font draws in exactly one cell each go to the paint's
    // glyph runs, one a colour; without them, runs of such characters of one colour are drawn
    // in one call (a blank joins any run). Any other character is centred over its own cells. All
    // stand on the row's baseline, for which the row's height was measured.
    QString run;
    std::size_t runStart = 0;
    const QColor* runColour = &normal;
    auto flush = [&] {
        if (!run.isEmpty()) {
            painter.setPen(*runColour);
            // One call places the whole run from its first cell, which fits the grid because each
            // of its characters is exactly one cell wide.
            painter.drawText(QPoint(layout_.XOfCell(runStart), baseline), run);
            run.clear();
        }
    };
    // A code page's character is centred over all its cells, as ever; every other set's glyph
    // over the cells it fills from its first.
    const bool codePage = document_.Set().IsCodePage();
    characters.ForEachCharacter(
        0, row.size(), [&](char32_t c, std::size_t cell, std::size_t cells) {
            // Replaced before anything is measured, so that width and colour are worked out for
            // the character that is drawn.
            c = ShownCodePoint(c);
            const bool selected = cell >= selBegin && cell < selEnd;
            // A character that takes 3 cells with a glyph of 2 is centred over the first two; in a
            // code page it is centred over all three.
            const std::size_t box =
                codePage ? cells
                         : std::min(cells, static_cast<std::size_t>(CharacterSet::GlyphCells(c)));
            if (c < 0x7F && box == 1 && asciiFitsCells_ && asciiGlyphs_) {
                // A blank needs no glyph: its background is already filled.
                if (c > U' ') {
                    asciiGlyphs_->Add(static_cast<char>(c),
                                      QPointF(layout_.XOfCell(cell), baseline),
                                      colourOf(cell, selected));
                }
            } else if (c < 0x7F && box == 1 && asciiFitsCells_) {
                // A narrow character's blank cells are blanks of the run, and a blank joins any.
                if (c == U' ' && !run.isEmpty()) {
                    run.append(QString(static_cast<qsizetype>(cells), QLatin1Char(' ')));
                    return;
                }
                const QColor& colour = colourOf(cell, selected);
                // A run also ends before the first offset digit when there is a gap: the digit
                // stands further right than the next cell would, and a single call would draw it
                // too far left.
                if (!run.isEmpty() &&
                    (colour != *runColour || (cell == kFirstOffsetDigit && gap > 0))) {
                    flush();
                }
                if (run.isEmpty()) {
                    runStart = cell;
                    runColour = &colour;
                }
                run.append(QChar(static_cast<char16_t>(c)));
                // Fills the character's remaining cells, so that the next one in the run falls on
                // its own cell: 3 cells add two blanks.
                for (std::size_t k = 1; k < cells; ++k) {
                    run.append(QLatin1Char(' '));
                }
            } else {
                // The run waiting so far ends here, because this character's width need not be a
                // whole cell.
                flush();
                if (Printable(c)) {
                    const QString glyph = QString::fromUcs4(&c, 1);
                    // What the glyph leaves free of its cells, half of it on each side: two cells
                    // of 8 pixels and a glyph of 14 leave 2, so it starts 1 pixel in. A glyph that
                    // is too wide sticks out equally on both sides.
                    const qreal room = static_cast<qreal>(box) * layout_.CellWidth() -
                                       metrics.horizontalAdvance(glyph);
                    painter.setPen(colourOf(cell, selected));
                    painter.drawText(QPointF(layout_.XOfCell(cell) + room / 2, baseline), glyph);
                }
            }
        });
    // The last run has no character after it that would draw it.
    flush();
    if (gap > 0 && row.size() > kFirstOffsetDigit && characters.IsListingRow()) {
        // The offset's digits above the row's field, in the room left before it.
        const bool selected = selBegin <= kFirstOffsetDigit && selEnd > kFirstOffsetDigit;
        painter.setPen(selected ? highlighted : normal);
        painter.drawText(QPoint(layout_.XOfCell(0) + layout_.CellWidth(), baseline),
                         QString::fromLatin1(HighOffsetDigits(std::uint64_t{index} * kRowBytes,
                                                              kOffsetDigits + gap)));
    }
}

}  // namespace tarvil
