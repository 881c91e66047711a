#include "ui/listing_view.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "listing/row_layout.h"
#include "ui/glyph_metrics.h"
#include "ui/listing_clipboard.h"

namespace tarvil {

TListingView::TListingView(QWidget* parent) : QAbstractScrollArea(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    UpdateMetrics();
}

void TListingView::SetDecoder(std::shared_ptr<const CodePageDecoder> decoder) {
    document_.SetDecoder(std::move(decoder));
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
    loaded.LoadFromFiles(paths, std::move(rows));
    document_.Load(std::move(loaded));
    Replaced(true);
}

void TListingView::SetText(std::string text) {
    ListingText given;
    given.SetText(std::move(text));
    document_.Load(std::move(given));
    if (fitRowsToText_) {
        UpdateMetrics();
    }
    Replaced(false);
}

void TListingView::Clear() {
    document_.Clear();
    Replaced(false);
}

void TListingView::Replaced(bool fromTop) {
    UpdateScrollRange();
    if (fromTop) {
        verticalScrollBar()->setValue(0);
    }
    viewport()->update();
    emit TextReplaced();
    emit SelectionMoved();
}

std::size_t TListingView::FirstVisibleRow() const noexcept {
    return static_cast<std::size_t>(std::max(verticalScrollBar()->value(), 0));
}

void TListingView::UpdateMetrics() {
    // A row is as high as the glyphs it may show: every character of the code page, or, for the
    // column header, the characters of its own text.
    const GlyphMetrics metrics = MeasureGlyphs(
        font(), fitRowsToText_ ? document_.CharactersShown() : document_.Decoder().Characters());
    layout_ = ViewLayout(metrics.cellWidth, std::max(metrics.above + metrics.below, 1), 2);
    ascent_ = metrics.above;
    asciiFitsCells_ = metrics.asciiFitsCells;
    paintFont_ = metrics.paintFont;
    UpdateScrollRange();
    viewport()->update();
}

int TListingView::ClearHeight() const noexcept {
    return std::max(viewport()->height() - coveredBottom_, 0);
}

void TListingView::SetCoveredBottom(int pixels) {
    if (pixels != coveredBottom_) {
        coveredBottom_ = pixels;
        UpdateScrollRange();
        if (pixels > 0) {
            EnsureVisible(document_.Caret().row);
        }
    }
}

void TListingView::UpdateScrollRange() {
    const int height = ClearHeight();
    const std::size_t page = layout_.FullRows(height);
    const std::size_t top = layout_.LastFirstRow(document_.RowCount(), height);
    verticalScrollBar()->setRange(0, static_cast<int>(std::min<std::size_t>(top, INT32_MAX)));
    verticalScrollBar()->setPageStep(static_cast<int>(page));
    verticalScrollBar()->setSingleStep(1);
}

QPoint TListingView::PointOf(TextPosition position) const {
    return {layout_.XOfCell(position.cell), layout_.YOfRow(position.row, FirstVisibleRow())};
}

TextPosition TListingView::PositionAt(QPoint point) const {
    return document_.PositionAt(layout_, FirstVisibleRow(), point.x(), point.y());
}

void TListingView::SetSelection(TextPosition anchor, TextPosition caret) {
    document_.Select(anchor, caret);
    viewport()->update();
    emit SelectionMoved();
}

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
    if (rows->first < top || rows->last >= top + layout_.FullRows(ClearHeight())) {
        CentreRow(rows->first);
    }
    viewport()->update();
    emit SelectionMoved();
    OfferSelection(QClipboard::Selection);
}

bool TListingView::SelectByteDigits(ByteOffset offset) {
    const std::optional<std::size_t> row = document_.SelectByteDigits(offset);
    if (!row) {
        return false;
    }
    CentreRow(*row);
    viewport()->update();
    emit SelectionMoved();
    OfferSelection(QClipboard::Selection);
    return true;
}

void TListingView::CentreRow(std::size_t row) {
    const std::size_t rows = layout_.FullRows(ClearHeight());
    const std::size_t top = row > rows / 2 ? row - rows / 2 : 0;
    verticalScrollBar()->setValue(static_cast<int>(std::min<std::size_t>(top, INT32_MAX)));
}

QString TListingView::SelectedText() const {
    return FromUtf16(document_.SelectedText());
}

void TListingView::CopySelection() {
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
    if (follow) {
        EnsureVisible(document_.Caret().row);
    }
    viewport()->update();
    emit SelectionMoved();
}

void TListingView::EnsureVisible(std::size_t row) {
    const std::size_t first = FirstVisibleRow();
    const std::size_t wanted = layout_.FirstRowShowing(row, first, ClearHeight());
    if (wanted != first) {
        verticalScrollBar()->setValue(static_cast<int>(wanted));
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
            if (control) {
                verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
                return;
            }
            step = CaretStep::kUp;
            break;
        case Qt::Key_Down:
            if (control) {
                verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
                return;
            }
            step = CaretStep::kDown;
            break;
        case Qt::Key_PageUp:
            step = CaretStep::kPageUp;
            verticalScrollBar()->setValue(verticalScrollBar()->value() - static_cast<int>(page));
            break;
        case Qt::Key_PageDown:
            step = CaretStep::kPageDown;
            verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(page));
            break;
        case Qt::Key_Home:
            step = control ? CaretStep::kStartOfText : CaretStep::kStartOfRow;
            break;
        case Qt::Key_End:
            step = control ? CaretStep::kEndOfText : CaretStep::kEndOfRow;
            break;
        default:
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    document_.Step(step, page, extend);
    SelectionChanged(true);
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
    // Dragging past the top or bottom edge scrolls the listing along.
    const QPoint point = event->position().toPoint();
    if (point.y() < 0) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    } else if (point.y() > viewport()->height()) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
    document_.MoveCaret(PositionAt(point), true);
    SelectionChanged(true);
}

void TListingView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) {
        OfferSelection(QClipboard::Selection);
    }
}

void TListingView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || document_.RowCount() == 0) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    if (document_.SelectWord(
            document_.CellUnder(layout_, FirstVisibleRow(), point.x(), point.y()))) {
        SelectionChanged(false);
        OfferSelection(QClipboard::Selection);
    }
}

void TListingView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("Copy"), this, &TListingView::CopySelection);
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(document_.HasSelection());
    QAction* hex = menu.addAction(QStringLiteral("Copy as Hex"), this, &TListingView::CopyAsHex);
    hex->setEnabled(!document_.SelectedBytes().Empty());
    QAction* offset =
        menu.addAction(QStringLiteral("Copy Offset"), this, &TListingView::CopyOffset);
    offset->setEnabled(document_.CaretOffset().has_value());
    menu.addSeparator();
    QAction* all = menu.addAction(QStringLiteral("Select All"), this, &TListingView::SelectAll);
    all->setShortcut(QKeySequence::SelectAll);
    menu.exec(event->globalPos());
}

void TListingView::scrollContentsBy(int, int dy) {
    // Only moved rows: copy the pixels and paint the rows that come into sight.
    if (static_cast<std::size_t>(std::abs(dy)) < layout_.FullRows(viewport()->height())) {
        viewport()->scroll(0, dy * layout_.LineHeight());
    } else {
        viewport()->update();
    }
}

void TListingView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
}

void TListingView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        UpdateMetrics();
    }
}

void TListingView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TListingView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void TListingView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setFont(paintFont_);
    const QRect area = event->rect();
    const std::size_t first = FirstVisibleRow();
    const std::size_t from = layout_.RowAt(area.top(), first);
    const std::size_t to = layout_.RowAt(area.bottom(), first);
    document_.ForEachPaintedRow(from, to - from + 1,
                                [&](std::size_t index, std::string_view row,
                                    const RowCharacters& characters, RowMarks marks) {
                                    PaintRow(painter, row, characters, marks,
                                             layout_.YOfRow(index, first));
                                });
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

void TListingView::PaintRow(QPainter& painter, std::string_view row,
                            const RowCharacters& characters, RowMarks marks, int y) {
    const std::size_t selBegin = marks.selected.begin;
    const std::size_t selEnd = marks.selected.end;
    const int height = layout_.LineHeight();
    if (selEnd > selBegin) {
        painter.fillRect(layout_.XOfCell(selBegin), y,
                         static_cast<int>(selEnd - selBegin) * layout_.CellWidth(), height,
                         palette().color(QPalette::Highlight));
    }
    // A match's digits: the highlight's colour, half way to the background, under the text's
    // own colour.
    if (marks.highlighted.end > marks.highlighted.begin) {
        const QColor base = palette().color(QPalette::Base);
        const QColor mark = palette().color(QPalette::Highlight);
        painter.fillRect(
            layout_.XOfCell(marks.highlighted.begin), y,
            static_cast<int>(marks.highlighted.end - marks.highlighted.begin) * layout_.CellWidth(),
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

    // Runs of one-cell characters that the font draws in exactly one cell each are drawn in one
    // call; any other character is centred over its own cells. All stand on the row's baseline,
    // for which the row's height was measured.
    QString run;
    std::size_t runStart = 0;
    bool runSelected = false;
    auto flush = [&] {
        if (!run.isEmpty()) {
            painter.setPen(runSelected ? highlighted : normal);
            painter.drawText(QPoint(layout_.XOfCell(runStart), baseline), run);
            run.clear();
        }
    };
    DecodeRow(document_.Decoder(), row, characters, 0, row.size(),
              [&](char32_t c, std::size_t cell, int cells) {
                  const bool selected = cell >= selBegin && cell < selEnd;
                  if (cells == 1 && c < 0x7F && asciiFitsCells_) {
                      if (!run.isEmpty() && selected != runSelected) {
                          flush();
                      }
                      if (run.isEmpty()) {
                          runStart = cell;
                          runSelected = selected;
                      }
                      run.append(QChar(static_cast<char16_t>(c)));
                  } else {
                      flush();
                      if (Printable(c)) {
                          const QString glyph = QString::fromUcs4(&c, 1);
                          const qreal room =
                              cells * layout_.CellWidth() - metrics.horizontalAdvance(glyph);
                          painter.setPen(selected ? highlighted : normal);
                          painter.drawText(QPointF(layout_.XOfCell(cell) + room / 2, baseline),
                                           glyph);
                      }
                  }
              });
    flush();
}

}  // namespace tarvil
