#pragma once

#include "ui/overlay_bar.h"

class QLabel;
class QLineEdit;

namespace tarvil {

// The Go to Offset field over the bottom of the listing: Enter asks to go to the offset typed,
// Escape asks to close it; a refused offset is kept in the field with the reason beside it.
class TGoToBar : public TOverlayBar {
    Q_OBJECT

public:
    explicit TGoToBar(QWidget* parent = nullptr);

    QLineEdit* OffsetText;
    QLabel* Reason;

    // Shows the field with the focus in it, its text selected and no reason.
    void Open();
    // Keeps the text, selected, and says why it is refused.
    void Refuse(const QString& reason);

signals:
    void GoRequested();
};

}  // namespace tarvil
