#include "ui/listing_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QRawFont>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <new>

#include "listing/row_layout.h"
#include "ui/user_dialogs.h"

namespace tarvil {

namespace {

// Whether the view draws a glyph for `c`: control characters of either set stay blank.
bool Printable(char32_t c) {
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0);
}

// How far the glyphs of `characters` reach above and below the baseline in `font`, in whole
// pixels: what a row must hold so that no glyph crosses into the rows next to it. Glyphs the
// font has are measured from their outlines (fast: a code page has up to 22000 characters). The
// few that other fonts stand in for, and combining marks, which are shaped onto a dotted circle
// when drawn alone, are drawn as the painter draws them and their pixels measured, since the
// metrics of a stand-in give its line box, not its ink.
struct GlyphExtent {
    int above = 0;
    int below = 0;
};

GlyphExtent MeasureGlyphs(const QFont& font, const std::vector<char32_t>& characters) {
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
                top = std::min(top, box.top());
                bottom = std::max(bottom, box.bottom());
            }
        }
    }
    GlyphExtent extent{static_cast<int>(std::ceil(-top)), static_cast<int>(std::ceil(bottom))};
    if (!others.empty()) {
        const int size = 4 * std::max(font.pixelSize(), 12);
        const int baseline = size / 2;
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        for (char32_t c : others) {
            image.fill(Qt::transparent);
            {
                QPainter painter(&image);
                painter.setFont(font);
                painter.setPen(Qt::black);
                painter.drawText(QPointF(size / 4.0, baseline), QString::fromUcs4(&c, 1));
            }
            for (int y = 0; y < size; ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                if (std::any_of(line, line + size, [](QRgb p) { return qAlpha(p) != 0; })) {
                    extent.above = std::max(extent.above, baseline - y);
                    extent.below = std::max(extent.below, y - baseline + 1);
                }
            }
        }
    }
    return extent;
}

// The text from `from` to `to`, rows joined by "\n", decoded as the view draws it.
QString FromUtf16(const std::u16string& text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

QString DecodeRange(const ListingText& text, const CodePageDecoder& decoder, TextPosition from,
                    TextPosition to) {
    return FromUtf16(DecodeText(text, decoder, from, to));
}

// A clipboard offer of plain text made only when another program asks for it, so that copying a
// whole listing of half a gigabyte returns at once.
class TextOnRequest : public QMimeData {
public:
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString& mimeType) const override {
        return mimeType == QLatin1String("text/plain");
    }

protected:
    [[nodiscard]] virtual QString MakeText() const = 0;

    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        if (mimeType != QLatin1String("text/plain")) {
            return QMimeData::retrieveData(mimeType, type);
        }
        // Called from the toolkit's handling of another program's request, where nothing may
        // unwind: a text too large for the memory left is not given.
        try {
            return MakeText();
        } catch (const std::bad_alloc&) {
            return {};
        }
    }
};

// The selected text, decoded when pasted.
class ListingMimeData final : public TextOnRequest {
public:
    ListingMimeData(ListingText text, std::shared_ptr<const CodePageDecoder> decoder,
                    TextPosition from, TextPosition to)
        : text_(std::move(text)), decoder_(std::move(decoder)), from_(from), to_(to) {}

private:
    QString MakeText() const override { return DecodeRange(text_, *decoder_, from_, to_); }

    ListingText text_;
    std::shared_ptr<const CodePageDecoder> decoder_;
    TextPosition from_;
    TextPosition to_;
};

// The selected bytes as hex pairs, written when pasted.
class HexMimeData final : public TextOnRequest {
public:
    HexMimeData(ListingText text, ByteRange range) : text_(std::move(text)), range_(range) {}

private:
    QString MakeText() const override { return QString::fromLatin1(HexOfBytes(text_, range_)); }

    ListingText text_;
    ByteRange range_;
};

// The most bytes Copy as Hex offers: three characters each, so 192 MB of text.
constexpr ByteOffset kLargestHexCopy = ByteOffset{64} << 20;

}  // namespace

TListingView::TListingView(QWidget* parent)
    : QAbstractScrollArea(parent), decoder_(std::make_shared<CodePageDecoder>(1252)) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    UpdateMetrics();
}

void TListingView::SetDecoder(std::shared_ptr<const CodePageDecoder> decoder) {
    decoder_ = std::move(decoder);
    UpdateMetrics();
}

void TListingView::FitRowsToText(bool fit) {
    fitRowsToText_ = fit;
    UpdateMetrics();
}

void TListingView::LoadFromFile(const std::string& path, RowIndex rows) {
    ListingText loaded;
    loaded.LoadFromFile(path, std::move(rows));
    text_ = std::move(loaded);
    selection_.Reset();
    byteSelection_.reset();
    UpdateScrollRange();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    emit TextReplaced();
    emit SelectionMoved();
}

void TListingView::SetText(std::string text) {
    text_.SetText(std::move(text));
    selection_.Reset();
    byteSelection_.reset();
    if (fitRowsToText_) {
        UpdateMetrics();
    }
    UpdateScrollRange();
    viewport()->update();
    emit TextReplaced();
    emit SelectionMoved();
}

void TListingView::Clear() {
    text_.Clear();
    selection_.Reset();
    byteSelection_.reset();
    UpdateScrollRange();
    viewport()->update();
    emit TextReplaced();
    emit SelectionMoved();
}

std::size_t TListingView::FirstVisibleRow() const noexcept {
    return static_cast<std::size_t>(std::max(verticalScrollBar()->value(), 0));
}

void TListingView::UpdateMetrics() {
    // A cell is the font's advance rounded to whole pixels; where the advance has a fraction
    // (DejaVu Sans Mono at 12 pixels advances 7.2), the painter's font spaces its letters by the
    // difference, so a run of text drawn in one call keeps to the cells.
    const QFontMetricsF metrics(font());
    const qreal advance = metrics.horizontalAdvance(QLatin1Char('0'));
    const int cell = std::max(qRound(advance), 1);
    paintFont_ = font();
    if (advance != cell) {
        paintFont_.setLetterSpacing(QFont::AbsoluteSpacing, cell - advance);
    }
    // A row is as high as the glyphs it may show: every character of the code page, or, for the
    // column header, the characters of its own text.
    std::vector<char32_t> characters;
    if (fitRowsToText_) {
        text_.ForEachRow(0, text_.RowCount(), [&](std::string_view row) {
            DecodeRow(*decoder_, row, RowCharacters(row, false, decoder_->LeadBytes()), 0,
                      row.size(), [&](char32_t c, std::size_t, int) { characters.push_back(c); });
        });
    } else {
        characters = decoder_->Characters();
    }
    const GlyphExtent extent = MeasureGlyphs(font(), characters);
    layout_ = ViewLayout(cell, std::max(extent.above + extent.below, 1), 2);
    ascent_ = extent.above;
    asciiFitsCells_ = true;
    for (char c = ' '; c < 0x7F; ++c) {
        if (metrics.horizontalAdvance(QLatin1Char(c)) != advance) {
            asciiFitsCells_ = false;
            break;
        }
    }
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
            EnsureVisible(selection_.Caret().row);
        }
    }
}

void TListingView::UpdateScrollRange() {
    rangeRows_ = text_.RowCount();
    const int height = ClearHeight();
    const std::size_t page = layout_.FullRows(height);
    const std::size_t top = layout_.LastFirstRow(text_.RowCount(), height);
    verticalScrollBar()->setRange(0, static_cast<int>(std::min<std::size_t>(top, INT32_MAX)));
    verticalScrollBar()->setPageStep(static_cast<int>(page));
    verticalScrollBar()->setSingleStep(1);
}

QPoint TListingView::PointOf(TextPosition position) const {
    return {layout_.XOfCell(position.cell), layout_.YOfRow(position.row, FirstVisibleRow())};
}

TextPosition TListingView::PositionAt(QPoint point) const {
    return tarvil::PositionAt(text_, LeadBytes(), layout_, FirstVisibleRow(), point.x(), point.y());
}

bool TListingView::HasSelection() const noexcept {
    return byteSelection_.has_value() || selection_.HasSelection();
}

void TListingView::SetSelection(TextPosition anchor, TextPosition caret) {
    selection_.Set(text_, LeadBytes(), anchor, caret);
    byteSelection_.reset();
    viewport()->update();
    emit SelectionMoved();
}

void TListingView::SelectAll() {
    selection_.SelectAll(text_);
    byteSelection_.reset();
    viewport()->update();
    emit SelectionMoved();
    OfferSelection(QClipboard::Selection);
}

void TListingView::SelectBytes(ByteRange range) {
    const std::optional<ListedRow> first = RowOfOffset(text_, range.first);
    if (!first || range.Empty()) {
        return;
    }
    std::optional<ListedRow> last = RowOfOffset(text_, range.end - 1);
    if (!last) {
        last = first;
    }
    // The caret before the first byte's character, the anchor after the last's; a last byte
    // that is the trail the row above shows at its end ends the match there.
    TextPosition caret{first->index,
                       kFirstCharacter + static_cast<std::size_t>(range.first - first->Offset())};
    TextPosition anchor{last->index,
                        kFirstCharacter + static_cast<std::size_t>(range.end - last->Offset())};
    if (range.end - 1 == last->Offset() && last->index > first->index &&
        CarriesNextTrail(text_.Row(last->index - 1).size())) {
        anchor = {last->index - 1, kLongestRow};
    }
    selection_.Set(text_, LeadBytes(), anchor, caret);
    byteSelection_ = range;
    const std::size_t top = FirstVisibleRow();
    const std::size_t rows = layout_.FullRows(ClearHeight());
    if (first->index < top || last->index >= top + rows) {
        CentreRow(first->index);
    }
    viewport()->update();
    emit SelectionMoved();
    OfferSelection(QClipboard::Selection);
}

bool TListingView::SelectByteDigits(ByteOffset offset) {
    const std::optional<ListedRow> row = RowOfOffset(text_, offset);
    if (!row) {
        return false;
    }
    const BytePositions digits = DigitsOfByte(*row, offset);
    selection_.Set(text_, LeadBytes(), digits.anchor, digits.caret);
    byteSelection_.reset();
    CentreRow(row->index);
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

ByteRange TListingView::SelectedBytes() const {
    if (byteSelection_) {
        return *byteSelection_;
    }
    if (!selection_.HasSelection()) {
        return {};
    }
    return BytesBetween(text_, selection_.Begin(), selection_.End());
}

std::optional<ByteOffset> TListingView::CaretOffset() const {
    return OffsetAtPosition(text_, selection_.Caret());
}

QString TListingView::SelectedText() const {
    if (byteSelection_) {
        return FromUtf16(DecodeBytes(text_, *decoder_, *byteSelection_));
    }
    if (!HasSelection()) {
        return {};
    }
    return DecodeRange(text_, *decoder_, selection_.Begin(), selection_.End());
}

void TListingView::CopySelection() {
    const std::size_t rows = SelectedRows();
    if (rows > kLargestPlainOffer) {
        // The toolkit hands another program the text in one piece, made when that program asks
        // for it: the user is told before so much is offered.
        const QLocale locale;
        const QString question =
            QStringLiteral(
                "The selection has %1 rows, about %2 MiB of text. A program that pastes it waits "
                "until Tarvil has made the text, and Tarvil does not respond meanwhile: about a "
                "second for every million rows.\n\nCopy it anyway?")
                .arg(locale.toString(static_cast<qulonglong>(rows)),
                     locale.toString(static_cast<qulonglong>(rows * (kFullRowLength + 1) >> 20)));
        if (!UserDialogs::Current().Confirm(this, question)) {
            return;
        }
    }
    OfferSelection(QClipboard::Clipboard, true);
}

std::size_t TListingView::SelectedRows() const noexcept {
    return HasSelection() ? selection_.End().row - selection_.Begin().row + 1 : 0;
}

void TListingView::OfferSelection(QClipboard::Mode mode) {
    OfferSelection(mode, false);
}

void TListingView::OfferSelection(QClipboard::Mode mode, bool agreed) {
    QClipboard* clipboard = QApplication::clipboard();
    if (!HasSelection() || (mode == QClipboard::Selection && !clipboard->supportsSelection())) {
        return;
    }
    if (byteSelection_) {
        // A match: its characters, a few at most.
        clipboard->setText(SelectedText(), mode);
        return;
    }
    if (!agreed && SelectedRows() > kLargestPlainOffer) {
        // Not offered unasked; an earlier, smaller offer would no longer be what is selected.
        if (mode == QClipboard::Selection ? clipboard->ownsSelection()
                                          : clipboard->ownsClipboard()) {
            clipboard->clear(mode);
        }
        return;
    }
    clipboard->setMimeData(
        new ListingMimeData(text_, decoder_, selection_.Begin(), selection_.End()), mode);
}

void TListingView::CopyAsHex() {
    const ByteRange bytes = SelectedBytes();
    if (bytes.Empty()) {
        return;
    }
    if (bytes.Length() > kLargestHexCopy) {
        UserDialogs::Current().ShowWarning(
            this, QStringLiteral("The selection holds %1 bytes; Copy as Hex copies at most %2.")
                      .arg(bytes.Length())
                      .arg(kLargestHexCopy));
        return;
    }
    QApplication::clipboard()->setMimeData(new HexMimeData(text_, bytes), QClipboard::Clipboard);
}

void TListingView::CopyOffset() {
    if (const std::optional<ByteOffset> offset = CaretOffset()) {
        QApplication::clipboard()->setText(QString::fromStdString(HexOffset(*offset)),
                                           QClipboard::Clipboard);
    }
}

void TListingView::SelectionChanged(bool follow) {
    byteSelection_.reset();
    if (follow) {
        EnsureVisible(selection_.Caret().row);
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
    selection_.Step(text_, LeadBytes(), step, page, extend);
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
    selection_.MoveCaret(text_, LeadBytes(), PositionAt(event->position().toPoint()),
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
    selection_.MoveCaret(text_, LeadBytes(), PositionAt(point), true);
    SelectionChanged(true);
}

void TListingView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) {
        OfferSelection(QClipboard::Selection);
    }
}

void TListingView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || text_.RowCount() == 0) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    if (selection_.SelectWord(text_, LeadBytes(),
                              CellUnder(text_, layout_, FirstVisibleRow(), point.x(), point.y()))) {
        SelectionChanged(false);
        OfferSelection(QClipboard::Selection);
    }
}

void TListingView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("Copy"), this, &TListingView::CopySelection);
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(HasSelection());
    QAction* hex = menu.addAction(QStringLiteral("Copy as Hex"), this, &TListingView::CopyAsHex);
    hex->setEnabled(!SelectedBytes().Empty());
    QAction* offset =
        menu.addAction(QStringLiteral("Copy Offset"), this, &TListingView::CopyOffset);
    offset->setEnabled(CaretOffset().has_value());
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
    // A match marks the cells of its bytes in both fields; the row above tells whether a row's
    // first byte is shown there.
    bool trailShownAbove =
        byteSelection_ && from > 0 && CarriesNextTrail(text_.Row(from - 1).size());
    ForEachRowCharacters(
        text_, LeadBytes(), from, to - from + 1,
        [&](std::size_t index, std::string_view row, const RowCharacters& characters) {
            RowMarks marks;
            if (byteSelection_) {
                if (const std::optional<RowBytes> bytes = ReadRowBytes(row)) {
                    const RowByteCells cells =
                        CellsOfBytes(*bytes, row.size(), *byteSelection_, trailShownAbove);
                    marks.selected = cells.characters;
                    marks.highlighted = cells.hex;
                }
                trailShownAbove = CarriesNextTrail(row.size());
            } else {
                marks.selected = selection_.CellsOfRow(index, row.size());
            }
            PaintRow(painter, row, characters, marks, layout_.YOfRow(index, first));
        });
    if (hasFocus() && isEnabled()) {
        const QPoint caret = PointOf(selection_.Caret());
        painter.setPen(palette().color(QPalette::Text));
        painter.drawLine(caret.x(), caret.y(), caret.x(), caret.y() + layout_.LineHeight() - 1);
    }
    if (text_.RowCount() != rangeRows_) {
        // The rows read did not fit the index the listing came with, and were found anew: the
        // scroll range and the selection follow, once this paint is over.
        rangeRows_ = text_.RowCount();
        QTimer::singleShot(0, this, [this] {
            selection_.Set(text_, LeadBytes(), selection_.Anchor(), selection_.Caret());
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
    DecodeRow(
        *decoder_, row, characters, 0, row.size(), [&](char32_t c, std::size_t cell, int cells) {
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
                    painter.drawText(QPointF(layout_.XOfCell(cell) + room / 2, baseline), glyph);
                }
            }
        });
    flush();
}

}  // namespace tarvil
