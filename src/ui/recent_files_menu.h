#pragma once

#include <string>

#include <QMenu>

#include "files/recent_files.h"

namespace tarvil {

// File > Open Recent: the files listed last, newest first, each under its path (with an access
// key 1 to 0), and "Clear List". The list is kept in a file of its own beside the settings,
// read again before each change and before the menu opens, so that windows of the program
// running at once keep one list, and written whole after each change. A file that is not there
// any more when it is chosen is reported and taken off the list; the menu is disabled while the
// list is empty.
class TRecentFilesMenu : public QMenu {
    Q_OBJECT

public:
    explicit TRecentFilesMenu(QWidget* parent = nullptr);

    QAction* ClearList;

    // Where the list is kept; reads it. Throws OsError when the file cannot be read.
    void SetFileName(std::string path);
    [[nodiscard]] const std::string& FileName() const noexcept { return fileName_; }
    // A file listed (its path as the user named it, made absolute here): to the front.
    void Note(const std::string& path);
    [[nodiscard]] const RecentFiles& Files() const noexcept { return files_; }
    // Reads the list again (kept as it was when the file cannot be read) and shows it: before
    // the menu, or the menu it is in, opens.
    void Reload() noexcept;

signals:
    // A file of the list was chosen, and is there.
    void OpenRequested(const std::string& path);

private:
    // The menu's items for the list as it is now.
    void Rebuild();
    void Choose(const std::string& path);
    // Reads the list again, applies `change` and writes it; an error is reported in the
    // standard error box, once a run.
    template <class Change>
    void ChangeList(Change&& change);

    std::string fileName_;
    RecentFiles files_;
    bool saveFailureReported_ = false;
};

}  // namespace tarvil
