/*
 * Turns preset values into display texts for the info sheet. Each number goes through an ICU
 * decimal format opened for the call in the default locale, and each date through an ICU short
 * date-and-time format. Both write into a 128-unit buffer through `formatted`. A number falls back
 * to std::to_string and a date to an empty text when ICU fails. `fill` puts the formatted values
 * into localized "%@" templates, and each public function picks a template or a plain localized
 * word such as "Disabled" or "Unknown" from its optional inputs.
 */
#include "preset_editing/PresetInfoTexts.h"

#include "presets/PresetOptionLabels.h"

#include "platform/basilon/LocalizedFormat.h"
#include "platform/basilon/ZqLocalizedString.h"

#include "platform/icu/IcuStrings.h"

#include <unicode/udat.h>
#include <unicode/uloc.h>
#include <unicode/unum.h>

#include <array>

namespace displays {
namespace {

// A formatted text, written into a buffer by `format` (ICU's C convention: the length it
// needs, an overflow error when the buffer is short); none when ICU fails.
template <typename Format>
std::optional<std::string> formatted(Format&& format) {
    std::array<UChar, 128> buffer{};
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t length = format(buffer.data(), std::int32_t(buffer.size()), &status);
    // A text longer than the buffer sets an overflow status and gives none, never a cut-off text;
    // a 200-unit result in the 128-unit buffer is refused.
    if (U_FAILURE(status) || length < 0 || length > std::int32_t(buffer.size())) return std::nullopt;
    return icutext::utf8(std::u16string_view(buffer.data(), std::size_t(length)));
}

// The default locale's decimal format, or none.
UNumberFormat* openNumberFormat() {
    UErrorCode status = U_ZERO_ERROR;
    UNumberFormat* format = unum_open(UNUM_DECIMAL, nullptr, 0, uloc_getDefault(), nullptr, &status);
    // The returned object is closed before giving up, so a failed open leaks nothing.
    if (U_FAILURE(status)) {
        unum_close(format);
        return nullptr;
    }
    return format;
}

std::string integerText(std::int64_t value) {
    UNumberFormat* format = openNumberFormat();
    if (!format) return std::to_string(value);
    // Grouping is turned on, so 1600 reads as "1,600" in en_US.
    unum_setAttribute(format, UNUM_GROUPING_USED, 1);
    const auto text = formatted([&](UChar* out, std::int32_t capacity, UErrorCode* status) {
        return unum_formatInt64(format, value, out, capacity, nullptr, status);
    });
    unum_close(format);
    return text ? *text : std::to_string(value);
}

std::string fixedText(double value, int fractionDigits) {
    UNumberFormat* format = openNumberFormat();
    if (!format) return std::to_string(value);
    // Equal minimum and maximum fix the digit count: with 4, 0.3 becomes "0.3000" and 0.31274
    // rounds to four places.
    unum_setAttribute(format, UNUM_MIN_FRACTION_DIGITS, fractionDigits);
    unum_setAttribute(format, UNUM_MAX_FRACTION_DIGITS, fractionDigits);
    const auto text = formatted([&](UChar* out, std::int32_t capacity, UErrorCode* status) {
        return unum_formatDouble(format, value, out, capacity, nullptr, status);
    });
    unum_close(format);
    return text ? *text : std::to_string(value);
}

std::string fill(std::string_view key, std::string_view comment, std::initializer_list<std::string_view> arguments) {
    return basilon::formatLocalized(ZqLocalizedString(key, comment), arguments);
}

}  // namespace

std::string luminanceText(std::int64_t nits) {
    return fill("%@ nits", "Label for luminance value. Parameter is formatted integer.", {integerText(nits)});
}

std::string hdrLuminanceText(const std::optional<std::int64_t>& hdr, std::int64_t sdr) {
    // Example: hdr 1000 and sdr 500 give "1,000 nits". An hdr of 500 equal to sdr, or no hdr at
    // all, gives "Disabled".
    if (hdr && *hdr > sdr) return luminanceText(*hdr);
    return ZqLocalizedString("Disabled", "Table row content.");
}

std::string brightnessRangeText(const std::optional<std::int64_t>& minimum,
                                const std::optional<std::int64_t>& maximum) {
    if (!minimum || !maximum) return ZqLocalizedString("Unknown", "Table row content.");
    // Equal ends mean there is no range to adjust: a minimum and maximum of 100 both show
    // "Disabled".
    if (*minimum == *maximum) return ZqLocalizedString("Disabled", "Table row content.");
    return fill(
        "%@ - %@ nits",
        "Table row content for integer number range. Parameters are formatted integers in range \u201cmin - max\u201d.",
        {integerText(*minimum), integerText(*maximum)});
}

std::string ambientText(const std::optional<std::int64_t>& lux) {
    if (!lux) return ZqLocalizedString("None", "Table row content.");
    return fill("%@ lux", "Table row content for brightness value. Parameter is formatter integer.",
                {integerText(*lux)});
}

std::string whitePointText(const PresetRecord& record) {
    const std::string title = labelText(record.whitepoint);
    // The coordinates are added only for a custom white point that has both x and y; any other
    // case shows the title alone.
    if (record.whitepoint != WqsWhitePoint::custom || !record.customWhitePointX || !record.customWhitePointY)
        return title;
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
    UErrorCode status = U_ZERO_ERROR;
    UDateFormat* format = udat_open(UDAT_SHORT, UDAT_SHORT, uloc_getDefault(), nullptr, -1, nullptr, -1, &status);
    if (U_FAILURE(status) || !format) {
        udat_close(format);
        return {};
    }
    const auto text = formatted([&](UChar* out, std::int32_t capacity, UErrorCode* formatStatus) {
        // UDate counts milliseconds, so 1.5 seconds becomes 1500.
        return udat_format(format, static_cast<UDate>(secondsSince1970 * 1000.0), out, capacity, nullptr, formatStatus);
    });
    udat_close(format);
    // An ICU failure leaves the date row empty.
    return text.value_or(std::string());
}

}  // namespace displays
