/*
 * Converts between day counts and calendar dates, and writes moments as date and time text.
 * UtcText and LocalText share AppendDateTime, which splits seconds into a day and a second of that
 * day and has CivilFromDays name the day; each then adds its own zone mark. DosDateTimeText goes
 * the other way first, from unpacked fields through DaysFromCivil to seconds. SystemUtcOffset uses
 * DaysFromCivil as well, to turn the local calendar's reading back into seconds.
 */
#include "view/inspector_dates.h"

#include <ctime>
#include <limits>

#include "platform/messages.h"

namespace tarvil {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::uint64_t kTicksPerSecond = 10'000'000;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kFileTimeEpoch = 11'644'473'600;

// Rounds down for a positive divisor, where C++ division rounds toward zero: -1 / 400 gives
// quotient 0, and as 0 > -1 the result is -1. Dates before the epoch's era depend on this.
constexpr std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor) noexcept {
    const std::int64_t quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

// Fills a fixed width from the right with leading zeros; a value with more digits than `digits`
// would lose its high ones.
void AppendDigits(std::string& out, std::uint64_t value, int digits) {
    const std::size_t end = out.size() + static_cast<std::size_t>(digits);
    out.resize(end);
    for (std::size_t at = end; at-- > end - static_cast<std::size_t>(digits);) {
        out[at] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

// "YYYY-MM-DDThh:mm:ss" and the ticks' decimals, for seconds since 1970 in the zone meant;
// false where the year is not 1 to 9999.
bool AppendDateTime(std::string& out, std::int64_t seconds, std::uint32_t ticks) {
    std::int64_t days = seconds / kSecondsPerDay;
    std::int64_t remainder = seconds % kSecondsPerDay;
    // The time of day must count forward from midnight: second -1 leaves day 0 and remainder -1,
    // which become day -1 and 86399, so 1969-12-31T23:59:59.
    if (remainder < 0) {
        remainder += kSecondsPerDay;
        --days;
    }
    const auto secondOfDay = static_cast<std::uint64_t>(remainder);
    const CivilDate date = CivilFromDays(days);
    // Checked before anything is appended, so `out` is unchanged on failure and the year fits its
    // four digits.
    if (date.year < 1 || date.year > 9999) {
        return false;
    }
    AppendDigits(out, static_cast<std::uint64_t>(date.year), 4);
    out.push_back('-');
    AppendDigits(out, date.month, 2);
    out.push_back('-');
    AppendDigits(out, date.day, 2);
    out.push_back('T');
    AppendDigits(out, secondOfDay / 3600, 2);
    out.push_back(':');
    AppendDigits(out, secondOfDay / 60 % 60, 2);
    out.push_back(':');
    AppendDigits(out, secondOfDay % 60, 2);
    if (ticks != 0) {
        out.push_back('.');
        AppendDigits(out, ticks, 7);
    }
    return true;
}

// Seconds beyond which no year 1 to 9999 lies in any zone, so that nothing further can overflow.
constexpr std::int64_t kFarSeconds = std::int64_t{400'000} * 366 * kSecondsPerDay;

}  // namespace

std::int64_t DaysFromCivil(const CivilDate& date) noexcept {
    // Years counted from March, so that the leap day ends a year; 400 years are 146,097 days.
    const std::int64_t year = date.year - (date.month <= 2 ? 1 : 0);
    const std::int64_t era = FloorDivide(year, 400);
    const auto yearOfEra = static_cast<std::uint64_t>(year - era * 400);
    // March is month 0 and February month 11. Five months from March hold 153 days, so (153 * m +
    // 2) / 5 gives the days before month m: 31 for April, 61 for May.
    const std::uint64_t dayOfYear =
        (153 * (date.month > 2 ? date.month - 3 : date.month + 9) + 2) / 5 + date.day - 1;
    const std::uint64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719,468 days lie between 0000-03-01, where era 0 starts, and 1970-01-01.
    return era * 146'097 + static_cast<std::int64_t>(dayOfEra) - 719'468;
}

// Undoes DaysFromCivil step by step: era, year of the era, day of the year from March, then month
// and day.
CivilDate CivilFromDays(std::int64_t days) noexcept {
    const std::int64_t fromMarch = days + 719'468;
    const std::int64_t era = FloorDivide(fromMarch, 146'097);
    const auto dayOfEra = static_cast<std::uint64_t>(fromMarch - era * 146'097);
    // The leap days are taken out before dividing by 365. Day 1460 is the leap day that ends year
    // 3: (1460 - 1) / 365 gives 3, where 1460 / 365 would give 4.
    const std::uint64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const std::uint64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::uint64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const auto day = static_cast<unsigned>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const auto month =
        static_cast<unsigned>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    const std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400;
    // January and February end a year counted from March, so they belong to the next calendar
    // year.
    return {year + (month <= 2 ? 1 : 0), month, day};
}

// The split is made while the count is still unsigned, so the ticks run forward from the second
// even before 1970.
Moment FileTimeMoment(std::uint64_t ticks) noexcept {
    return {static_cast<std::int64_t>(ticks / kTicksPerSecond) - kFileTimeEpoch,
            static_cast<std::uint32_t>(ticks % kTicksPerSecond)};
}

std::optional<std::int32_t> SystemUtcOffset(std::int64_t unixSeconds) {
    // The range is tested before the cast, since a time_t may be narrower than 64 bits.
    if (unixSeconds < -kFarSeconds || unixSeconds > kFarSeconds ||
        unixSeconds < std::numeric_limits<std::time_t>::min() ||
        unixSeconds > std::numeric_limits<std::time_t>::max()) {
        return std::nullopt;
    }
    const auto time = static_cast<std::time_t>(unixSeconds);
    const std::tm* local = std::localtime(&time);
    if (local == nullptr) {
        return std::nullopt;
    }
    // Not every C library has tm_gmtoff: the offset is the local calendar's reading less UTC's.
    const std::int64_t days = DaysFromCivil({std::int64_t{local->tm_year} + 1900,
                                             static_cast<unsigned>(local->tm_mon + 1),
                                             static_cast<unsigned>(local->tm_mday)});
    const std::int64_t localSeconds = days * kSecondsPerDay + std::int64_t{local->tm_hour} * 3600 +
                                      std::int64_t{local->tm_min} * 60 + local->tm_sec;
    return static_cast<std::int32_t>(localSeconds - unixSeconds);
}

std::string UtcText(const Moment& moment) {
    std::string out;
    out.reserve(28);
    if (!AppendDateTime(out, moment.seconds, moment.ticks)) {
        return platform::Translate("Out of range");
    }
    out.push_back('Z');
    return out;
}

std::string LocalText(const Moment& moment, UtcOffsetLookup lookup) {
    // Keeps the sum of seconds and offset below from overflowing.
    if (moment.seconds < -kFarSeconds || moment.seconds > kFarSeconds) {
        return platform::Translate("Out of range");
    }
    const std::optional<std::int32_t> offset = lookup(moment.seconds);
    std::string out;
    out.reserve(34);
    if (!offset || !AppendDateTime(out, moment.seconds + *offset, moment.ticks)) {
        return platform::Translate("Out of range");
    }
    out.push_back(*offset < 0 ? '-' : '+');
    // Unsigned negation gives the size of a negative offset: -16200 becomes 16200, written as
    // "-04:30".
    const std::uint64_t east =
        *offset < 0 ? 0 - static_cast<std::uint64_t>(*offset) : static_cast<std::uint64_t>(*offset);
    AppendDigits(out, east / 3600, 2);
    out.push_back(':');
    AppendDigits(out, east / 60 % 60, 2);
    if (east % 60 != 0) {
        out.push_back(':');
        AppendDigits(out, east % 60, 2);
    }
    return out;
}

std::string DosDateTimeText(std::uint32_t value) {
    const std::uint32_t date = value >> 16;
    const std::uint32_t time = value & 0xFFFF;
    // For 0x58B16DAF the date half 0x58B1 holds 44, 5 and 17, so 2024-05-17; the time half 0x6DAF
    // holds 13, 45 and 15, so 13:45:30.
    const CivilDate day{1980 + std::int64_t{date >> 9}, date >> 5 & 0xF, date & 0x1F};
    const std::int64_t hour = time >> 11;
    const std::int64_t minute = time >> 5 & 0x3F;
    const std::int64_t second = 2 * std::int64_t{time & 0x1F};
    // A day that does not exist comes back from the round trip as another one.
    const bool validDay = day.month >= 1 && day.month <= 12 && day.day >= 1 &&
                          CivilFromDays(DaysFromCivil(day)) == day;
    // The bit fields can hold more than a clock shows: hours up to 31, minutes up to 63, seconds
    // up to 62.
    if (!validDay || hour > 23 || minute > 59 || second > 59) {
        return platform::Translate("Invalid");
    }
    std::string out;
    out.reserve(20);
    // The result can be ignored: seven bits of year give 1980 to 2107, within the range
    // AppendDateTime accepts.
    AppendDateTime(out, DaysFromCivil(day) * kSecondsPerDay + hour * 3600 + minute * 60 + second,
                   0);
    return out;
}

}  // namespace tarvil
