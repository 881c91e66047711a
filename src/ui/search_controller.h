#pragma once

#include <memory>

#include <QElapsedTimer>
#include <QObject>

class QShortcut;
class QTimer;
class QWidget;

namespace tarvil {

class ListingSearch;
class TFindBar;
class TListingView;

// Find, for the main window: reads the find bar's field into a pattern in the listing's
// character set, searches from where the listing's document says a search starts, in steps from
// SearchTimer so that the window keeps answering, shows the progress and the outcome in the bar,
// and selects the match in the listing. Escape anywhere in the window stops a search under way,
// and so does a new listing.
class SearchController : public QObject {
    Q_OBJECT

public:
    SearchController(TListingView& listing, TFindBar& bar, QWidget& window);
    ~SearchController() override;

    QTimer* SearchTimer;

    // Looks for the bar's text forward or backward, a search under way stopped first; with an
    // empty field, opens the bar for it instead. A field that is refused says why in the bar.
    void Start(bool forward);
    // Stops a search under way; the caret stays where it was.
    void Stop();
    [[nodiscard]] bool Searching() const noexcept { return search_ != nullptr; }
    // How long a search works before the event loop gets a turn, and after how long it shows
    // its progress (20 and 300 ms); tests shorten them.
    void SetPacing(int sliceMs, int quietMs) noexcept {
        sliceMs_ = sliceMs;
        quietMs_ = quietMs;
    }

private:
    void SearchTimerTimer();
    void Finish();

    TListingView& listing_;
    TFindBar& bar_;
    QShortcut* stop_;
    std::unique_ptr<ListingSearch> search_;
    bool forward_ = true;
    bool allSets_ = false;  // the search under way looks in several sets
    QElapsedTimer clock_;
    int sliceMs_ = 20;
    int quietMs_ = 300;
};

}  // namespace tarvil
