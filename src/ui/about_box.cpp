#include "ui/about_box.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "platform/environment.h"
#include "shell/version_info.h"
#include "ui/program_icon.h"

namespace tarvil {

namespace {

QLabel* MakeLabel(QWidget* parent, const std::string& text, int x, int y) {
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->move(x, y);
    label->adjustSize();  // the label sizes itself to its text
    return label;
}

void SetText(QLabel* label, const std::string& text) {
    label->setText(QString::fromLocal8Bit(text.c_str()));
    label->adjustSize();
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    const AboutTexts placeholders = PlaceholderAboutTexts();
    setWindowTitle(QString::fromStdString(placeholders.caption));
    setFixedSize(246, 155);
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

    ProductName = MakeLabel(Panel1, placeholders.productName, 72, 16);
    Version = MakeLabel(Panel1, placeholders.version, 72, 40);
    Copyright = MakeLabel(Panel1, placeholders.copyright, 10, 88);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setGeometry(181, 128, 60, 20);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, [this] { done(1); });

    FormCreate();
}

void TAboutBox::FormCreate() {
    const std::string program =
        QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
    const AboutTexts texts =
        ReadAboutTexts(program, QCoreApplication::applicationName().toStdString());
    setWindowTitle(QString::fromLocal8Bit(texts.caption.c_str()));
    SetText(ProductName, texts.productName);
    SetText(Version, texts.version);
    SetText(Copyright, texts.copyright);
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
