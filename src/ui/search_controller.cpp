#include "ui/search_controller.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QShortcut>
#include <QTimer>

#include <string>
#include <utility>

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
    Stop();
    const QString what = bar_.FindText->text();
    if (what.isEmpty()) {
        bar_.Open();
        return;
    }
    const ListingDocument& document = listing_.Document();
    Parsed<SearchPattern> pattern = Refusal{};
    if (bar_.HexBytes()) {
        pattern = SearchPattern::FromHex(what.toStdString());
    } else {
        const QList<uint> characters = what.toUcs4();
        const std::u32string text(characters.begin(), characters.end());
        pattern = SearchPattern::FromText(text, document.Decoder(), bar_.MatchCase->isChecked());
    }
    if (!pattern) {
        bar_.SetNotice(QString::fromStdString(pattern.Reason()), true);
        return;
    }
    search_ = std::make_unique<ListingSearch>(
        document.Search(std::move(pattern).Value(), forward ? ListingSearch::Direction::kForward
                                                            : ListingSearch::Direction::kBackward));
    forward_ = forward;
    clock_.start();
    bar_.SetNotice({});
    stop_->setEnabled(true);
    SearchTimer->start(0);
}

void SearchController::SearchTimerTimer() {
    if (!search_) {
        SearchTimer->stop();
        return;
    }
    QElapsedTimer slice;
    slice.start();
    while (!search_->Step() && slice.elapsed() < sliceMs_) {
    }
    if (search_->Done()) {
        Finish();
    } else if (clock_.elapsed() >= quietMs_) {
        bar_.ShowProgress(search_->Progress());
    }
}

void SearchController::Finish() {
    const std::unique_ptr<ListingSearch> search = std::move(search_);
    SearchTimer->stop();
    stop_->setEnabled(false);
    bar_.HideProgress();
    if (!search->Match()) {
        bar_.SetNotice(tr("Not found"), true);
        return;
    }
    listing_.SelectBytes(*search->Match());
    if (search->Wrapped()) {
        bar_.SetNotice(forward_ ? tr("Continued from the start") : tr("Continued from the end"));
    } else {
        bar_.SetNotice({});
    }
}

void SearchController::Stop() {
    if (!search_) {
        return;
    }
    SearchTimer->stop();
    search_.reset();
    stop_->setEnabled(false);
    bar_.HideProgress();
}

}  // namespace tarvil
