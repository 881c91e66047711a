#pragma once

#include <QFrame>
#include <QStyle>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace tarvil {

// A bar over the bottom of the listing (the find bar, the go-to field): a framed row of controls
// that ends in a close button; Escape, or the button, asks to close it. Its notices are drawn in
// the window's text colour, refusals in the colour of errors.
class TOverlayBar : public QFrame {
    Q_OBJECT

public:
    QToolButton* CloseButton;

    // A flat button without focus, with a standard icon, the name a screen reader says for it,
    // and a tooltip, as the bars have them.
    [[nodiscard]] static QToolButton* MakeButton(QWidget* parent, QStyle::StandardPixmap icon,
                                                 const QString& name, const QString& tip);
    // Shows `text` in `label`, in the colour of errors when it is a refusal: a red taken from
    // the palette's background, readable on it (4.5:1), also after the palette changes.
    void ShowNotice(QLabel* label, const QString& text, bool refusal) const;

signals:
    void CloseRequested();

protected:
    explicit TOverlayBar(QWidget* parent);

    // Adds `widget` to the row, before the close button.
    void AddToRow(QWidget* widget, int stretch = 0);

    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ColourNotice(QLabel* label) const;

    QHBoxLayout* row_;
};

}  // namespace tarvil
