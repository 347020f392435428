#pragma once

#include "platform/plist/Value.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace sim {
class Machine;
}

class XwDisplayPreset;
using XwDisplayPresetRef = std::shared_ptr<const XwDisplayPreset>;

// One preset slot of a display in the display-panel model. The machine hands out one object
// per slot and the same object on every read, so identity (the pointer) names a slot for the
// machine's life; object equality (isEqual) is the slot's own key, normally its display and
// index, which a scenario can make two slots share. Every read asks the machine afresh;
// reads are safe from any thread, and the two writes run on the window-server actor.
class XwDisplayPreset {
public:
    XwDisplayPreset(std::weak_ptr<sim::Machine> machine, std::int32_t displayID, std::int64_t index);

    // Whether the slot holds a preset; whether an empty slot can take a custom preset.
    bool isValid() const;
    bool isWritable() const;
    // 1 other, 2 reference, 3 custom; a machine may report any number.
    std::int64_t presetGroup() const;
    std::string presetName() const;
    // The settings under the preset file's keys, plus "PresetCalibrationSpace",
    // "PresetUniqueID" and the host's slider and ambient values.
    plist::Dictionary presetDictionary() const;
    std::int64_t presetIndex() const { return _index; }
    std::int32_t displayID() const { return _displayID; }

    // Stores a custom preset's settings dictionary in this slot (the two keys the settings
    // dictionary spells differently are stored under the file's keys). False when the slot
    // cannot take it or the settings lie outside the display's limits.
    bool makeValidWithSettings(const plist::Dictionary& settings) const;
    // Removes a custom preset; false for a slot without one.
    bool makeInvalid() const;

    bool isEqual(const XwDisplayPreset& other) const;
    std::size_t hash() const;
    std::string description() const;

private:
    std::weak_ptr<sim::Machine> _machine;
    std::int32_t _displayID;
    std::int64_t _index;
};

// Equality of optional slot objects by the model's own equality; none equals none.
inline bool isEqualPreset(const XwDisplayPresetRef& a, const XwDisplayPresetRef& b) {
    return a == b || (a && b && a->isEqual(*b));
}
