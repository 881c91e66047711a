/*
 * Checks conversions between day counts and calendar dates, and the text made from Unix seconds,
 * FILETIME ticks and packed DOS date-times. Local text takes its UTC offset from a lookup
 * function, so fixed stubs test the arithmetic and formatting apart from the machine's zone. The
 * system lookup is then run with TZ set by a scoped guard. TZ is shared by the whole process, so
 * these tests depend on the guard putting it back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "view/inspector_dates.h"

namespace tarvil {
namespace {

// Century years count only when divisible by 400: 2000 is a leap year, 2100 is not.
bool IsLeap(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table after subtracting 1.
unsigned DaysInMonth(std::int64_t year, unsigned month) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

TEST(InspectorDates, CalendarDayByDayFromYear1To9999) {
    // Counted one day at a time from 1970-01-01, forward to the end of 9999 and back to 0001.
    CivilDate date;
    // The first pass compares day 0 at once, so it also relies on a default CivilDate being
    // 1970-01-01.
    for (std::int64_t days = 0; date.year <= 9999; ++days) {
        // ASSERT stops at the first mismatch; with EXPECT, one wrong day could repeat over
        // millions of iterations.
        ASSERT_EQ(DaysFromCivil(date), days) << date.year << "-" << date.month << "-" << date.day;
        ASSERT_EQ(CivilFromDays(days), date) << days;
        if (++date.day > DaysInMonth(date.year, date.month)) {
            date.day = 1;
            if (++date.month > 12) {
                date.month = 1;
                ++date.year;
            }
        }
    }
    date = {1970, 1, 1};
    for (std::int64_t days = 0; date.year >= 1; --days) {
        ASSERT_EQ(DaysFromCivil(date), days) << date.year << "-" << date.month << "-" << date.day;
        ASSERT_EQ(CivilFromDays(days), date) << days;
        // Going back, the month and year must step before the day is set, because the day comes
        // from the length of the new month. From 1970-01-01 the day drops to 0, the month to 0 and
        // then 12, the year to 1969, and the day becomes 31.
        if (--date.day == 0) {
            if (--date.month == 0) {
                date.month = 12;
                --date.year;
            }
            date.day = DaysInMonth(date.year, date.month);
        }
    }
}

TEST(InspectorDates, UtcAtTheEpochsEdges) {
    struct Case {
        Moment moment;
        const char* text;
    };
    // The second member counts 100 ns ticks and is added forward even before 1970: {-1, 9999999}
    // is one tick before the epoch. A zero fraction is left out of the text, any other takes seven
    // digits. The int64 extremes must be refused without the date arithmetic overflowing.
    const Case cases[] = {
        {{0, 0}, "1970-01-01T00:00:00Z"},
        {{-1, 0}, "1969-12-31T23:59:59Z"},
        {{86399, 0}, "1970-01-01T23:59:59Z"},
        {{951782400, 0}, "2000-02-29T00:00:00Z"},
        {{2147483647, 0}, "2038-01-19T03:14:07Z"},
        {{2147483648, 0}, "2038-01-19T03:14:08Z"},
        {{-2147483648, 0}, "1901-12-13T20:45:52Z"},
        {{4294967295, 0}, "2106-02-07T06:28:15Z"},
        {{253402300799, 0}, "9999-12-31T23:59:59Z"},
        {{253402300800, 0}, "Out of range"},
        {{-62135596800, 0}, "0001-01-01T00:00:00Z"},
        {{-62135596801, 0}, "Out of range"},
        {{std::numeric_limits<std::int64_t>::max(), 0}, "Out of range"},
        {{std::numeric_limits<std::int64_t>::min(), 0}, "Out of range"},
        {{0, 1}, "1970-01-01T00:00:00.0000001Z"},
        {{-1, 9999999}, "1969-12-31T23:59:59.9999999Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment.seconds);
        EXPECT_EQ(UtcText(c.moment), c.text);
    }
}

TEST(InspectorDates, FileTime) {
    struct Case {
        std::uint64_t ticks;
        const char* text;
    };
    // Ticks are 100 ns counted from 1601, and 11644473600 seconds separate that from 1970. One
    // tick short of the epoch must borrow a whole second, giving second -1 and fraction 9999999,
    // not second 0 with a negative fraction.
    const Case cases[] = {
        {0, "1601-01-01T00:00:00Z"},
        {1, "1601-01-01T00:00:00.0000001Z"},
        {10'000'000, "1601-01-01T00:00:01Z"},
        {116'444'736'000'000'000, "1970-01-01T00:00:00Z"},
        {116'444'735'999'999'999, "1969-12-31T23:59:59.9999999Z"},
        {132'539'328'000'000'000, "2021-01-01T00:00:00Z"},
        {2'650'467'743'999'999'999, "9999-12-31T23:59:59.9999999Z"},
        {2'650'467'744'000'000'000, "Out of range"},
        {std::numeric_limits<std::uint64_t>::max(), "Out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        EXPECT_EQ(UtcText(FileTimeMoment(c.ticks)), c.text);
    }
}

// The lookups return seconds east of UTC for a given instant. These stubs ignore the instant, so
// each row's expected text depends only on the moment and a constant.
std::optional<std::int32_t> Tokyo(std::int64_t) {
    return 9 * 3600;
}
std::optional<std::int32_t> NewYorkWinter(std::int64_t) {
    return -5 * 3600;
}
std::optional<std::int32_t> Kathmandu(std::int64_t) {
    return 5 * 3600 + 45 * 60;
}
// An offset that is not a whole number of minutes gets a third field in the text, +09:18:59.
std::optional<std::int32_t> TokyoMeanTime(std::int64_t) {
    return 9 * 3600 + 18 * 60 + 59;
}
// The whole sum is negated, so minutes and seconds count westward too: midnight less 10:31:26 is
// 13:28:34 on the day before.
std::optional<std::int32_t> Honolulu1900(std::int64_t) {
    return -(10 * 3600 + 31 * 60 + 26);
}
std::optional<std::int32_t> London(std::int64_t) {
    return 0;
}
// A zone with no answer makes LocalText say "Out of range", even for a moment that UTC can show.
std::optional<std::int32_t> Unknown(std::int64_t) {
    return std::nullopt;
}
std::optional<std::int32_t> PlusOne(std::int64_t) {
    return 3600;
}
std::optional<std::int32_t> MinusOne(std::int64_t) {
    return -3600;
}

TEST(InspectorDates, LocalTimeWithItsOffset) {
    struct Case {
        Moment moment;
        UtcOffsetLookup zone;
        const char* text;
    };
    // The year range is judged on the shifted time, not on UTC. The last two rows move the int64
    // extremes toward zero, so the addition cannot overflow and only the range check can refuse
    // them.
    const Case cases[] = {
        {{0, 0}, Tokyo, "1970-01-01T09:00:00+09:00"},
        {{0, 0}, NewYorkWinter, "1969-12-31T19:00:00-05:00"},
        {{0, 0}, Kathmandu, "1970-01-01T05:45:00+05:45"},
        {{0, 0}, TokyoMeanTime, "1970-01-01T09:18:59+09:18:59"},
        {{0, 0}, Honolulu1900, "1969-12-31T13:28:34-10:31:26"},
        {{0, 0}, London, "1970-01-01T00:00:00+00:00"},
        {{0, 5}, Tokyo, "1970-01-01T09:00:00.0000005+09:00"},
        {{0, 0}, Unknown, "Out of range"},
        {{2147483647, 0}, Tokyo, "2038-01-19T12:14:07+09:00"},
        // Local time can leave the years that UTC is still in, and come back into them.
        {{253402300799, 0}, PlusOne, "Out of range"},
        {{253402300799, 0}, MinusOne, "9999-12-31T22:59:59-01:00"},
        {{253402300800, 0}, MinusOne, "9999-12-31T23:00:00-01:00"},
        {{-62135596800, 0}, MinusOne, "Out of range"},
        {{-62135596800, 0}, PlusOne, "0001-01-01T01:00:00+01:00"},
        {{std::numeric_limits<std::int64_t>::max(), 0}, MinusOne, "Out of range"},
        {{std::numeric_limits<std::int64_t>::min(), 0}, PlusOne, "Out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LocalText(c.moment, c.zone), c.text);
    }
}

// Sets TZ for the life of the object, as a user's environment would, and puts it back.
class ScopedTimeZone {
public:
    // The old value is copied before Set runs, since changing the environment may invalidate the
    // pointer that getenv returned.
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            saved_ = old;
        }
        Set(zone);
    }
    // If TZ was not set before, it is removed again and not left empty, which POSIX systems may
    // treat differently from unset.
    ~ScopedTimeZone() { Set(saved_ ? saved_->c_str() : nullptr); }
    // A copy would restore TZ a second time, possibly in the middle of another guard's life.
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    static void Set(const char* zone) {
#ifdef _WIN32
        // With Microsoft's library, setting an empty value removes the variable, so this call
        // covers both cases.
        _putenv_s("TZ", zone != nullptr ? zone : "");
        _tzset();
#else
        zone != nullptr ? setenv("TZ", zone, 1) : unsetenv("TZ");
        // The C library keeps the zone it has parsed, and not every conversion function reads TZ
        // again, so it is told to here.
        tzset();
#endif
    }
    std::optional<std::string> saved_;
};

TEST(InspectorDates, TheSystemsZoneFromTz) {
    {
        // In a TZ string the sign counts westward, so "JST-9" is nine hours east of UTC. The guard
        // needs a name: an unnamed temporary would put TZ back before the checks ran.
        const ScopedTimeZone zone("JST-9");
        EXPECT_EQ(SystemUtcOffset(0), 9 * 3600);
        EXPECT_EQ(SystemUtcOffset(2147483647), 9 * 3600);
        EXPECT_EQ(LocalText({2147483647, 0}, SystemUtcOffset), "2038-01-19T12:14:07+09:00");
        // This moment lies past 2^31 seconds, so a 32-bit time would not reach it.
        EXPECT_EQ(LocalText({4102444800, 0}, SystemUtcOffset), "2100-01-01T09:00:00+09:00");
    }
    {
        // "EST5" is five hours west. 86400 is midnight UTC on 1970-01-02, so the local time is
        // still within 1970.
        const ScopedTimeZone zone("EST5");
        EXPECT_EQ(SystemUtcOffset(86400), -5 * 3600);
        EXPECT_EQ(LocalText({86400, 0}, SystemUtcOffset), "1970-01-01T19:00:00-05:00");
    }
    // Past the C library's range: nothing, whatever the zone.
    EXPECT_EQ(SystemUtcOffset(std::numeric_limits<std::int64_t>::max()), std::nullopt);
    EXPECT_EQ(LocalText({std::numeric_limits<std::int64_t>::min(), 0}, SystemUtcOffset),
              "Out of range");
}

#ifdef _WIN32
// Microsoft's C library (as Wine runs it) knows no local time before 1970, and TZ gives it no rule
// for summer time.
TEST(InspectorDates, TheSystemsZoneBefore1970) {
    const ScopedTimeZone zone("JST-9");
    EXPECT_EQ(SystemUtcOffset(-1), std::nullopt);
    EXPECT_EQ(LocalText({-1, 0}, SystemUtcOffset), "Out of range");
    // UTC text asks no zone, so it works for the same moment that local text refuses.
    EXPECT_EQ(UtcText({-1, 0}), "1969-12-31T23:59:59Z");
}
#else
TEST(InspectorDates, TheSystemsZoneBefore1970AndInSummer) {
    {
        const ScopedTimeZone zone("JST-9");
        EXPECT_EQ(SystemUtcOffset(-1), 9 * 3600);
        EXPECT_EQ(LocalText({-2147483648, 0}, SystemUtcOffset), "1901-12-14T05:45:52+09:00");
        EXPECT_EQ(LocalText({-62135596800, 0}, SystemUtcOffset), "0001-01-01T09:00:00+09:00");
        // Nine hours past the last second of 9999 is in year 10000, so the year range refuses it
        // although the offset itself is known.
        EXPECT_EQ(LocalText({253402300799, 0}, SystemUtcOffset), "Out of range");
    }
    // Summer time runs from the last Sunday of March, at the default 02:00, to the last Sunday of
    // October at 03:00; week 5 means the last one and day 0 is Sunday. The earlier guard has
    // already ended with its block, so the two do not overlap.
    const ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(SystemUtcOffset(1609459200), 3600);      // 2021-01-01
    EXPECT_EQ(SystemUtcOffset(1625097600), 2 * 3600);  // 2021-07-01
    EXPECT_EQ(LocalText({1625097600, 0}, SystemUtcOffset), "2021-07-01T02:00:00+02:00");
    // The hour that summer time skips: 2021-03-28 01:59:59 and 03:00:00 UTC+1 and +2.
    EXPECT_EQ(LocalText({1616893199, 0}, SystemUtcOffset), "2021-03-28T01:59:59+01:00");
    // One second later the clock reads an hour and a second more, so the offset has to be looked
    // up for the exact instant, not for the day.
    EXPECT_EQ(LocalText({1616893200, 0}, SystemUtcOffset), "2021-03-28T03:00:00+02:00");
}
#endif

TEST(InspectorDates, DosDateAndTime) {
    struct Case {
        std::uint32_t value;
        const char* text;
    };
    // The high half is the date: 7 bits of years since 1980, 4 of month, 5 of day. The low half is
    // the time: 5 bits of hour, 6 of minute, 5 of seconds halved. In 0x58B16DAF, 0x58B1 gives 44,
    // 5 and 17, and 0x6DAF gives 13, 45 and 15, so the text ends in 30 seconds. Fields can hold
    // values that no clock or calendar has, and those are "Invalid".
    const Case cases[] = {
        {0x00210000, "1980-01-01T00:00:00"},
        {0x58B16DAF, "2024-05-17T13:45:30"},
        {0x585D0000, "2024-02-29T00:00:00"},
        {0xFF9FBF7D, "2107-12-31T23:59:58"},
        {0x01020304, "1980-08-02T00:24:08"},
        {0x00000000, "Invalid"},  // month 0, day 0
        {0x00200000, "Invalid"},  // day 0
        {0x01A10000, "Invalid"},  // month 13
        {0x565D0000, "Invalid"},  // 2023-02-29
        {0xF05D0000, "Invalid"},  // 2100-02-29: no leap year
        {0x00218000, "1980-01-01T16:00:00"},
        {0x0021C000, "Invalid"},  // hour 24
        {0x00210780, "Invalid"},  // minute 60
        {0x0021001E, "Invalid"},  // second 60
        {0x0021001D, "1980-01-01T00:00:58"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(DosDateTimeText(c.value), c.text);
    }
}

}  // namespace
}  // namespace tarvil
