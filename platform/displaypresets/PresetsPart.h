#pragma once

#include "platform/displaypresets/XwDisplayPreset.h"
#include "platform/plist/Value.h"
#include "platform/sim/FrameworkPart.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class Machine;

// One preset slot as the machine keeps it.
struct PresetSlotState {
    bool isValid = false;
    bool isWritable = false;
    std::int64_t group = 1;
    std::string name;
    plist::Dictionary dictionary;
    // The slot's user adjustment, as WqsDisplayCopyUserAdjustmentForPreset hands it out;
    // none: no valid user adjustment.
    std::optional<plist::Value> userAdjustment;
    // The slot's equality key; slots with the same key compare equal. Empty: its index.
    std::string equalityKey;
    bool operator==(const PresetSlotState&) const = default;
};

// A luminance correction factor for one white point and calibration space.
struct LuminanceCorrection {
    std::uint32_t whitePoint = 0;
    std::uint32_t calibrationSpace = 0;
    double factor = 1.0;
    bool operator==(const LuminanceCorrection&) const = default;
};

// The presets of one display.
struct DisplayPresetsState {
    std::int32_t displayID = 0;
    std::vector<PresetSlotState> slots;
    std::optional<std::size_t> defaultSlot;
    std::optional<std::size_t> activeSlot;
    std::optional<plist::Value> customPresetInfo;  // none: takes no custom presets
    bool perPresetUserAdjustment = true;
    std::vector<LuminanceCorrection> corrections;  // unlisted pairs answer 1.0
    // For a custom white point: the factor is 1 + customWhitePointSlope * (distance of the
    // coordinates from D65's).
    double customWhitePointSlope = 1.0;
    bool operator==(const DisplayPresetsState&) const = default;
};

// The machine's display presets: the slots of each display with presets, their default and
// active slot, custom-preset limits, user adjustments and correction factors. Owned by the
// Machine. State accessors are used under the machine's lock; the control face locks itself
// and posts after releasing it. Every change of a slot or of the active preset posts the
// display-panel model's reconfigure notification.
//
// Scenario section "presets":
//   { "displays": [ { "displayID": 3, "default": 0, "active": 2, "perPresetUserAdjustment": true,
//       "customPresetInfo": { "CustomPresetNameBytes": 64, ... },     // any JSON; null or absent: none
//       "corrections": [ { "whitePoint": 3, "calibrationSpace": 1, "factor": 1.08 } ],
//       "customWhitePointSlope": 1.0,
//       "slots": [ { "valid": true, "writable": false, "group": 2, "name": "Design (P3-600 nits)",
//                    "uniqueID": "<UUID>", "equalTo": 0,
//                    "settings": { "PresetName": "...", ... },     // JSON numbers with a fraction are reals
//                    "userAdjustment": { "UserAdjustmentTimeStamp": 0, ... } } ] } ] }
// "name" defaults to the settings' "PresetName"; "uniqueID" adds "PresetUniqueID" as the 16
// bytes of the UUID; "equalTo" gives the slot the equality of an earlier slot.
class PresetsPart : public FrameworkPart {
public:
    static constexpr std::string_view kSection = "presets";
    static std::unique_ptr<PresetsPart> fromScenario(const JsonNode& section, Machine& machine);
    static std::vector<FaultPoint> faultPoints();

    PresetsPart(Machine& machine, std::vector<DisplayPresetsState> displays);
    ~PresetsPart() override;

    // State (under the machine's lock).
    DisplayPresetsState* find(std::int32_t displayID);
    std::vector<DisplayPresetsState>& displays() { return _displays; }
    // The slot objects of a display, one per slot, the same on every call.
    const std::vector<XwDisplayPresetRef>& objects(std::int32_t displayID);
    PresetSlotState* slot(std::int32_t displayID, std::int64_t index);
    // Whether `settings` lie within the display's custom-preset limits.
    bool withinLimits(const DisplayPresetsState& display, const plist::Dictionary& settings) const;

    // Control face: changes made outside the pane. Each answers whether something changed
    // and then posts the reconfigure notification.
    bool setActiveSlot(std::int32_t displayID, std::optional<std::size_t> index);
    bool setSlot(std::int32_t displayID, std::size_t index, PresetSlotState slot);
    bool setUserAdjustment(std::int32_t displayID, std::size_t index, std::optional<plist::Value> adjustment);
    bool setCustomPresetInfo(std::int32_t displayID, std::optional<plist::Value> info);

    // Posts kXwDisplaysReconfigureNotification on main. Call without the machine's lock.
    static void postReconfigure();

private:
    Machine& _machine;
    std::vector<DisplayPresetsState> _displays;
    std::vector<std::pair<std::int32_t, std::vector<XwDisplayPresetRef>>> _objects;
};

// JSON to property-list values: integers stay integers, numbers with a fraction become
// reals, objects dictionaries (in the document's order). Null is refused.
plist::Value plistFromJson(const JsonNode& node);

}  // namespace sim
