#pragma once

#include "presets/PresetRecord.h"

#include "platform/displaypresets/WqsPresetTypes.h"

#include <cstdint>
#include <optional>
#include <string>

// The value texts of the preset information sheet, formatted in the user's current locale
// (ICU's default locale and time zone, which tests pin). Pure apart from the locale; main
// actor, like the sheet.
namespace displays {

// "1,600 nits".
std::string luminanceText(std::int64_t nits);
// The HDR maximum when it lies above the SDR maximum, else "Disabled".
std::string hdrLuminanceText(const std::optional<std::int64_t>& hdr, std::int64_t sdr);
// From the host's slider range: "Disabled" for one value, "4 - 1,600 nits" for a range,
// "Unknown" when either end is missing.
std::string brightnessRangeText(const std::optional<std::int64_t>& minimum, const std::optional<std::int64_t>& maximum);
// "200 lux", or "None".
std::string ambientText(const std::optional<std::int64_t>& lux);
// The white point's title, with "(x, y)" to four decimals for a custom one with both.
std::string whitePointText(const PresetRecord& record);
// The transfer function's title, with the pure-power exponent to two decimals.
std::string transferFunctionText(WqsEOTFStandard transfer, const std::optional<double>& purePower);
// A number with exactly two fraction digits ("1.01", "1,01").
std::string twoDecimalsText(double value);
// A moment as the platform's default numeric date with short time.
std::string createdText(double secondsSince1970);

}  // namespace displays
