#pragma once

#include "platform/plist/Value.h"

#include <cstdint>
#include <optional>

// The exact numeric conversions that typed property-list reads rely on. A conversion
// succeeds only when no information is lost: a real becomes an integer only when it is
// integral and in range (400.0 passes, 1000.5 does not), an integer becomes a real only
// when the real holds it exactly, and a negative number never becomes an unsigned one.
namespace plist {

std::optional<std::int64_t> exactInt64(double value);
std::optional<std::uint64_t> exactUInt64(double value);
std::optional<double> exactDouble(Integer value);

std::optional<std::int32_t> narrowToInt32(std::int64_t value);
std::optional<std::uint32_t> narrowToUInt32(std::uint64_t value);

}  // namespace plist
