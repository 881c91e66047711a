#include "ui/recent_files_menu.h"

#include <QFile>
#include <QFontMetrics>

#include "platform/environment.h"
#include "platform/file_io.h"
#include "ui/application.h"
#include "ui/user_dialogs.h"

namespace tarvil {

namespace {

// The widest path an item shows: longer ones lose their middle, the whole path in the tooltip.
constexpr int kShownPathPixels = 480;

QString FromPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string Absolute(const std::string& path) {
    if (path.empty() || path.front() == platform::PathSeparator()) {
        return path;
    }
    std::string folder = platform::CurrentDirectory();
    if (!folder.empty() && folder.back() != platform::PathSeparator()) {
        folder += platform::PathSeparator();
    }
    return folder + path;
}

}  // namespace

TRecentFilesMenu::TRecentFilesMenu(QWidget* parent) : QMenu(tr("Open Recent(&R)"), parent) {
    ClearList = new QAction(tr("Clear List(&C)"), this);
    // Connected in the action's own context: a menu cuts its connections with an action that it
    // gives up, which Rebuild does with each.
    connect(ClearList, &QAction::triggered, ClearList,
            ReportingErrors([this] { ChangeList([](RecentFiles& files) { files.Clear(); }); }));
    connect(this, &QMenu::aboutToShow, this, &TRecentFilesMenu::Reload);
    Rebuild();
}

void TRecentFilesMenu::Reload() noexcept {
    RunReportingErrors([this] {
        try {
            if (!fileName_.empty()) {
                files_ = LoadRecentFiles(fileName_);
            }
        } catch (const std::exception&) {
            // Reported when it was first read; the list stays as this window knows it.
        }
        Rebuild();
    });
}

void TRecentFilesMenu::SetFileName(std::string path) {
    fileName_ = std::move(path);
    files_ = LoadRecentFiles(fileName_);
    Rebuild();
}

void TRecentFilesMenu::Note(const std::string& path) {
    ChangeList([file = Absolute(path)](RecentFiles& files) { files.Add(file); });
}

template <class Change>
void TRecentFilesMenu::ChangeList(Change&& change) {
    // Whatever happens to the file, the menu shows the list as this window changed it.
    try {
        if (!fileName_.empty()) {
            files_ = LoadRecentFiles(fileName_);
        }
    } catch (...) {
        // An unreadable list is written anew.
    }
    change(files_);
    Rebuild();
    if (fileName_.empty()) {
        return;
    }
    try {
        SaveRecentFiles(fileName_, files_);
    } catch (...) {
        if (!saveFailureReported_) {
            saveFailureReported_ = true;
            TApplication::ReportCurrentException(parentWidget());
        }
    }
}

void TRecentFilesMenu::Rebuild() {
    // The items go later: one of them may be the action being handled.
    for (QAction* action : actions()) {
        removeAction(action);
        if (action != ClearList) {
            action->deleteLater();
        }
    }
    const QFontMetrics metrics(font());
    int number = 0;
    for (const std::string& path : files_.Paths()) {
        ++number;
        const QString whole = FromPath(path);
        QString shown = metrics.elidedText(whole, Qt::ElideMiddle, kShownPathPixels);
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* item = addAction(shown + QStringLiteral("(&%1)").arg(number % 10));
        item->setToolTip(whole);
        item->setStatusTip(whole);
        connect(item, &QAction::triggered, this, ReportingErrors([this, path] { Choose(path); }));
    }
    if (!files_.Paths().empty()) {
        addSeparator();
    }
    addAction(ClearList);
    ClearList->setEnabled(!files_.Paths().empty());
    menuAction()->setEnabled(!files_.Paths().empty());
}

void TRecentFilesMenu::Choose(const std::string& path) {
    if (!platform::FileExists(path)) {
        ChangeList([&path](RecentFiles& files) { files.Remove(path); });
        UserDialogs::Current().ShowWarning(
            parentWidget(),
            tr("%1 is not there any more; it has been taken off the list.").arg(FromPath(path)));
        return;
    }
    emit OpenRequested(path);
}

}  // namespace tarvil
