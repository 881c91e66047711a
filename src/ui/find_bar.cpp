#include "ui/find_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStyle>
#include <QToolButton>

#include "ui/elided_label.h"

namespace tarvil {

namespace {

QToolButton* MakeButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

TFindBar::TFindBar(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto* caption = new QLabel(QStringLiteral("Find:"), this);
    FindText = new QLineEdit(this);
    FindText->setMinimumWidth(80);
    caption->setBuddy(FindText);
    FindKind = new QComboBox(this);
    FindKind->addItem(QStringLiteral("Text"));
    FindKind->addItem(QStringLiteral("Hex bytes"));
    MatchCase = new QCheckBox(QStringLiteral("Match case"), this);
    PreviousButton =
        MakeButton(this, QStyle::SP_ArrowUp, QStringLiteral("Find Previous (Shift+F3)"));
    NextButton = MakeButton(this, QStyle::SP_ArrowDown, QStringLiteral("Find Next (F3)"));
    Notice = new TElidedLabel(this);
    Notice->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    Notice->setMinimumWidth(0);
    Progress = new QProgressBar(this);
    Progress->setRange(0, 100);
    Progress->setMaximumWidth(70);
    Progress->setTextVisible(true);
    Progress->hide();
    CloseButton = MakeButton(this, QStyle::SP_TitleBarCloseButton, QStringLiteral("Close (Esc)"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 2, 2);
    row->setSpacing(4);
    row->addWidget(caption);
    row->addWidget(FindText, 1);
    row->addWidget(FindKind);
    row->addWidget(MatchCase);
    row->addWidget(PreviousButton);
    row->addWidget(NextButton);
    row->addWidget(Progress);
    row->addWidget(Notice, 1);
    row->addWidget(CloseButton);

    FindText->installEventFilter(this);
    connect(PreviousButton, &QToolButton::clicked, this, [this] { emit FindRequested(false); });
    connect(NextButton, &QToolButton::clicked, this, [this] { emit FindRequested(true); });
    connect(CloseButton, &QToolButton::clicked, this, &TFindBar::CloseRequested);
    // Case means nothing to hex bytes.
    connect(FindKind, &QComboBox::currentIndexChanged, this, [this](int kind) {
        MatchCase->setEnabled(kind == 0);
        SetNotice({});
    });
    connect(FindText, &QLineEdit::textEdited, this, [this] { SetNotice({}); });
}

bool TFindBar::HexBytes() const {
    return FindKind->currentIndex() == 1;
}

void TFindBar::Open() {
    show();
    raise();
    FindText->setFocus(Qt::ShortcutFocusReason);
    FindText->selectAll();
}

void TFindBar::SetNotice(const QString& text, bool refusal) {
    QPalette palette = Notice->palette();
    palette.setColor(QPalette::WindowText, refusal ? QColor(0xC0, 0x10, 0x10)
                                                   : this->palette().color(QPalette::WindowText));
    Notice->setPalette(palette);
    Notice->setText(text);
    Notice->setToolTip(text);
}

void TFindBar::ShowProgress(double fraction) {
    Progress->setValue(static_cast<int>(fraction * 100));
    Progress->show();
    SetNotice(QStringLiteral("Esc stops"));
}

void TFindBar::HideProgress() {
    Progress->hide();
}

void TFindBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        emit CloseRequested();
        return;
    }
    QFrame::keyPressEvent(event);
}

bool TFindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FindText && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            emit FindRequested((key->modifiers() & Qt::ShiftModifier) == 0);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace tarvil
