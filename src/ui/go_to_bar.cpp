#include "ui/go_to_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include "ui/elided_label.h"

namespace tarvil {

TGoToBar::TGoToBar(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto* caption = new QLabel(QStringLiteral("Go to offset:"), this);
    OffsetText = new QLineEdit(this);
    OffsetText->setMinimumWidth(80);
    OffsetText->setMaximumWidth(160);
    OffsetText->setPlaceholderText(QStringLiteral("0x1A2B, $1A2B or 6699"));
    caption->setBuddy(OffsetText);
    Reason = new TElidedLabel(this);
    Reason->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette palette = Reason->palette();
    palette.setColor(QPalette::WindowText, QColor(0xC0, 0x10, 0x10));
    Reason->setPalette(palette);
    CloseButton = new QToolButton(this);
    CloseButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    CloseButton->setToolTip(QStringLiteral("Close (Esc)"));
    CloseButton->setAutoRaise(true);
    CloseButton->setFocusPolicy(Qt::NoFocus);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 2, 2);
    row->setSpacing(4);
    row->addWidget(caption);
    row->addWidget(OffsetText, 2);
    row->addWidget(Reason, 3);
    row->addWidget(CloseButton);

    connect(OffsetText, &QLineEdit::returnPressed, this, &TGoToBar::GoRequested);
    connect(OffsetText, &QLineEdit::textEdited, Reason, &QLabel::clear);
    connect(CloseButton, &QToolButton::clicked, this, &TGoToBar::CloseRequested);
}

void TGoToBar::Open() {
    Reason->clear();
    show();
    raise();
    OffsetText->setFocus(Qt::ShortcutFocusReason);
    OffsetText->selectAll();
}

void TGoToBar::Refuse(const QString& reason) {
    Reason->setText(reason);
    Reason->setToolTip(reason);
    OffsetText->setFocus();
    OffsetText->selectAll();
}

void TGoToBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        emit CloseRequested();
        return;
    }
    QFrame::keyPressEvent(event);
}

}  // namespace tarvil
