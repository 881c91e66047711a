/*
 * Puts what a listing document has selected on the clipboard, as text, as hex pairs or as an
 * offset. Short texts, a match's characters or an offset, are set at once; rows and hex go as a
 * TextOnRequest, which holds a function and runs it when the data is asked for. Both ways to copy
 * the selected text end in Offer: CopySelection has asked the user about a large one by then,
 * OfferSelection has not.
 */
#include "ui/listing_clipboard.h"

#include <QApplication>
#include <QLocale>

#include <new>
#include <optional>

#include "listing/row_layout.h"
#include "ui/user_dialogs.h"
#include "view/listing_document.h"

namespace tarvil {

namespace {

// Offers the selection in `mode`; `agreed`: the user was asked about a large one and agreed.
void Offer(const ListingDocument& document, QClipboard::Mode mode, bool agreed) {
    QClipboard* clipboard = QApplication::clipboard();
    // With nothing selected the clipboard keeps what it has.
    if (!document.HasSelection() ||
        (mode == QClipboard::Selection && !clipboard->supportsSelection())) {
        return;
    }
    if (document.IsMatch()) {
        // A match: its characters, a few at most.
        clipboard->setText(FromUtf16(document.SelectedText()), mode);
        return;
    }
    // A selection of exactly 1,000,000 rows is still offered, one of 1,000,001 is not.
    if (!agreed && document.SelectedRows() > kLargestPlainOffer) {
        // Not offered unasked; an earlier, smaller offer would no longer be what is selected.
        if (mode == QClipboard::Selection ? clipboard->ownsSelection()
                                          : clipboard->ownsClipboard()) {
            // Cleared when this program owns the contents; what another program has put there
            // stays.
            clipboard->clear(mode);
        }
        return;
    }
    // The clipboard takes ownership of the object, so it is not deleted here.
    clipboard->setMimeData(
        new TextOnRequest([text = document.SelectedTextLater()] { return FromUtf16(text()); }),
        mode);
}

}  // namespace

QString FromUtf16(const std::u16string& text) {
    // QChar and char16_t are both one UTF-16 unit. The length is passed along, so a zero character
    // does not end the text.
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

QStringList TextOnRequest::formats() const {
    // The base class lists the data stored in it, and none is stored here, so the one format is
    // named without making the text.
    return {QStringLiteral("text/plain")};
}

bool TextOnRequest::hasFormat(const QString& mimeType) const {
    return mimeType == QLatin1String("text/plain");
}

QVariant TextOnRequest::retrieveData(const QString& mimeType, QMetaType type) const {
    if (mimeType != QLatin1String("text/plain")) {
        return QMimeData::retrieveData(mimeType, type);
    }
    try {
        // Nothing is kept of the text: a second request makes it again.
        return make_();
    } catch (const std::bad_alloc&) {
        return {};
    }
}

void CopySelection(const ListingDocument& document, QWidget* parent) {
    const std::size_t rows = document.SelectedRows();
    if (rows > kLargestPlainOffer) {
        // The toolkit hands another program the text in one piece, made when that program asks
        // for it: the user is told before so much is offered.
        const QLocale locale;
        // The size counts each row as full, with one character more, and the shift by 20 comes
        // after the product: a million rows give about 76.
        const QString question =
            QCoreApplication::translate(
                "tarvil::ListingClipboard",
                "The selection has %1 rows, about %2 MiB of text. A program that pastes it waits "
                "until Tarvil has made the text, and Tarvil does not respond meanwhile: about a "
                "second for every million rows.\n\nCopy it anyway?")
                .arg(locale.toString(static_cast<qulonglong>(rows)),
                     locale.toString(static_cast<qulonglong>(rows * (kFullRowLength + 1) >> 20)));
        if (!UserDialogs::Current().Confirm(parent, question)) {
            return;
        }
    }
    // Here the selection is small enough or the user has agreed, so the limit on rows no longer
    // applies.
    Offer(document, QClipboard::Clipboard, true);
}

void OfferSelection(const ListingDocument& document, QClipboard::Mode mode) {
    Offer(document, mode, false);
}

void CopyAsHex(const ListingDocument& document, QWidget* parent) {
    const ByteRange bytes = document.SelectedBytes();
    if (bytes.Empty()) {
        return;
    }
    // The limit is 67,108,864 bytes: that many are still copied, one more brings the warning and
    // leaves the clipboard as it was.
    if (bytes.Length() > kLargestHexCopy) {
        UserDialogs::Current().ShowWarning(
            parent, QCoreApplication::translate(
                        "tarvil::ListingClipboard",
                        "The selection holds %1 bytes; Copy as Hex copies at most %2.")
                        .arg(bytes.Length())
                        .arg(kLargestHexCopy));
        return;
    }
    QApplication::clipboard()->setMimeData(new TextOnRequest([hex = document.SelectedHexLater()] {
                                               return QString::fromLatin1(hex());
                                           }),
                                           QClipboard::Clipboard);
}

void CopyOffset(const ListingDocument& document) {
    if (const std::optional<ByteOffset> offset = document.OffsetToCopy()) {
        // Short enough to be made at once; without an offset the clipboard is not touched.
        QApplication::clipboard()->setText(QString::fromStdString(HexOffset(*offset)),
                                           QClipboard::Clipboard);
    }
}

}  // namespace tarvil
