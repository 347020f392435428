#pragma once

#include "platform/displaypresets/WqsPresetTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The checks and texts of the preset editor's fields as pure rules over plain values: the
// model hands in the field's text and the display's limits and stores what is accepted.
// No logging, no platform; any thread.
namespace displays {

// Why a name is refused, the first rule it breaks in this order; none when it is accepted.
// A name is accepted when its UTF-16 size lies in 1 ... maxBytes and it equals none of the
// existing names under canonical equivalence (case and spaces count, nothing is trimmed). A
// name whose size cannot be measured (ill-formed UTF-8) counts as too long.
enum class NameProblem { none, empty, tooLong, duplicate };
NameProblem nameProblem(std::string_view name, std::int64_t maxBytes, const std::vector<std::string>& existingNames);
// A description is accepted below maxBytes: the limit itself is refused, empty is accepted.
bool isDescriptionAccepted(std::string_view description, std::int64_t maxBytes);

// A decimal text within lower ... upper, both ends included; NaN is never within.
std::optional<double> acceptedDecimal(std::string_view text, double lower, double upper);
// An integer text within lower ... ceiling, both ends included.
std::optional<std::int64_t> acceptedInteger(std::string_view text, std::int64_t lower, std::int64_t ceiling);

// Whether a luminance correction factor can divide a ceiling: finite and above zero.
bool isUsableCorrectionFactor(double factor);
// The luminance ceiling: `bound` divided by a usable factor, truncated toward zero, the
// quotient clamped to the 64-bit range before it becomes an integer.
std::int64_t correctedLuminanceCeiling(std::int64_t bound, double factor);

// "lower - ceiling" as the luminance fields' hints and messages show it.
std::string luminanceRangeText(std::int64_t lower, std::int64_t ceiling);
// A closed range of doubles with a fixed number of fraction digits and a minimum field
// width: "%6.4f - %6.4f" (white point) or "%4.2f - %4.2f" (gamma).
std::string decimalRangeText(double lower, double upper, int width, int fractionDigits);

// A double as the editor fills a field with it: the shortest text that reads back as the
// same double, always with a point or an exponent ("0.3127", "2.2", "100.0", "1e-05").
std::string shortestDecimalText(double value);
// A double with a fixed format: width and fraction digits, "C" notation ("%4.2f").
std::string fixedDecimalText(double value, int width, int fractionDigits);

// The gamut as the editor shows and stores it: raw value 2, which has no label of its own,
// is Rec.709/sRGB (1); every other value is itself.
WqsPresetColorSpace editorColorSpace(WqsPresetColorSpace colorSpace);

// The CIE 1931 xy chromaticity of the standard white points D50, D65 and DCI, by the window
// server's raw value (1, 3, 4); none for any other value.
struct Chromaticity {
    double x = 0;
    double y = 0;
};
std::optional<Chromaticity> standardWhitePointChromaticity(std::uint32_t whitePoint);

}  // namespace displays
