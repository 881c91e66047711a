/*
 * Reads the bytes at hand as a fixed table of value kinds and writes each as text. Each table
 * entry pairs a label and a width with a formatter, and the formatters share one signature so that
 * a single loop can call them through a pointer. That loop checks the width before the call, so
 * fixed-width formatters index their bytes unchecked. Kinds whose value depends on byte order are
 * formatted twice, little-endian first.
 */
#include "view/data_inspector.h"

#include <algorithm>
#include <array>

#include "platform/messages.h"
#include "view/inspector_values.h"

namespace tarvil {

namespace {

using Bytes = std::span<const std::uint8_t>;
// Writes the value of a row from bytes that hold at least its width, read in one order.
using Formatter = std::string (*)(Bytes bytes, ByteOrder order, UtcOffsetLookup localOffset);

// The width is a template parameter, so one body serves 1, 2, 4 and 8 bytes. The bytes 34 12 read
// as 4660 little-endian and 13330 big-endian.
template <std::size_t Width>
std::string Unsigned(Bytes bytes, ByteOrder order, UtcOffsetLookup /*localOffset*/) {
    return DecimalText(ReadUnsigned(bytes, Width, order));
}

// The sign comes from the top bit of the width read, so FF is -1 here and 255 in the unsigned row.
template <std::size_t Width>
std::string Signed(Bytes bytes, ByteOrder order, UtcOffsetLookup /*localOffset*/) {
    return DecimalText(ReadSigned(bytes, Width, order));
}

// Adapts a function that takes one byte to the table's signature. It needs at least one byte,
// which the width of 1 in its table entries ensures.
template <std::string (*Text)(std::uint8_t)>
std::string FirstByte(Bytes bytes, ByteOrder /*order*/, UtcOffsetLookup /*localOffset*/) {
    return Text(bytes[0]);
}

std::string Half(Bytes bytes, ByteOrder order, UtcOffsetLookup /*localOffset*/) {
    return HalfText(static_cast<std::uint16_t>(ReadUnsigned(bytes, 2, order)));
}

std::string Float(Bytes bytes, ByteOrder order, UtcOffsetLookup /*localOffset*/) {
    return FloatText(static_cast<std::uint32_t>(ReadUnsigned(bytes, 4, order)));
}

std::string Double(Bytes bytes, ByteOrder order, UtcOffsetLookup /*localOffset*/) {
    return DoubleText(ReadUnsigned(bytes, 8, order));
}

// Unix time is signed, as time_t is: 80 00 00 00 read big-endian is 1901-12-13T20:45:52Z.
template <std::size_t Width>
Moment UnixMoment(Bytes bytes, ByteOrder order) {
    return {ReadSigned(bytes, Width, order), 0};
}

template <std::size_t Width>
std::string UnixUtc(Bytes bytes, ByteOrder order, UtcOffsetLookup /*localOffset*/) {
    return UtcText(UnixMoment<Width>(bytes, order));
}

template <std::size_t Width>
std::string UnixLocal(Bytes bytes, ByteOrder order, UtcOffsetLookup localOffset) {
    // The lookup is passed on with the moment, so the offset can be the one in force at that time
    // and not today's.
    return LocalText(UnixMoment<Width>(bytes, order), localOffset);
}

std::string FileTimeUtc(Bytes bytes, ByteOrder order, UtcOffsetLookup /*localOffset*/) {
    // Read as unsigned, unlike Unix time, before it is converted to the moment that both FILETIME
    // rows share.
    return UtcText(FileTimeMoment(ReadUnsigned(bytes, 8, order)));
}

std::string FileTimeLocal(Bytes bytes, ByteOrder order, UtcOffsetLookup localOffset) {
    return LocalText(FileTimeMoment(ReadUnsigned(bytes, 8, order)), localOffset);
}

std::string DosDateTime(Bytes bytes, ByteOrder order, UtcOffsetLookup /*localOffset*/) {
    return DosDateTimeText(static_cast<std::uint32_t>(ReadUnsigned(bytes, 4, order)));
}

std::string UnsignedLeb128(Bytes bytes, ByteOrder /*order*/, UtcOffsetLookup /*localOffset*/) {
    // The whole span is passed without a width, since the encoding itself marks where the number
    // ends.
    return UnsignedLeb128Text(ReadUnsignedLeb128(bytes));
}

std::string SignedLeb128(Bytes bytes, ByteOrder /*order*/, UtcOffsetLookup /*localOffset*/) {
    return SignedLeb128Text(ReadSignedLeb128(bytes));
}

std::string Guid(Bytes bytes, ByteOrder order, UtcOffsetLookup /*localOffset*/) {
    return GuidText(bytes, order);
}

// One entry of the table. The width is both the number of bytes the formatter may count on and
// what a selection's length is compared with, so it must match what the formatter reads.
struct RowKind {
    std::string_view label;
    std::size_t width;  // 0: the formatter is given every byte at hand and says "-" itself
    bool ordered;       // read in both byte orders
    Formatter format;
};

// The rows, in the order shown.
constexpr std::array kRows{
    RowKind{platform::MessageId("Unsigned 8 bits"), 1, false, Unsigned<1>},
    RowKind{platform::MessageId("Signed 8 bits"), 1, false, Signed<1>},
    RowKind{platform::MessageId("Hexadecimal"), 1, false, FirstByte<HexByteText>},
    RowKind{platform::MessageId("Octal"), 1, false, FirstByte<OctalByteText>},
    RowKind{platform::MessageId("Binary"), 1, false, FirstByte<BinaryByteText>},
    RowKind{platform::MessageId("Unsigned 16 bits"), 2, true, Unsigned<2>},
    RowKind{platform::MessageId("Signed 16 bits"), 2, true, Signed<2>},
    RowKind{platform::MessageId("Unsigned 32 bits"), 4, true, Unsigned<4>},
    RowKind{platform::MessageId("Signed 32 bits"), 4, true, Signed<4>},
    RowKind{platform::MessageId("Unsigned 64 bits"), 8, true, Unsigned<8>},
    RowKind{platform::MessageId("Signed 64 bits"), 8, true, Signed<8>},
    RowKind{platform::MessageId("Float 16"), 2, true, Half},
    RowKind{platform::MessageId("Float 32"), 4, true, Float},
    RowKind{platform::MessageId("Float 64"), 8, true, Double},
    RowKind{platform::MessageId("Unix time 32, UTC"), 4, true, UnixUtc<4>},
    RowKind{platform::MessageId("Unix time 32, local"), 4, true, UnixLocal<4>},
    RowKind{platform::MessageId("Unix time 64, UTC"), 8, true, UnixUtc<8>},
    RowKind{platform::MessageId("Unix time 64, local"), 8, true, UnixLocal<8>},
    RowKind{platform::MessageId("FILETIME, UTC"), 8, true, FileTimeUtc},
    RowKind{platform::MessageId("FILETIME, local"), 8, true, FileTimeLocal},
    RowKind{platform::MessageId("DOS date and time"), 4, true, DosDateTime},
    RowKind{platform::MessageId("LEB128, unsigned"), 0, false, UnsignedLeb128},
    RowKind{platform::MessageId("LEB128, signed"), 0, false, SignedLeb128},
    RowKind{platform::MessageId("GUID"), 16, true, Guid},
};

}  // namespace

std::vector<InspectorRow> InspectBytes(std::span<const std::uint8_t> bytes,
                                       std::size_t selectionLength, UtcOffsetLookup localOffset) {
    // The smaller of the two sizes is taken because first() must not be asked for more bytes than
    // the span has.
    bytes = bytes.first(std::min(bytes.size(), kInspectedBytes));
    std::vector<InspectorRow> rows;
    rows.reserve(kRows.size());
    for (const RowKind& kind : kRows) {
        InspectorRow& row = rows.emplace_back();
        row.label = kind.label;
        row.width = kind.width;
        // Without the test for 0, an empty selection would mark the LEB128 rows, whose width is 0.
        // A selection of 4 bytes marks the 32-bit integers, the 32-bit float, both 32-bit Unix
        // times and the DOS date; one of 3 bytes marks none.
        row.ofSelection = kind.width != 0 && kind.width == selectionLength;
        // A width of 0 fits even when there are no bytes, so the LEB128 formatters must cope with
        // an empty span. With 5 bytes at hand, the rows of 8 and 16 bytes show "-".
        const bool fits = kind.width <= bytes.size();
        row.value = fits ? kind.format(bytes, ByteOrder::Little, localOffset) : "-";
        if (kind.ordered) {
            // Rows without a byte order leave this nullopt, which tells them apart from an ordered
            // row that has too few bytes and shows "-".
            row.bigEndian = fits ? kind.format(bytes, ByteOrder::Big, localOffset) : "-";
        }
    }
    return rows;
}

}  // namespace tarvil
