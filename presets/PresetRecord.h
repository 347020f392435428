#pragma once

#include "platform/displaypresets/WqsPresetTypes.h"
#include "platform/plist/Coding.h"
#include "platform/plist/Expected.h"
#include "platform/plist/Value.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace displays {

// The version every record the program makes or reads carries, and every file it writes says.
inline constexpr std::int64_t kPresetExportVersion = 2;

// Why a record could not be read from a property list: a required key is missing, a value
// has the wrong type (or an enumeration does not fit 32 bits unsigned), or the bytes are no
// property list at all. `key` names the key (empty for damaged bytes); `description` is the
// text for logs and alerts. A plain value.
struct PresetDecodingError {
    enum class Kind { keyNotFound, typeMismatch, dataCorrupted };
    Kind kind = Kind::dataCorrupted;
    std::string key;
    std::string description;
};

// The settings of one display preset: the preset file's content (one record per file, a
// property-list dictionary), the preset editor's working copy, and the source of the
// window server's settings dictionary of a custom preset. A plain value without identity or
// equality; copies are independent. Fields are in coding order. `exportVersion` is set at
// construction and left alone afterwards: every record the program makes says 2, and a
// record read from any file says 2 whatever the file held.
struct PresetRecord {
    // The coding keys, one per field, in field order.
    enum class CodingKey {
        exportVersion,
        name,
        description,
        colorspace,
        whitepoint,
        customWhitePointX,
        customWhitePointY,
        transferFunctions,
        defaultTransferFunction,
        purePower,
        hostSystemGamma,
        latencyMode,
        maxSDRLuminance,
        maxHDRLuminance,
        enableGlobalBacklight,
        disableHostToneMap,
        perceptualOptimizations,
    };
    static constexpr std::size_t kCodingKeyCount = 17;
    // The key's text in a file ("PresetName").
    static std::string_view keyString(CodingKey key);
    // The key of a file text; none for any other text (such keys are skipped).
    static std::optional<CodingKey> codingKey(std::string_view text);

    std::int64_t exportVersion = kPresetExportVersion;
    std::string name;
    std::string description;
    WqsPresetColorSpace colorspace{};
    WqsWhitePoint whitepoint{};
    std::optional<double> customWhitePointX;
    std::optional<double> customWhitePointY;
    std::vector<WqsEOTFStandard> transferFunctions;
    WqsEOTFStandard defaultTransferFunction{};
    std::optional<double> purePower;
    std::optional<double> hostSystemGamma;
    std::optional<WqsLatencyMode> latencyMode;
    std::int64_t maxSDRLuminance = 0;
    std::optional<std::int64_t> maxHDRLuminance;
    std::optional<bool> enableGlobalBacklight;
    std::optional<bool> disableHostToneMap;
    std::optional<WqsPerceptualOptimization> perceptualOptimizations;

    // The keyed coding of the file. Writing always gives the eight non-optional keys and
    // each optional key only when its field is present. Reading ignores
    // "PresetExportVersion" (the record says 2), requires the seven other non-optional keys,
    // skips keys it does not know, and fails on the first missing key or wrong type.
    plist::Dictionary encoded() const;
    static plist::Expected<PresetRecord, PresetDecodingError> decode(const plist::Value& value);

    // The preset file: the encoded record as a binary property list, and a record read from
    // a property list in any format the platform reads.
    plist::Expected<plist::Data, plist::Error> fileContents() const;
    static plist::Expected<PresetRecord, PresetDecodingError> fromFileContents(std::span<const std::uint8_t> bytes);

    // The window server's settings dictionary of a custom preset, for makeValidWithSettings:.
    // It differs from the file: no version, the custom white point only with both
    // coordinates, and the tone-mapping and perceptual-optimisation keys spelled
    // "PresetHostDisableHDRToneMapping" and "PresetPerceptualOptimization".
    plist::Dictionary presetSettingsDictionary() const;
};

}  // namespace displays
