/*
 * Implements the display-panel model's preset objects and the display's preset members over the
 * machine's PresetsPart, journalling each call. A slot object holds only a weak machine reference,
 * a display ID and an index; each read takes the machine's lock through readSlot and answers a
 * fallback when the machine or slot is gone. The writes (makeValidWithSettings, makeInvalid,
 * setActivePreset) check the fault point and the slot's state under the lock, journal, release the
 * lock and only then post the reconfigure notification.
 */
#include "platform/displaypresets/XwDisplayPreset.h"

#include "platform/displaypresets/PresetsPart.h"
#include "platform/morvane/XwDisplay.h"
#include "platform/sim/Journal.h"
#include "platform/sim/MachineAccess.h"

#include <functional>

namespace {

constexpr const char* kPresetFramework = "Morvane";
using Access = sim::MachineAccess<sim::PresetsPart>;

std::string presetArgument(std::int32_t displayID, std::int64_t index) {
    return sim::joinArguments({"display=" + std::to_string(displayID), "index=" + std::to_string(index)});
}

// The two keys the settings dictionary spells differently from the preset file.
std::string storedKey(const std::string& key) {
    // The settings dictionary's spellings map to the preset file's, so presetDictionary reads back
    // under the file's keys; any other key passes unchanged.
    if (key == "PresetHostDisableHDRToneMapping") return "PresetDisableHostToneMap";
    if (key == "PresetPerceptualOptimization") return "PresetPerceptualOptimizations";
    return key;
}

}  // namespace

XwDisplayPreset::XwDisplayPreset(std::weak_ptr<sim::Machine> machine, std::int32_t displayID, std::int64_t index)
    : _machine(std::move(machine)), _displayID(displayID), _index(index) {}

namespace {

// One lock per read, so two reads of one object can see different machine states. An unreachable
// machine or a missing slot gives `fallback` without journalling.
template <class T>
T readSlot(const std::weak_ptr<sim::Machine>& machine, std::int32_t displayID, std::int64_t index, T fallback,
           const std::function<T(const sim::PresetSlotState&)>& read) {
    Access access(kPresetFramework, machine);
    if (!access) return fallback;
    const auto* slot = access.part().slot(displayID, index);
    return slot ? read(*slot) : fallback;
}

}  // namespace

bool XwDisplayPreset::isValid() const {
    return readSlot<bool>(_machine, _displayID, _index, false, [](const auto& slot) { return slot.isValid; });
}

bool XwDisplayPreset::isWritable() const {
    return readSlot<bool>(_machine, _displayID, _index, false, [](const auto& slot) { return slot.isWritable; });
}

std::int64_t XwDisplayPreset::presetGroup() const {
    return readSlot<std::int64_t>(_machine, _displayID, _index, 0, [](const auto& slot) { return slot.group; });
}

std::string XwDisplayPreset::presetName() const {
    return readSlot<std::string>(_machine, _displayID, _index, {}, [](const auto& slot) { return slot.name; });
}

plist::Dictionary XwDisplayPreset::presetDictionary() const {
    return readSlot<plist::Dictionary>(_machine, _displayID, _index, {},
                                       [](const auto& slot) { return slot.dictionary; });
}

bool XwDisplayPreset::makeValidWithSettings(const plist::Dictionary& settings) const {
    Access access(kPresetFramework, _machine);
    if (!access) return false;
    auto& part = access.part();
    // The fault is checked before the slot, so it is consulted even for calls that would be
    // refused anyway.
    bool accepted = !access.fault("makeValidWithSettings", _displayID);
    auto* display = part.find(_displayID);
    auto* slot = part.slot(_displayID, _index);
    accepted = accepted && display && slot && slot->isWritable && part.withinLimits(*display, settings);
    if (accepted) {
        plist::Dictionary stored;
        for (const auto& entry : settings) stored.set(storedKey(entry.key), entry.value);
        const auto* name = stored.find("PresetName");
        // The name follows the stored "PresetName" when it is a string and is empty otherwise, so
        // the slot never keeps an earlier name.
        slot->name = name && name->asString() ? *name->asString() : std::string();
        slot->dictionary = std::move(stored);
        slot->isValid = true;
        // Storing a preset makes the slot custom (group 3) and drops any earlier user adjustment.
        slot->group = 3;
        slot->userAdjustment.reset();
    }
    access.record("makeValidWithSettings", presetArgument(_displayID, _index), accepted ? "true" : "false");
    access.unlock();
    if (accepted) sim::PresetsPart::postReconfigure();
    return accepted;
}

bool XwDisplayPreset::makeInvalid() const {
    Access access(kPresetFramework, _machine);
    if (!access) return false;
    auto& part = access.part();
    bool accepted = !access.fault("makeInvalid", _displayID);
    auto* display = part.find(_displayID);
    auto* slot = part.slot(_displayID, _index);
    // Only a valid custom slot can be removed; other groups and empty slots answer false.
    accepted = accepted && display && slot && slot->isValid && slot->group == 3;
    if (accepted) {
        slot->isValid = false;
        slot->isWritable = true;
        slot->dictionary = {};
        slot->name.clear();
        slot->userAdjustment.reset();
        // Removing the active preset falls back to the display's default; removing another slot
        // leaves the active one alone.
        if (display->activeSlot == static_cast<std::size_t>(_index)) display->activeSlot = display->defaultSlot;
    }
    access.record("makeInvalid", presetArgument(_displayID, _index), accepted ? "true" : "false");
    access.unlock();
    if (accepted) sim::PresetsPart::postReconfigure();
    return accepted;
}

bool XwDisplayPreset::isEqual(const XwDisplayPreset& other) const {
    // Slots of different displays are never equal and the same index always is, both decided
    // without taking the lock; only other indices compare their equality keys.
    if (_displayID != other._displayID) return false;
    if (_index == other._index) return true;
    Access access(kPresetFramework, _machine);
    if (!access) return false;
    const auto* mine = access.part().slot(_displayID, _index);
    const auto* theirs = access.part().slot(other._displayID, other._index);
    return mine && theirs && mine->equalityKey == theirs->equalityKey;
}

std::size_t XwDisplayPreset::hash() const {
    // Equal slots share a display; the display alone keeps the hash consistent with them.
    return std::hash<std::int32_t>{}(_displayID);
}

std::string XwDisplayPreset::description() const {
    return "<XwDisplayPreset display " + std::to_string(_displayID) + " index " + std::to_string(_index) + ">";
}

// The display's preset members.

std::vector<XwDisplayPresetRef> XwDisplay::presets() const {
    Access access(kPresetFramework);
    if (!access) return {};
    // A fault answers an empty list, journalled as "empty".
    if (access.fault("presets", displayID())) {
        access.record("presets", "display=" + std::to_string(displayID()), "empty");
        return {};
    }
    // objects hands back the same shared objects on every call, so this copy keeps identity: a
    // pointer from a later list still names the same slot.
    auto list = access.part().objects(displayID());
    access.record("presets", "display=" + std::to_string(displayID()), std::to_string(list.size()) + " slots");
    return list;
}

namespace {

XwDisplayPresetRef slotObject(std::int32_t displayID, bool active) {
    Access access(kPresetFramework);
    if (!access) return nullptr;
    auto& part = access.part();
    const auto* display = part.find(displayID);
    if (!display) return nullptr;
    auto index = active ? display->activeSlot : display->defaultSlot;
    const auto& objects = part.objects(displayID);
    // No slot chosen, or an index past the slot objects, answers none; with two slots, active
    // index 2 gives none.
    if (!index || *index >= objects.size()) return nullptr;
    return objects[*index];
}

}  // namespace

XwDisplayPresetRef XwDisplay::activePreset() const { return slotObject(displayID(), true); }

XwDisplayPresetRef XwDisplay::defaultPreset() const { return slotObject(displayID(), false); }

bool XwDisplay::setActivePreset(const XwDisplayPresetRef& preset) const {
    Access access(kPresetFramework);
    if (!access) return false;
    auto& part = access.part();
    // A null preset is refused and journalled with index -1.
    bool accepted = preset && !access.fault("setActivePreset", displayID());
    auto* display = part.find(displayID());
    const auto* slot = preset ? part.slot(displayID(), preset->presetIndex()) : nullptr;
    // The slot is looked up by the preset's index on this display, and the preset must also belong
    // to this display, so another display's object is refused even when that index is valid here.
    accepted = accepted && display && slot && slot->isValid && preset->displayID() == displayID();
    if (accepted) display->activeSlot = static_cast<std::size_t>(preset->presetIndex());
    access.record("setActivePreset", presetArgument(displayID(), preset ? preset->presetIndex() : -1),
                  accepted ? "true" : "false");
    access.unlock();
    if (accepted) sim::PresetsPart::postReconfigure();
    return accepted;
}
