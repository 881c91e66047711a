#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace tarvil {

// Help > Keys and Help (F1): a small window beside the main one with the keys and mouse actions
// of the viewer and a pointer to its manual page (`man tarvil`), which says the rest. It is not
// modal, so the keys can be tried while it is open; Escape or Close hides it.
class THelpWindow : public QDialog {
    Q_OBJECT

public:
    explicit THelpWindow(QWidget* parent);

    QLabel* Keys;
    QPushButton* CloseButton;
};

}  // namespace tarvil
