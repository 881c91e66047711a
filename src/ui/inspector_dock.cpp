/*
 * Shows how the bytes at the caret or in the selection read as various types. Inspect remembers
 * the document and either refreshes at once or, while the dock is hidden, marks it stale for
 * showEvent to catch up. Refresh computes rows_ and the line above the table, and ShowRows then
 * writes rows_ into the table's items, reusing them where it can because this runs at each caret
 * move. Copying whole rows reads rows_ through RowText rather than the table, so rows_ and the
 * table must change together.
 */
#include "ui/inspector_dock.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "listing/character_set.h"
#include "ui/character_names.h"
#include "view/document_inspector.h"
#include "view/listing_document.h"

namespace tarvil {

namespace {

// kColumns is the number of columns and must stay last.
enum Column { kLabelColumn, kLittleColumn, kBigColumn, kColumns };

// The table asks for room enough for its labels and, in each order, a 64-bit number; longer
// values (a GUID, a date in local time) are cut short, their whole text in their tooltips.
class InspectorTable : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

    [[nodiscard]] QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        // The lowest signed 64-bit number is the widest such value, at 20 characters; the 16
        // pixels leave room around it.
        const int value = metrics.horizontalAdvance(QStringLiteral("-9223372036854775808")) + 16;
        return {horizontalHeader()->sectionSize(kLabelColumn) + 2 * value +
                    verticalScrollBar()->sizeHint().width() + 2 * frameWidth(),
                QTableWidget::sizeHint().height()};
    }
};

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The one value of a row that shows one: no byte order, or both orders read the same.
bool OneValue(const InspectorRow& row) {
    // Two bytes 01 01 read as 257 in both orders and so count as one value, while 01 02 gives 513
    // and 258. The test for an absent big-endian value must come first, as the comparison reads
    // it.
    return !row.bigEndian || *row.bigEndian == row.value;
}

}  // namespace

// A code page the table of sets does not know falls back to the locale's set, so the caller always
// gets a set to work with.
const CharacterSet& CharacterSetOf(const ListingDocument& document) {
    const CharacterSet* set = character_sets::FromCodePage(document.Decoder().CodePage());
    return set != nullptr ? *set : character_sets::LocaleDefault();
}

TInspectorDock::TInspectorDock(QWidget* parent) : QDockWidget(QStringLiteral("Inspector"), parent) {
    // QMainWindow saves and restores a dock's place under its object name; changing the name loses
    // a saved layout.
    setObjectName(QStringLiteral("InspectorDock1"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    Place1 = new QLabel(body);
    Place1->setObjectName(QStringLiteral("Place1"));
    Place1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Its text changes at every caret move; its width must not move the layout.
    Place1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(Place1);
    Table1 = new InspectorTable(0, kColumns, body);
    Table1->setObjectName(QStringLiteral("Table1"));
    Table1->setAccessibleName(QStringLiteral("Inspector values"));
    Table1->setHorizontalHeaderLabels(
        {QStringLiteral("Type"), QStringLiteral("Little endian"), QStringLiteral("Big endian")});
    Table1->verticalHeader()->hide();
    Table1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Table1->setWordWrap(false);
    // Sizes that follow the contents would measure every row again at each caret move: the
    // labels' column is fitted when the rows change, the rows are one line high.
    Table1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Table1->horizontalHeader()->setSectionResizeMode(kLabelColumn, QHeaderView::Interactive);
    // The value columns stretch to the width there is, so there is normally nothing to scroll to
    // sideways.
    Table1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Table1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Table1->verticalHeader()->setDefaultSectionSize(Table1->fontMetrics().height() + 4);
    Table1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The table would answer the copy key itself, with the current cell alone; the filter sees the
    // key first and copies whole rows.
    Table1->installEventFilter(this);
    connect(Table1, &QWidget::customContextMenuRequested, this, &TInspectorDock::ShowContextMenu);
    layout->addWidget(Table1, 1);
    setWidget(body);
    ShowRows();
}

// Only the pointer is kept, and a hidden dock reads through it later, when shown. The document
// must therefore stay alive until another one is passed in or the dock is gone.
void TInspectorDock::Inspect(const ListingDocument& document) {
    document_ = &document;
    if (isVisible()) {
        Refresh();
    } else {
        stale_ = true;
    }
}

void TInspectorDock::showEvent(QShowEvent* event) {
    QDockWidget::showEvent(event);
    // Any number of calls to Inspect while hidden cost one refresh here, made from the document's
    // state at this moment.
    if (stale_) {
        Refresh();
    }
}

void TInspectorDock::Refresh() {
    stale_ = false;
    // No document has been passed in yet, so the table stays empty.
    if (document_ == nullptr) {
        return;
    }
    rows_ = InspectDocument(*document_, CharacterSetOf(*document_), UnicodeCharacterName,
                            SystemUtcOffset);
    // Empty where the caret stands at no byte. Otherwise `selected` tells a selection, whose
    // length and start are shown, from a plain caret, where it is 0 and only the offset is shown.
    const std::optional<InspectedPlace> place = InspectedPlaceOf(*document_);
    QString where;
    if (!place) {
        where = QStringLiteral("No byte at the caret");
    } else if (place->selected > 0) {
        where = QStringLiteral("%1 %2 selected from %3")
                    .arg(place->selected)
                    .arg(place->selected == 1 ? QStringLiteral("byte") : QStringLiteral("bytes"))
                    .arg(FromUtf8(HexOffset(place->offset)));
    } else {
        where = QStringLiteral("At %1").arg(FromUtf8(HexOffset(place->offset)));
    }
    Place1->setText(where + QStringLiteral(", ") +
                    FromUtf8(std::string(CharacterSetOf(*document_).DisplayName())));
    ShowRows();
}

void TInspectorDock::ShowRows() {
    const int count = static_cast<int>(rows_.size());
    // Only a changed number of rows brings new items, cleared spans and a new fit of the label
    // column; otherwise just the texts, fonts and spans are brought up to date.
    const bool newRows = Table1->rowCount() != count;
    if (newRows) {
        Table1->clearSpans();
        Table1->setRowCount(count);
        for (int r = 0; r < count; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                // Rows that were there before keep their items; only added rows lack them. The
                // second loop relies on every cell having one.
                if (Table1->item(r, c) == nullptr) {
                    Table1->setItem(r, c, new QTableWidgetItem);
                }
            }
        }
    }
    for (int r = 0; r < count; ++r) {
        const InspectorRow& row = rows_[static_cast<std::size_t>(r)];
        QTableWidgetItem* label = Table1->item(r, kLabelColumn);
        QTableWidgetItem* little = Table1->item(r, kLittleColumn);
        QTableWidgetItem* big = Table1->item(r, kBigColumn);
        label->setText(FromUtf8(std::string(row.label)));
        little->setText(FromUtf8(row.value));
        little->setToolTip(little->text());
        const bool one = OneValue(row);
        // The big-endian cell is emptied when the little-endian one spans it, so no old value is
        // left behind to reappear or be copied.
        big->setText(one ? QString() : FromUtf8(*row.bigEndian));
        big->setToolTip(big->text());
        // One value stands across both columns.
        const int span = one ? 2 : 1;
        // Spans are touched only when a row changes between one value and two, which spares the
        // table needless layout work.
        if (Table1->columnSpan(r, kLittleColumn) != span) {
            Table1->setSpan(r, kLittleColumn, 1, span);
        }
        // The rows that read exactly the selected bytes stand out.
        QFont font = Table1->font();
        font.setBold(row.ofSelection);
        for (QTableWidgetItem* item : {label, little, big}) {
            // Setting a font makes the item report a change even if it is the same font, so equal
            // ones are skipped.
            if (item->font() != font) {
                item->setFont(font);
            }
        }
    }
    if (newRows) {
        Table1->resizeColumnToContents(kLabelColumn);
    }
}

// Gives the label and the values parted by tabs, ready for pasting into a spreadsheet: three
// fields where the byte orders differ, two where one value serves both. An index outside the rows
// gives an empty text.
QString TInspectorDock::RowText(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= rows_.size()) {
        return {};
    }
    const InspectorRow& row = rows_[static_cast<std::size_t>(index)];
    QString text = FromUtf8(std::string(row.label)) + QLatin1Char('\t') + FromUtf8(row.value);
    if (!OneValue(row)) {
        text += QLatin1Char('\t') + FromUtf8(*row.bigEndian);
    }
    return text;
}

void TInspectorDock::CopySelectedRows() {
    QList<int> selected;
    for (const QModelIndex& index : Table1->selectionModel()->selectedRows()) {
        selected.push_back(index.row());
    }
    // With nothing selected, the row with the keyboard focus is copied; currentRow is -1 where
    // there is none, and the clipboard is then left as it was.
    if (selected.isEmpty() && Table1->currentRow() >= 0) {
        selected.push_back(Table1->currentRow());
    }
    if (selected.isEmpty()) {
        return;
    }
    // The selection model lists rows in no promised order; sorting copies them as they stand in
    // the table.
    std::sort(selected.begin(), selected.end());
    QStringList lines;
    for (const int r : selected) {
        lines.push_back(RowText(r));
    }
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

void TInspectorDock::ShowContextMenu(const QPoint& at) {
    // The position is in the viewport's coordinates, as indexAt expects and as mapToGlobal is
    // given below. Over a spanned pair indexAt gives the little-endian cell, so a click on either
    // half finds the value.
    const QModelIndex index = Table1->indexAt(at);
    if (!index.isValid()) {
        return;
    }
    const int row = index.row();
    // A right click within the selection leaves it alone; elsewhere it moves the selection to the
    // row clicked, so that the highlight shows what the menu is about.
    if (!Table1->selectionModel()->isRowSelected(row, QModelIndex())) {
        Table1->selectRow(row);
    }
    QMenu menu(this);
    QAction* copyRow = menu.addAction(QStringLiteral("Copy Row"), this, [this, row] {
        // The row's text is fetched when the command is chosen, and RowText checks the index again
        // in case the rows have changed meanwhile. Copy Value, by contrast, holds the text as it
        // was when the menu opened.
        QApplication::clipboard()->setText(RowText(row));
    });
    // This shows the key beside the command; while no menu is open, eventFilter answers it.
    copyRow->setShortcut(QKeySequence::Copy);
    const QTableWidgetItem* item = Table1->item(row, index.column());
    const QString value =
        item != nullptr && index.column() != kLabelColumn ? item->text() : QString();
    QAction* copyValue = menu.addAction(QStringLiteral("Copy Value"), this,
                                        [value] { QApplication::clipboard()->setText(value); });
    // Over a label or an empty cell there is no value to copy, and the command is greyed.
    copyValue->setEnabled(!value.isEmpty());
    // exec returns only once the menu has closed, so the menu can live on the stack.
    menu.exec(Table1->viewport()->mapToGlobal(at));
}

bool TInspectorDock::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Table1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        CopySelectedRows();
        // Reporting the key as handled keeps the table from replacing the clipboard with its
        // current cell.
        return true;
    }
    return QDockWidget::eventFilter(watched, event);
}

}  // namespace tarvil
