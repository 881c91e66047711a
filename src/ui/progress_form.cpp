#include "ui/progress_form.h"

#include <algorithm>
#include <chrono>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "listing/listing_run.h"
#include "platform/scope_exit.h"
#include "ui/application.h"
#include "ui/listing_view.h"
#include "ui/program_state.h"
#include "ui/x11_window.h"

namespace tarvil {

namespace {

// What the listing run drives while the dialog is up.
class DialogSurface final : public ListingSurface {
public:
    DialogSurface(TProgressForm& form, TListingView& view) : form_(form), view_(view) {}

    void ShowBusyCursor() override { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    void EndProgress() noexcept override { QGuiApplication::restoreOverrideCursor(); }
    void ClearView() override {
        view_.Clear();
        view_.repaint();
    }
    void SetStatusText(std::string_view text) override {
        form_.Label1->setText(
            QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())));
        form_.Label1->repaint();
    }
    void SetProgressMax(std::uint64_t max) override {
        // An empty file is read at once: a full bar, not Qt's busy bar of a range of nothing.
        if (max == 0) {
            form_.ProgressBar1->setRange(0, 1);
            form_.ProgressBar1->setValue(1);
        } else {
            form_.ProgressBar1->setMaximum(static_cast<int>(max));
        }
        progressMax_ = max;
        progressStep_ = std::max<std::uint64_t>(max / kProgressSteps, 1);
        shownPosition_ = 0;
        form_.ProgressBar1->repaint();
    }
    void SetProgressPosition(std::uint64_t position) override {
        // Each value handed to the bar costs more than a block's formatting (the bar makes its
        // percentage text and sends an accessibility event), so a position is handed on once it
        // has moved by a 1/1024 of the whole, finer than the bar's pixels, and at the end. The
        // bar repaints itself at once whenever the change is visible. An empty file's stays full.
        if (progressMax_ == 0) {
            return;
        }
        if (position >= shownPosition_ && position - shownPosition_ < progressStep_ &&
            position < progressMax_) {
            return;
        }
        shownPosition_ = position;
        form_.ProgressBar1->setValue(static_cast<int>(position));
    }
    void DisableCancel() override {
        form_.CancelButton->setEnabled(false);
        form_.CancelButton->repaint();
    }
    void ProcessPendingEvents() override {
        // One pass of the event loop costs as much as formatting a hundred rows, so it is given
        // only every few milliseconds; a Cancel click is still seen at once.
        if (++rowsSinceCheck_ < kRowsPerClockRead) {
            return;
        }
        rowsSinceCheck_ = 0;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastPass_ < kPassInterval) {
            return;
        }
        lastPass_ = now;
        QCoreApplication::processEvents();
    }
    void ProcessEventsNow() override {
        lastPass_ = std::chrono::steady_clock::now();
        QCoreApplication::processEvents();
    }
    void LoadView(const std::vector<std::string>& transferFiles, RowIndex rows) override {
        view_.LoadFromFiles(transferFiles, std::move(rows));
        form_.Listed = true;
    }

private:
    static constexpr int kRowsPerClockRead = 64;
    static constexpr std::uint64_t kProgressSteps = 1024;
    static constexpr auto kPassInterval = std::chrono::milliseconds(4);

    TProgressForm& form_;
    TListingView& view_;
    int rowsSinceCheck_ = 0;
    // The viewer's files are below 2 GiB (kMaxListedFileSize), so the bar's int holds them.
    std::uint64_t progressMax_ = 0;
    std::uint64_t progressStep_ = 1;
    std::uint64_t shownPosition_ = 0;
    std::chrono::steady_clock::time_point lastPass_{};
};

}  // namespace

TProgressForm::TProgressForm(ProgramState& state, TListingView& view, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      state_(state),
      view_(view) {
    setWindowTitle(tr("In progress ..."));
    setFixedSize(337, 115);
    setModal(true);
    QFont font = this->font();
    font.setPixelSize(12);
    setFont(font);

    Label1 = new QLabel(this);
    Label1->setGeometry(32, 16, 273, 17);
    Label1->setAlignment(Qt::AlignCenter);

    CancelButton = new QPushButton(tr("Cancel"), this);
    CancelButton->setGeometry(128, 82, 81, 25);
    CancelButton->setAutoDefault(false);
    CancelButton->setDefault(false);
    connect(CancelButton, &QPushButton::clicked, this, &TProgressForm::CancelButtonClick);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(24, 43, 289, 17);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFocusPolicy(Qt::NoFocus);
    ProgressBar1->setAccessibleName(tr("Bytes read"));

    Timer1 = new QTimer(this);
    connect(Timer1, &QTimer::timeout, this, ReportingErrors(this, &TProgressForm::Timer1Timer));

    CancelButton->setFocus();
    watch_ = std::make_unique<TX11WindowWatch>(this, [this] { RemakeWindow(); });
    FormCreate();
}

TProgressForm::~TProgressForm() = default;

void TProgressForm::RemakeWindow() {
    if (finishing_ || remaking_) {
        return;
    }
    // From the event loop, not from inside the dispatch of the window's own destruction.
    remaking_ = true;
    QTimer::singleShot(0, this, [this] {
        remaking_ = false;
        QWindow* window = windowHandle();
        if (finishing_ || window == nullptr) {
            return;
        }
        window->destroy();
        window->create();
        AskForMoveOnlyFrame(this);
        window->setVisible(true);
    });
}

void TProgressForm::FormCreate() {
    state_.CancelRequested = state_.EndRequested;
    Timer1->start(100);
}

void TProgressForm::Timer1Timer() {
    Timer1->stop();
    // However the run ends, the dialog closes, so the main window is usable again; an error is
    // reported after this handler, by the slot it is connected as.
    const platform::ScopeExit closeOnExit([this]() noexcept {
        state_.source.SourceFileName.clear();
        finishing_ = true;
        done(2);
    });
    const CharacterSet& set = *state_.characterSet;
    ListingState run{*state_.ListingRows,    state_.tempNames, state_.source.WorkCopy,
                     state_.CancelRequested, set.LeadBytes(),  set.IsCodePage() ? nullptr : &set};
    DialogSurface surface(*this, view_);
    BuildListing(state_.source.ListedName(), run, surface);
}

void TProgressForm::CancelButtonClick() {
    state_.CancelRequested = true;
}

void TProgressForm::keyPressEvent(QKeyEvent* event) {
    // Escape does not cancel: only the Cancel button does.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // Enter, of the main keys or the keypad, presses Cancel while it has the focus, as Space
    // does; the button is not the dialog's default (a disabled button ignores the press).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        CancelButton->hasFocus()) {
        event->accept();
        CancelButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TProgressForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // A manager that offers to minimise the dialog anyway (openbox does, taking the main window
    // with it): it is shown again at once, and the program with it.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && !finishing_) {
        QTimer::singleShot(0, this, [this] {
            if (!finishing_ && isMinimized()) {
                setWindowState(windowState() & ~Qt::WindowMinimized);
            }
        });
    }
}

void TProgressForm::closeEvent(QCloseEvent* event) {
    // The frame offers no close box; a close asked for by the window manager is refused.
    if (!finishing_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TProgressForm::showEvent(QShowEvent* event) {
    // Made, not yet shown: the manager reads the frame's hints as it maps the window.
    AskForMoveOnlyFrame(this);
    // Cancel has the focus and the keyboard presses it, so its focus mark shows from the start,
    // not only once a key has moved the focus.
    setAttribute(Qt::WA_KeyboardFocusChange);
    QDialog::showEvent(event);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
}

}  // namespace tarvil
