#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tarvil {

// The order in which a value's bytes stand in the file.
enum class ByteOrder { Little, Big };

// The first `width` bytes of `bytes` (1 to 8; bytes.size() >= width) as an unsigned number read
// in `order`.
[[nodiscard]] std::uint64_t ReadUnsigned(std::span<const std::uint8_t> bytes, std::size_t width,
                                         ByteOrder order) noexcept;
// The same bits as a two's complement number of `width` bytes, sign-extended.
[[nodiscard]] std::int64_t ReadSigned(std::span<const std::uint8_t> bytes, std::size_t width,
                                      ByteOrder order) noexcept;

// Decimal text: "18446744073709551615", "-128".
[[nodiscard]] std::string DecimalText(std::uint64_t value);
[[nodiscard]] std::string DecimalText(std::int64_t value);

// One byte in hexadecimal ("4E"), octal ("116", three digits) and binary ("01001110").
[[nodiscard]] std::string HexByteText(std::uint8_t byte);
[[nodiscard]] std::string OctalByteText(std::uint8_t byte);
[[nodiscard]] std::string BinaryByteText(std::uint8_t byte);

// IEEE 754 binary16, binary32 and binary64 values, given as their bits, written as the shortest
// decimal that reads back to the same value ("0.1", "1e+10", "-0", "6e-08"); the special values
// are named: "Infinity", "-Infinity", "NaN", "-NaN".
[[nodiscard]] std::string HalfText(std::uint16_t bits);
[[nodiscard]] std::string FloatText(std::uint32_t bits);
[[nodiscard]] std::string DoubleText(std::uint64_t bits);

// The exact value of a binary16 number, and the binary16 number nearest to `value` (ties to
// the even one; too large for binary16: an infinity). NaN in, NaN out.
[[nodiscard]] double HalfToDouble(std::uint16_t bits) noexcept;
[[nodiscard]] std::uint16_t NearestHalf(double value) noexcept;

// A LEB128 number read from the start of some bytes: complete, too large for 64 bits, or not
// ended within the bytes at hand (every byte has its continuation bit set).
struct Leb128 {
    enum class Status { Complete, TooLarge, Unterminated };
    Status status = Status::Unterminated;
    std::size_t length = 0;   // the bytes it covers, its last included; 0 when unterminated
    std::uint64_t value = 0;  // the value's low 64 bits; for the signed form, two's complement
};
[[nodiscard]] Leb128 ReadUnsignedLeb128(std::span<const std::uint8_t> bytes) noexcept;
[[nodiscard]] Leb128 ReadSignedLeb128(std::span<const std::uint8_t> bytes) noexcept;
// "624485 (3 bytes)", "-1 (1 byte)", "Too large (11 bytes)"; "-" when unterminated.
[[nodiscard]] std::string UnsignedLeb128Text(const Leb128& number);
[[nodiscard]] std::string SignedLeb128Text(const Leb128& number);

// The GUID in the first 16 bytes (bytes.size() >= 16), upper case in braces. Little endian is
// the form Windows shows: its first three fields (4, 2 and 2 bytes) read little-endian, the last
// eight bytes as they stand, "{33221100-5544-7766-8899-AABBCCDDEEFF}" for the bytes 00 11 .. FF.
// Big endian reads every field as it stands (RFC 4122's order): "{00112233-4455-6677-...}".
[[nodiscard]] std::string GuidText(std::span<const std::uint8_t> bytes, ByteOrder order);

}  // namespace tarvil
