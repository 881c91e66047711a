/*
 * Passes Enter on as GoRequested without reading the offset; whoever receives it takes the text
 * from OffsetText and answers a bad one through Refuse. The reason then stands until the user
 * edits the field or Open shows the bar anew.
 */
#include "ui/go_to_bar.h"

#include <QLabel>
#include <QLineEdit>

#include "ui/elided_label.h"

namespace tarvil {

TGoToBar::TGoToBar(QWidget* parent) : TOverlayBar(parent) {
    auto* caption = new QLabel(tr("Go to offset:"), this);
    OffsetText = new QLineEdit(this);
    OffsetText->setMinimumWidth(80);
    OffsetText->setMaximumWidth(160);
    OffsetText->setPlaceholderText(tr("0x1A2B, $1A2B or 6699"));
    OffsetText->setAccessibleName(tr("Go to offset"));
    caption->setBuddy(OffsetText);
    Reason = new TElidedLabel(this);
    // The reason takes the room it is given, so a long one is shortened rather than widening the
    // bar.
    Reason->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    AddToRow(caption);
    AddToRow(OffsetText, 2);
    AddToRow(Reason, 3);

    connect(OffsetText, &QLineEdit::returnPressed, this, &TGoToBar::GoRequested);
    connect(OffsetText, &QLineEdit::textEdited, Reason, &QLabel::clear);
}

void TGoToBar::Open() {
    Reason->clear();
    show();
    raise();
    OffsetText->setFocus(Qt::ShortcutFocusReason);
    OffsetText->selectAll();
}

void TGoToBar::Refuse(const QString& reason) {
    ShowNotice(Reason, reason, true);
    OffsetText->setFocus();
    OffsetText->selectAll();
}

}  // namespace tarvil
