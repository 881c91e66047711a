/*
 * Lays out the find bar and turns its controls into one signal, FindRequested, which carries only
 * the direction; the text, kind and case are left in the public widgets for the receiver to read.
 * The buttons emit it directly, Enter in the field through the event filter. Editing the field or
 * changing the kind clears the notice, as it spoke of the request before. No search runs here:
 * progress and notices are handed in through ShowProgress, HideProgress and SetNotice.
 */
#include "ui/find_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>

#include "ui/elided_label.h"

namespace tarvil {

TFindBar::TFindBar(QWidget* parent) : TOverlayBar(parent) {
    auto* caption = new QLabel(tr("Find:"), this);
    FindText = new QLineEdit(this);
    FindText->setMinimumWidth(64);
    // The field takes up to 65537 characters, so a pasted text of 70000 is cut to 65537 and
    // TooLong still sees it as over the limit of 65536.
    FindText->setMaxLength(kLongestFind + 1);
    FindText->setAccessibleName(tr("Find"));
    caption->setBuddy(FindText);
    FindKind = new QComboBox(this);
    // The items' order is their meaning: their indexes must stay 0, 1 and 2, equal to kText,
    // kHexBytes and kTextInAllSets, which the code compares with currentIndex.
    FindKind->addItem(tr("Text"));
    FindKind->addItem(tr("Hex bytes"));
    // As short as "Hex bytes", so that the bar keeps its room for the notices.
    FindKind->addItem(tr("All sets"));
    FindKind->setItemData(kTextInAllSets,
                          tr("Find the text in UTF-8, UTF-16 LE, UTF-16 BE and the locale's code "
                             "page as well as in the set in use"),
                          Qt::ToolTipRole);
    FindKind->setAccessibleName(tr("Find as"));
    MatchCase = new QCheckBox(tr("Match case"), this);
    PreviousButton =
        MakeButton(this, QStyle::SP_ArrowUp, tr("Find Previous"), tr("Find Previous (Shift+F3)"));
    NextButton = MakeButton(this, QStyle::SP_ArrowDown, tr("Find Next"), tr("Find Next (F3)"));
    Notice = new TElidedLabel(this);
    // With its width ignored, a long notice neither widens the bar nor pushes the other controls
    // about; the label shortens its text to the room it gets.
    Notice->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    Notice->setMinimumWidth(0);
    Notice->setMaximumWidth(Notice->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('x'))));
    Progress = new QProgressBar(this);
    Progress->setRange(0, 100);
    Progress->setMaximumWidth(70);
    Progress->setTextVisible(true);
    Progress->setAccessibleName(tr("Search progress"));
    Progress->hide();

    AddToRow(caption);
    // The notice has three times the field's share of the room left, up to what the longest
    // notice takes, so that at the window's default width a whole notice fits beside a field
    // of ten characters, and a wider window widens the field.
    AddToRow(FindText, 1);
    AddToRow(FindKind);
    AddToRow(MatchCase);
    AddToRow(PreviousButton);
    AddToRow(NextButton);
    AddToRow(Progress);
    AddToRow(Notice, 3);

    FindText->installEventFilter(this);
    connect(PreviousButton, &QToolButton::clicked, this, [this] { emit FindRequested(false); });
    connect(NextButton, &QToolButton::clicked, this, [this] { emit FindRequested(true); });
    // Case means nothing to hex bytes.
    connect(FindKind, &QComboBox::currentIndexChanged, this, [this](int kind) {
        MatchCase->setEnabled(kind != kHexBytes);
        SetNotice({});
    });
    // textEdited comes only from the user's typing, not from setText, so a text set by the program
    // leaves the notice standing.
    connect(FindText, &QLineEdit::textEdited, this, [this] { SetNotice({}); });
}

bool TFindBar::HexBytes() const {
    return FindKind->currentIndex() == kHexBytes;
}

bool TFindBar::InAllSets() const {
    return FindKind->currentIndex() == kTextInAllSets;
}

bool TFindBar::TooLong() const {
    return FindText->text().size() > kLongestFind;
}

void TFindBar::Open() {
    show();
    raise();
    FindText->setFocus(Qt::ShortcutFocusReason);
    FindText->selectAll();
}

void TFindBar::SetNotice(const QString& text, bool refusal) {
    ShowNotice(Notice, text, refusal);
}

void TFindBar::ShowProgress(double fraction) {
    // The cast cuts the fraction off: 0.999 shows as 99, and 100 appears only once the fraction
    // reaches 1.
    Progress->setValue(static_cast<int>(fraction * 100));
    Progress->show();
    SetNotice(tr("Esc stops"));
}

// Hides only the bar; the "Esc stops" notice stays until another SetNotice replaces or clears it.
void TFindBar::HideProgress() {
    Progress->hide();
}

bool TFindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FindText && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Key_Return is the main key, Key_Enter the one on the number pad.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            emit FindRequested((key->modifiers() & Qt::ShiftModifier) == 0);
            // The key ends here, so neither the field nor its parents act on Enter a second time.
            return true;
        }
    }
    return TOverlayBar::eventFilter(watched, event);
}

}  // namespace tarvil
