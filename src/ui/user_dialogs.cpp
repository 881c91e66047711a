#include "ui/user_dialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

namespace tarvil {

namespace {

UserDialogs* current = nullptr;

}  // namespace

QString StandardErrorText(const QString& message) {
    if (!message.isEmpty() && message.back() > QChar('.')) {
        return message + QChar('.');
    }
    return message;
}

void UserDialogs::ShowError(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(),
                    StandardErrorText(message), QMessageBox::Ok, parent);
    box.exec();
}

void UserDialogs::ShowWarning(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Warning,
                    QCoreApplication::translate("tarvil::UserDialogs", "Warning"), message,
                    QMessageBox::Ok, parent);
    box.exec();
}

bool UserDialogs::Confirm(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<std::string> UserDialogs::ChooseFileToOpen(QWidget* parent, const QString& folder) {
    // Only an existing file can be confirmed; no read-only check box; the filter matches every
    // file of this system.
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(QCoreApplication::translate("tarvil::UserDialogs", "All Files (*)"));
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (!folder.isEmpty()) {
        dialog.setDirectory(folder);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}

UserDialogs& UserDialogs::Current() {
    static UserDialogs real;
    return current != nullptr ? *current : real;
}

void UserDialogs::SetCurrent(UserDialogs* dialogs) {
    current = dialogs;
}

}  // namespace tarvil
