#pragma once

#include <optional>
#include <string>

#include <QStringList>

#include "ui/user_dialogs.h"

namespace tarvil::test {

// Answers the program's message boxes and file chooser for widget tests, recording what they
// were asked to show.
class FakeDialogs : public UserDialogs {
public:
    FakeDialogs() { UserDialogs::SetCurrent(this); }
    ~FakeDialogs() override { UserDialogs::SetCurrent(nullptr); }

    void ShowError(QWidget*, const QString& message) override { errors << message; }
    void ShowWarning(QWidget*, const QString& message) override { warnings << message; }
    bool Confirm(QWidget*, const QString& question) override {
        questions << question;
        return confirm;
    }
    std::optional<std::string> ChooseFileToOpen(QWidget*, const QString& folder) override {
        ++chooserCalls;
        folders << folder;
        return choice;
    }

    QStringList errors;
    QStringList warnings;
    QStringList questions;
    bool confirm = false;  // the answer to every question
    std::optional<std::string> choice;
    QStringList folders;  // where the file chooser was asked to start
    int chooserCalls = 0;
};

}  // namespace tarvil::test
