/*
 * Keeps a process-wide pinned locale and time zone. Each formatter reads them once when it is made
 * and opens an ICU date-only medium format, held in Impl and closed by its destructor. pin()
 * therefore affects only formatters made after it. string() formats into a 128-unit buffer and
 * returns an empty text when there is no format or ICU fails.
 */
#include "presets/CalibrationDateFormatter.h"

#include "platform/icu/IcuStrings.h"

#include <unicode/udat.h>
#include <unicode/uloc.h>

#include <array>

namespace displays {

namespace {

struct PinnedSetting {
    std::optional<std::string> locale;
    std::optional<std::string> timeZone;
};

PinnedSetting& pinned() {
    // A function-local static gives one setting shared by all formatters, made on first use.
    static PinnedSetting setting;
    return setting;
}

}  // namespace

struct CalibrationDateFormatter::Impl {
    UDateFormat* format = nullptr;
    ~Impl() { udat_close(format); }
};

CalibrationDateFormatter::CalibrationDateFormatter() : _impl(std::make_unique<Impl>()) {
    const auto& setting = pinned();
    const char* locale = setting.locale ? setting.locale->c_str() : uloc_getDefault();
    // The pinned zone, else the process's default zone.
    std::optional<std::u16string> zone;
    if (setting.timeZone) zone = icutext::utf16(*setting.timeZone);
    // A pinned zone that does not convert to UTF-16 leaves the format null, so string() always
    // returns an empty text.
    if (setting.timeZone && !zone) return;
    UErrorCode status = U_ZERO_ERROR;
    _impl->format = udat_open(UDAT_NONE, UDAT_MEDIUM, locale, zone ? zone->data() : nullptr,
                              zone ? std::int32_t(zone->size()) : -1, nullptr, -1, &status);
    // After a failed open the format is closed and set to null, so later string() calls return an
    // empty text.
    if (U_FAILURE(status)) {
        udat_close(_impl->format);
        _impl->format = nullptr;
    }
}

CalibrationDateFormatter::~CalibrationDateFormatter() = default;

std::string CalibrationDateFormatter::string(double unixSeconds) const {
    if (!_impl->format) return {};
    std::array<UChar, 128> text{};
    UErrorCode status = U_ZERO_ERROR;
    // UDate counts milliseconds since the epoch, so -86400 seconds becomes -86400000.
    const std::int32_t length = udat_format(_impl->format, static_cast<UDate>(unixSeconds * 1000.0), text.data(),
                                            std::int32_t(text.size()), nullptr, &status);
    if (U_FAILURE(status) || length < 0 || length > std::int32_t(text.size())) return {};
    return icutext::utf8(std::u16string_view(text.data(), std::size_t(length))).value_or(std::string());
}

void CalibrationDateFormatter::pin(std::optional<std::string> locale, std::optional<std::string> timeZone) {
    pinned() = {std::move(locale), std::move(timeZone)};
}

}  // namespace displays
