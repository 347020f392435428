/*
 * Makes the three named RGB spaces and colours in the generic space, with components clamped into
 * 0...1.
 */
#include "platform/lattica/ColorSpace.h"

#include <algorithm>

JvColorSpaceRef JvColorSpaceCreateWithName(std::string_view name) {
    if (name != kJvColorSpaceSRGB && name != kJvColorSpaceGenericRGB && name != kJvColorSpaceDisplayP3) return nullptr;
    return std::make_shared<const JvColorSpace>(std::string(name));
}

JvColorRef JvColorCreateGenericRGB(double red, double green, double blue, double alpha) {
    // NaN fails value == value and becomes 0; other values are clamped, so 1.5 gives 1 and -0.2
    // gives 0.
    const auto clamp = [](double value) { return value == value ? std::clamp(value, 0.0, 1.0) : 0.0; };
    // The generic name passes the name check, so the colour's space is never none.
    return std::make_shared<const JvColor>(JvColorSpaceCreateWithName(kJvColorSpaceGenericRGB),
                                           std::array{clamp(red), clamp(green), clamp(blue), clamp(alpha)});
}
