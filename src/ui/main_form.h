#pragma once

#include <string>

#include <QMainWindow>

#include <string_view>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTimer;
class QUrl;

namespace tarvil {

struct ProgramState;
struct WindowSettings;
struct WindowSize;
class TListingView;
class TProgressForm;
class TAboutBox;
class TFindBar;
class TGoToBar;
class SearchController;
class TInspectorDock;
struct ViewOptions;

// The main window: the hex listing under its fixed two-line column header, the File, Search, View
// and Help menus, the status line under the listing, the inspector's dock beside it, and the
// start-up and shutdown of the program.
// Every listing starts from Timer1, so that it begins from the event loop once the window is on
// screen and the asking handler returned. Find is SearchControl's, which searches in steps so
// that the window stays alive and Escape stops it.
// What the status line says while the rows are made from the file as they come into sight.
inline constexpr std::string_view kShownAsReadNotice =
    "Shown as read from the file, without a listing";

class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    // The two lines of the column header, as the row layout has them (kColumnHeaderLines).
    static const char* const kHeaderLines[2];

    // Creates the window and runs FormCreate; an error in a start-up step is reported and the
    // remaining steps still run.
    [[nodiscard]] static TMainForm* Create(ProgramState& state);
    // Runs FormDestroy (reporting an error it raises) and deletes the window.
    static void Destroy(TMainForm* form) noexcept;
    ~TMainForm() override;

    QMenuBar* MainMenu1;
    QMenu* FileF1;
    QAction* Open1;
    QAction* ExitX1;
    QMenu* HelpH1;
    QAction* AboutA1;
    QAction* N1;
    TListingView* Memo1;
    QWidget* Panel1;
    TListingView* Memo2;
    QTimer* Timer1;
    QAction* AddSendTo1;
    QMenu* SearchS1;
    QAction* FindF1;
    QAction* FindNextN1;
    QAction* FindPreviousP1;
    QAction* GoToOffsetG1;
    QStatusBar* StatusBar1;
    TFindBar* FindBar1;
    TGoToBar* GoToBar1;
    SearchController* SearchControl;
    QMenu* ViewV1;
    // View > Inspector (F6): shows or hides InspectorDock1 (the dock's own toggle action).
    QAction* InspectorI1;
    QAction* ColourByteClassesB1;
    TInspectorDock* InspectorDock1;

    void FormCreate();
    void ExitX1Click();
    void Open1Click();
    void FormDestroy();
    void FormResize();
    void AboutA1Click();
    void FormActivate();
    void Timer1Timer();
    void AddSendTo1Click();
    void FindF1Click();
    void FindNextN1Click();
    void FindPreviousP1Click();
    void GoToOffsetG1Click();

    // The status line's text: the caret's offset and the selection.
    [[nodiscard]] QString StatusText() const;
    // Lists the files dropped onto the window as File > Open lists a chosen one; more than one
    // gets the warning of too many parameters.
    void DropFiles(const QList<QUrl>& urls);

    // The view's options as they stand now (the inspector's state, the colours), as VIEW.INI
    // keeps them; and the same applied to the window.
    [[nodiscard]] ViewOptions CurrentViewOptions() const;
    void ApplyViewOptions(const ViewOptions& options);
    // Where VIEW.INI is (beside TARVIL.INI); empty until the settings are loaded.
    [[nodiscard]] const std::string& ViewOptionsFileName() const noexcept {
        return viewOptionsFile_;
    }

    // Starts the listing of the pending file in a new progress dialog.
    void StartListing();
    // Shows the file named by the source from its bytes, without a listing run: a file too
    // large for one.
    void ShowAsRead();
    // The column header over rows whose offsets take `offsetDigits` digits.
    void ShowHeader(std::size_t offsetDigits);
    // The dialog of the listing under way, null when none is.
    [[nodiscard]] TProgressForm* ProgressForm() const noexcept { return ProgressForm_; }
    [[nodiscard]] ProgramState& State() noexcept { return state_; }
    // The About box on screen, null when none is.
    [[nodiscard]] TAboutBox* AboutBox() const noexcept { return AboutBox_; }

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    explicit TMainForm(ProgramState& state);

    // The start-up and shutdown steps, in their places.
    void TakeCodePage();
    void ResolveTempDir();
    void LookUpSendTo();
    void LoadWindowSettings();
    // Sizes the window as `stored` says and places it on a screen. A size that is missing or
    // would make the window unusable (below MinimumUsableSize, larger than its screen's
    // available area) gets the default instead: 400 high, and 502 wide or as wide as a whole row
    // needs.
    void PlaceOnScreen(const WindowSettings& stored);
    // The smallest window that shows every menu's title, the column header and one row.
    [[nodiscard]] WindowSize MinimumUsableSize() const;
    // The window's width at which the listing shows a whole row.
    [[nodiscard]] int WidthForWholeRows() const;
    void SaveWindowSettings();
    void LoadViewOptions();
    void SaveViewOptions();
    // The View menu, between Search and Help.
    void AddViewMenu();
    void InspectorI1Toggled(bool shown);
    void ColourByteClassesB1Toggled(bool colour);
    // Widens the window, as far as its screen allows, where the inspector beside the listing
    // leaves the listing too narrow for whole rows.
    void MakeRoomForRows();
    void TakeCommandLine();
    void UpdateSendToCheck();
    void ArmTimer1();
    void DisarmTimer1();
    // Takes in the file at `path`, chosen or dropped, as the next to list, and arms Timer1 when
    // it is taken; the Open dialog then starts in its folder.
    void TakeFile(const std::string& path);

    // Searches for the find bar's text, forward or backward, the bar shown.
    void StartSearch(bool forward);
    void GoToOffset();
    // Hides the find bar and the go-to field and gives the focus back to the listing.
    void CloseBars();
    // Lays the bars over the bottom of the listing's viewport and keeps the rows under them
    // out of the view's sight.
    void PlaceBars();
    void UpdateStatusLine();

    ProgramState& state_;
    QWidget* client_;
    // The folder of the file last listed or chosen, where the Open dialog starts.
    QString openFolder_;
    TProgressForm* ProgressForm_ = nullptr;
    TAboutBox* AboutBox_ = nullptr;
    QWidget* listingViewport_ = nullptr;  // Memo1's, whose size places the bars
    QLabel* statusText_ = nullptr;
    QLabel* fontNotice_ = nullptr;  // the missing font's notice in the status line
    std::string viewOptionsFile_;
    QLabel* readNotice_ = nullptr;  // says that the rows are made from the file as shown
};

}  // namespace tarvil
