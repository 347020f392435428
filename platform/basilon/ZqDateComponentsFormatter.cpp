/*
 * Formats an interval only when the style is full and seconds are the only allowed unit. It passes
 * the work to fullSecondsText, which rounds the interval, checks its range and groups the digits.
 */
#include "platform/basilon/ZqDateComponentsFormatter.h"

#include <cmath>

std::optional<std::string> ZqDateComponentsFormatter::stringFromTimeInterval(ZqTimeInterval interval) const {
    if (_unitsStyle != ZqDateComponentsFormatterUnitsStyleFull || _allowedUnits != ZqCalendarUnitSecond)
        return std::nullopt;
    return basilon::fullSecondsText(interval);
}

namespace basilon {

namespace {

std::string groupedDigits(std::uint64_t magnitude) {
    std::string digits = std::to_string(magnitude);
    // Inserts a comma every three digits, counting from the right. For "1234567", the first insert
    // at 4 gives "1234,567" and the next at 1 gives "1,234,567".
    for (auto at = std::ptrdiff_t(digits.size()) - 3; at > 0; at -= 3) digits.insert(std::size_t(at), ",");
    return digits;
}

}  // namespace

std::optional<std::string> fullSecondsText(ZqTimeInterval interval) {
    if (!std::isfinite(interval)) return std::nullopt;
    const double rounded = std::round(interval);  // halves away from zero
    // 2^63: the first value that no longer fits in signed 64-bit seconds.
    if (std::fabs(rounded) >= 9223372036854775808.0) return std::nullopt;
    const auto seconds = static_cast<std::int64_t>(rounded);
    // Negates in unsigned arithmetic, so taking the magnitude cannot overflow a signed value.
    const std::uint64_t magnitude = seconds < 0 ? std::uint64_t(0) - std::uint64_t(seconds) : std::uint64_t(seconds);
    return (seconds < 0 ? "-" : "") + groupedDigits(magnitude) + (magnitude == 1 ? " second" : " seconds");
}

}  // namespace basilon
