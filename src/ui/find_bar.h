#pragma once

#include "ui/overlay_bar.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace tarvil {

// The find bar over the bottom of the listing: one field, what it holds ("Text" or "Hex
// bytes"), "Match case", "All sets" (the text in every common set at once), buttons for the
// previous and the next match, a notice (not found, gone
// on from the other end, why the field is refused) and, while a long search runs, its progress.
// Enter asks for the next match, Shift+Enter for the previous; Escape asks to close the bar.
class TFindBar : public TOverlayBar {
    Q_OBJECT

public:
    explicit TFindBar(QWidget* parent = nullptr);

    QLineEdit* FindText;
    QComboBox* FindKind;
    QCheckBox* MatchCase;
    QCheckBox* AllSets;
    QToolButton* PreviousButton;
    QToolButton* NextButton;
    QLabel* Notice;
    QProgressBar* Progress;

    // Whether the field holds hex bytes rather than text.
    [[nodiscard]] bool HexBytes() const;
    // Shows the bar, the focus in its field with its text selected.
    void Open();
    // A notice beside the field; a refusal is drawn in the colour of errors.
    void SetNotice(const QString& text, bool refusal = false);
    // The progress of a search that takes a while, and how to stop it.
    void ShowProgress(double fraction);
    void HideProgress();

signals:
    void FindRequested(bool forward);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tarvil
