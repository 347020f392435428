/*
 * Codes a preset record to and from property-list dictionaries. Key texts live in one array
 * indexed by the CodingKey enumeration, so keyString and codingKey convert by position. encoded
 * writes field by field, widening enumerations to 64-bit integers, and fileContents turns that
 * dictionary into binary bytes. fromFileContents parses bytes and hands the value to decode, which
 * reads through KeyedReader so that only the first missing key or wrong type is reported.
 * presetSettingsDictionary builds a separate dictionary with different key spellings.
 */
#include "presets/PresetRecord.h"

#include <algorithm>
#include <utility>

namespace displays {

namespace {

using Key = PresetRecord::CodingKey;

// Must stay in CodingKey order: position n holds the text of the enumerator whose value is n.
// Reordering either side silently swaps keys in files.
constexpr std::array<std::string_view, PresetRecord::kCodingKeyCount> kKeyStrings{
    "PresetExportVersion",
    "PresetName",
    "PresetDescription",
    "PresetColorSpace",
    "PresetWhitePoint",
    "PresetCustomWhitePointX",
    "PresetCustomWhitePointY",
    "PresetSupportedTransferFunctions",
    "PresetDefaultTransferFunction",
    "PresetPurePowerGamma",
    "PresetHostSystemGamma",
    "PresetDefaultLatencyMode",
    "PresetMaxSDRLuminance",
    "PresetMaxHDRLuminance",
    "PresetEnableGlobalBacklight",
    "PresetDisableHostToneMap",
    "PresetPerceptualOptimizations",
};

// Reads one record out of a dictionary, key by key; the first failure is kept and every
// later read answers nothing.
class KeyedReader {
public:
    explicit KeyedReader(const plist::Dictionary& dictionary) : _dictionary(dictionary) {}

    // Returned by reference so decode can move the stored error out after all reads.
    std::optional<PresetDecodingError>& failure() { return _failure; }

    // An absent key is no error here and answers none. A present value that read rejects records a
    // type mismatch and also answers none.
    template <class T, class Read>
    std::optional<T> optional(Key key, std::string_view expected, Read read) {
        if (_failure) return std::nullopt;
        const auto* value = _dictionary.find(PresetRecord::keyString(key));
        if (!value) return std::nullopt;
        auto result = read(*value);
        if (!result) typeMismatch(key, expected, *value);
        return result;
    }

    // Checks presence itself, so a missing key is reported as keyNotFound instead of being
    // answered as none by optional. On any failure it returns a value-initialized T (empty string,
    // zero enumeration, 0), which decode discards once it sees the failure.
    template <class T, class Read>
    T required(Key key, std::string_view expected, Read read) {
        if (_failure) return T{};
        if (!_dictionary.contains(PresetRecord::keyString(key))) {
            auto text = std::string(PresetRecord::keyString(key));
            _failure = PresetDecodingError{PresetDecodingError::Kind::keyNotFound, text,
                                           "No value associated with key “" + text + "”."};
            return T{};
        }
        auto result = optional<T>(key, expected, read);
        return result ? std::move(*result) : T{};
    }

private:
    // Builds text such as: Expected an integer for key “PresetMaxSDRLuminance” but found <kind
    // name> <value description>.
    void typeMismatch(Key key, std::string_view expected, const plist::Value& found) {
        auto text = std::string(PresetRecord::keyString(key));
        _failure =
            PresetDecodingError{PresetDecodingError::Kind::typeMismatch, text,
                                "Expected " + std::string(expected) + " for key “" + text + "” but found " +
                                    std::string(plist::kindName(found.kind())) + " " + found.description() + "."};
    }

    const plist::Dictionary& _dictionary;
    std::optional<PresetDecodingError> _failure;
};

std::optional<std::string> readString(const plist::Value& value) {
    if (const auto* text = value.asString()) return *text;
    return std::nullopt;
}

template <class E>
std::optional<E> readEnum(const plist::Value& value) {
    // asUInt32 rejects values that do not fit 32 bits unsigned. A fitting number is cast without
    // checking it matches a named enumerator, so unknown raw values decode and pass through.
    auto raw = value.asUInt32();
    if (!raw) return std::nullopt;
    return static_cast<E>(*raw);
}

std::optional<std::vector<WqsEOTFStandard>> readEnumArray(const plist::Value& value) {
    const auto* array = value.asArray();
    if (!array) return std::nullopt;
    std::vector<WqsEOTFStandard> result;
    result.reserve(array->size());
    // One bad element rejects the whole array, which required reports as a type mismatch on
    // PresetSupportedTransferFunctions. An empty array decodes to an empty list.
    for (const auto& element : *array) {
        auto raw = readEnum<WqsEOTFStandard>(element);
        if (!raw) return std::nullopt;
        result.push_back(*raw);
    }
    return result;
}

plist::Value rawArray(const std::vector<WqsEOTFStandard>& values) {
    plist::Array array;
    array.reserve(values.size());
    // Widened to 64-bit integers, the same form putRaw writes for single enumerations.
    for (auto value : values) array.emplace_back(std::int64_t{wqsRaw(value)});
    return array;
}

}  // namespace

// at throws std::out_of_range for a key cast from a number outside the array.
std::string_view PresetRecord::keyString(CodingKey key) { return kKeyStrings.at(static_cast<std::size_t>(key)); }

std::optional<PresetRecord::CodingKey> PresetRecord::codingKey(std::string_view text) {
    auto found = std::find(kKeyStrings.begin(), kKeyStrings.end(), text);
    if (found == kKeyStrings.end()) return std::nullopt;
    // The matched position is the enumerator's value; the search is linear over the 17 texts.
    return static_cast<CodingKey>(found - kKeyStrings.begin());
}

plist::Dictionary PresetRecord::encoded() const {
    plist::Dictionary out;
    auto put = [&out](Key key, plist::Value value) { out.set(std::string(keyString(key)), std::move(value)); };
    // Every enumeration field goes in as a 64-bit integer.
    auto putRaw = [&put](Key key, std::uint32_t raw) { put(key, std::int64_t{raw}); };
    put(Key::exportVersion, exportVersion);
    put(Key::name, name);
    put(Key::description, description);
    putRaw(Key::colorspace, wqsRaw(colorspace));
    putRaw(Key::whitepoint, wqsRaw(whitepoint));
    // Each coordinate is written on its own, so a record with only X gives a file with only X.
    if (customWhitePointX) put(Key::customWhitePointX, *customWhitePointX);
    if (customWhitePointY) put(Key::customWhitePointY, *customWhitePointY);
    put(Key::transferFunctions, rawArray(transferFunctions));
    putRaw(Key::defaultTransferFunction, wqsRaw(defaultTransferFunction));
    if (purePower) put(Key::purePower, *purePower);
    if (hostSystemGamma) put(Key::hostSystemGamma, *hostSystemGamma);
    if (latencyMode) putRaw(Key::latencyMode, wqsRaw(*latencyMode));
    put(Key::maxSDRLuminance, maxSDRLuminance);
    if (maxHDRLuminance) put(Key::maxHDRLuminance, *maxHDRLuminance);
    if (enableGlobalBacklight) put(Key::enableGlobalBacklight, *enableGlobalBacklight);
    if (disableHostToneMap) put(Key::disableHostToneMap, *disableHostToneMap);
    if (perceptualOptimizations) putRaw(Key::perceptualOptimizations, wqsRaw(*perceptualOptimizations));
    return out;
}

plist::Expected<PresetRecord, PresetDecodingError> PresetRecord::decode(const plist::Value& value) {
    const auto* dictionary = value.asDictionary();
    // A non-dictionary top level fails with an empty key, as in "Expected a dictionary at the top
    // level but found <kind>."
    if (!dictionary)
        return plist::unexpected(PresetDecodingError{
            PresetDecodingError::Kind::typeMismatch, "",
            "Expected a dictionary at the top level but found " + std::string(plist::kindName(value.kind())) + "."});
    KeyedReader read(*dictionary);
    // Adapters give every reader the same Value-to-optional shape. The k strings below only feed
    // error messages.
    const auto asDouble = [](const plist::Value& v) { return v.asDouble(); };
    const auto asInt64 = [](const plist::Value& v) { return v.asInt64(); };
    const auto asBool = [](const plist::Value& v) { return v.asBool(); };
    constexpr std::string_view kText = "text", kReal = "a real", kInteger = "an integer",
                               kRaw = "an unsigned 32-bit integer", kBoolean = "a Boolean",
                               kRawArray = "an array of unsigned 32-bit integers";

    PresetRecord record;
    record.exportVersion = kPresetExportVersion;
    // Read order decides which failure is reported. A file missing PresetName and holding a bad
    // PresetColorSpace reports keyNotFound for PresetName, because every read after the first
    // failure is skipped.
    record.name = read.required<std::string>(Key::name, kText, readString);
    record.description = read.required<std::string>(Key::description, kText, readString);
    record.colorspace = read.required<WqsPresetColorSpace>(Key::colorspace, kRaw, readEnum<WqsPresetColorSpace>);
    record.whitepoint = read.required<WqsWhitePoint>(Key::whitepoint, kRaw, readEnum<WqsWhitePoint>);
    record.customWhitePointX = read.optional<double>(Key::customWhitePointX, kReal, asDouble);
    record.customWhitePointY = read.optional<double>(Key::customWhitePointY, kReal, asDouble);
    record.transferFunctions =
        read.required<std::vector<WqsEOTFStandard>>(Key::transferFunctions, kRawArray, readEnumArray);
    record.defaultTransferFunction =
        read.required<WqsEOTFStandard>(Key::defaultTransferFunction, kRaw, readEnum<WqsEOTFStandard>);
    record.purePower = read.optional<double>(Key::purePower, kReal, asDouble);
    record.hostSystemGamma = read.optional<double>(Key::hostSystemGamma, kReal, asDouble);
    record.latencyMode = read.optional<WqsLatencyMode>(Key::latencyMode, kRaw, readEnum<WqsLatencyMode>);
    record.maxSDRLuminance = read.required<std::int64_t>(Key::maxSDRLuminance, kInteger, asInt64);
    record.maxHDRLuminance = read.optional<std::int64_t>(Key::maxHDRLuminance, kInteger, asInt64);
    record.enableGlobalBacklight = read.optional<bool>(Key::enableGlobalBacklight, kBoolean, asBool);
    record.disableHostToneMap = read.optional<bool>(Key::disableHostToneMap, kBoolean, asBool);
    record.perceptualOptimizations = read.optional<WqsPerceptualOptimization>(Key::perceptualOptimizations, kRaw,
                                                                              readEnum<WqsPerceptualOptimization>);
    // Checked once after all reads; on failure the partly filled record is dropped.
    if (read.failure()) return plist::unexpected(std::move(*read.failure()));
    return record;
}

plist::Expected<plist::Data, plist::Error> PresetRecord::fileContents() const {
    return plist::encode(plist::Value(encoded()), plist::Format::binary);
}

plist::Expected<PresetRecord, PresetDecodingError> PresetRecord::fromFileContents(std::span<const std::uint8_t> bytes) {
    // A parser failure becomes dataCorrupted with an empty key and the parser's message appended.
    // A parsed value still has to pass decode.
    auto value = plist::decode(bytes);
    if (!value)
        return plist::unexpected(PresetDecodingError{PresetDecodingError::Kind::dataCorrupted, "",
                                                     "The data isn’t in the correct format: " + value.error().message});
    return decode(*value);
}

plist::Dictionary PresetRecord::presetSettingsDictionary() const {
    plist::Dictionary out;
    auto put = [&out](std::string_view key, plist::Value value) { out.set(std::string(key), std::move(value)); };
    put("PresetName", name);
    put("PresetDescription", description);
    put("PresetColorSpace", wqsRaw(colorspace));
    put("PresetWhitePoint", wqsRaw(whitepoint));
    plist::Array functions;
    for (auto function : transferFunctions) functions.emplace_back(wqsRaw(function));
    put("PresetSupportedTransferFunctions", std::move(functions));
    put("PresetDefaultTransferFunction", wqsRaw(defaultTransferFunction));
    put("PresetMaxSDRLuminance", maxSDRLuminance);
    if (customWhitePointX && customWhitePointY) {
        put("PresetCustomWhitePointX", *customWhitePointX);
        put("PresetCustomWhitePointY", *customWhitePointY);
    }
    if (purePower) put("PresetPurePowerGamma", *purePower);
    if (hostSystemGamma) put("PresetHostSystemGamma", *hostSystemGamma);
    if (latencyMode) put("PresetDefaultLatencyMode", wqsRaw(*latencyMode));
    if (maxHDRLuminance) put("PresetMaxHDRLuminance", *maxHDRLuminance);
    if (enableGlobalBacklight) put("PresetEnableGlobalBacklight", *enableGlobalBacklight);
    if (disableHostToneMap) put("PresetHostDisableHDRToneMapping", *disableHostToneMap);
    if (perceptualOptimizations) put("PresetPerceptualOptimization", wqsRaw(*perceptualOptimizations));
    return out;
}

}  // namespace displays
