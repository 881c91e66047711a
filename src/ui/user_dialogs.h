#pragma once

#include <optional>
#include <string>

#include <QString>

class QWidget;

namespace tarvil {

// The program's message boxes and file chooser, behind one seam so that tests can answer them.
class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    // The standard error box: titled "Tarvil", error icon, one OK button. `message` is shown as
    // given; StandardErrorText adds the closing ".".
    virtual void ShowError(QWidget* parent, const QString& message);
    // The warning message dialog: titled "Warning", one OK button.
    virtual void ShowWarning(QWidget* parent, const QString& message);
    // A question box: titled "Tarvil", question icon, Yes and No buttons, No the default; true
    // when the answer is Yes.
    virtual bool Confirm(QWidget* parent, const QString& question);
    // Runs the open-file dialog, starting in `folder` (the current folder when it is empty); the
    // chosen file's path, or nullopt when it was cancelled.
    virtual std::optional<std::string> ChooseFileToOpen(QWidget* parent, const QString& folder);

    // The dialogs in use; by default the real ones.
    static UserDialogs& Current();
    static void SetCurrent(UserDialogs* dialogs);  // nullptr restores the real ones
};

// The text of the standard error box for an error message: "." is appended when the message's
// last character sorts after ".".
[[nodiscard]] QString StandardErrorText(const QString& message);

}  // namespace tarvil
