// Widget tests of what assistive technology finds: the listing as a named read-only text whose
// rows, caret and selection it reads by offset, a name for every control of every window, and
// the progress dialog's bar and status. (The events that announce the caret and the selection
// reach only a platform's accessibility bridge, which the offscreen platform has none of:
// tests/e2e/accessibility_e2e.sh hears them through at-spi.)

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <filesystem>
#include <vector>

#include "form_fixture.h"
#include "ui/about_box.h"
#include "ui/application.h"
#include "ui/find_bar.h"
#include "ui/go_to_bar.h"
#include "ui/listing_view.h"
#include "ui/main_form.h"
#include "ui/progress_form.h"

using namespace tarvil;

namespace {

QString NameOf(QObject* object) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face != nullptr ? face->text(QAccessible::Name) : QStringLiteral("(none)");
}

}  // namespace

class AccessibilityTest : public QObject, private test::FormFixture {
    Q_OBJECT

private:
    // The window with `content` listed, shown and active.
    void ListInWindow(const std::string& content, const QByteArray& locale = "C") {
        qputenv("LC_ALL", locale);
        state_->arguments = {files_->Write("listed.bin", content)};
        form_ = TMainForm::Create(*state_);
        form_->show();
        QVERIFY(QTest::qWaitForWindowActive(form_));
        QVERIFY(WaitForListingToEnd());
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_));
    }

    // Every button, field, list and bar shown in `window` that has no accessible name.
    static QStringList Unnamed(QWidget* window) {
        QStringList unnamed;
        const QList<QWidget*> widgets = window->findChildren<QWidget*>();
        for (QWidget* w : widgets) {
            const bool control = qobject_cast<QAbstractButton*>(w) != nullptr ||
                                 qobject_cast<QLineEdit*>(w) != nullptr ||
                                 qobject_cast<QComboBox*>(w) != nullptr ||
                                 qobject_cast<QProgressBar*>(w) != nullptr;
            if (control && w->isVisibleTo(window) && NameOf(w).trimmed().isEmpty()) {
                unnamed << QString::fromLatin1(w->metaObject()->className()) + " " +
                               w->objectName();
            }
        }
        return unnamed;
    }

private slots:
    void init() { SetUpFixture(); }
    void cleanup() {
        DestroyForm();
        TearDownFixture();
    }

    // The listing: an editable-text role, read only, named for its file; its characters are its
    // rows' cells and line ends, a row read by its offset; the caret and the selection by their
    // offsets, also when a screen reader sets them. The header is static text.
    void listingIsANamedTextReadByOffset() {
        ListInWindow("Hello, Tarvil! This is the listing's second row.");
        const std::string path = state_->arguments.front();
        QAccessibleInterface* listing = QAccessible::queryAccessibleInterface(form_->Memo1);
        QVERIFY(listing != nullptr);
        QCOMPARE(listing->role(), QAccessible::EditableText);
        QVERIFY(listing->state().readOnly);
        QVERIFY(listing->state().focused);
        QCOMPARE(listing->text(QAccessible::Name), QString::fromStdString("Listing - " + path));
        QAccessibleInterface* header = QAccessible::queryAccessibleInterface(form_->Memo2);
        QCOMPARE(header->role(), QAccessible::StaticText);
        QCOMPARE(header->text(QAccessible::Name), QStringLiteral("Column header"));

        QAccessibleTextInterface* text = listing->textInterface();
        QVERIFY(text != nullptr);
        const QString row1 = QStringLiteral(
            " 00000010  68 69 73 20 69 73 20 74  68 65 20 6C 69 73 74 69  his is the listi\r\n");
        QCOMPARE(text->characterCount(), 3 * 79);
        int start = -1;
        int end = -1;
        QCOMPARE(text->textAtOffset(79 + 40, QAccessible::LineBoundary, &start, &end), row1);
        QCOMPARE(start, 79);
        QCOMPARE(end, 158);
        QCOMPARE(text->text(79 + 61, 79 + 65), QStringLiteral("his "));
        QCOMPARE(text->textAtOffset(79 + 62, QAccessible::WordBoundary, &start, &end),
                 QStringLiteral("his"));
        QCOMPARE(text->textAfterOffset(79 + 62, QAccessible::WordBoundary, &start, &end),
                 QStringLiteral(" "));
        QCOMPARE(text->textAtOffset(79 + 11, QAccessible::CharBoundary, &start, &end),
                 QStringLiteral("6"));
        // The rows in sight, as its value.
        QVERIFY(listing->text(QAccessible::Value)
                    .startsWith(QStringLiteral(
                        " 00000000  48 65 6C 6C 6F 2C 20 54  61 72 76 69 6C 21 20 54  "
                        "Hello, Tarvil! T\n 00000010")));

        QCOMPARE(text->cursorPosition(), 0);
        QTest::keyClick(form_->Memo1, Qt::Key_Down);
        QTest::keyClick(form_->Memo1, Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(text->cursorPosition(), 79 + 77);
        QCOMPARE(text->selectionCount(), 1);
        text->selection(0, &start, &end);
        QCOMPARE(start, 79);
        QCOMPARE(end, 79 + 77);
        // A screen reader's own moves are the caret's and the selection's.
        text->setCursorPosition(158 + 61);
        QCOMPARE(form_->Memo1->Document().Caret(), (TextPosition{2, 61}));
        QCOMPARE(text->selectionCount(), 0);
        text->setSelection(0, 61, 66);
        QCOMPARE(form_->Memo1->SelectedText(), QStringLiteral("Hello"));
        text->removeSelection(0);
        QVERIFY(!form_->Memo1->Document().HasSelection());
        // Where a character is drawn, and which character a point is over.
        const QRect cell = text->characterRect(79 + 61);
        QCOMPARE(cell.topLeft(),
                 form_->Memo1->viewport()->mapToGlobal(form_->Memo1->PointOf({1, 61})));
        QCOMPARE(text->offsetAtPoint(cell.center()), 79 + 61);
    }

    // Every button, field, list and bar of every window has a name a screen reader can say.
    void everyControlHasAName() {
        ListInWindow("named");
        form_->FindF1Click();
        form_->FindBar1->ShowProgress(0.5);
        QVERIFY2(Unnamed(form_).isEmpty(), qPrintable(Unnamed(form_).join(", ")));
        form_->GoToOffsetG1Click();
        QVERIFY2(Unnamed(form_).isEmpty(), qPrintable(Unnamed(form_).join(", ")));
        QCOMPARE(NameOf(form_->FindBar1->PreviousButton), QStringLiteral("Find Previous"));
        QCOMPARE(NameOf(form_->FindBar1->NextButton), QStringLiteral("Find Next"));
        QCOMPARE(NameOf(form_->FindBar1->CloseButton), QStringLiteral("Close"));
        QCOMPARE(NameOf(form_->FindBar1->FindText), QStringLiteral("Find"));
        QCOMPARE(NameOf(form_->GoToBar1->OffsetText), QStringLiteral("Go to offset"));
        QCOMPARE(NameOf(form_->FindBar1->MatchCase), QStringLiteral("Match case"));
        TAboutBox about(form_);
        QVERIFY2(Unnamed(&about).isEmpty(), qPrintable(Unnamed(&about).join(", ")));
        QCOMPARE(NameOf(about.OKButton), QStringLiteral("OK"));
    }

    // The progress dialog: its title, its Cancel button, the bar with the bytes read so far and
    // of how many, and the status text, each as a screen reader reads it, during a run.
    void progressDialogIsReadable() {
        const std::string path = files_->Write("big.bin", "");
        std::filesystem::resize_file(path, std::uintmax_t{1} << 28);
        state_->arguments = {path};
        form_ = TMainForm::Create(*state_);
        bool read = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            TProgressForm* dialog = form_->ProgressForm();
            if (dialog == nullptr || read || dialog->ProgressBar1->value() == 0) {
                return;
            }
            read = true;
            QCOMPARE(NameOf(dialog), QStringLiteral("In progress ..."));
            QVERIFY2(Unnamed(dialog).isEmpty(), qPrintable(Unnamed(dialog).join(", ")));
            QCOMPARE(NameOf(dialog->CancelButton), QStringLiteral("Cancel"));
            QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(dialog->ProgressBar1);
            QCOMPARE(bar->role(), QAccessible::ProgressBar);
            QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("Bytes read"));
            QVERIFY(bar->valueInterface() != nullptr);
            QCOMPARE(bar->valueInterface()->maximumValue().toLongLong(), qint64{1} << 28);
            QCOMPARE(bar->valueInterface()->currentValue().toInt(), dialog->ProgressBar1->value());
            dialog->Label1->setText(QStringLiteral("Copying tarvillist to form..."));
            QAccessibleInterface* status = QAccessible::queryAccessibleInterface(dialog->Label1);
            QCOMPARE(status->role(), QAccessible::StaticText);
            QCOMPARE(status->text(QAccessible::Name),
                     QStringLiteral("Copying tarvillist to form..."));
            dialog->CancelButton->click();
        });
        poll.start(5);
        form_->show();
        QVERIFY(QTest::qWaitForWindowActive(form_));
        QVERIFY(WaitForListingToEnd(60000));
        QVERIFY(read);
    }
};

int main(int argc, char** argv) {
    tarvil::TApplication app(argc, argv);
    AccessibilityTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "accessibility_test.moc"
