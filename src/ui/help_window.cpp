/*
 * Builds the help text once, in the constructor, as a rich-text table of keys followed by a
 * paragraph on the manual page, and shows it in a single label. The texts are translated at that
 * moment, so a window already built keeps its language.
 */
#include "ui/help_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvil {

namespace {

// The keys, as rows of a table: what is pressed, what it does.
QString KeysTable() {
    // QT_TRANSLATE_NOOP only marks a literal for the translation tools and leaves it as it is; the
    // lookup happens in the loop below, through THelpWindow::tr. The context named here must stay
    // "THelpWindow", or that lookup would not find the translations.
    const std::pair<const char*, const char*> rows[] = {
        {QT_TRANSLATE_NOOP("THelpWindow", "Ctrl+O"),
         QT_TRANSLATE_NOOP("THelpWindow", "Open a file (or drop one onto the window)")},
        {QT_TRANSLATE_NOOP("THelpWindow", "Arrows, Page Up, Page Down"),
         QT_TRANSLATE_NOOP("THelpWindow", "Move the caret; with Shift, select")},
        {QT_TRANSLATE_NOOP("THelpWindow", "Home, End, Ctrl+Home, Ctrl+End"),
         QT_TRANSLATE_NOOP("THelpWindow", "To the start or end of the row, or of the listing")},
        {QT_TRANSLATE_NOOP("THelpWindow", "Ctrl+A, Ctrl+C"),
         QT_TRANSLATE_NOOP("THelpWindow", "Select all; copy the selection as text")},
        {QT_TRANSLATE_NOOP("THelpWindow", "Double-click"),
         QT_TRANSLATE_NOOP("THelpWindow", "Select a byte's digits, the offset or a character")},
        {QT_TRANSLATE_NOOP("THelpWindow", "Menu key, Shift+F10"),
         QT_TRANSLATE_NOOP("THelpWindow",
                           "The context menu at the caret: Copy as Hex, Copy Offset")},
        {QT_TRANSLATE_NOOP("THelpWindow", "Ctrl+F, F3, Shift+F3"),
         QT_TRANSLATE_NOOP("THelpWindow", "Find text or hex bytes; the next or previous match")},
        {QT_TRANSLATE_NOOP("THelpWindow", "Ctrl+G"),
         QT_TRANSLATE_NOOP("THelpWindow", "Go to an offset (6699, 0x1A2B or $1A2B)")},
        {QT_TRANSLATE_NOOP("THelpWindow", "Escape"),
         QT_TRANSLATE_NOOP("THelpWindow", "Stop a search; close the find bar")},
        {QT_TRANSLATE_NOOP("THelpWindow", "F1"), QT_TRANSLATE_NOOP("THelpWindow", "This help")},
        {QT_TRANSLATE_NOOP("THelpWindow", "Ctrl+Q"), QT_TRANSLATE_NOOP("THelpWindow", "Quit")},
    };
    QString table = QStringLiteral("<table cellspacing=\"2\" cellpadding=\"2\">");
    for (const auto& [keys, action] : rows) {
        // Escaping comes after translating, so that a "<" or "&" in a translation is shown and not
        // read as markup. Both texts go into one call of arg, which fills the places in a single
        // pass, so a "%2" within the keys' text would not be taken for a place.
        table += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
                     .arg(THelpWindow::tr(keys).toHtmlEscaped(),
                          THelpWindow::tr(action).toHtmlEscaped());
    }
    return table + QStringLiteral("</table>");
}

}  // namespace

THelpWindow::THelpWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Tarvil Help"));
    Keys = new QLabel(this);
    Keys->setTextFormat(Qt::RichText);
    // This text carries its own tags and is therefore not escaped; a translation must keep them
    // balanced.
    Keys->setText(KeysTable() + tr("<p>The manual page says the rest: type <b>man tarvil</b> in a "
                                   "terminal.</p>"));
    Keys->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    CloseButton = new QPushButton(tr("Close"), this);
    // As the default button, Close answers Enter.
    CloseButton->setDefault(true);
    // Hiding keeps the window and its contents, so it can be shown again without being rebuilt.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::hide);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Keys);
    layout->addLayout(buttons);
    // The window takes the size its contents ask for and cannot be resized, so longer translated
    // texts widen it by themselves.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace tarvil
