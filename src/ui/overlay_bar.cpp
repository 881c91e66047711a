/*
 * Builds a one-row bar around a close button that stays last, and recolours its notices when the
 * palette changes. Both the button and a plain Escape end in the CloseRequested signal; the bar
 * does not hide itself. A notice's kind is kept as a property on its label, which ShowNotice sets
 * and changeEvent reads back, so no list of labels is needed.
 */
#include "ui/overlay_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

#include "view/readable_colour.h"

namespace tarvil {

namespace {

// The red of errors, darker on a light bar and lighter on a dark one as far as it takes to be
// read there (WCAG's 4.5:1).
QColor ErrorColour(const QPalette& palette) {
    const QColor background = palette.color(QPalette::Window);
    const Rgb shown =
        ReadableOn({0xC0, 0x10, 0x10}, {background.red(), background.green(), background.blue()});
    return {shown.red, shown.green, shown.blue};
}

// Which of a bar's labels shows a refusal, so that its colour follows a new palette.
constexpr const char* kRefusal = "tarvilRefusal";

}  // namespace

TOverlayBar::TOverlayBar(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    CloseButton = MakeButton(this, QStyle::SP_TitleBarCloseButton, tr("Close"), tr("Close (Esc)"));
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(4, 2, 2, 2);
    row_->setSpacing(4);
    row_->addWidget(CloseButton);
    connect(CloseButton, &QToolButton::clicked, this, &TOverlayBar::CloseRequested);
}

QToolButton* TOverlayBar::MakeButton(QWidget* parent, QStyle::StandardPixmap icon,
                                     const QString& name, const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setAccessibleName(name);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void TOverlayBar::AddToRow(QWidget* widget, int stretch) {
    // The close button holds the last index, count() - 1, so inserting there pushes it along: with
    // only the button in the row the first widget goes in at 0, the next at 1, in the order of the
    // calls.
    row_->insertWidget(row_->count() - 1, widget, stretch);
}

void TOverlayBar::ShowNotice(QLabel* label, const QString& text, bool refusal) const {
    // Set before ColourNotice, which reads it. Even a false value makes the property valid, and
    // that marks the label as a notice for changeEvent.
    label->setProperty(kRefusal, refusal);
    ColourNotice(label);
    label->setText(text);
    label->setToolTip(text);
}

void TOverlayBar::ColourNotice(QLabel* label) const {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, label->property(kRefusal).toBool()
                                               ? ErrorColour(this->palette())
                                               : this->palette().color(QPalette::WindowText));
    label->setPalette(palette);
}

void TOverlayBar::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        for (QLabel* label : findChildren<QLabel*>()) {
            // A label that never went through ShowNotice has no such property and keeps its own
            // colours.
            if (label->property(kRefusal).isValid()) {
                ColourNotice(label);
            }
        }
    }
}

void TOverlayBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        emit CloseRequested();
        return;
    }
    QFrame::keyPressEvent(event);
}

}  // namespace tarvil
