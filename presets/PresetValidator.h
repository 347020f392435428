#pragma once

#include "core/Forward.h"

#include "platform/displaypresets/WqsPresetTypes.h"
#include "platform/plist/Expected.h"
#include "platform/plist/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace displays {

// The failure of a typed lookup in a platform dictionary: a value of the wrong kind
// (castFailure: the kind found, the kind expected, the key) or a required key that is
// missing (missingKey: the key). A plain value.
struct JqTarnError {
    enum class Kind { castFailure, missingKey };
    Kind kind = Kind::missingKey;
    std::string from;
    std::string to;
    std::string forKey;

    static JqTarnError castFailure(std::string from, std::string to, std::string key) {
        return {Kind::castFailure, std::move(from), std::move(to), std::move(key)};
    }
    static JqTarnError missingKey(std::string key) { return {Kind::missingKey, {}, {}, std::move(key)}; }
    // "CastFailure(from: integer, to: an array of numbers, forKey: CustomPresetEOTFs)",
    // "MissingKey(CustomPresetNameBytes)".
    std::string description() const;
    friend bool operator==(const JqTarnError&, const JqTarnError&) = default;
};

// A closed range of limits. A range whose upper bound lies below its lower bound contains
// nothing, so a display that sends its bounds the wrong way round rejects every value
// rather than accepting any.
template <class T>
struct LimitRange {
    T lowerBound{};
    T upperBound{};
    bool contains(T value) const { return lowerBound <= value && value <= upperBound; }
    bool isEmpty() const { return upperBound < lowerBound; }
    friend bool operator==(const LimitRange&, const LimitRange&) = default;
};

// A display's limits for custom presets, read once from the window server's custom-preset
// dictionary when the display's presets module is made, then copied by value into the
// preset editor and the information sheet. All fields are fixed at construction; fields in
// the order of the dictionary's reading table. A plain value; any executor, though it is
// made on the main actor.
struct PresetValidator {
    plist::Value customLimitsDict{plist::Dictionary{}};
    std::int64_t nameMaxBytes = 0;
    std::int64_t descriptionMaxBytes = 0;
    std::vector<WqsPresetColorSpace> colorspaces;
    std::vector<WqsWhitePoint> whitepoints;
    LimitRange<double> customWhitePointX;
    LimitRange<double> customWhitePointY;
    std::vector<WqsEOTFStandard> transferFunctions;
    LimitRange<double> purePower;
    LimitRange<double> systemGammaBoost;
    std::optional<std::vector<WqsLatencyMode>> latencyModes;
    bool supportsGlobalBacklight = false;
    LimitRange<std::int64_t> sdrLuminance;
    std::optional<LimitRange<std::int64_t>> hdrLuminance;
    std::int64_t fullscreenLuminance = 0;
    bool supportsPQforHDR = false;
    bool supportsHostToneMapping = false;
    std::optional<std::vector<WqsPerceptualOptimization>> perceptualOptimization;
    DisplayID displayID = 0;

    // Reads the display's limits from the window server; the first failure in reading order.
    static plist::Expected<PresetValidator, JqTarnError> make(const Display& display);
    static plist::Expected<PresetValidator, JqTarnError> make(DisplayID displayID);
    // The same from a dictionary already read (none: the display gave none).
    static plist::Expected<PresetValidator, JqTarnError> fromLimits(const std::optional<plist::Value>& limits,
                                                                    DisplayID displayID);

    // One key's value, converted exactly to the type asked: none when the dictionary is
    // empty or lacks the key; castFailure when `dictionary` is no dictionary or the value
    // does not convert. A Boolean is also read from a number that is exactly 0 or 1.
    static plist::Expected<std::optional<std::int64_t>, JqTarnError> typedInt64(std::string_view key,
                                                                                const plist::Value& dictionary);
    static plist::Expected<std::optional<double>, JqTarnError> typedDouble(std::string_view key,
                                                                           const plist::Value& dictionary);
    static plist::Expected<std::optional<bool>, JqTarnError> typedBool(std::string_view key,
                                                                       const plist::Value& dictionary);
    // The same for the type asked: std::int64_t, double or bool.
    template <class T>
    static plist::Expected<std::optional<T>, JqTarnError> typedValue(std::string_view key,
                                                                     const plist::Value& dictionary) {
        if constexpr (std::is_same_v<T, bool>)
            return typedBool(key, dictionary);
        else if constexpr (std::is_same_v<T, double>)
            return typedDouble(key, dictionary);
        else {
            static_assert(std::is_same_v<T, std::int64_t>, "typedValue reads integers, reals and Booleans");
            return typedInt64(key, dictionary);
        }
    }
    // One key's array of enumeration raw values: none as above; castFailure for a value
    // that is not an array of numbers, or an element that is not an integer from 0 to
    // 2^32 - 1 (it is never cut down to 32 bits).
    static plist::Expected<std::optional<std::vector<std::uint32_t>>, JqTarnError> enumArray(
        std::string_view key, const plist::Value& dictionary);

    // The white point's luminance correction factor from the window server. A custom white
    // point (0) without both coordinates logs an error and answers 1.0 without asking.
    double luminanceCorrectionFactor(WqsWhitePoint whitePoint, std::optional<double> customWhitePointX,
                                     std::optional<double> customWhitePointY,
                                     WqsCalibrationSpace calibrationSpace) const;
};

}  // namespace displays
