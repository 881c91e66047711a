/*
 * Runs a search of the listing in short slices on the event loop, so that the window keeps
 * responding. Start turns the bar's text into patterns and makes the search; the timer then steps
 * it until it is done, and Finish selects the match or says there is none. A search is under way
 * only while search_ is set, and the timer and the Escape shortcut are switched on and off with
 * it.
 */
#include "ui/search_controller.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QShortcut>
#include <QTimer>

#include <string>
#include <utility>

#include "listing/character_set.h"
#include "ui/application.h"
#include "ui/find_bar.h"
#include "ui/listing_view.h"
#include "view/listing_search.h"
#include "view/search_pattern.h"

namespace tarvil {

SearchController::SearchController(TListingView& listing, TFindBar& bar, QWidget& window)
    : QObject(&window), listing_(listing), bar_(bar) {
    SearchTimer = new QTimer(this);
    connect(SearchTimer, &QTimer::timeout, this,
            ReportingErrors(this, &SearchController::SearchTimerTimer));
    // Enabled only during a search; at other times Escape is left to whatever else handles it.
    stop_ = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    stop_->setEnabled(false);
    connect(stop_, &QShortcut::activated, this, [this] {
        Stop();
        bar_.SetNotice(tr("Stopped"));
    });
    connect(&listing_, &TListingView::TextReplaced, this, [this] {
        Stop();
        bar_.SetNotice({});
    });
}

SearchController::~SearchController() = default;

void SearchController::Start(bool forward) {
    // First of all, so that an empty, too long or refused text also ends the search before it.
    Stop();
    const QString what = bar_.FindText->text();
    if (what.isEmpty()) {
        bar_.Open();
        return;
    }
    if (bar_.TooLong()) {
        bar_.SetNotice(tr("Too long: %1 at most").arg(TFindBar::kLongestFind), true);
        return;
    }
    const ListingDocument& document = listing_.Document();
    Parsed<SearchPatterns> patterns = Refusal{};
    allSets_ = false;
    if (bar_.HexBytes()) {
        Parsed<SearchPattern> hex = SearchPattern::FromHex(what.toStdString());
        patterns = hex ? Parsed<SearchPatterns>(std::move(hex).Value()) : Refusal{hex.Reason()};
    } else {
        const QList<uint> characters = what.toUcs4();
        const std::u32string text(characters.begin(), characters.end());
        const bool matchCase = bar_.MatchCase->isChecked();
        if (bar_.InAllSets()) {
            // The set in use first, so that a match it shows is named by it.
            const CharacterSet* sets[] = {
                &document.Set(), character_sets::Find("utf-8"), character_sets::Find("utf-16le"),
                character_sets::Find("utf-16be"), &character_sets::LocaleDefault()};
            patterns = SearchPatterns::FromTextInSets(text, sets, matchCase);
            allSets_ = true;
        } else {
            Parsed<SearchPattern> one = SearchPattern::FromText(text, document.Set(), matchCase);
            patterns = one ? Parsed<SearchPatterns>(std::move(one).Value()) : Refusal{one.Reason()};
        }
    }
    if (!patterns) {
        bar_.SetNotice(QString::fromStdString(patterns.Reason()), true);
        return;
    }
    search_ = std::make_unique<ListingSearch>(document.Search(
        std::move(patterns).Value(),
        forward ? ListingSearch::Direction::kForward : ListingSearch::Direction::kBackward));
    forward_ = forward;
    clock_.start();
    bar_.SetNotice({});
    stop_->setEnabled(true);
    // An interval of 0 fires on each pass of the event loop, again and again until the timer is
    // stopped.
    SearchTimer->start(0);
}

void SearchController::SearchTimerTimer() {
    if (!search_) {
        SearchTimer->stop();
        return;
    }
    QElapsedTimer slice;
    slice.start();
    // Step comes before the clock, so each slice makes at least one step however small sliceMs_
    // is.
    while (!search_->Step() && slice.elapsed() < sliceMs_) {
    }
    if (search_->Done()) {
        Finish();
    } else if (clock_.elapsed() >= quietMs_) {
        // Held back for quietMs_ from the start, so that a quick search ends without progress
        // appearing at all.
        bar_.ShowProgress(search_->Progress());
    }
}

void SearchController::Finish() {
    // Taken out of search_ first: the controller is then idle, and a Stop reached from the calls
    // below does nothing, while the match stays alive here until the return.
    const std::unique_ptr<ListingSearch> search = std::move(search_);
    SearchTimer->stop();
    stop_->setEnabled(false);
    bar_.HideProgress();
    if (!search->Match()) {
        bar_.SetNotice(tr("Not found"), true);
        return;
    }
    listing_.SelectBytes(*search->Match());
    const QString wrapped = !search->Wrapped() ? QString()
                            : forward_         ? tr("Continued from the start")
                                               : tr("Continued from the end");
    if (allSets_ && search->MatchSet() != nullptr) {
        // Which set the text was found in, whatever the set in use.
        const std::string_view name = search->MatchSet()->ShortName();
        const QString found =
            tr("Found as %1")
                .arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        // With both parts the notice reads like "Found as X (continued from the start)", hence the
        // lower case.
        bar_.SetNotice(wrapped.isEmpty() ? found : tr("%1 (%2)").arg(found, wrapped.toLower()));
    } else {
        bar_.SetNotice(wrapped);
    }
}

void SearchController::Stop() {
    // Returns at once when idle, as on the first Start.
    if (!search_) {
        return;
    }
    SearchTimer->stop();
    search_.reset();
    stop_->setEnabled(false);
    bar_.HideProgress();
}

}  // namespace tarvil
