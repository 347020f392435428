#pragma once

#include "platform/Pigmentor.h"
#include "platform/plist/Value.h"

#include <cstdint>
#include <optional>
#include <vector>

// Which installed profiles were made for a display: the display's make and model against a
// profile's "mmod" tag. Pure rules; any executor.
namespace displays {

enum class ProfileFit {
    fits,        // made for this display: listed ahead of the separator
    other,       // listed after it
    unreadable,  // a tag of the wrong size: not listed at all
};

// A missing tag is another display's profile. The tag must be 40 bytes; its big-endian
// manufacturer (offset 8) must be non-zero and the display's; model (12), serial number
// (16) and manufacture date (20) must agree unless either side is 0.
ProfileFit makeAndModelFit(const std::optional<std::vector<std::uint8_t>>& tag, const PigmentorMakeAndModel& display);

// The display's make and model from the window server's display-information dictionary:
// vendor, product and serial number as unsigned 32-bit numbers, 0 for a missing key or a
// value that is no number; everything else 0.
PigmentorMakeAndModel displayMakeAndModel(const std::optional<plist::Value>& displayInfo);

}  // namespace displays
