#include "ui/overlay_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

namespace tarvil {

namespace {

const QColor kErrorColour(0xC0, 0x10, 0x10);

}  // namespace

TOverlayBar::TOverlayBar(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    CloseButton = MakeButton(this, QStyle::SP_TitleBarCloseButton, tr("Close (Esc)"));
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(4, 2, 2, 2);
    row_->setSpacing(4);
    row_->addWidget(CloseButton);
    connect(CloseButton, &QToolButton::clicked, this, &TOverlayBar::CloseRequested);
}

QToolButton* TOverlayBar::MakeButton(QWidget* parent, QStyle::StandardPixmap icon,
                                     const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void TOverlayBar::AddToRow(QWidget* widget, int stretch) {
    row_->insertWidget(row_->count() - 1, widget, stretch);
}

void TOverlayBar::ShowNotice(QLabel* label, const QString& text, bool refusal) const {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     refusal ? kErrorColour : this->palette().color(QPalette::WindowText));
    label->setPalette(palette);
    label->setText(text);
    label->setToolTip(text);
}

void TOverlayBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        emit CloseRequested();
        return;
    }
    QFrame::keyPressEvent(event);
}

}  // namespace tarvil
