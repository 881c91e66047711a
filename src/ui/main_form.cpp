#include "ui/main_form.h"

#include <QAction>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include <optional>

#include "files/source_intake.h"
#include "files/view_options.h"
#include "files/window_settings.h"
#include "listing/listing_run.h"
#include "listing/row_layout.h"
#include "platform/environment.h"
#include "platform/file_io.h"
#include "platform/scope_exit.h"
#include "platform/text_codec.h"
#include "shell/send_to.h"
#include "ui/about_box.h"
#include "ui/application.h"
#include "ui/elided_label.h"
#include "ui/find_bar.h"
#include "ui/go_to_bar.h"
#include "ui/inspector_dock.h"
#include "ui/listing_font.h"
#include "ui/listing_view.h"
#include "ui/program_state.h"
#include "ui/progress_form.h"
#include "ui/search_controller.h"
#include "ui/user_dialogs.h"

namespace tarvil {

namespace {

constexpr int kHeaderStripHeight = 32;

// Remembers the cursor, shows the hourglass, and puts the cursor back on every exit.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

namespace {

// Shows `dialog` modally, with `current` pointing at it for as long as it is up.
template <class Dialog>
void ShowModal(Dialog& dialog, Dialog*& current) {
    current = &dialog;
    const platform::ScopeExit forget([&current]() noexcept { current = nullptr; });
    dialog.exec();
}

QString FromPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// Whether the file at `path` is too large for a listing run, and is shown from its bytes
// instead. A file that cannot be opened goes to the run, which says why.
bool TooLargeToList(const std::string& path) {
    try {
        return platform::File::OpenExisting(path).Size() >= kMaxListedFileSize;
    } catch (const platform::OsError&) {
        return false;
    }
}

// Whether a drop of these links can be taken: files of this system, and not a lone folder.
bool DroppableFiles(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().isEmpty()) {
        return false;
    }
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) {
            return false;
        }
    }
    return data->urls().size() > 1 || !QFileInfo(data->urls().front().toLocalFile()).isDir();
}

}  // namespace

// The lines are string literals, so their views' data end in a NUL.
const char* const TMainForm::kHeaderLines[2] = {
    kColumnHeaderLines[0].data(),
    kColumnHeaderLines[1].data(),
};

TMainForm::TMainForm(ProgramState& state) : state_(state) {
    setWindowTitle(QStringLiteral("Tarvil"));

    MainMenu1 = menuBar();
    FileF1 = MainMenu1->addMenu(QStringLiteral("File(&F)"));
    Open1 = FileF1->addAction(QStringLiteral("Open(&O)..."), this,
                              ReportingErrors(this, &TMainForm::Open1Click));
    AddSendTo1 = FileF1->addAction(QStringLiteral("Add ShortCut to SendTo(&S)"), this,
                                   ReportingErrors(this, &TMainForm::AddSendTo1Click));
    AddSendTo1->setCheckable(true);
    N1 = FileF1->addSeparator();
    ExitX1 = FileF1->addAction(QStringLiteral("Exit(&X)"), this,
                               ReportingErrors(this, &TMainForm::ExitX1Click));
    SearchS1 = MainMenu1->addMenu(QStringLiteral("Search(&S)"));
    FindF1 = SearchS1->addAction(QStringLiteral("Find(&F)..."), this,
                                 ReportingErrors(this, &TMainForm::FindF1Click));
    FindF1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    FindNextN1 = SearchS1->addAction(QStringLiteral("Find Next(&N)"), this,
                                     ReportingErrors(this, &TMainForm::FindNextN1Click));
    FindNextN1->setShortcut(QKeySequence(Qt::Key_F3));
    FindPreviousP1 = SearchS1->addAction(QStringLiteral("Find Previous(&P)"), this,
                                         ReportingErrors(this, &TMainForm::FindPreviousP1Click));
    FindPreviousP1->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    SearchS1->addSeparator();
    GoToOffsetG1 = SearchS1->addAction(QStringLiteral("Go to Offset(&G)..."), this,
                                       ReportingErrors(this, &TMainForm::GoToOffsetG1Click));
    GoToOffsetG1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    AddViewMenu();
    HelpH1 = MainMenu1->addMenu(QStringLiteral("Help(&H)"));
    AboutA1 = HelpH1->addAction(QStringLiteral("About Tarvil(&A)..."), this,
                                ReportingErrors(this, &TMainForm::AboutA1Click));

    client_ = new QWidget(this);
    setCentralWidget(client_);
    client_->installEventFilter(this);

    const QFont font = ListingFont(state_.codePage->CodePage());
    Panel1 = new QWidget(client_);
    Panel1->setEnabled(false);  // the header cannot be focused or used
    Memo2 = new TListingView(Panel1);
    Memo2->setFont(font);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setFocusPolicy(Qt::NoFocus);
    Memo2->FitRowsToText(true);
    ShowHeader(kOffsetDigits);

    Memo1 = new TListingView(client_);
    Memo1->setFont(font);
    Memo1->setFocus();
    connect(Memo1, &TListingView::SelectionMoved, this, &TMainForm::UpdateStatusLine);
    Memo1->SetColourByteClasses(ColourByteClassesB1->isChecked());
    // The inspector follows the caret, and reads anew when the listing is replaced.
    connect(Memo1, &TListingView::SelectionMoved, this,
            ReportingErrors([this] { InspectorDock1->Inspect(Memo1->Document()); }));
    InspectorDock1->Inspect(Memo1->Document());

    // The bars lie over the bottom of the listing while they are open, so the listing keeps its
    // place; the status line under it is the one change to the window's layout.
    FindBar1 = new TFindBar(client_);
    FindBar1->hide();
    connect(FindBar1, &TFindBar::FindRequested, this,
            ReportingErrors([this](bool forward) { StartSearch(forward); }));
    connect(FindBar1, &TFindBar::CloseRequested, this, &TMainForm::CloseBars);
    GoToBar1 = new TGoToBar(client_);
    GoToBar1->hide();
    connect(GoToBar1, &TGoToBar::GoRequested, this, ReportingErrors(this, &TMainForm::GoToOffset));
    connect(GoToBar1, &TGoToBar::CloseRequested, this, &TMainForm::CloseBars);
    SearchControl = new SearchController(*Memo1, *FindBar1, *this);
    listingViewport_ = Memo1->viewport();
    listingViewport_->installEventFilter(this);

    StatusBar1 = statusBar();
    StatusBar1->setSizeGripEnabled(false);
    statusText_ = new QLabel(StatusBar1);
    statusText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    StatusBar1->addWidget(statusText_, 1);
    // Beside the offsets while the code page's font is missing; it yields room to them, cut
    // short with an ellipsis, its whole text in its tooltip.
    fontNotice_ = new TElidedLabel(StatusBar1);
    fontNotice_->setObjectName(QStringLiteral("fontNotice"));
    fontNotice_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fontNotice_->hide();
    StatusBar1->addPermanentWidget(fontNotice_, 1);
    // While the rows are made from the file as they come into sight; it yields room to the
    // offsets as the font's notice does.
    readNotice_ = new TElidedLabel(StatusBar1);
    readNotice_->setText(QString::fromLatin1(kShownAsReadNotice.data(),
                                             static_cast<qsizetype>(kShownAsReadNotice.size())));
    readNotice_->setToolTip(readNotice_->text());
    readNotice_->setObjectName(QStringLiteral("readNotice"));
    readNotice_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    readNotice_->hide();
    StatusBar1->addPermanentWidget(readNotice_, 1);

    setAcceptDrops(true);

    Timer1 = new QTimer(this);
    connect(Timer1, &QTimer::timeout, this, ReportingErrors(this, &TMainForm::Timer1Timer));
}

TMainForm::~TMainForm() = default;

void TMainForm::AddViewMenu() {
    ViewV1 = MainMenu1->addMenu(QStringLiteral("View(&V)"));
    // Hidden until asked for, docked on the right; its own window where the user drags it.
    InspectorDock1 = new TInspectorDock(this);
    InspectorDock1->hide();
    addDockWidget(Qt::RightDockWidgetArea, InspectorDock1);
    InspectorI1 = InspectorDock1->toggleViewAction();
    InspectorI1->setText(QStringLiteral("Inspector(&I)"));
    InspectorI1->setShortcut(QKeySequence(Qt::Key_F6));
    connect(InspectorI1, &QAction::triggered, this,
            ReportingErrors([this](bool shown) { InspectorI1Toggled(shown); }));
    ViewV1->addAction(InspectorI1);
    ColourByteClassesB1 = ViewV1->addAction(QStringLiteral("Colour Byte Classes(&B)"));
    ColourByteClassesB1->setCheckable(true);
    ColourByteClassesB1->setChecked(true);
    connect(ColourByteClassesB1, &QAction::toggled, this,
            ReportingErrors([this](bool colour) { ColourByteClassesB1Toggled(colour); }));
}

void TMainForm::InspectorI1Toggled(bool shown) {
    if (shown && !InspectorDock1->isFloating()) {
        // Once the dock has its place in the layout.
        QTimer::singleShot(0, this, ReportingErrors([this] { MakeRoomForRows(); }));
    }
}

void TMainForm::ColourByteClassesB1Toggled(bool colour) {
    Memo1->SetColourByteClasses(colour);
}

void TMainForm::MakeRoomForRows() {
    if (isMaximized() || isFullScreen() || InspectorDock1->isHidden() ||
        InspectorDock1->isFloating()) {
        return;
    }
    const Qt::DockWidgetArea area = dockWidgetArea(InspectorDock1);
    if (area != Qt::LeftDockWidgetArea && area != Qt::RightDockWidgetArea) {
        return;
    }
    const int missing = WidthForWholeRows() - Memo1->width();
    if (missing <= 0) {
        return;
    }
    // Wider by what is missing, as far as the screen allows, and moved left where the wider
    // window would reach past the screen's right edge.
    const QRect frame = frameGeometry();
    const int border = frame.width() - width();
    int wanted = width() + missing;
    QRect room;
    if (QScreen* screen = this->screen()) {
        room = screen->availableGeometry();
        wanted = std::min(wanted, room.width() - border);
    }
    if (wanted > width()) {
        resize(wanted, height());
        if (!room.isEmpty() && frame.x() + wanted + border > room.right() + 1) {
            move(std::max(room.left(), room.right() + 1 - wanted - border), y());
        }
    }
    // What the screen could not give, the inspector gives up, as far as it can, once the
    // layout has taken the new width.
    QTimer::singleShot(0, this, [this] {
        const int still = WidthForWholeRows() - Memo1->width();
        if (still > 0 && !InspectorDock1->isHidden() && !InspectorDock1->isFloating()) {
            resizeDocks({InspectorDock1},
                        {std::max(InspectorDock1->minimumSizeHint().width(),
                                  InspectorDock1->width() - still)},
                        Qt::Horizontal);
        }
    });
}

ViewOptions TMainForm::CurrentViewOptions() const {
    ViewOptions options;
    options.inspectorShown = !InspectorDock1->isHidden();
    options.colourByteClasses = ColourByteClassesB1->isChecked();
    if (InspectorDock1->isFloating()) {
        options.inspectorPlace = DockPlace::kFloating;
        const QRect g = InspectorDock1->geometry();
        options.floating = DockGeometry{g.x(), g.y(), g.width(), g.height()};
        return options;
    }
    switch (dockWidgetArea(InspectorDock1)) {
        case Qt::LeftDockWidgetArea:
            options.inspectorPlace = DockPlace::kLeft;
            break;
        case Qt::TopDockWidgetArea:
            options.inspectorPlace = DockPlace::kTop;
            break;
        case Qt::BottomDockWidgetArea:
            options.inspectorPlace = DockPlace::kBottom;
            break;
        default:
            options.inspectorPlace = DockPlace::kRight;
            break;
    }
    // The size is the dock's own only once it has been laid out beside the listing.
    if (!InspectorDock1->isHidden()) {
        const bool across = options.inspectorPlace == DockPlace::kLeft ||
                            options.inspectorPlace == DockPlace::kRight;
        options.inspectorSize = across ? InspectorDock1->width() : InspectorDock1->height();
    }
    return options;
}

void TMainForm::ApplyViewOptions(const ViewOptions& options) {
    ColourByteClassesB1->setChecked(options.colourByteClasses);
    Memo1->SetColourByteClasses(options.colourByteClasses);
    Qt::DockWidgetArea area = Qt::RightDockWidgetArea;
    Qt::Orientation across = Qt::Horizontal;
    switch (options.inspectorPlace) {
        case DockPlace::kLeft:
            area = Qt::LeftDockWidgetArea;
            break;
        case DockPlace::kTop:
            area = Qt::TopDockWidgetArea;
            across = Qt::Vertical;
            break;
        case DockPlace::kBottom:
            area = Qt::BottomDockWidgetArea;
            across = Qt::Vertical;
            break;
        case DockPlace::kRight:
        case DockPlace::kFloating:
            break;
    }
    InspectorDock1->setFloating(false);
    addDockWidget(area, InspectorDock1);
    if (options.inspectorPlace == DockPlace::kFloating) {
        InspectorDock1->setFloating(true);
        if (options.floating) {
            const DockGeometry& g = *options.floating;
            // A place on no screen is left to the window manager.
            const QRect wanted(g.left, g.top, g.width, g.height);
            bool onScreen = false;
            for (const QScreen* screen : QGuiApplication::screens()) {
                onScreen = onScreen || screen->availableGeometry().intersects(wanted);
            }
            if (onScreen) {
                InspectorDock1->setGeometry(wanted);
            } else {
                InspectorDock1->resize(wanted.size());
            }
        }
    }
    InspectorDock1->setVisible(options.inspectorShown);
    if (options.inspectorShown && options.inspectorSize > 0 &&
        options.inspectorPlace != DockPlace::kFloating) {
        // The layout takes a dock's size once the window is on screen, from the event loop.
        const int size = options.inspectorSize;
        resizeDocks({InspectorDock1}, {size}, across);
        QTimer::singleShot(0, this,
                           [this, size, across] { resizeDocks({InspectorDock1}, {size}, across); });
    }
}

void TMainForm::LoadViewOptions() {
    viewOptionsFile_ = platform::SettingsFolder() + std::string(kViewOptionsFileName);
    // The defaults stand until the file is read whole; a file that cannot be read is reported
    // once the window has them.
    ViewOptions options;
    const platform::ScopeExit apply(
        [&]() noexcept { RunReportingErrors([&] { ApplyViewOptions(options); }); });
    options = LoadViewOptionsFile(viewOptionsFile_);
}

void TMainForm::SaveViewOptions() {
    if (!viewOptionsFile_.empty()) {
        SaveViewOptionsFile(viewOptionsFile_, CurrentViewOptions());
    }
}

TMainForm* TMainForm::Create(ProgramState& state) {
    auto* form = new TMainForm(state);
    form->FormCreate();
    return form;
}

void TMainForm::Destroy(TMainForm* form) noexcept {
    RunReportingErrors([form] { form->FormDestroy(); });
    delete form;
}

void TMainForm::FormCreate() {
    BusyCursor busy;
    state_.FirstActivation = true;
    state_.source.SourceFileName.clear();
    state_.tempNames.TempSerial = 0;
    state_.source.WorkCopy.Remove();
    // Each step reports its own error and start-up goes on, so the rows always exist before a
    // listing can start.
    RunReportingErrors([this] { TakeCodePage(); });
    RunReportingErrors([this] { ResolveTempDir(); });
    RunReportingErrors([this] { LookUpSendTo(); });
    RunReportingErrors([this] { LoadWindowSettings(); });
    RunReportingErrors([this] { LoadViewOptions(); });
    DisarmTimer1();
    RunReportingErrors([this] { TakeCommandLine(); });
    state_.ListingRows = std::make_unique<RowList>();
}

void TMainForm::TakeCodePage() {
    state_.codePage = std::make_shared<const CodePageDecoder>(platform::SystemAnsiCodePage());
    const QFont font = ListingFont(state_.codePage->CodePage());
    for (TListingView* view : {Memo1, Memo2}) {
        view->setFont(font);
        view->SetDecoder(state_.codePage);
    }
    const QString notice = MissingFontNotice(state_.codePage->CodePage());
    fontNotice_->setText(notice);
    fontNotice_->setToolTip(notice);
    fontNotice_->setVisible(!notice.isEmpty());
}

void TMainForm::ResolveTempDir() {
    state_.tempNames.ResolveFromEnvironment();
}

void TMainForm::LookUpSendTo() {
    state_.SendToDir = GetSpecialFolderPath(kCsidlSendTo);
    // Without a Send To folder there is nowhere to put the shortcut.
    AddSendTo1->setEnabled(!state_.SendToDir.empty());
    UpdateSendToCheck();
}

void TMainForm::UpdateSendToCheck() {
    AddSendTo1->setChecked(!state_.SendToDir.empty() &&
                           platform::FileExists(SendToShortcutPath(state_.SendToDir)));
}

void TMainForm::LoadWindowSettings() {
    state_.IniFileName = platform::SettingsFolder() + "TARVIL.INI";
    // The values are taken only from a file read to its end: a read that fails part-way may have
    // written into the object it was to return.
    std::optional<WindowSettings> stored;
    // The window is placed however the reading ends; a file that cannot be read leaves the
    // default size, centred, and its error is reported once the window has its place.
    const platform::ScopeExit place([&]() noexcept {
        RunReportingErrors([&] { PlaceOnScreen(stored.value_or(WindowSettings())); });
    });
    stored = LoadWindowSettingsFile(state_.IniFileName);
}

void TMainForm::PlaceOnScreen(const WindowSettings& stored) {
    auto rect = [](const QRect& r) { return ScreenRect{r.x(), r.y(), r.width(), r.height()}; };
    ScreenArea primary;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        primary = {rect(screen->geometry()), rect(screen->availableGeometry())};
    }
    std::vector<ScreenArea> areas;
    std::vector<ScreenRect> screens;
    for (QScreen* screen : QGuiApplication::screens()) {
        areas.push_back({rect(screen->geometry()), rect(screen->availableGeometry())});
        screens.push_back(areas.back().geometry);
    }
    // The default width of 502 pixels holds a whole row in cells of 6 pixels, as the CJK fonts
    // have; the 7-pixel cells of DejaVu Sans Mono need more.
    const WindowSize defaults{std::max(kDefaultWindowWidth, WidthForWholeRows()),
                              kDefaultWindowHeight};
    WindowSettings sized = SizeWindow(stored, defaults, MinimumUsableSize(), primary, areas);
    resize(sized.width, sized.height);
    // The size as the toolkit made it (it may keep a minimum) decides the centring.
    sized.height = height();
    sized.width = width();
    const WindowSettings placed = PlaceWindow(sized, primary.geometry, screens);
    move(placed.left, placed.top);
}

WindowSize TMainForm::MinimumUsableSize() const {
    const ViewLayout& layout = Memo1->Layout();
    const int firstRow = 2 * Memo1->frameWidth() + layout.Margin() + layout.LineHeight();
    return {menuBar()->sizeHint().width(), menuBar()->sizeHint().height() + kHeaderStripHeight +
                                               firstRow + statusBar()->sizeHint().height()};
}

int TMainForm::WidthForWholeRows() const {
    const ViewLayout& layout = Memo1->Layout();
    return layout.XOfCell(kLongestRow) + layout.Margin() +
           Memo1->verticalScrollBar()->sizeHint().width() + 2 * Memo1->frameWidth();
}

void TMainForm::SaveWindowSettings() {
    if (state_.IniFileName.empty()) {
        return;
    }
    WindowSettings bounds;
    bounds.height = height();
    bounds.width = width();
    bounds.top = y();
    bounds.left = x();
    SaveWindowSettingsFile(state_.IniFileName, bounds);
}

void TMainForm::TakeCommandLine() {
    if (auto warning = TakeCommandLineFile(state_.arguments, state_.source, state_.tempNames)) {
        UserDialogs::Current().ShowWarning(nullptr, QString::fromLocal8Bit(warning->c_str()));
    }
}

void TMainForm::ArmTimer1() {
    Timer1->start(100);
}

void TMainForm::DisarmTimer1() {
    Timer1->stop();
}

void TMainForm::FormActivate() {
    if (!state_.FirstActivation) {
        return;
    }
    state_.FirstActivation = false;
    if (!state_.source.SourceFileName.empty()) {
        ArmTimer1();
    }
}

void TMainForm::Timer1Timer() {
    DisarmTimer1();
    StartListing();
}

void TMainForm::StartListing() {
    SearchControl->Stop();
    const QString path = FromPath(state_.source.SourceFileName);
    setWindowTitle(QStringLiteral("Tarvil - ") + path);
    openFolder_ = QFileInfo(path).absolutePath();
    readNotice_->hide();
    ShowHeader(kOffsetDigits);
    if (TooLargeToList(state_.source.ListedName())) {
        ShowAsRead();
        return;
    }
    TProgressForm dialog(state_, *Memo1, this);
    ShowModal(dialog, ProgressForm_);
}

void TMainForm::ShowAsRead() {
    // As after a run, however it ends, the source is taken: a failure leaves the view empty.
    const platform::ScopeExit taken([this]() noexcept { state_.source.SourceFileName.clear(); });
    Memo1->Clear();
    Memo1->ShowFile(state_.source.ListedName());
    ShowHeader(Memo1->Document().Text().OffsetDigits());
    readNotice_->show();
}

void TMainForm::ShowHeader(std::size_t offsetDigits) {
    Memo2->SetText(ColumnHeaderLine(0, offsetDigits) + "\n" + ColumnHeaderLine(1, offsetDigits));
}

void TMainForm::Open1Click() {
    state_.source.SourceFileName.clear();
    if (auto chosen = UserDialogs::Current().ChooseFileToOpen(this, openFolder_)) {
        TakeFile(*chosen);
    }
}

void TMainForm::TakeFile(const std::string& path) {
    state_.source.SourceFileName.clear();
    openFolder_ = QFileInfo(FromPath(path)).absolutePath();
    AcceptSourceFile(path, state_.source, state_.tempNames);
    if (!state_.source.SourceFileName.empty()) {
        ArmTimer1();
    }
}

void TMainForm::ExitX1Click() {
    close();
}

void TMainForm::AboutA1Click() {
    TAboutBox box(this);
    ShowModal(box, AboutBox_);
}

void TMainForm::AddSendTo1Click() {
    // Qt has already inverted the check mark. Whatever happens, the mark ends up showing
    // whether the shortcut file is there, so a failed write or delete never leaves it lying.
    const platform::ScopeExit showTheTruth([this]() noexcept { UpdateSendToCheck(); });
    const std::string path = SendToShortcutPath(state_.SendToDir);
    if (AddSendTo1->isChecked()) {
        CreateSendToShortcut(path);
    } else {
        platform::DeleteFileQuietly(path);
    }
}

void TMainForm::FormResize() {
    // The header strip spans the top at full width; the listing fills the rest.
    const int width = client_->width();
    const int height = client_->height();
    Panel1->setGeometry(0, 0, width, kHeaderStripHeight);
    Memo2->setGeometry(0, 1, width, kHeaderStripHeight - 2);
    Memo1->setGeometry(0, kHeaderStripHeight, width, std::max(height - kHeaderStripHeight, 0));
    PlaceBars();
}

void TMainForm::PlaceBars() {
    const QWidget* viewport = Memo1->viewport();
    const QPoint at = viewport->mapTo(client_, QPoint(0, 0));
    int covered = 0;
    for (QWidget* bar : {static_cast<QWidget*>(FindBar1), static_cast<QWidget*>(GoToBar1)}) {
        const int height = std::min(bar->sizeHint().height(), viewport->height());
        bar->setGeometry(at.x(), at.y() + viewport->height() - height, viewport->width(), height);
        if (!bar->isHidden()) {
            covered = height;
        }
    }
    Memo1->SetCoveredBottom(covered);
}

void TMainForm::UpdateStatusLine() {
    statusText_->setText(StatusText());
}

QString TMainForm::StatusText() const {
    return QString::fromStdString(Memo1->Document().StatusText());
}

void TMainForm::CloseBars() {
    SearchControl->Stop();
    FindBar1->hide();
    GoToBar1->hide();
    PlaceBars();
    Memo1->setFocus(Qt::OtherFocusReason);
}

void TMainForm::FindF1Click() {
    GoToBar1->hide();
    FindBar1->Open();
    PlaceBars();
}

void TMainForm::FindNextN1Click() {
    StartSearch(true);
}

void TMainForm::FindPreviousP1Click() {
    StartSearch(false);
}

void TMainForm::GoToOffsetG1Click() {
    SearchControl->Stop();
    FindBar1->hide();
    GoToBar1->Open();
    PlaceBars();
}

void TMainForm::GoToOffset() {
    const Parsed<ByteOffset> target =
        Memo1->Document().GoToTarget(GoToBar1->OffsetText->text().toStdString());
    if (!target) {
        GoToBar1->Refuse(QString::fromStdString(target.Reason()));
        return;
    }
    // The field goes first, so the row is put in the middle of the whole view.
    CloseBars();
    (void)Memo1->SelectByteDigits(target.Value());
}

void TMainForm::StartSearch(bool forward) {
    if (FindBar1->isHidden()) {
        GoToBar1->hide();
        FindBar1->show();
        FindBar1->raise();
        PlaceBars();
    }
    SearchControl->Start(forward);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (ProgressForm_ == nullptr && DroppableFiles(event->mimeData())) {
        event->acceptProposedAction();
    }
}

void TMainForm::dropEvent(QDropEvent* event) {
    if (ProgressForm_ != nullptr || !DroppableFiles(event->mimeData())) {
        return;
    }
    event->acceptProposedAction();
    // Taken in from the event loop once the drop is over, so a warning or a work copy does not
    // hold up the program the files came from.
    const QList<QUrl> urls = event->mimeData()->urls();
    QTimer::singleShot(0, this, ReportingErrors([this, urls] { DropFiles(urls); }));
}

void TMainForm::DropFiles(const QList<QUrl>& urls) {
    if (ProgressForm_ != nullptr || urls.isEmpty()) {
        return;
    }
    if (urls.size() > 1) {
        UserDialogs::Current().ShowWarning(this, QString::fromLatin1(kTooManyParameters));
        return;
    }
    TakeFile(QFile::encodeName(urls.front().toLocalFile()).toStdString());
}

void TMainForm::FormDestroy() {
    BusyCursor busy;
    state_.ListingRows.reset();
    const platform::ScopeExit quit([]() noexcept { QCoreApplication::quit(); });
    SaveWindowSettings();
    // Beside TARVIL.INI: where that could not be written, neither can this, and one report of
    // the folder is enough.
    SaveViewOptions();
}

void TMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        FormActivate();
    }
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_ && event->type() == QEvent::Resize) {
        FormResize();
    } else if (watched == listingViewport_ && event->type() == QEvent::Resize) {
        PlaceBars();
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace tarvil
