#pragma once

#include <memory>
#include <optional>
#include <string>

namespace displays {

// Formats calibration dates in the medium date style without a time (ICU), in the user's
// locale and time zone, or in those pinned with pin() (the host's and the tests' fixed
// setting, so that texts such as "Dec 31, 1969" are reproducible). A formatter keeps the
// locale and time zone it was made with. Main actor.
class CalibrationDateFormatter {
public:
    CalibrationDateFormatter();
    ~CalibrationDateFormatter();
    CalibrationDateFormatter(const CalibrationDateFormatter&) = delete;
    CalibrationDateFormatter& operator=(const CalibrationDateFormatter&) = delete;

    // The date of a moment given in seconds since 1970-01-01 00:00:00 UTC.
    std::string string(double unixSeconds) const;

    // Fixes the locale ("en_US") and time zone ("America/Los_Angeles") of formatters made
    // afterwards; none goes back to the user's.
    static void pin(std::optional<std::string> locale, std::optional<std::string> timeZone);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace displays
