#include "ui/application.h"

#include <exception>

#include "ui/listing_accessible.h"
#include "ui/program_icon.h"
#include "ui/user_dialogs.h"

namespace tarvil {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Only the name is set: a display name would be appended to every window title, and the
    // caption must read exactly "Tarvil - " and the path.
    setApplicationName(QStringLiteral("Tarvil"));
    // The menu entry's name: docks and task bars match the windows to it (on X11 through the
    // window class "Tarvil", which the entry's StartupWMClass names, on Wayland through the
    // application id) and show its icon.
    setDesktopFileName(QStringLiteral("org.tarvil.Tarvil"));
    setWindowIcon(ProgramIcon());
    InstallListingAccessibility();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentException();
        return false;
    }
}

void TApplication::ReportCurrentException(QWidget* parent) noexcept {
    QString message;
    try {
        throw;
    } catch (const std::exception& error) {
        message = QString::fromLocal8Bit(error.what());
    } catch (...) {
        message =
            QCoreApplication::translate("tarvil::TApplication", "An unexpected error occurred");
    }
    try {
        UserDialogs::Current().ShowError(parent, message);
    } catch (...) {
        // Nothing more can be done for an error box that cannot be shown.
    }
}

}  // namespace tarvil
