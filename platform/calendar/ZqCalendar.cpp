#include "platform/calendar/ZqCalendar.h"

#include "platform/runtime/Executor.h"
#include "platform/sim/MachineAccess.h"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<icu::Calendar> makeCalendar(const std::string& zone) {
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)), icu::Locale::getRoot(), status);
    if (U_FAILURE(status)) return nullptr;
    calendar->setLenient(true);
    return calendar;
}

// "2026-03-28T12:00:00Z" as a date; none when it is not of that form.
std::optional<ZqDate> parseInstant(const std::string& text) {
    int year, month, day, hour, minute, second;
    char zulu = 0, tail = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%c", &year, &month, &day, &hour, &minute, &second, &zulu,
                    &tail) != 7 ||
        zulu != 'Z')
        return std::nullopt;
    ZqCalendar utc("UTC");
    auto date = utc.date({year, month, day, hour, minute});
    if (!date) return std::nullopt;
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
            icu::UnicodeString canonical;
            UBool isSystem = false;
            UErrorCode status = U_ZERO_ERROR;
            icu::TimeZone::getCanonicalID(icu::UnicodeString::fromUTF8(zone), canonical, isSystem, status);
            if (U_FAILURE(status) || !isSystem) node.fail("no time zone \"" + zone + "\"");
        }
        reader.finish();
    }
    return std::make_unique<ClockPart>(start, std::move(zone));
}

}  // namespace sim

namespace {

const sim::RegisterSection<sim::ClockPart> registration;

}  // namespace

ZqDate ZqDate::now() {
    sim::MachineAccess<sim::ClockPart> access("Basilon");
    const double elapsed = std::chrono::duration<double>(runtime::now()).count();
    return {access.part().start.secondsSinceReferenceDate + elapsed};
}

ZqCalendar ZqCalendar::current() {
    sim::MachineAccess<sim::ClockPart> access("Basilon");
    return ZqCalendar(access.part().timeZone);
}

ZqDateComponents ZqCalendar::components(ZqDate date) const {
    auto calendar = makeCalendar(_timeZone);
    if (!calendar) return {};
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(date.unixTime() * 1000.0, status);
    ZqDateComponents parts;
    const int year = calendar->get(UCAL_YEAR, status);
    const int era = calendar->get(UCAL_ERA, status);
    const int month = calendar->get(UCAL_MONTH, status) + 1;
    const int day = calendar->get(UCAL_DATE, status);
    const int hour = calendar->get(UCAL_HOUR_OF_DAY, status);
    const int minute = calendar->get(UCAL_MINUTE, status);
    if (U_FAILURE(status)) return {};
    parts.year = era == icu::GregorianCalendar::BC ? 1 - year : year;
    parts.month = month;
    parts.day = day;
    parts.hour = hour;
    parts.minute = minute;
    return parts;
}

std::optional<ZqDate> ZqCalendar::date(const ZqDateComponents& parts) const {
    if (!parts.year || !parts.month || !parts.day || !parts.hour || !parts.minute) return std::nullopt;
    auto calendar = makeCalendar(_timeZone);
    if (!calendar) return std::nullopt;
    calendar->clear();
    calendar->set(*parts.year, *parts.month - 1, *parts.day, *parts.hour, *parts.minute, 0);
    UErrorCode status = U_ZERO_ERROR;
    const UDate millis = calendar->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return ZqDate::fromUnixTime(millis / 1000.0);
}
