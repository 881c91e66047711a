#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include <QClipboard>
#include <QMimeData>
#include <QString>

#include "view/listing_bytes.h"

class QWidget;

namespace tarvil {

class ListingDocument;

// UTF-16 text as a QString.
[[nodiscard]] QString FromUtf16(const std::u16string& text);

// A clipboard offer of plain text that is made only when another program asks for it, so that
// copying a whole listing of half a gigabyte returns at once. The toolkit asks from its handling
// of another program's request, where nothing may unwind: a text too large for the memory left
// is not given.
class TextOnRequest final : public QMimeData {
public:
    explicit TextOnRequest(std::function<QString()> make) : make_(std::move(make)) {}

    [[nodiscard]] QStringList formats() const override;
    [[nodiscard]] bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    std::function<QString()> make_;
};

// The most rows a selection offers without a question: a program that pastes more waits for the
// text, and the view, which makes it while it is asked for, stops responding meanwhile, a second
// or longer (a million rows, 16 MiB of a file, are about 76 MiB of text).
inline constexpr std::size_t kLargestPlainOffer = 1'000'000;
// The most bytes Copy as Hex offers: three characters each, so 192 MB of text.
inline constexpr ByteOffset kLargestHexCopy = ByteOffset{64} << 20;

// The listing view's copies, of what `document` has selected.
//
// The selection to the clipboard, its text made when pasted; a selection of more than
// kLargestPlainOffer rows only when the user, asked in a box over `parent`, agrees.
void CopySelection(const ListingDocument& document, QWidget* parent);
// The selection in `mode`: the clipboard, or the X primary selection (which a middle-click
// pastes) where the system has one. Never more than kLargestPlainOffer rows unasked: a larger
// selection takes back the view's earlier offer, which would no longer be what is selected.
void OfferSelection(const ListingDocument& document, QClipboard::Mode mode);
// The selected bytes to the clipboard as hex pairs separated by spaces ("48 65 6C"), made when
// pasted; more than kLargestHexCopy bytes get a warning over `parent` instead.
void CopyAsHex(const ListingDocument& document, QWidget* parent);
// The offset Go to Offset goes back to (ListingDocument::OffsetToCopy) to the clipboard, as "0x"
// and eight hex digits.
void CopyOffset(const ListingDocument& document);

}  // namespace tarvil
