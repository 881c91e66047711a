#pragma once

#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace tarvil {

// A one-line label that, when its text is wider than the room it is given, draws the text cut
// short with an ellipsis rather than clipped in mid-word; text() stays the whole text.
class TElidedLabel final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        const QRect room = contentsRect();
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
        style()->drawItemText(&painter, room, static_cast<int>(alignment()), palette(), isEnabled(),
                              shown, foregroundRole());
    }
};

}  // namespace tarvil
