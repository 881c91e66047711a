/*
 * Answers the questions of Qt's accessibility framework about a listing view by passing them on to
 * the view. Offsets come in as int, go through ToOffset to the view's AccessibleText, which turns
 * them into rows and cells or back, and leave through ToInt. No text, caret or selection is kept
 * here: it is read from the view at each call. Changes go through the view's own MoveCaret,
 * SetSelection and ScrollToRow, so they have the same effects as there.
 * InstallListingAccessibility registers the factory from which Qt gets these objects.
 */
#include "ui/listing_accessible.h"

#include <QScrollBar>

#include <algorithm>
#include <climits>

#include "ui/listing_clipboard.h"
#include "ui/listing_view.h"
#include "view/accessible_text.h"

namespace tarvil {

namespace {

// Qt counts text offsets in int: a larger one stops at INT_MAX, where a bare cast could turn
// negative and read as no offset.
int ToInt(std::size_t offset) noexcept {
    return static_cast<int>(std::min<std::size_t>(offset, INT_MAX));
}

// A negative offset means the start; cast as it is, -1 would become the largest size_t.
std::size_t ToOffset(int offset) noexcept {
    return offset < 0 ? 0 : static_cast<std::size_t>(offset);
}

TextUnit UnitOf(QAccessible::TextBoundaryType boundary) noexcept {
    switch (boundary) {
        case QAccessible::CharBoundary:
            return TextUnit::kCharacter;
        case QAccessible::WordBoundary:
            return TextUnit::kWord;
        // A listing has neither sentences nor paragraphs, so these boundaries give a row, as a
        // line does.
        case QAccessible::SentenceBoundary:
        case QAccessible::ParagraphBoundary:
        case QAccessible::LineBoundary:
            return TextUnit::kRow;
        case QAccessible::NoBoundary:
            break;
    }
    return TextUnit::kWhole;
}

// Both ends are written whatever the text is, so an empty text still comes with the place it was
// looked for.
QString TextOfRange(const AccessibleText& text, OffsetRange range, int* startOffset,
                    int* endOffset) {
    *startOffset = ToInt(range.begin);
    *endOffset = ToInt(range.end);
    return FromUtf16(text.Text(range));
}

// Qt asks with the name of the object's class and then of its base classes. Null for any other
// name lets it go on looking; an interface returned here belongs to Qt from then on.
QAccessibleInterface* MakeListingInterface(const QString& className, QObject* object) {
    if (className == QLatin1String(TListingView::staticMetaObject.className())) {
        if (auto* view = qobject_cast<TListingView*>(object)) {
            return new TListingAccessible(view);
        }
    }
    return nullptr;
}

}  // namespace

// The role is settled when the interface is made: a view that takes no focus, as a header does, is
// plain text, any other a text with a caret.
TListingAccessible::TListingAccessible(TListingView* view)
    : QAccessibleWidget(view, view->focusPolicy() == Qt::NoFocus ? QAccessible::StaticText
                                                                 : QAccessible::EditableText) {}

TListingView* TListingAccessible::View() const {
    // The cast holds because the constructor takes nothing but a TListingView.
    return static_cast<TListingView*>(widget());
}

void* TListingAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        // The object has two base classes at different addresses, and a void pointer carries no
        // type: without this cast Qt would read the wrong base as the text interface.
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TListingAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    // The role says editable text; this state tells that nothing can be typed into it.
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString TListingAccessible::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Value) {
        return View()->RowsInSight();
    }
    return QAccessibleWidget::text(kind);
}

void TListingAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = -1;
    *endOffset = -1;
    // There is at most one selection, number 0; for any other number, or with nothing selected,
    // both ends stay -1.
    if (selectionIndex != 0) {
        return;
    }
    if (const std::optional<OffsetRange> selected = View()->AccessibleContent().Selection()) {
        *startOffset = ToInt(selected->begin);
        *endOffset = ToInt(selected->end);
    }
}

int TListingAccessible::selectionCount() const {
    return View()->AccessibleContent().Selection() ? 1 : 0;
}

// With room for one selection, adding one replaces the one before.
void TListingAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void TListingAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) {
        TListingView* view = View();
        // A caret moved to its own place without extending leaves nothing selected. MoveCaret also
        // scrolls the caret into sight.
        view->MoveCaret(view->Document().Caret(), false);
    }
}

void TListingAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) {
        return;
    }
    TListingView* view = View();
    const AccessibleText& text = view->AccessibleContent();
    // The start becomes the anchor and the end the caret, so a start behind the end gives a
    // selection made backwards. Unlike a caret move this does not scroll.
    view->SetSelection(text.PositionOf(ToOffset(startOffset)),
                       text.PositionOf(ToOffset(endOffset)));
}

int TListingAccessible::cursorPosition() const {
    return ToInt(View()->AccessibleContent().CaretOffset());
}

void TListingAccessible::setCursorPosition(int position) {
    TListingView* view = View();
    view->MoveCaret(view->AccessibleContent().PositionOf(ToOffset(position)), false);
}

QString TListingAccessible::text(int startOffset, int endOffset) const {
    return FromUtf16(
        View()->AccessibleContent().Text({ToOffset(startOffset), ToOffset(endOffset)}));
}

QString TListingAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const {
    const AccessibleText& text = View()->AccessibleContent();
    return TextOfRange(text, text.UnitBefore(ToOffset(offset), UnitOf(boundaryType)), startOffset,
                       endOffset);
}

QString TListingAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
    const AccessibleText& text = View()->AccessibleContent();
    return TextOfRange(text, text.UnitAfter(ToOffset(offset), UnitOf(boundaryType)), startOffset,
                       endOffset);
}

QString TListingAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const {
    const AccessibleText& text = View()->AccessibleContent();
    return TextOfRange(text, text.UnitAt(ToOffset(offset), UnitOf(boundaryType)), startOffset,
                       endOffset);
}

int TListingAccessible::characterCount() const {
    return ToInt(View()->AccessibleContent().Length());
}

QRect TListingAccessible::characterRect(int offset) const {
    const TListingView* view = View();
    const AccessibleText& text = view->AccessibleContent();
    const OffsetRange character = text.UnitAt(ToOffset(offset), TextUnit::kCharacter);
    const TextPosition position = text.PositionOf(character.begin);
    // A range of two offsets is a character two cells wide; an empty range still gets one cell, so
    // the rectangle has a width.
    const int cells =
        static_cast<int>(std::clamp<std::size_t>(character.end - character.begin, 1, 2));
    // PointOf counts from the viewport's corner with the scrolling taken off, so the viewport, not
    // the view with its frame, maps it to the screen.
    const QPoint corner = view->viewport()->mapToGlobal(view->PointOf(position));
    return {corner, QSize(cells * view->Layout().CellWidth(), view->Layout().LineHeight())};
}

int TListingAccessible::offsetAtPoint(const QPoint& point) const {
    const TListingView* view = View();
    const QPoint at = view->viewport()->mapFromGlobal(point);
    // A point over a scroll bar or outside the view has no character, which the interface expects
    // as -1.
    if (!view->viewport()->rect().contains(at)) {
        return -1;
    }
    return ToInt(view->AccessibleContent().OffsetOf(view->PositionAt(at)));
}

void TListingAccessible::scrollToSubstring(int startIndex, int /*endIndex*/) {
    TListingView* view = View();
    // The row of the first character is what comes into sight; the end is not looked at, nor is
    // the listing moved sideways.
    view->ScrollToRow(view->AccessibleContent().PositionOf(ToOffset(startIndex)).row);
}

QString TListingAccessible::attributes(int /*offset*/, int* startOffset, int* endOffset) const {
    // One run of the one font and colour.
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

// To be called before assistive technology asks about a view, which would otherwise get Qt's
// general interface for a scroll area.
void InstallListingAccessibility() {
    QAccessible::installFactory(MakeListingInterface);
}

}  // namespace tarvil
