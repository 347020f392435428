#pragma once

#include "presets/PresetRecord.h"

#include "platform/Notara.h"
#include "platform/displaypresets/XwDisplayPreset.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace displays {

class PresetListEntry;
using PresetListEntryRef = std::shared_ptr<PresetListEntry>;

// The user adjustment a calibration left on a preset: when it was made (seconds since
// 1970-01-01 00:00:00 UTC, always finite) and its description.
struct PresetUserAdjustmentInfo {
    double created = 0;
    std::string description;
    friend bool operator==(const PresetUserAdjustmentInfo&, const PresetUserAdjustmentInfo&) = default;
};

// One row of a display's preset lists: a preset slot of the display-panel model, the
// preset's settings decoded once into a record, and whether the display menu shows it.
// Identity, equality and hash rest on the slot alone (by the model's own object equality),
// so entries made from one slot are equal whatever their records or flags. Observable;
// shared by the lists, the picker and the sheets; main actor only.
class PresetListEntry : public notara::Observable {
public:
    PresetListEntry(XwDisplayPresetRef displayPreset, bool shownInMenu);
    static PresetListEntryRef make(XwDisplayPresetRef displayPreset, bool shownInMenu) {
        return std::make_shared<PresetListEntry>(std::move(displayPreset), shownInMenu);
    }

    const XwDisplayPresetRef& displayPreset() const { return _displayPreset; }
    // The slot's preset name, "Unknown" without a slot; the record's name is not consulted.
    std::string name() const;
    const PresetRecord& record() const { return _record; }
    bool shownInMenu() const { return _shownInMenu.get(); }
    void setShownInMenu(bool shown) { _shownInMenu.set(shown); }

    // The first transfer function that is not one of the two HDR ones (4, 5).
    std::optional<WqsEOTFStandard> sdrTransferFunction() const;
    // "PresetCalibrationSpace" of the slot's dictionary, when it is an unsigned 32-bit number.
    std::optional<WqsCalibrationSpace> calibrationSpace() const;
    bool supportsPPUserAdjustment() const;
    // The preset's valid user adjustment, or none (a missing, damaged or non-finite
    // timestamp, or a missing description, logs why).
    std::optional<PresetUserAdjustmentInfo> presetUserAdjustmetInfo() const;

    // A record from a slot's settings dictionary under the file's rules, with the slider
    // maximum ("PresetHostMaxSliderBrightness", when an exact integer) as the SDR maximum.
    // None for no dictionary, or (with an error log) for one that does not decode.
    static std::optional<PresetRecord> decodeDictionary(const std::optional<plist::Dictionary>& dictionary);
    // The record of an entry whose slot gives none.
    static PresetRecord fallbackRecord();

    friend bool operator==(const PresetListEntry& a, const PresetListEntry& b) {
        return isEqualPreset(a._displayPreset, b._displayPreset);
    }
    std::size_t hash() const;

private:
    XwDisplayPresetRef _displayPreset;
    PresetRecord _record;
    notara::Observed<bool> _shownInMenu;
};

// Equality of observed entries and lists of entries: by the entries' slots; none equals none.
struct SamePresetEntry {
    bool operator()(const PresetListEntryRef& a, const PresetListEntryRef& b) const {
        if (!a || !b) return !a && !b;
        return *a == *b;
    }
};

}  // namespace displays
