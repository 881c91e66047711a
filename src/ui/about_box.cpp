#include "ui/about_box.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <utility>

#include "platform/environment.h"
#include "shell/version_info.h"
#include "ui/program_icon.h"

namespace tarvil {

namespace {

// The labels keep the margin the icon has from the panel's edges; a text longer than the room
// left wraps rather than run into the frame.
constexpr int kPanelMargin = 16;
// The box's own size, which it keeps while its texts fit; the panel and the button keep their
// distances from its edges when it grows.
constexpr int kBoxWidth = 246;
constexpr int kBoxHeight = 155;
constexpr int kPanelRightGap = kBoxWidth - 8 - 233;
constexpr int kButtonRightGap = kBoxWidth - 181;

// The x at which each label starts: beside the icon, or below it for the copyright line.
constexpr int kNameX = 72;
constexpr int kCopyrightX = kPanelMargin;

// Sizes `label` to its text at (x, y) within the margins of its panel; a label that must stay
// above the panel's bottom margin (`keepAboveBottom`) moves up as far as its text needs.
void PlaceLabel(QLabel* label, int x, int y, bool keepAboveBottom = false) {
    const QWidget* panel = label->parentWidget();
    const int room = panel->width() - kPanelMargin - x;
    label->setWordWrap(false);
    label->adjustSize();  // the label sizes itself to its text
    if (label->width() > room) {
        label->setWordWrap(true);
        label->resize(room, label->heightForWidth(room));
    }
    if (keepAboveBottom) {
        y = std::min(y, panel->height() - kPanelMargin - label->height());
    }
    label->move(x, y);
}

QLabel* MakeLabel(QWidget* parent, const std::string& text) {
    return new QLabel(QString::fromStdString(text), parent);
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    const AboutTexts placeholders = PlaceholderAboutTexts();
    setWindowTitle(QString::fromStdString(placeholders.caption));
    setFixedSize(kBoxWidth, kBoxHeight);
    setModal(true);
    QFont font = this->font();
    font.setPixelSize(12);
    setFont(font);

    Panel1 = new QFrame(this);
    Panel1->setGeometry(8, 8, 233, 113);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(2);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setGeometry(16, 16, 41, 41);
    ProgramIcon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ProgramIcon->setPixmap(tarvil::ProgramIcon().pixmap(32, 32));

    ProductName = MakeLabel(Panel1, placeholders.productName);
    Version = MakeLabel(Panel1, placeholders.version);
    Copyright = MakeLabel(Panel1, placeholders.copyright);
    PlaceLabels();

    OKButton = new QPushButton(tr("OK"), this);
    OKButton->setGeometry(181, 128, 60, 20);
    OKButton->setDefault(true);
    FitWidth();
    connect(OKButton, &QPushButton::clicked, this, [this] { done(1); });

    FormCreate();
}

void TAboutBox::FormCreate() {
    const std::string program =
        QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
    const AboutTexts texts =
        ReadAboutTexts(program, QCoreApplication::applicationName().toStdString());
    setWindowTitle(QString::fromLocal8Bit(texts.caption.c_str()));
    ProductName->setText(QString::fromLocal8Bit(texts.productName.c_str()));
    Version->setText(QString::fromLocal8Bit(texts.version.c_str()));
    Copyright->setText(QString::fromLocal8Bit(texts.copyright.c_str()));
    PlaceLabels();
}

void TAboutBox::PlaceLabels() {
    FitWidth();
    PlaceLabel(ProductName, kNameX, 16);
    PlaceLabel(Version, kNameX, 40);
    PlaceLabel(Copyright, kCopyrightX, 88, /*keepAboveBottom=*/true);
}

void TAboutBox::FitWidth() {
    // A line longer than the room widens the box so that it stays one line (a copyright line
    // broken in two reads badly), as far as the screen allows; only beyond that does it wrap.
    int panelWidth = 233;
    for (const auto& [label, x] : {std::pair{ProductName, kNameX}, std::pair{Version, kNameX},
                                   std::pair{Copyright, kCopyrightX}}) {
        label->setWordWrap(false);  // measured as one line
        panelWidth = std::max(panelWidth, x + label->sizeHint().width() + kPanelMargin);
    }
    int width = 8 + panelWidth + kPanelRightGap;
    if (const QScreen* screen = this->screen(); screen != nullptr) {
        width = std::min(width, std::max(kBoxWidth, screen->availableGeometry().width() * 3 / 4));
    }
    setFixedSize(width, kBoxHeight);
    Panel1->resize(width - 8 - kPanelRightGap, Panel1->height());
    if (OKButton != nullptr) {
        OKButton->move(width - kButtonRightGap, OKButton->y());
    }
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
    // No button is bound to Escape.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAboutBox::reject() {
    // Only the close box and the system menu get here: they end the box with "cancel".
    done(2);
}

}  // namespace tarvil
