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
    // The longest text the field finds. It holds one character more, so that a longer text
    // pasted into it is seen to be cut short and refused, never found as the shorter text.
    static constexpr int kLongestFind = 65536;

    explicit TFindBar(QWidget* parent = nullptr);

    QLineEdit* FindText;
    // What the field holds: text in the set in use, hex bytes, or text in every set Find knows
    // (kTextInAllSets: UTF-8, UTF-16 LE and BE, the locale's code page and the set in use).
    static constexpr int kText = 0;
    static constexpr int kHexBytes = 1;
    static constexpr int kTextInAllSets = 2;
    QComboBox* FindKind;
    QCheckBox* MatchCase;
    QToolButton* PreviousButton;
    QToolButton* NextButton;
    QLabel* Notice;
    QProgressBar* Progress;

    // Whether the field holds hex bytes rather than text.
    [[nodiscard]] bool HexBytes() const;
    // Whether its text is looked for in every set (kTextInAllSets).
    [[nodiscard]] bool InAllSets() const;
    // Whether the field holds more than kLongestFind characters (and perhaps was cut short).
    [[nodiscard]] bool TooLong() const;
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
