/*
 * Keeps each display's preset slots, read from the scenario, and hands out one preset object per
 * slot index that survives across calls. It checks proposed custom settings against the display's
 * published limits. Changes to the active slot or to a slot's contents post the
 * displays-reconfigure notification on main after the lock is released; user-adjustment and
 * custom-info changes do not. plistFromJson turns scenario JSON into property-list values for
 * settings, adjustments and limits.
 */
#include "platform/displaypresets/PresetsPart.h"

#include "platform/icu/IcuStrings.h"
#include "platform/morvane/MorvaneNotifications.h"
#include "platform/sim/Delivery.h"
#include "platform/sim/Machine.h"
#include "platform/uuid/ZqUUID.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace sim {

namespace {

// Defaults are valid, not writable, and group 1. "uniqueID" is stored as data under PresetUniqueID
// after "settings" is read, so it overrides any ID given there. The name defaults to the settings'
// PresetName string.
PresetSlotState readSlot(const JsonNode& node, std::size_t index, const std::vector<PresetSlotState>& earlier) {
    auto reader = node.object();
    PresetSlotState slot;
    slot.isValid = reader.get("valid", true);
    slot.isWritable = reader.get("writable", false);
    slot.group = reader.get("group", std::int64_t{1});
    if (auto settings = reader.field("settings"); settings.isPresent()) {
        auto value = plistFromJson(settings);
        if (!value.asDictionary()) settings.fail("preset settings must be an object");
        slot.dictionary = *value.asDictionary();
    }
    if (auto unique = reader.field("uniqueID"); unique.isPresent()) {
        auto uuid = ZqUUID::fromString(unique.asString());
        if (!uuid) unique.fail("not a UUID: " + unique.asString());
        slot.dictionary.set("PresetUniqueID", plist::Data(uuid->bytes().begin(), uuid->bytes().end()));
    }
    const auto* name = slot.dictionary.find("PresetName");
    slot.name = reader.get("name", name && name->asString() ? *name->asString() : std::string());
    if (auto adjustment = reader.field("userAdjustment"); adjustment.isPresent())
        slot.userAdjustment = plistFromJson(adjustment);
    if (auto equal = reader.field("equalTo"); equal.isPresent()) {
        auto other = equal.asUInt64();
        // `earlier` holds exactly `index` slots, so this check keeps the lookup in bounds. Copying
        // the earlier key makes chains share the root's key: with slot 1 equal to 0 and slot 2
        // equal to 1, the keys are "0", "0", "0".
        if (other >= index) equal.fail("a slot can only share the equality of an earlier slot");
        slot.equalityKey = earlier[other].equalityKey;
    } else {
        slot.equalityKey = std::to_string(index);
    }
    reader.finish();
    return slot;
}

// Absent or null means no slot; any other value must be below `count`, the number of slots already
// read.
std::optional<std::size_t> readSlotIndex(ObjectReader& reader, std::string_view key, std::size_t count) {
    auto field = reader.field(key);
    if (!field.isPresent() || field.isNull()) return std::nullopt;
    auto index = field.asUInt64();
    if (index >= count) field.fail("no slot " + std::to_string(index));
    return static_cast<std::size_t>(index);
}

DisplayPresetsState readDisplay(const JsonNode& node) {
    auto reader = node.object();
    DisplayPresetsState display;
    display.displayID = reader.required("displayID").asInt32();
    if (auto slots = reader.field("slots"); slots.isPresent()) {
        slots.forEachElement([&](const JsonNode& slot) {
            display.slots.push_back(readSlot(slot, display.slots.size(), display.slots));
        });
    }
    // Read after the slots, so the bounds check sees the final count.
    display.defaultSlot = readSlotIndex(reader, "default", display.slots.size());
    display.activeSlot = readSlotIndex(reader, "active", display.slots.size());
    if (auto info = reader.field("customPresetInfo"); info.isPresent() && !info.isNull())
        display.customPresetInfo = plistFromJson(info);
    display.perPresetUserAdjustment = reader.get("perPresetUserAdjustment", display.perPresetUserAdjustment);
    if (auto corrections = reader.field("corrections"); corrections.isPresent()) {
        corrections.forEachElement([&](const JsonNode& entry) {
            auto fields = entry.object();
            LuminanceCorrection correction;
            correction.whitePoint = fields.get("whitePoint", correction.whitePoint);
            correction.calibrationSpace = fields.get("calibrationSpace", correction.calibrationSpace);
            // Each correction needs a factor; whitePoint and calibrationSpace keep a fresh
            // correction's defaults.
            correction.factor = fields.required("factor").asDouble();
            fields.finish();
            display.corrections.push_back(correction);
        });
    }
    display.customWhitePointSlope = reader.get("customWhitePointSlope", display.customWhitePointSlope);
    reader.finish();
    return display;
}

// A bound that is missing or not numeric means no limit. Both ends are inclusive: with min 100 and
// max 1000, 1000 passes and 1001 fails.
template <class T>
bool inRange(const plist::Dictionary& limits, std::string_view minKey, std::string_view maxKey, T value) {
    const auto* low = limits.find(minKey);
    const auto* high = limits.find(maxKey);
    if (!low || !high || !low->asDouble() || !high->asDouble()) return true;
    return *low->asDouble() <= static_cast<double>(value) && static_cast<double>(value) <= *high->asDouble();
}

// Passes when the list or the value is missing; otherwise the value must equal some element.
bool inList(const plist::Dictionary& limits, std::string_view key, const plist::Value* value) {
    const auto* list = limits.find(key);
    if (!list || !list->asArray() || !value) return true;
    return std::find(list->asArray()->begin(), list->asArray()->end(), *value) != list->asArray()->end();
}

}  // namespace

// The unsigned test must come first because nlohmann's is_number_integer is also true for unsigned
// numbers, which would otherwise skip fromUnsigned. Whatever reaches the end is an object; each
// member carries its own path, so errors name the nested key.
plist::Value plistFromJson(const JsonNode& node) {
    const auto* json = node.raw();
    if (!json || json->is_null()) node.fail("a property-list value cannot be null");
    if (json->is_boolean()) return node.asBool();
    if (json->is_number_unsigned()) return plist::Integer::fromUnsigned(json->get<std::uint64_t>());
    if (json->is_number_integer()) return json->get<std::int64_t>();
    if (json->is_number_float()) return json->get<double>();
    if (json->is_string()) return node.asString();
    if (json->is_array()) {
        plist::Array array;
        node.forEachElement([&](const JsonNode& element) { array.push_back(plistFromJson(element)); });
        return array;
    }
    plist::Dictionary dictionary;
    for (auto it = json->begin(); it != json->end(); ++it)
        dictionary.set(it.key(), plistFromJson(JsonNode(&it.value(), node.file(), memberPath(node.path(), it.key()))));
    return dictionary;
}

std::unique_ptr<PresetsPart> PresetsPart::fromScenario(const JsonNode& section, Machine& machine) {
    std::vector<DisplayPresetsState> displays;
    if (section.isPresent()) {
        auto reader = section.object();
        if (auto list = reader.field("displays"); list.isPresent()) {
            std::set<std::int32_t> seen;
            // A repeated displayID is reported at its second entry.
            list.forEachElement([&](const JsonNode& node) {
                auto display = readDisplay(node);
                if (!seen.insert(display.displayID).second)
                    node.fail("display " + std::to_string(display.displayID) + " is listed twice");
                displays.push_back(std::move(display));
            });
        }
        reader.finish();
    }
    return std::make_unique<PresetsPart>(machine, std::move(displays));
}

// Each call names the kind of fault it can be made to give: an empty answer, a false answer, or no
// value.
std::vector<FaultPoint> PresetsPart::faultPoints() {
    using enum FaultKind;
    return {
        {"presets", "Morvane", {empty}},
        {"setActivePreset", "Morvane", {falseAnswer}},
        {"makeValidWithSettings", "Morvane", {falseAnswer}},
        {"makeInvalid", "Morvane", {falseAnswer}},
        {"WqsDisplayGetCustomPresetInfo", "WindowServer", {none}},
        {"WqsDisplayCopyUserAdjustmentForPreset", "WindowServer", {none}},
        {"WqsDisplayFactoryReset", "WindowServer", {falseAnswer}},
    };
}

PresetsPart::PresetsPart(Machine& machine, std::vector<DisplayPresetsState> displays)
    : _machine(machine), _displays(std::move(displays)) {}

PresetsPart::~PresetsPart() = default;

DisplayPresetsState* PresetsPart::find(std::int32_t displayID) {
    auto found = std::find_if(_displays.begin(), _displays.end(),
                              [&](const DisplayPresetsState& display) { return display.displayID == displayID; });
    return found == _displays.end() ? nullptr : &*found;
}

// The cached list follows the slot count: it grows by making objects for the new indices and
// shrinks by truncating, so objects for surviving indices stay the same. Going from 3 to 4 slots
// keeps the first three objects and adds one for index 3. An unknown display gets an empty list,
// though its entry is still created.
const std::vector<XwDisplayPresetRef>& PresetsPart::objects(std::int32_t displayID) {
    auto guard = _machine.lock();
    auto found =
        std::find_if(_objects.begin(), _objects.end(), [&](const auto& entry) { return entry.first == displayID; });
    if (found == _objects.end()) {
        _objects.emplace_back(displayID, std::vector<XwDisplayPresetRef>{});
        found = std::prev(_objects.end());
    }
    const auto* display = find(displayID);
    const std::size_t count = display ? display->slots.size() : 0;
    auto& list = found->second;
    while (list.size() < count)
        list.push_back(std::make_shared<const XwDisplayPreset>(_machine.weak_from_this(), displayID,
                                                               static_cast<std::int64_t>(list.size())));
    if (list.size() > count) list.resize(count);
    return list;
}

PresetSlotState* PresetsPart::slot(std::int32_t displayID, std::int64_t index) {
    auto* display = find(displayID);
    // Negative or out-of-range indexes answer null instead of touching the vector.
    if (!display || index < 0 || static_cast<std::size_t>(index) >= display->slots.size()) return nullptr;
    return &display->slots[static_cast<std::size_t>(index)];
}

// A display without a custom-info dictionary accepts nothing. The name, the description and an
// integer PresetMaxSDRLuminance are required before any limit is checked.
bool PresetsPart::withinLimits(const DisplayPresetsState& display, const plist::Dictionary& settings) const {
    if (!display.customPresetInfo || !display.customPresetInfo->asDictionary()) return false;
    const auto& limits = *display.customPresetInfo->asDictionary();
    const auto* name = settings.find("PresetName");
    const auto* description = settings.find("PresetDescription");
    const auto* sdr = settings.find("PresetMaxSDRLuminance");
    if (!name || !name->asString() || !description || !description->asString() || !sdr || !sdr->asInt64()) return false;
    // The limits count bytes of UTF-16, as the window server stores names and descriptions.
    const auto byteLimit = [&](std::string_view key, const std::string& text) {
        const auto* limit = limits.find(key);
        if (!limit || !limit->asInt64()) return true;
        const auto units = icutext::utf16(text);
        // For example, "Café" is 4 UTF-16 units, or 8 bytes, so a limit of 8 passes and 7 fails.
        // Text that cannot be converted fails.
        return units && static_cast<std::int64_t>(units->size()) * 2 <= *limit->asInt64();
    };
    if (!byteLimit("CustomPresetNameBytes", *name->asString())) return false;
    if (!byteLimit("CustomPresetDescriptionBytes", *description->asString())) return false;
    if (!inList(limits, "CustomPresetColorSpaces", settings.find("PresetColorSpace"))) return false;
    if (!inList(limits, "CustomPresetWhitePoints", settings.find("PresetWhitePoint"))) return false;
    if (const auto* functions = settings.find("PresetSupportedTransferFunctions"); functions && functions->asArray())
        for (const auto& function : *functions->asArray())
            if (!inList(limits, "CustomPresetEOTFs", &function)) return false;
    return inRange(limits, "CustomPresetSDRLuminanceMin", "CustomPresetSDRLuminanceMax", *sdr->asInt64());
}

bool PresetsPart::setActiveSlot(std::int32_t displayID, std::optional<std::size_t> index) {
    {
        auto guard = _machine.lock();
        auto* display = find(displayID);
        // A nullopt index clears the active slot. Setting the slot that is already active changes
        // nothing and posts nothing.
        if (!display || (index && *index >= display->slots.size()) || display->activeSlot == index) return false;
        display->activeSlot = index;
    }
    postReconfigure();
    return true;
}

bool PresetsPart::setSlot(std::int32_t displayID, std::size_t index, PresetSlotState state) {
    {
        auto guard = _machine.lock();
        auto* display = find(displayID);
        // Index equal to the count appends a slot; anything beyond it is refused.
        if (!display || index > display->slots.size()) return false;
        // An empty key gets the slot's own index, the same default that scenario slots get.
        if (state.equalityKey.empty()) state.equalityKey = std::to_string(index);
        if (index == display->slots.size())
            display->slots.push_back(std::move(state));
        else if (display->slots[index] == state)
            return false;
        else
            display->slots[index] = std::move(state);
    }
    postReconfigure();
    return true;
}

// Changes only the stored value and posts no notification.
bool PresetsPart::setUserAdjustment(std::int32_t displayID, std::size_t index, std::optional<plist::Value> adjustment) {
    auto guard = _machine.lock();
    auto* target = slot(displayID, static_cast<std::int64_t>(index));
    if (!target || target->userAdjustment == adjustment) return false;
    target->userAdjustment = std::move(adjustment);
    return true;
}

// Changes only the stored value and posts no notification, even though withinLimits reads this
// value.
bool PresetsPart::setCustomPresetInfo(std::int32_t displayID, std::optional<plist::Value> info) {
    auto guard = _machine.lock();
    auto* display = find(displayID);
    if (!display || display->customPresetInfo == info) return false;
    display->customPresetInfo = std::move(info);
    return true;
}

void PresetsPart::postReconfigure() { postOnMain(kXwDisplaysReconfigureNotification); }

}  // namespace sim
