/*
 * Wraps a preset slot as a list entry. The constructor decodes the slot's settings dictionary into
 * a record once, falling back to fixed defaults. The other queries go back to the slot or to Wqs
 * calls on every call. decodeDictionary round-trips the slot's dictionary through an XML property
 * list, so slot settings follow the same reading rules as preset files. Queries that need a slot
 * answer none or false when it is null, and the user-adjustment query logs each reason it gives
 * up.
 */
#include "presets/PresetListEntry.h"

#include "core/DisplaysLogger.h"

#include "platform/displaypresets/WqsPresets.h"
#include "platform/plist/Coding.h"

#include <cmath>
#include <functional>

namespace displays {

namespace {

// Raw transfer-function values that sdrTransferFunction skips over.
constexpr std::uint32_t kHDRTransferFunctions[] = {4, 5};

}  // namespace

PresetListEntry::PresetListEntry(XwDisplayPresetRef displayPreset, bool shownInMenu)
    : _displayPreset(std::move(displayPreset)), _shownInMenu(*this, "shownInMenu", shownInMenu) {
    std::optional<plist::Dictionary> dictionary;
    if (_displayPreset) dictionary = _displayPreset->presetDictionary();
    // value_or evaluates fallbackRecord() on every construction, even when decoding succeeds. A
    // null slot, a missing dictionary and a dictionary that fails to decode all end with the
    // fallback record.
    _record = decodeDictionary(dictionary).value_or(fallbackRecord());
}

std::string PresetListEntry::name() const { return _displayPreset ? _displayPreset->presetName() : "Unknown"; }

std::optional<WqsEOTFStandard> PresetListEntry::sdrTransferFunction() const {
    // Scans in the record's order, so raw values [4, 2, 0] give the function with raw 2. An empty
    // list, or one holding only 4 and 5, gives none.
    for (auto function : _record.transferFunctions) {
        const auto raw = wqsRaw(function);
        if (raw != kHDRTransferFunctions[0] && raw != kHDRTransferFunctions[1]) return function;
    }
    return std::nullopt;
}

std::optional<WqsCalibrationSpace> PresetListEntry::calibrationSpace() const {
    if (!_displayPreset) return std::nullopt;
    // Reads the slot's dictionary afresh on every call rather than the decoded record. The raw
    // number is cast without checking that it names a known space.
    const auto dictionary = _displayPreset->presetDictionary();
    const auto* value = dictionary.find("PresetCalibrationSpace");
    if (!value) return std::nullopt;
    auto raw = value->asUInt32();
    if (!raw) return std::nullopt;
    return static_cast<WqsCalibrationSpace>(*raw);
}

bool PresetListEntry::supportsPPUserAdjustment() const {
    if (!_displayPreset) {
        log(ulog::Level::error, "failed to get Xw preset from PresetListEntry", "supportsPPUserAdjustment");
        return false;
    }
    return WqsDisplayIsPerPresetUserAdjustmentSupported(static_cast<std::uint32_t>(_displayPreset->displayID()));
}

std::optional<PresetUserAdjustmentInfo> PresetListEntry::presetUserAdjustmetInfo() const {
    if (!_displayPreset) return std::nullopt;
    const auto displayID = static_cast<std::uint32_t>(_displayPreset->displayID());
    const auto index = static_cast<std::uint32_t>(_displayPreset->presetIndex());
    // Validity for this index is asked only once the display supports per-preset adjustment at
    // all. A no from either call returns none without logging.
    if (!WqsDisplayIsPerPresetUserAdjustmentSupported(displayID) ||
        !WqsDisplayIsUserAdjustmentValidForPreset(displayID, index))
        return std::nullopt;
    const auto indexText = std::to_string(index);
    const auto adjustment = WqsDisplayCopyUserAdjustmentForPreset(displayID, index);
    const auto* dictionary = adjustment ? adjustment->asDictionary() : nullptr;
    if (!dictionary) {
        log(ulog::Level::error, "failed to get UA from preset " + indexText + " with valid UA",
            "presetUserAdjustmetInfo");
        return std::nullopt;
    }
    const auto* stamp = dictionary->find("UserAdjustmentTimeStamp");
    const auto seconds = stamp ? stamp->asDouble() : std::nullopt;
    // A timestamp that is not a finite number names no moment.
    if (!seconds || !std::isfinite(*seconds)) {
        log(ulog::Level::error, "failed to get UA timestamp from preset " + indexText + " with valid UA",
            "presetUserAdjustmetInfo");
        return std::nullopt;
    }
    const auto* description = dictionary->find("UserAdjustmentDescription");
    if (!description || !description->asString()) {
        log(ulog::Level::error, "failed to get UA description from preset " + indexText + " with valid UA",
            "presetUserAdjustmetInfo");
        return std::nullopt;
    }
    return PresetUserAdjustmentInfo{*seconds, *description->asString()};
}

std::optional<PresetRecord> PresetListEntry::decodeDictionary(const std::optional<plist::Dictionary>& dictionary) {
    if (!dictionary) return std::nullopt;
    auto fail = [](const std::string& description) -> std::optional<PresetRecord> {
        log(ulog::Level::error, "error = “" + description + "”", "decodeDictionary(_:)");
        return std::nullopt;
    };
    auto xml = plist::encode(plist::Value(*dictionary), plist::Format::xml);
    if (!xml) return fail(xml.error().message);
    auto record = PresetRecord::fromFileContents(*xml);
    if (!record) return fail(record.error().description);
    // Runs only after a successful decode, so a dictionary lacking PresetMaxSDRLuminance still
    // fails even when the slider key is present. A non-integer slider value leaves the decoded
    // maximum in place.
    if (const auto* slider = dictionary->find("PresetHostMaxSliderBrightness"))
        if (auto maximum = slider->asInt64()) record->maxSDRLuminance = *maximum;
    return std::move(*record);
}

PresetRecord PresetListEntry::fallbackRecord() {
    PresetRecord record;
    record.exportVersion = kPresetExportVersion;
    record.colorspace = WqsPresetColorSpace::p3;
    record.whitepoint = WqsWhitePoint::d65;
    record.transferFunctions = {WqsEOTFStandard::purePower};
    record.defaultTransferFunction = WqsEOTFStandard::purePower;
    record.purePower = 2.2;
    record.hostSystemGamma = 1.0;
    record.maxSDRLuminance = 100;
    return record;
}

std::size_t PresetListEntry::hash() const {
    // Starts from the hash of whether a slot exists. When one does, it folds in the slot's own
    // hash as seed * 31 + slot hash.
    std::size_t seed = std::hash<bool>{}(_displayPreset != nullptr);
    if (_displayPreset) seed = seed * 31 + _displayPreset->hash();
    return seed;
}

}  // namespace displays
