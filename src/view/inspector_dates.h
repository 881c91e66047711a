#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tarvil {

// A day of the proleptic Gregorian calendar.
struct CivilDate {
    std::int64_t year = 1970;
    unsigned month = 1;  // 1 to 12
    unsigned day = 1;    // 1 to 31
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};
// Days since 1970-01-01 (negative before it), and back.
[[nodiscard]] std::int64_t DaysFromCivil(const CivilDate& date) noexcept;
[[nodiscard]] CivilDate CivilFromDays(std::int64_t days) noexcept;

// A moment: whole seconds since 1970-01-01 00:00:00 UTC (negative before it) and the 100 ns
// ticks into that second (0 to 9,999,999).
struct Moment {
    std::int64_t seconds = 0;
    std::uint32_t ticks = 0;
};

// A Windows FILETIME, 100 ns ticks since 1601-01-01 00:00:00 UTC, as a moment.
[[nodiscard]] Moment FileTimeMoment(std::uint64_t ticks) noexcept;

// Where local time comes from: the offset of local time from UTC, in seconds east of it, at the
// moment `unixSeconds`; nullopt where the system cannot tell. Tests give a fixed zone here, or
// set TZ for the system's.
using UtcOffsetLookup = std::optional<std::int32_t> (*)(std::int64_t unixSeconds);

// The C library's offset (std::localtime: the TZ variable, else the system's zone). It uses the
// library's shared result, so call it from one thread only (the user interface's).
[[nodiscard]] std::optional<std::int32_t> SystemUtcOffset(std::int64_t unixSeconds);

// A moment in ISO 8601, with the ticks as seven decimals where there are any:
// "2038-01-19T03:14:07Z", "1601-01-01T00:00:00.0000001Z". Years 1 to 9999 only, else
// "Out of range".
[[nodiscard]] std::string UtcText(const Moment& moment);
// The same in local time, with its offset from UTC: "2038-01-19T12:14:07+09:00" (seconds too
// where the offset has them, "+09:18:59"). "Out of range" where the local year is not 1 to 9999
// or `lookup` cannot tell.
[[nodiscard]] std::string LocalText(const Moment& moment, UtcOffsetLookup lookup);

// A 32-bit MS-DOS date and time, the date in the high 16 bits (years from 1980, month, day) and
// the time in the low 16 bits (hours, minutes, two-second units), as FAT and ZIP store them read
// as one little-endian number. It carries no zone, so it is written as it stands, without one:
// "2024-05-17T13:45:30". "Invalid" for a field out of its range (month 0, 30 February, hour 24,
// second 60).
[[nodiscard]] std::string DosDateTimeText(std::uint32_t value);

}  // namespace tarvil
