#pragma once

#include <memory>

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tarvil {

struct ProgramState;
class TListingView;
class TX11WindowWatch;

// The modal dialog inside which every listing runs: it starts the run from its own timer once it
// is on screen, shows a status line and the bytes read, and its Cancel button asks the run to
// stop.
class TProgressForm : public QDialog {
    Q_OBJECT

public:
    // `view` is the main window's listing view, which the run fills.
    TProgressForm(ProgramState& state, TListingView& view, QWidget* parent);
    ~TProgressForm() override;

    QPushButton* CancelButton;
    QProgressBar* ProgressBar1;
    QTimer* Timer1;
    QLabel* Label1;
    // Whether the run handed a listing to the view (it was neither cancelled nor failed).
    bool Listed = false;

    void Timer1Timer();
    void FormCreate();
    void CancelButtonClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Makes the dialog's window again, where another program destroyed it under the run: the
    // dialog stays on screen until the run is over.
    void RemakeWindow();

    ProgramState& state_;
    TListingView& view_;
    bool finishing_ = false;
    bool remaking_ = false;
    std::unique_ptr<TX11WindowWatch> watch_;
};

}  // namespace tarvil
