#pragma once

#include <QAccessibleWidget>

namespace tarvil {

class TListingView;

// The listing view (and its column header) to assistive technology: a read-only text, named by
// the view's accessible name ("Listing - " and the file), whose characters, caret and selection
// are its AccessibleText's. Every answer reads only the rows it names, so a screen reader costs
// a listing of gigabytes no more than the rows it reads; the view sends the caret's and the
// selection's events as they change.
class TListingAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TListingAccessible(TListingView* view);

    void* interface_cast(QAccessible::InterfaceType type) override;
    [[nodiscard]] QAccessible::State state() const override;
    // The name, and as the value the rows in sight.
    [[nodiscard]] QString text(QAccessible::Text kind) const override;

public:  // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    [[nodiscard]] int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    [[nodiscard]] int cursorPosition() const override;
    void setCursorPosition(int position) override;
    [[nodiscard]] QString text(int startOffset, int endOffset) const override;
    [[nodiscard]] QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const override;
    [[nodiscard]] QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int* startOffset, int* endOffset) const override;
    [[nodiscard]] QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                       int* startOffset, int* endOffset) const override;
    [[nodiscard]] int characterCount() const override;
    [[nodiscard]] QRect characterRect(int offset) const override;
    [[nodiscard]] int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    [[nodiscard]] QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    [[nodiscard]] TListingView* View() const;
};

// Makes the listing views' interfaces; installed once by the application object.
void InstallListingAccessibility();

}  // namespace tarvil
