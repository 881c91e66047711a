#pragma once

#include <vector>

#include <QDockWidget>

#include "view/data_inspector.h"

class QLabel;
class QTableWidget;

namespace tarvil {

class CharacterSet;
class ListingDocument;

// The inspector: a dock beside or below the listing with what the bytes at the caret (or a
// selection's first bytes) mean, one row for each kind of value (InspectDocument), little and
// big endian side by side where they differ. It reads only the few bytes it shows, and only
// while it is on screen; hidden, it catches up when shown again. Each row can be copied: Ctrl+C
// copies the selected rows, the context menu a row or the value under the pointer.
class TInspectorDock : public QDockWidget {
    Q_OBJECT

public:
    explicit TInspectorDock(QWidget* parent = nullptr);

    // The bytes at `document`'s caret, read in the set it is shown in. The document must live
    // as long as the dock, or until the next call.
    void Inspect(const ListingDocument& document);

    // The rows shown, as InspectDocument gave them.
    [[nodiscard]] const std::vector<InspectorRow>& Rows() const noexcept { return rows_; }
    // The text a copy of row `index` gives: its label and value, and its big-endian value after
    // a tab where that differs.
    [[nodiscard]] QString RowText(int index) const;
    // Copies the selected rows, one a line.
    void CopySelectedRows();

    QTableWidget* Table1;
    QLabel* Place1;  // where the rows read: the caret's offset, or the selection

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refresh();
    void ShowRows();
    void ShowContextMenu(const QPoint& at);

    const ListingDocument* document_ = nullptr;
    bool stale_ = false;
    std::vector<InspectorRow> rows_;
};

// The set a document's rows are shown in, as the inspector reads its characters.
[[nodiscard]] const CharacterSet& CharacterSetOf(const ListingDocument& document);

}  // namespace tarvil
