#pragma once

#include <QByteArray>
#include <QtTest>

#include <memory>

#include "../test_support.h"
#include "fake_dialogs.h"
#include "ui/main_form.h"
#include "ui/program_state.h"
#include "ui/progress_form.h"

namespace tarvil::test {

// What the main window's widget tests share: a scratch temporary folder and one for the user's
// files and settings (TEMP, XDG_CONFIG_HOME and XDG_DATA_HOME point into them), the fake dialogs,
// the program's state and the window.
class FormFixture {
protected:
    std::unique_ptr<ScratchFolder> temp_;
    std::unique_ptr<ScratchFolder> files_;
    std::unique_ptr<FakeDialogs> dialogs_;
    std::unique_ptr<ProgramState> state_;
    TMainForm* form_ = nullptr;

    void SetUpFixture() {
        temp_ = std::make_unique<ScratchFolder>();
        files_ = std::make_unique<ScratchFolder>();
        qputenv("TEMP", QByteArray::fromStdString(temp_->Path().string()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((files_->Path() / "config").string()));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((files_->Path() / "data").string()));
        dialogs_ = std::make_unique<FakeDialogs>();
        state_ = std::make_unique<ProgramState>();
    }
    void DestroyForm() {
        if (form_ != nullptr) {
            TMainForm::Destroy(form_);
            form_ = nullptr;
        }
    }
    // Destroys the window, then lets the rest go.
    void TearDownFixture() {
        DestroyForm();
        dialogs_.reset();
        state_.reset();
        temp_.reset();
        files_.reset();
    }
    // Waits until no listing runs any more.
    bool WaitForListingToEnd(int ms = 20000) {
        QTest::qWait(150);
        return QTest::qWaitFor(
            [this] { return form_->ProgressForm() == nullptr && !form_->Timer1->isActive(); }, ms);
    }
};

}  // namespace tarvil::test
