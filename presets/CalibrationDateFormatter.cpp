#include "presets/CalibrationDateFormatter.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace displays {

namespace {

struct PinnedSetting {
    std::optional<std::string> locale;
    std::optional<std::string> timeZone;
};

PinnedSetting& pinned() {
    static PinnedSetting setting;
    return setting;
}

}  // namespace

struct CalibrationDateFormatter::Impl {
    std::unique_ptr<icu::DateFormat> format;
};

CalibrationDateFormatter::CalibrationDateFormatter() : _impl(std::make_unique<Impl>()) {
    const auto& setting = pinned();
    const icu::Locale locale =
        setting.locale ? icu::Locale::createFromName(setting.locale->c_str()) : icu::Locale::getDefault();
    _impl->format.reset(icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, locale));
    if (_impl->format && setting.timeZone)
        _impl->format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(*setting.timeZone)));
}

CalibrationDateFormatter::~CalibrationDateFormatter() = default;

std::string CalibrationDateFormatter::string(double unixSeconds) const {
    if (!_impl->format) return {};
    icu::UnicodeString text;
    _impl->format->format(static_cast<UDate>(unixSeconds * 1000.0), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

void CalibrationDateFormatter::pin(std::optional<std::string> locale, std::optional<std::string> timeZone) {
    pinned() = {std::move(locale), std::move(timeZone)};
}

}  // namespace displays
