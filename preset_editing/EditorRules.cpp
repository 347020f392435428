/*
 * Implements the editor's field rules as free functions: checks that turn a field's text and the
 * display's limits into an accepted value or a reason for refusal, the luminance ceiling
 * arithmetic, and the texts shown in hints and filled into fields. No function keeps state or
 * calls another check, so the model may call them in any order.
 */
#include "preset_editing/EditorRules.h"

#include "preset_editing/PresetTextRules.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace displays {

NameProblem nameProblem(std::string_view name, std::int64_t maxBytes, const std::vector<std::string>& existingNames) {
    if (name.empty()) return NameProblem::empty;
    const auto bytes = utf16ByteCount(name);
    // A limit below one accepts nothing: such a name is too long whatever it holds.
    if (!bytes || *bytes > maxBytes) return NameProblem::tooLong;
    // Duplicates are looked for only after the size passes, so a name that is both too long and a
    // duplicate reports tooLong.
    for (const auto& existing : existingNames) {
        if (canonicallyEqual(name, existing)) return NameProblem::duplicate;
    }
    return NameProblem::none;
}

bool isDescriptionAccepted(std::string_view description, std::int64_t maxBytes) {
    const auto bytes = utf16ByteCount(description);
    // Ill-formed UTF-8 has no byte count and is refused.
    return bytes && *bytes < maxBytes;
}

std::optional<double> acceptedDecimal(std::string_view text, double lower, double upper) {
    const auto value = parseDecimalText(text);
    if (!value || !(lower <= *value && *value <= upper)) return std::nullopt;
    return value;
}

std::optional<std::int64_t> acceptedInteger(std::string_view text, std::int64_t lower, std::int64_t ceiling) {
    const auto value = parseIntegerText(text);
    if (!value || *value < lower || *value > ceiling) return std::nullopt;
    return value;
}

bool isUsableCorrectionFactor(double factor) { return std::isfinite(factor) && factor > 0; }

std::int64_t correctedLuminanceCeiling(std::int64_t bound, double factor) {
    // A zero, negative, infinite or NaN factor falls back to 1, so the ceiling is the bound
    // itself. With bound 1000, factor 0.8 gives 1250.0 and 1250; factor 3 gives 333.33 and 333.
    if (!isUsableCorrectionFactor(factor)) factor = 1.0;
    const double quotient = double(bound) / factor;
    // 2^63 is the first double past the 64-bit range; every double below it converts.
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (std::isnan(quotient)) return bound;
    // Converting a double outside the 64-bit range to an integer is undefined behaviour, so both
    // ends are clamped before the cast.
    if (quotient >= kTwoTo63) return std::numeric_limits<std::int64_t>::max();
    if (quotient < -kTwoTo63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(quotient));
}

std::string luminanceRangeText(std::int64_t lower, std::int64_t ceiling) {
    return std::to_string(lower) + " - " + std::to_string(ceiling);
}

std::string fixedDecimalText(double value, int width, int fractionDigits) {
    char buffer[400];
    // The star fields take width, then precision; width pads on the left with spaces. With width 6
    // and 2 digits, 2.2 becomes "  2.20".
    std::snprintf(buffer, sizeof buffer, "%*.*f", width, fractionDigits, value);
    return buffer;
}

std::string decimalRangeText(double lower, double upper, int width, int fractionDigits) {
    return fixedDecimalText(lower, width, fractionDigits) + " - " + fixedDecimalText(upper, width, fractionDigits);
}

std::string shortestDecimalText(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[64];
    const double magnitude = std::fabs(value);
    // Fixed notation for zero and for magnitudes from 1e-4 up to below 1e16; scientific otherwise,
    // so 0.00001 becomes "1e-05".
    const bool plain = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e16);
    // With a format but no precision, to_chars writes the shortest text that reads back as the
    // same double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      plain ? std::chars_format::fixed : std::chars_format::scientific);
    std::string text(buffer, result.ptr);
    // Fixed notation writes 100.0 as "100", so ".0" is appended; scientific text already carries
    // an exponent.
    if (plain && text.find('.') == std::string::npos) text += ".0";
    return text;
}

WqsPresetColorSpace editorColorSpace(WqsPresetColorSpace colorSpace) {
    return wqsRaw(colorSpace) == 2 ? WqsPresetColorSpace::rec709sRGB : colorSpace;
}

std::optional<Chromaticity> standardWhitePointChromaticity(std::uint32_t whitePoint) {
    switch (whitePoint) {
        case 1: return Chromaticity{0.34567, 0.35850};
        case 3: return Chromaticity{0.31271, 0.32902};
        case 4: return Chromaticity{0.314, 0.351};
        default: return std::nullopt;
    }
}

}  // namespace displays
