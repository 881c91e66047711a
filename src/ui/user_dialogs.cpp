#include "ui/user_dialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace tarvil {

namespace {

UserDialogs* current = nullptr;

// A message box keeps its text narrow and grows downwards, so a long path (a few thousand
// characters without a blank) would run off the bottom of the screen. The text may take up
// three quarters of the screen's width; where it would still be taller than half the screen,
// the box shows its start and its end and the whole message under "Show Details...".
void FitToScreen(QMessageBox& box) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QScreen* screen = box.screen();
    if (label == nullptr || screen == nullptr) {
        return;
    }
    const QString message = box.text();
    const QRect room = screen->availableGeometry();
    const QFontMetrics metrics(label->font());
    const QRect laidOut = metrics.boundingRect(QRect(0, 0, room.width() * 3 / 4, room.height() * 8),
                                               Qt::TextWrapAnywhere, message);
    label->setMinimumWidth(laidOut.width());
    const int lines = std::max(room.height() / 2 / metrics.lineSpacing(), 2);
    if (laidOut.height() > lines * metrics.lineSpacing()) {
        // Lines wrap anywhere here, so each but the last is about full.
        box.setText(metrics.elidedText(message, Qt::ElideMiddle, laidOut.width() * (lines - 1)));
        box.setDetailedText(message);
    }
}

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
    FitToScreen(box);
    box.exec();
}

void UserDialogs::ShowWarning(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Warning,
                    QCoreApplication::translate("tarvil::UserDialogs", "Warning"), message,
                    QMessageBox::Ok, parent);
    FitToScreen(box);
    box.exec();
}

bool UserDialogs::Confirm(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    FitToScreen(box);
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
