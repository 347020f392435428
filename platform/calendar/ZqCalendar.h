#pragma once

#include "platform/sim/FrameworkPart.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A point in time: seconds since 1 January 2001 00:00 UTC.
struct ZqDate {
    double secondsSinceReferenceDate = 0;

    // The machine's wall clock: its start date plus the continuous clock's time since start.
    static ZqDate now();
    static ZqDate distantPast() { return {-63114076800.0}; }
    static ZqDate distantFuture() { return {63113904000.0}; }
    static ZqDate fromUnixTime(double seconds) { return {seconds - 978307200.0}; }
    double unixTime() const { return secondsSinceReferenceDate + 978307200.0; }
    friend bool operator==(const ZqDate&, const ZqDate&) = default;
    friend auto operator<=>(const ZqDate&, const ZqDate&) = default;
};

// Calendar fields; none where not set or not known. Month and day count from 1.
struct ZqDateComponents {
    std::optional<int> year, month, day, hour, minute;
    friend bool operator==(const ZqDateComponents&, const ZqDateComponents&) = default;
};

// The user's Gregorian calendar in the machine's time zone (ICU underneath; in UTC, for the
// years 1600 to 9999, plain arithmetic that gives ICU's answers without loading its data).
// A value; any thread.
class ZqCalendar {
public:
    // The user's current calendar, in the time zone the machine is set to now.
    static ZqCalendar current();
    explicit ZqCalendar(std::string timeZone) : _timeZone(std::move(timeZone)) {}

    const std::string& timeZone() const { return _timeZone; }
    // Year, month, day, hour and minute of `date`; all none for a date ICU cannot place.
    ZqDateComponents components(ZqDate date) const;
    // The date for the fields (seconds 0); fields out of range roll over (day 32 is the 1st of
    // the next month), and a wall time the clocks skip moves forward. None when a field is missing.
    std::optional<ZqDate> date(const ZqDateComponents& components) const;

private:
    std::string _timeZone;
};

namespace sim {

// The machine's clock: the wall-clock date at the runtime's start and the time zone.
// Scenario section "clock": { "start": "2026-03-28T12:00:00Z", "timeZone": "Europe/Berlin" }.
class ClockPart : public FrameworkPart {
public:
    static constexpr std::string_view kSection = "clock";
    static std::unique_ptr<ClockPart> fromScenario(const JsonNode& section, Machine& machine);
    static std::vector<FaultPoint> faultPoints() { return {}; }

    ClockPart(ZqDate start, std::string timeZone) : start(start), timeZone(std::move(timeZone)) {}
    ZqDate start;
    std::string timeZone;
};

}  // namespace sim
