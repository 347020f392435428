#include "platform/plist/ExactConversion.h"

#include <cmath>
#include <limits>

namespace plist {

namespace {

// 2^63 and 2^64 are exact doubles; the largest int64 and uint64 are not, so the range
// tests compare against the first value outside the range instead.
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

bool isIntegral(double value) { return std::isfinite(value) && std::trunc(value) == value; }

}  // namespace

std::optional<std::int64_t> exactInt64(double value) {
    if (!isIntegral(value) || value < -kTwoTo63 || value >= kTwoTo63) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(value);
}

std::optional<std::uint64_t> exactUInt64(double value) {
    if (!isIntegral(value) || value < 0 || value >= kTwoTo64) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(value);
}

std::optional<double> exactDouble(Integer value) {
    // Convert, then convert back: a value the real cannot hold rounds to a neighbour.
    if (value.isNegative()) {
        auto signedValue = static_cast<std::int64_t>(value.bits());
        auto converted = static_cast<double>(signedValue);
        if (exactInt64(converted) != signedValue) {
            return std::nullopt;
        }
        return converted;
    }
    auto converted = static_cast<double>(value.bits());
    if (exactUInt64(converted) != value.bits()) {
        return std::nullopt;
    }
    return converted;
}

std::optional<std::int32_t> narrowToInt32(std::int64_t value) {
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::optional<std::uint32_t> narrowToUInt32(std::uint64_t value) {
    if (value > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace plist
