/*
 * Converts between dates and calendar fields in a named time zone. UTC dates in years 1600 to 9999
 * take a fast path of plain Gregorian arithmetic; everything else goes to a lenient ICU Gregorian
 * calendar, opened fresh on each call, so a ZqCalendar holds only its zone name. The machine's
 * clock part holds a start instant and a zone, both read from the scenario. ZqDate::now adds the
 * runtime clock's elapsed time to that start, and ZqCalendar::current uses the part's zone.
 */
#include "platform/calendar/ZqCalendar.h"

#include "platform/runtime/Executor.h"
#include "platform/sim/MachineAccess.h"

#include "platform/icu/IcuStrings.h"

#include <unicode/ucal.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

// UTC, the machine's usual zone, is plain Gregorian arithmetic: no time-zone or calendar
// data to load. It answers only for years 1600 to 9999, well after ICU's switch from the
// Julian calendar, and for fields in their usual ranges; everything else goes to ICU.
constexpr const char* kUtc = "UTC";
constexpr std::int64_t kMillisPerDay = 86400000;
constexpr int kFirstPlainYear = 1600;
constexpr int kLastPlainYear = 9999;

// Days since 1970-01-01 of a Gregorian date (month 1 to 12, day from 1; a day past the
// month's end rolls over).
std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
    // Years are counted from March, so the leap day falls at the end of the year. For 1970-01-01
    // this gives era 4, yearOfEra 369, dayOfYear 306 and dayOfEra 135080, and 4*146097 + 135080 -
    // 719468 = 0.
    year -= month <= 2;
    // Floor division, so that negative years fall into the era before.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    // March is month 0, and (153*m + 2)/5 gives the number of days before month m.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

std::optional<ZqDateComponents> plainUtcComponents(double millis) {
    static const double first = double(daysFromCivil(kFirstPlainYear, 1, 1) * kMillisPerDay);
    static const double end = double(daysFromCivil(kLastPlainYear + 1, 1, 1) * kMillisPerDay);
    // The test is written with "!" so that NaN is rejected as well.
    if (!(millis >= first && millis < end)) return std::nullopt;
    const double wholeDays = std::floor(millis / double(kMillisPerDay));
    const auto days = std::int64_t(wholeDays);
    const auto millisInDay = std::int64_t(millis - wholeDays * double(kMillisPerDay));
    // Guards against floating-point rounding at the edges of a day.
    if (millisInDay < 0 || millisInDay >= kMillisPerDay) return std::nullopt;
    // Runs the inverse of daysFromCivil. For 0 ms: shifted is 719468, era 4, dayOfEra 135080,
    // yearOfEra 369, dayOfYear 306 and monthIndex 10, which gives 1970-01-01.
    const std::int64_t shifted = days + 719468;
    const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const std::int64_t dayOfEra = shifted - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = int(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const int year = int(yearOfEra + era * 400 + (month <= 2));
    ZqDateComponents parts;
    parts.year = year;
    parts.month = month;
    parts.day = day;
    // Seconds and finer parts are dropped; the components carry only year through minute.
    parts.hour = int(millisInDay / 3600000);
    parts.minute = int(millisInDay / 60000 % 60);
    return parts;
}

std::optional<ZqDate> plainUtcDate(const ZqDateComponents& parts) {
    // Callers must make sure every field is present; date() checks this before calling. Day 31 is
    // accepted for every month, and daysFromCivil rolls it over, so 31 February 2025 becomes 3
    // March.
    if (*parts.year < kFirstPlainYear || *parts.year > kLastPlainYear || *parts.month < 1 || *parts.month > 12 ||
        *parts.day < 1 || *parts.day > 31 || *parts.hour < 0 || *parts.hour > 23 || *parts.minute < 0 ||
        *parts.minute > 59)
        return std::nullopt;
    const std::int64_t days = daysFromCivil(*parts.year, *parts.month, *parts.day);
    const std::int64_t millis = days * kMillisPerDay + std::int64_t(*parts.hour) * 3600000 + *parts.minute * 60000;
    return ZqDate::fromUnixTime(double(millis) / 1000.0);
}

// ICU's era before year 1 of the Gregorian calendar.
constexpr int kBeforeChrist = 0;

// The deleter closes the ICU calendar on every return path.
struct CloseCalendar {
    void operator()(UCalendar* calendar) const { ucal_close(calendar); }
};
using Calendar = std::unique_ptr<UCalendar, CloseCalendar>;

// A lenient Gregorian calendar of the root locale in the zone.
Calendar makeCalendar(const std::string& zone) {
    const auto id = icutext::utf16(zone);
    if (!id) return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    Calendar calendar(ucal_open(id->data(), std::int32_t(id->size()), "", UCAL_GREGORIAN, &status));
    if (U_FAILURE(status) || !calendar) return nullptr;
    // Lenient mode makes fields outside their usual ranges roll over instead of failing.
    ucal_setAttribute(calendar.get(), UCAL_LENIENT, 1);
    return calendar;
}

// "2026-03-28T12:00:00Z" as a date; none when it is not of that form.
std::optional<ZqDate> parseInstant(const std::string& text) {
    int year, month, day, hour, minute, second;
    char zulu = 0, tail = 0;
    // Exactly seven conversions must succeed, and the seventh must be 'Z'; any trailing character
    // makes the count eight, which is rejected. Field ranges are not checked here, because the
    // lenient calendar rolls them over.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%c", &year, &month, &day, &hour, &minute, &second, &zulu,
                    &tail) != 7 ||
        zulu != 'Z')
        return std::nullopt;
    ZqCalendar utc("UTC");
    auto date = utc.date({year, month, day, hour, minute});
    if (!date) return std::nullopt;
    // Seconds are added afterwards, because the components have no seconds field.
    date->secondsSinceReferenceDate += second;
    return date;
}

}  // namespace

namespace sim {

std::unique_ptr<ClockPart> ClockPart::fromScenario(const JsonNode& section, Machine&) {
    ZqDate start = ZqDate::fromUnixTime(1796126400.0);  // 2026-12-01T12:00:00Z
    std::string zone = "UTC";
    if (section.isPresent()) {
        auto reader = section.object();
        if (auto node = reader.field("start"); node.isPresent()) {
            auto parsed = parseInstant(node.asString());
            if (!parsed) node.fail("a start is \"YYYY-MM-DDTHH:MM:SSZ\"");
            start = *parsed;
        }
        if (auto node = reader.field("timeZone"); node.isPresent()) {
            zone = node.asString();
            const auto id = icutext::utf16(zone);
            // A 64-unit buffer is enough here: an overflow is tolerated, since only isSystem
            // decides the outcome.
            std::u16string canonical(64, u'\0');
            UBool isSystem = false;
            UErrorCode status = U_ZERO_ERROR;
            if (id)
                ucal_getCanonicalTimeZoneID(id->data(), std::int32_t(id->size()), canonical.data(),
                                            std::int32_t(canonical.size()), &isSystem, &status);
            // The zone must be a known system zone ID; a missing UTF-16 form or any ICU failure
            // other than overflow also counts as unknown.
            if (!id || (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR) || !isSystem)
                node.fail("no time zone \"" + zone + "\"");
        }
        reader.finish();
    }
    return std::make_unique<ClockPart>(start, std::move(zone));
}

}  // namespace sim

ZqDate ZqDate::now() {
    sim::MachineAccess<sim::ClockPart> access("Basilon");
    // Elapsed time comes from the runtime's clock, so a test that advances that clock moves now()
    // as well.
    const double elapsed = std::chrono::duration<double>(runtime::now()).count();
    return {access.part().start.secondsSinceReferenceDate + elapsed};
}

ZqCalendar ZqCalendar::current() {
    sim::MachineAccess<sim::ClockPart> access("Basilon");
    return ZqCalendar(access.part().timeZone);
}

ZqDateComponents ZqCalendar::components(ZqDate date) const {
    // Only the exact text "UTC" takes the fast path; any other spelling of the zone goes to ICU.
    if (_timeZone == kUtc) {
        if (auto parts = plainUtcComponents(date.unixTime() * 1000.0)) return *parts;
    }
    auto calendar = makeCalendar(_timeZone);
    // If the calendar cannot be opened, every component is left unset.
    if (!calendar) return {};
    UErrorCode status = U_ZERO_ERROR;
    // ICU calls do nothing once status has failed, so a single check after the reads covers all of
    // them.
    ucal_setMillis(calendar.get(), date.unixTime() * 1000.0, &status);
    ZqDateComponents parts;
    const int year = ucal_get(calendar.get(), UCAL_YEAR, &status);
    const int era = ucal_get(calendar.get(), UCAL_ERA, &status);
    const int month = ucal_get(calendar.get(), UCAL_MONTH, &status) + 1;
    const int day = ucal_get(calendar.get(), UCAL_DATE, &status);
    const int hour = ucal_get(calendar.get(), UCAL_HOUR_OF_DAY, &status);
    const int minute = ucal_get(calendar.get(), UCAL_MINUTE, &status);
    if (U_FAILURE(status)) return {};
    // Era 0 turns year n into 1 - n, so 1 BC becomes year 0 and 2 BC becomes -1.
    parts.year = era == kBeforeChrist ? 1 - year : year;
    parts.month = month;
    parts.day = day;
    parts.hour = hour;
    parts.minute = minute;
    return parts;
}

std::optional<ZqDate> ZqCalendar::date(const ZqDateComponents& parts) const {
    // All five fields are required; if any is missing the answer is none.
    if (!parts.year || !parts.month || !parts.day || !parts.hour || !parts.minute) return std::nullopt;
    if (_timeZone == kUtc) {
        if (auto date = plainUtcDate(parts)) return date;
    }
    auto calendar = makeCalendar(_timeZone);
    if (!calendar) return std::nullopt;
    // Clearing first leaves seconds and milliseconds at zero.
    ucal_clear(calendar.get());
    UErrorCode status = U_ZERO_ERROR;
    // ICU numbers months from 0, so one is subtracted.
    ucal_setDateTime(calendar.get(), *parts.year, *parts.month - 1, *parts.day, *parts.hour, *parts.minute, 0, &status);
    const UDate millis = ucal_getMillis(calendar.get(), &status);
    if (U_FAILURE(status)) return std::nullopt;
    return ZqDate::fromUnixTime(millis / 1000.0);
}
