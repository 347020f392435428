#include "preset_editing/PresetInfoTexts.h"

#include "presets/PresetOptionLabels.h"

#include "platform/basilon/LocalizedFormat.h"
#include "platform/basilon/ZqLocalizedString.h"

#include <unicode/datefmt.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <memory>

namespace displays {
namespace {

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string integerText(std::int64_t value) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(icu::Locale::getDefault(), status));
    if (U_FAILURE(status) || !format) return std::to_string(value);
    format->setGroupingUsed(true);
    icu::UnicodeString out;
    format->format(static_cast<int64_t>(value), out);
    return utf8(out);
}

std::string fixedText(double value, int fractionDigits) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(icu::Locale::getDefault(), status));
    if (U_FAILURE(status) || !format) return std::to_string(value);
    format->setMinimumFractionDigits(fractionDigits);
    format->setMaximumFractionDigits(fractionDigits);
    icu::UnicodeString out;
    format->format(value, out);
    return utf8(out);
}

std::string fill(std::string_view key, std::string_view comment, std::initializer_list<std::string_view> arguments) {
    return basilon::formatLocalized(ZqLocalizedString(key, comment), arguments);
}

}  // namespace

std::string luminanceText(std::int64_t nits) {
    return fill("%@ nits", "Label for luminance value. Parameter is formatted integer.", {integerText(nits)});
}

std::string hdrLuminanceText(const std::optional<std::int64_t>& hdr, std::int64_t sdr) {
    if (hdr && *hdr > sdr) return luminanceText(*hdr);
    return ZqLocalizedString("Disabled", "Table row content.");
}

std::string brightnessRangeText(const std::optional<std::int64_t>& minimum, const std::optional<std::int64_t>& maximum) {
    if (!minimum || !maximum) return ZqLocalizedString("Unknown", "Table row content.");
    if (*minimum == *maximum) return ZqLocalizedString("Disabled", "Table row content.");
    return fill("%@ - %@ nits",
                "Table row content for integer number range. Parameters are formatted integers in range \u201cmin - max\u201d.",
                {integerText(*minimum), integerText(*maximum)});
}

std::string ambientText(const std::optional<std::int64_t>& lux) {
    if (!lux) return ZqLocalizedString("None", "Table row content.");
    return fill("%@ lux", "Table row content for brightness value. Parameter is formatter integer.", {integerText(*lux)});
}

std::string whitePointText(const PresetRecord& record) {
    const std::string title = labelText(record.whitepoint);
    if (record.whitepoint != WqsWhitePoint::custom || !record.customWhitePointX || !record.customWhitePointY) return title;
    return fill("%@ (%@, %@)",
                "White point coordination label. 1st parameter is localized string; 2nd and 3rd parameters are "
                "formatted decimal numbers in white point coordination \u201c(x, y)\u201d.",
                {title, fixedText(*record.customWhitePointX, 4), fixedText(*record.customWhitePointY, 4)});
}

std::string transferFunctionText(WqsEOTFStandard transfer, const std::optional<double>& purePower) {
    const std::string title = labelText(transfer);
    if (transfer != WqsEOTFStandard::purePower) return title;
    return fill("%@ %@", "Label content. 1st parameter is localized string; 2nd parameter is formatted decimal number.",
                {title, fixedText(purePower.value_or(0), 2)});
}

std::string twoDecimalsText(double value) { return fixedText(value, 2); }

std::string createdText(double secondsSince1970) {
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kShort, icu::DateFormat::kShort, icu::Locale::getDefault()));
    if (!format) return {};
    icu::UnicodeString out;
    format->format(static_cast<UDate>(secondsSince1970 * 1000.0), out);
    return utf8(out);
}

}  // namespace displays
