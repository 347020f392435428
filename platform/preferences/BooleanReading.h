#pragma once

#include "platform/plist/Value.h"

#include <optional>

namespace kernova {

// The user defaults' Boolean reading of a stored value, the one rule for every store:
// - absent: false;
// - a Boolean: itself;
// - an integer: true unless zero; a real: true unless zero or NaN;
// - a text: true exactly for "yes", "true" and "1", compared without regard to ASCII case
//   and with nothing around them (so "YES" and "True" are true, " yes", "2" and "on" are
//   false);
// - data, dates, arrays and dictionaries: false.
bool booleanReading(const std::optional<plist::Value>& value);

}  // namespace kernova
