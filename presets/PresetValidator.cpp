/*
 * Builds a preset validator from the custom-preset limits WqsDisplayGetCustomPresetInfo gives for
 * a display, and asks for luminance correction factors. Every limit is fetched through typed
 * lookups that tell three cases apart: a wrong kind of value (an error), an absent key (none) and
 * a converted value. LimitsReader threads these lookups through fromLimits in a fixed order. It
 * turns an absent required key into a missing-key error and keeps only the first error, which then
 * becomes make's result.
 */
#include "presets/PresetValidator.h"

#include "core/Display.h"
#include "core/DisplaysLogger.h"

#include "platform/displaypresets/WqsPresets.h"

#include <utility>

namespace displays {

namespace {

// Names used in the cast failure raised when the limits are not a dictionary at all.
constexpr std::string_view kDictionaryType = "JqDictionary";
constexpr std::string_view kStringKeyedDictionary = "a string-keyed dictionary of objects";

// The error side means a wrong kind of value; an empty optional means the key is absent.
template <class T>
using Lookup = plist::Expected<std::optional<T>, JqTarnError>;

// Steps shared by every lookup: the dictionary itself, then the key.
plist::Expected<const plist::Value*, JqTarnError> findValue(std::string_view key, const plist::Value& dictionary) {
    const auto* entries = dictionary.asDictionary();
    if (!entries)
        return plist::unexpected(JqTarnError::castFailure(std::string(kDictionaryType),
                                                          std::string(kStringKeyedDictionary), std::string(key)));
    // A null pointer here means the key is absent, not a failure.
    return entries->find(key);
}

template <class T, class Convert>
Lookup<T> typed(std::string_view key, const plist::Value& dictionary, std::string_view expected, Convert convert) {
    auto found = findValue(key, dictionary);
    if (!found) return plist::unexpected(found.error());
    // Absent key: success carrying no value, left for the caller to judge.
    if (!*found) return std::optional<T>{};
    auto converted = convert(**found);
    // Reports the found value's kind as from and the expected text as to, e.g. CastFailure(from:
    // <kind>, to: an integer, forKey: CustomPresetNameBytes).
    if (!converted)
        return plist::unexpected(JqTarnError::castFailure(std::string(plist::kindName((*found)->kind())),
                                                          std::string(expected), std::string(key)));
    return std::optional<T>{*converted};
}

template <class E>
std::vector<E> asEnums(const std::vector<std::uint32_t>& raw) {
    std::vector<E> values;
    values.reserve(raw.size());
    // Casts each raw number without checking that it names a known enumerator.
    for (auto value : raw) values.push_back(static_cast<E>(value));
    return values;
}

// Reads the keys in their fixed order; the first failure ends the reading and every later
// read does nothing.
class LimitsReader {
public:
    explicit LimitsReader(const plist::Value& limits) : _limits(limits) {}

    const std::optional<JqTarnError>& failure() const { return _failure; }

    template <class T>
    std::optional<T> take(Lookup<T> lookup) {
        // After the first failure every later lookup result is thrown away, so only the earliest
        // bad key is reported.
        if (_failure) return std::nullopt;
        if (!lookup) {
            _failure = lookup.error();
            return std::nullopt;
        }
        return *lookup;
    }

    template <class T>
    T require(std::string_view key, Lookup<T> lookup) {
        if (_failure) return T{};
        auto value = take(std::move(lookup));
        // Turns an absent key into missingKey, but only when take has not already recorded a cast
        // failure.
        if (!value && !_failure) _failure = JqTarnError::missingKey(std::string(key));
        return value ? std::move(*value) : T{};
    }

    std::int64_t int64(std::string_view key) { return require(key, PresetValidator::typedInt64(key, _limits)); }
    double real(std::string_view key) { return require(key, PresetValidator::typedDouble(key, _limits)); }
    bool boolean(std::string_view key) { return require(key, PresetValidator::typedBool(key, _limits)); }
    std::vector<std::uint32_t> array(std::string_view key) {
        return require(key, PresetValidator::enumArray(key, _limits));
    }
    // Optional keys may be absent, yet a present value of the wrong kind still fails the whole
    // validator.
    std::optional<std::vector<std::uint32_t>> optionalArray(std::string_view key) {
        return take(PresetValidator::enumArray(key, _limits));
    }
    std::optional<std::int64_t> optionalInt64(std::string_view key) {
        return take(PresetValidator::typedInt64(key, _limits));
    }

private:
    const plist::Value& _limits;
    std::optional<JqTarnError> _failure;
};

}  // namespace

std::string JqTarnError::description() const {
    // An absent CustomPresetSDRLuminanceMin, for example, gives
    // "MissingKey(CustomPresetSDRLuminanceMin)".
    if (kind == Kind::missingKey) return "MissingKey(" + forKey + ")";
    return "CastFailure(from: " + from + ", to: " + to + ", forKey: " + forKey + ")";
}

Lookup<std::int64_t> PresetValidator::typedInt64(std::string_view key, const plist::Value& dictionary) {
    return typed<std::int64_t>(key, dictionary, "an integer", [](const plist::Value& v) { return v.asInt64(); });
}

Lookup<double> PresetValidator::typedDouble(std::string_view key, const plist::Value& dictionary) {
    return typed<double>(key, dictionary, "a real", [](const plist::Value& v) { return v.asDouble(); });
}

Lookup<bool> PresetValidator::typedBool(std::string_view key, const plist::Value& dictionary) {
    // Displays write some flags as the numbers 0 and 1; any other number is no Boolean.
    return typed<bool>(key, dictionary, "a Boolean", [](const plist::Value& v) -> std::optional<bool> {
        // A real Boolean wins. Otherwise only a number asDouble reads as exactly 0.0 or 1.0
        // counts: 1 gives true, 0 gives false, and 2 or a string gives none, which typed reports
        // as a cast failure.
        if (const auto flag = v.asBool()) return flag;
        const auto number = v.asDouble();
        if (number == 0.0 || number == 1.0) return *number == 1.0;
        return std::nullopt;
    });
}

Lookup<std::vector<std::uint32_t>> PresetValidator::enumArray(std::string_view key, const plist::Value& dictionary) {
    return typed<std::vector<std::uint32_t>>(key, dictionary, "an array of numbers",
                                             [](const plist::Value& v) -> std::optional<std::vector<std::uint32_t>> {
                                                 const auto* array = v.asArray();
                                                 if (!array) return std::nullopt;
                                                 std::vector<std::uint32_t> values;
                                                 values.reserve(array->size());
                                                 for (const auto& element : *array) {
                                                     // Any element that is not an unsigned 32-bit number
                                                     // rejects the whole array.
                                                     auto raw = element.asUInt32();
                                                     if (!raw) return std::nullopt;
                                                     values.push_back(*raw);
                                                 }
                                                 return values;
                                             });
}

plist::Expected<PresetValidator, JqTarnError> PresetValidator::make(const Display& display) {
    return make(display.displayID());
}

plist::Expected<PresetValidator, JqTarnError> PresetValidator::make(DisplayID displayID) {
    // The answer may be none, which fromLimits handles.
    return fromLimits(WqsDisplayGetCustomPresetInfo(static_cast<std::uint32_t>(displayID)), displayID);
}

plist::Expected<PresetValidator, JqTarnError> PresetValidator::fromLimits(const std::optional<plist::Value>& limits,
                                                                          DisplayID displayID) {
    // No dictionary at all reads like a value of the wrong kind.
    static const plist::Value kNoDictionary{plist::Array{}};
    PresetValidator validator;
    // Keeps the limits as received (an empty dictionary when there are none) alongside the parsed
    // fields.
    validator.customLimitsDict = limits.value_or(plist::Value(plist::Dictionary{}));
    LimitsReader read(limits ? *limits : kNoDictionary);
    // The read order fixes which error is reported when several keys are bad. Each required key
    // goes through require, so a missing one stops all later reads.
    validator.nameMaxBytes = read.int64("CustomPresetNameBytes");
    validator.descriptionMaxBytes = read.int64("CustomPresetDescriptionBytes");
    validator.colorspaces = asEnums<WqsPresetColorSpace>(read.array("CustomPresetColorSpaces"));
    validator.whitepoints = asEnums<WqsWhitePoint>(read.array("CustomPresetWhitePoints"));
    validator.customWhitePointX.upperBound = read.real("CustomPresetCustomWhitePointXMax");
    validator.customWhitePointX.lowerBound = read.real("CustomPresetCustomWhitePointXMin");
    validator.customWhitePointY.upperBound = read.real("CustomPresetCustomWhitePointYMax");
    validator.customWhitePointY.lowerBound = read.real("CustomPresetCustomWhitePointYMin");
    validator.transferFunctions = asEnums<WqsEOTFStandard>(read.array("CustomPresetEOTFs"));
    validator.purePower.lowerBound = read.real("CustomPresetPurePowerMin");
    validator.purePower.upperBound = read.real("CustomPresetPurePowerMax");
    validator.systemGammaBoost.lowerBound = read.real("CustomPresetGammaBoostMin");
    validator.systemGammaBoost.upperBound = read.real("CustomPresetGammaBoostMax");
    validator.supportsGlobalBacklight = read.boolean("CustomPresetGlobalBacklight");
    validator.sdrLuminance.lowerBound = read.int64("CustomPresetSDRLuminanceMin");
    validator.sdrLuminance.upperBound = read.int64("CustomPresetSDRLuminanceMax");
    validator.fullscreenLuminance = read.int64("CustomPresetFullScreenLuminance");
    validator.supportsPQforHDR = read.boolean("CustomPresetSupportsPQ");
    validator.supportsHostToneMapping = read.boolean("CustomPresetSupportsHostToneMap");
    // Absent latency modes leave latencyModes at its default; the same holds for perceptual
    // optimisation below.
    if (auto modes = read.optionalArray("CustomPresetLatencyModes"))
        validator.latencyModes = asEnums<WqsLatencyMode>(*modes);
    auto hdrMin = read.optionalInt64("CustomPresetHDRLuminanceMin");
    auto hdrMax = read.optionalInt64("CustomPresetHDRLuminanceMax");
    // HDR luminance is set only when both bounds are present; one bound alone is silently ignored.
    if (hdrMin && hdrMax) validator.hdrLuminance = LimitRange<std::int64_t>{*hdrMin, *hdrMax};
    if (auto optimizations = read.optionalArray("CustomPresetPerceptualOptimization"))
        validator.perceptualOptimization = asEnums<WqsPerceptualOptimization>(*optimizations);
    if (read.failure()) return plist::unexpected(*read.failure());
    // Reached only on success, so a returned validator always carries the display it was read for.
    validator.displayID = displayID;
    return validator;
}

double PresetValidator::luminanceCorrectionFactor(WqsWhitePoint whitePoint, std::optional<double> customWhitePointX,
                                                  std::optional<double> customWhitePointY,
                                                  WqsCalibrationSpace calibrationSpace) const {
    plist::Dictionary request;
    request.set("PresetWhitePoint", wqsRaw(whitePoint));
    request.set("PresetCalibrationSpace", wqsRaw(calibrationSpace));
    // Coordinates matter only for a custom white point. For any other white point they are left
    // out of the request even when given.
    if (whitePoint == WqsWhitePoint::custom) {
        if (!customWhitePointX || !customWhitePointY) {
            log(ulog::Level::error,
                "attempted to get a luminance correction factor for a custom white point without\n"
                "specifying the x and y chromaticity.",
                "luminanceCorrectionFactor(_:customWhitePointX:customWhitePointY:calibrationSpace:)");
            // Returns 1.0 without calling WqsDisplayLuminanceCorrectionFactor when a custom white
            // point lacks a coordinate.
            return 1.0;
        }
        request.set("PresetCustomWhitePointX", *customWhitePointX);
        request.set("PresetCustomWhitePointY", *customWhitePointY);
    }
    return WqsDisplayLuminanceCorrectionFactor(static_cast<std::uint32_t>(displayID), request);
}

}  // namespace displays
