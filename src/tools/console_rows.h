#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "listing/code_page.h"
#include "platform/console.h"

namespace tarvil {

// tarvil-dump's rows as a console shows them: each row's characters as the viewer draws them
// (decoded from the code page, its pairs as the formatter paired its bytes, a pair whose lead
// is shown as "." as two dots), the row ended by CR LF, in UTF-16. The rows come in the order the
// run writes them, whole rows to a write; a write that ends inside a row has its rest read as
// plain text of the code page.
class ConsoleRows final : public platform::ConsoleTextDecoder {
public:
    explicit ConsoleRows(int codePage) noexcept : codePage_(codePage) {}

    void Decode(std::string_view bytes, std::u16string& text) override;

private:
    int codePage_;
    // Made at the first write: a console is the rare case, and the tables of a double-byte code
    // page take some milliseconds to fill.
    std::optional<CodePageDecoder> decoder_;
    // Whether the next row begins with the trail of a pair begun in the row before.
    bool trail_ = false;
};

}  // namespace tarvil
