#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace tarvil {

// The About box: the program's icon, product name, version and copyright line, read from the
// program file's own version block each time a box is created.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent);

    QFrame* Panel1;
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Copyright;
    QPushButton* OKButton = nullptr;

    void FormCreate();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void PlaceLabels();
    // Widens the box (from its own 246 px) to the longest of its lines.
    void FitWidth();
};

}  // namespace tarvil
