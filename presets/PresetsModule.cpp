/*
 * Builds one display's preset model and keeps it in step with the display panel and user
 * preferences. buildPresetArrays reads the panel's slots into a Rebuild and then posts one
 * main-queue block: publish for the whole Rebuild, publishActive when only the active preset
 * differs, or nothing. setCurrentPreset stores the selection at once and runs activatePreset
 * afterwards; a refusal may restore the earlier selection. install and activatePreset hand their
 * panel calls to WindowServerActor. The shown-in-menu slot indices are kept per display in one
 * preferences dictionary, and the calibration subtitle is derived from the current preset's
 * user-adjustment dictionary.
 */
#include "presets/PresetsModule.h"

#include "core/Display.h"
#include "core/DisplaysLogger.h"
#include "core/WindowServerActor.h"
#include "presets/CalibrationDateFormatter.h"

#include "platform/Kernova.h"
#include "platform/Morvane.h"
#include "platform/basilon/ZqLocalizedString.h"
#include "platform/displaypresets/WqsPresets.h"
#include "platform/uuid/ZqUUID.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace displays {

namespace {

// The string table that both calibration subtitle formats are looked up in.
constexpr std::string_view kModuleDeviceTable = "Localizable-Q903";
constexpr const char* kModuleWarningSymbol = "exclamationmark.triangle.fill";

// The localized formats of the calibration subtitle.
std::string calibrationRequiredFormat() {
    return ZqLocalizedStringFromTable(
        "%@ **Calibration Required**\nThis display needs routine medical imaging calibration to enable diagnostic "
        "use. For more details, check availability in your region and your organization’s requirements.",
        kModuleDeviceTable, "Picker subtitle. Parameter is symbol image.");
}

std::string lastCalibrationFormat() {
    return ZqLocalizedStringFromTable(
        "Last Calibration: %@\nThis display needs routine medical imaging calibration to enable diagnostic use. "
        "For more details, check your organization’s requirements.",
        kModuleDeviceTable, "Picker subtitle. Parameter is localized date string.");
}

// Null when the module has no display or the display has no represented panel; every caller here
// checks for null before using the result.
XwDisplayPtr panelOf(const DisplayModule& module) {
    auto display = module.display();
    return display ? display->representedDisplay() : nullptr;
}

// Matches by SamePresetEntry rather than by pointer and returns the first match, or null when
// nothing matches.
PresetListEntryRef findEqual(const std::vector<PresetListEntryRef>& list, const PresetListEntryRef& entry) {
    auto found = std::find_if(list.begin(), list.end(),
                              [&](const PresetListEntryRef& candidate) { return SamePresetEntry{}(candidate, entry); });
    return found == list.end() ? nullptr : *found;
}

}  // namespace

// Only the first "%@" is replaced. For calibrationRequired the symbol name is dropped, so "%@
// **Calibration Required**…" becomes " **Calibration Required**…" with its leading space. A format
// without "%@" is returned unchanged.
std::string CalibrationDateText::plainText() const {
    std::string text = format;
    if (auto at = text.find("%@"); at != std::string::npos)
        text.replace(at, 2, form == Form::lastCalibration ? argument : std::string());
    return text;
}

// The results of one rebuild, handed to the publication.
struct PresetsModule::Rebuild {
    std::vector<PresetListEntryRef> custom;
    std::vector<PresetListEntryRef> nonReference;
    std::vector<PresetListEntryRef> reference;
    std::set<int> valid;
    std::set<int> invalid;
    PresetListEntryRef current;
};

// The ID is cast to 32 bits and printed as eight uppercase hex digits. For example, 42 gives
// "displayID-0000002A". That is 18 characters, so it fits the 32-byte buffer with room to spare.
std::string PresetsModule::shownPresetsKey(DisplayID displayID) {
    char key[32];
    std::snprintf(key, sizeof key, "displayID-%.8X", static_cast<unsigned>(static_cast<std::uint32_t>(displayID)));
    return key;
}

// update runs only after the shared_ptr owns the module, because the blocks that buildPresetArrays
// posts capture self(). self() uses shared_from_this, which needs an existing owner.
std::shared_ptr<PresetsModule> PresetsModule::make(const DisplayRef& display) {
    auto module = std::make_shared<PresetsModule>(display);
    module->update();
    return module;
}

// On failure the error is logged and _validator stays empty; construction still succeeds.
PresetsModule::PresetsModule(const DisplayRef& display) : DisplayModule(display) {
    auto validator = PresetValidator::make(displayID());
    if (validator)
        _validator = std::move(*validator);
    else
        log(ulog::Level::error, "failed to create a validator with error " + validator.error().description(),
            "init(_:)");
}

PresetsModule::~PresetsModule() = default;

std::shared_ptr<PresetsModule> PresetsModule::self() {
    return std::static_pointer_cast<PresetsModule>(shared_from_this());
}

// The user-adjustment dictionary read here belongs to the current preset as it stands before the
// posted publish runs. publish reads it again afterwards.
void PresetsModule::update() {
    DisplayModule::update();
    buildPresetArrays();
    _currentPresetUAInfo.set(fetchCurrentPresetUAInfo());
}

PresetListEntryRef PresetsModule::currentPreset() const {
    access("currentPreset");
    return _currentPreset.get();
}

// The old entry is read before the write so that activatePreset can restore it if the display
// refuses. The task captures self() so the module outlives the activation.
void PresetsModule::setCurrentPreset(PresetListEntryRef entry) {
    auto previous = _currentPreset.peek();
    withMutation("currentPreset", [&] {
        _currentPreset.set(entry);
        _currentPresetUAInfo.set(fetchCurrentPresetUAInfo());
    });
    runtime::Task<>::onMain([module = self(), entry, previous]() -> runtime::Async<void> {
        co_await module->activatePreset(entry, previous);
    });
}

// Names are returned in the order custom, non-reference, reference, which is not the order the
// lists are built in.
std::vector<std::string> PresetsModule::allPresetNames() const {
    std::vector<std::string> names;
    for (const auto* list : {&customPresets(), &nonReferencePresets(), &referencePresets()})
        for (const auto& entry : *list) names.push_back(entry->name());
    return names;
}

// Only the first sixteen bytes of PresetUniqueID are used; any extra bytes are ignored. Their UUID
// string is compared with the two constants as plain text.
bool PresetsModule::isClinoraPreset() const {
    const auto current = currentPreset();
    if (!current || !current->displayPreset()) return false;
    const auto dictionary = current->displayPreset()->presetDictionary();
    const auto* value = dictionary.find("PresetUniqueID");
    const auto* data = value ? value->asData() : nullptr;
    // Fewer than sixteen bytes name no preset.
    if (!data || data->size() < 16) return false;
    ZqUUID::Bytes bytes{};
    std::copy_n(data->begin(), bytes.size(), bytes.begin());
    const auto text = ZqUUID(bytes).uuidString();
    return std::find(std::begin(kClinoraPresetIDs), std::end(kClinoraPresetIDs), text) != std::end(kClinoraPresetIDs);
}

// Three outcomes: none for any other preset; the "Calibration Required" fallback when there is no
// user adjustment or no usable timestamp; otherwise the formatted date. The formatter is made
// once, on first use, and reused by later calls.
std::optional<CalibrationDateText> PresetsModule::calibrationDateText() const {
    if (!isClinoraPreset()) return std::nullopt;
    const CalibrationDateText fallback{CalibrationDateText::Form::calibrationRequired, calibrationRequiredFormat(),
                                       kModuleWarningSymbol};
    const auto& info = currentPresetUAInfo();
    if (!info) return fallback;
    const auto* stamp = info->find("UserAdjustmentTimeStamp");
    const auto seconds = stamp ? stamp->asDouble() : std::nullopt;
    // A timestamp that is not a finite number names no date.
    if (!seconds || !std::isfinite(*seconds)) {
        log(ulog::Level::error,
            "failed to get time interval from an existing user adjustment dictionary: " +
                plist::Value(*info).description(),
            "calibrationDateText");
        return fallback;
    }
    if (!_calibrationDateFormatter) _calibrationDateFormatter = std::make_unique<CalibrationDateFormatter>();
    return CalibrationDateText{CalibrationDateText::Form::lastCalibration, lastCalibrationFormat(),
                               _calibrationDateFormatter->string(*seconds)};
}

// Slots are read at call time, and the first one in panel order that is non-null, not valid and
// writable is chosen. The cached invalid set is not consulted.
runtime::Async<bool> PresetsModule::install(PresetRecord preset) {
    auto module = self();  // kept alive across the hop
    const auto panel = panelOf(*this);
    // The slots as the display has them now: the lowest one that is empty and writable.
    XwDisplayPresetRef slot;
    if (panel) {
        const auto slots = panel->presets();
        for (const auto& candidate : slots) {
            if (candidate && !candidate->isValid() && candidate->isWritable()) {
                slot = candidate;
                break;
            }
        }
    }
    if (!slot) {
        log(ulog::Level::error, "There are no invalid preset entries. We shouldn't be here.", "install(preset:)");
        co_return false;
    }
    // The lambda captures slot and preset by reference. Both live in the coroutine frame, so they
    // are still alive while it runs on the actor.
    const bool accepted = co_await WindowServerActor::run(
        [&slot, &preset] { return slot->makeValidWithSettings(preset.presetSettingsDictionary()); });
    co_return accepted;
}

// An entry's slot index is found by pointer identity in the panel's current slots, and only valid
// slots count. If nothing is shown, writeShownPresets removes this display's key.
void PresetsModule::updateShownPresets() {
    std::set<int> shown;
    const auto panel = panelOf(*this);
    const auto slots = panel ? panel->presets() : std::vector<XwDisplayPresetRef>{};
    for (const auto* list : {&nonReferencePresets(), &referencePresets(), &customPresets()}) {
        for (const auto& entry : *list) {
            if (!entry->shownInMenu() || !entry->displayPreset()) continue;
            for (std::size_t j = 0; j < slots.size(); ++j) {
                if (slots[j] == entry->displayPreset() && slots[j]->isValid()) {
                    shown.insert(static_cast<int>(j));
                    break;
                }
            }
        }
    }
    writeShownPresets(shown, displayID());
}

// The default preset is pushed first. When the loop reaches the default preset's slot, that slot's
// entry replaces the front, so the entry carries the stored shown flag. Invalid slots that are not
// writable are dropped from both sets.
void PresetsModule::buildPresetArrays() {
    log(ulog::Level::debug, "Building preset list", "buildPresetArrays()");
    const auto panel = panelOf(*this);
    const auto active = panel ? panel->activePreset() : nullptr;
    const auto defaultPreset = panel ? panel->defaultPreset() : nullptr;
    Rebuild rebuild;
    const auto shown = readShownPresets(displayID());
    if (defaultPreset) rebuild.nonReference.push_back(PresetListEntry::make(defaultPreset, false));
    const auto slots = panel ? panel->presets() : std::vector<XwDisplayPresetRef>{};
    for (std::size_t index = 0; index < slots.size(); ++index) {
        const auto& slot = slots[index];
        const int i = static_cast<int>(index);
        if (!slot) continue;
        if (!slot->isValid()) {
            if (slot->isWritable()) rebuild.invalid.insert(i);
            continue;
        }
        rebuild.valid.insert(i);
        auto entry = PresetListEntry::make(slot, shown.contains(i));
        if (defaultPreset && slot == defaultPreset) {
            rebuild.nonReference.front() = entry;
        } else {
            // A slot in any other group stays in the valid set and can still become current, but
            // it appears in none of the lists.
            switch (const auto group = slot->presetGroup()) {
                case 3: rebuild.custom.push_back(entry); break;
                case 2: rebuild.reference.push_back(entry); break;
                case 1: rebuild.nonReference.push_back(entry); break;
                default:
                    log(ulog::Level::info, "Invalid preset group: " + std::to_string(group), "buildPresetArrays()");
                    break;
            }
        }
        if (active && slot->isEqual(*active)) rebuild.current = entry;
        const auto dictionary = slot->presetDictionary();
        // _anyOOPresets is only ever set to true here. Once any slot has calibration space 1 it
        // stays true across rebuilds.
        if (const auto* space = dictionary.find("PresetCalibrationSpace"))
            if (space->asUInt32() == 1u) _anyOOPresets.set(true);
    }
    // By Unicode scalar values: UTF-8 bytes order alike.
    std::sort(rebuild.custom.begin(), rebuild.custom.end(),
              [](const PresetListEntryRef& a, const PresetListEntryRef& b) {
                  return a->displayPreset()->presetName() < b->displayPreset()->presetName();
              });
    // Only the valid indices are compared. Content changes within the same slots, and changes to
    // the invalid set alone, are not published through this path.
    if (rebuild.valid == validSet()) {
        // The same slots; the active preset may still have changed outside the pane.
        if (!SamePresetEntry{}(rebuild.current, _currentPreset.peek())) {
            // Only the selection is posted; the lists keep their published entries.
            runtime::mainQueueAsync([module = self(), current = rebuild.current] { module->publishActive(current); });
            return;
        }
        log(ulog::Level::debug, "Nothing changed, not pushing an update", "buildPresetArrays()");
        return;
    }
    // The Rebuild is moved into the block, so publish takes ownership of every list and set.
    runtime::mainQueueAsync(
        [module = self(), rebuild = std::move(rebuild)]() mutable { module->publish(std::move(rebuild)); });
}

// The lists and sets are stored before the current preset, and the user adjustment is read last,
// from the entry just stored.
void PresetsModule::publish(Rebuild rebuild) {
    log(ulog::Level::info,
        "Dispatching preset changes (custom preset count is : " + std::to_string(rebuild.custom.size()) + ")",
        "buildPresetArrays()");
    _customPresets.set(std::move(rebuild.custom));
    _nonReferencePresets.set(std::move(rebuild.nonReference));
    _referencePresets.set(std::move(rebuild.reference));
    _invalidSet.set(std::move(rebuild.invalid));
    _validSet.set(std::move(rebuild.valid));
    _currentPreset.set(std::move(rebuild.current));
    // The calibration line belongs to the preset just published.
    _currentPresetUAInfo.set(fetchCurrentPresetUAInfo());
}

void PresetsModule::publishActive(PresetListEntryRef current) {
    // Keep the published entry of that slot, so that the lists and the selection share it.
    PresetListEntryRef published;
    // Lists are searched in the order non-reference, reference, custom, and the first match wins.
    // If none matches, the given entry is stored.
    for (const auto* list : {&_nonReferencePresets.peek(), &_referencePresets.peek(), &_customPresets.peek()})
        if (!published) published = findEqual(*list, current);
    _currentPreset.set(published ? published : current);
    _currentPresetUAInfo.set(fetchCurrentPresetUAInfo());
}

// Returns none in three cases: there is no current entry or slot; the window server says the
// adjustment is not valid for that preset index; or the copy is not a dictionary.
std::optional<plist::Dictionary> PresetsModule::fetchCurrentPresetUAInfo() const {
    const auto& current = _currentPreset.peek();
    if (!current || !current->displayPreset()) return std::nullopt;
    const auto index = static_cast<std::uint32_t>(current->displayPreset()->presetIndex());
    const auto display = static_cast<std::uint32_t>(displayID());
    if (!WqsDisplayIsUserAdjustmentValidForPreset(display, index)) return std::nullopt;
    auto adjustment = WqsDisplayCopyUserAdjustmentForPreset(display, index);
    if (!adjustment || !adjustment->asDictionary()) return std::nullopt;
    return *adjustment->asDictionary();
}

// A missing preference gives an empty set. A stored value that is not a dictionary is deleted and
// synchronized. Array elements that are not integers, or for which asInt32 gives nothing, are
// skipped, and duplicate indices collapse in the set.
std::set<int> PresetsModule::readShownPresets(DisplayID displayID) const {
    auto stored = JqPreferencesCopyValue(kDisplayPresetsKey, kDisplayPrefsIdentifier, kJqPreferencesCurrentUser,
                                         kJqPreferencesCurrentHost);
    if (!stored) return {};
    const auto* dictionary = stored->asDictionary();
    if (!dictionary) {
        log(ulog::Level::error, "Presets is not a dictionary... removing", "readShownPresets(for:)");
        JqPreferencesSetValue(kDisplayPresetsKey, std::nullopt, kDisplayPrefsIdentifier, kJqPreferencesCurrentUser,
                              kJqPreferencesCurrentHost);
        JqPreferencesSynchronize(kDisplayPrefsIdentifier, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost);
        return {};
    }
    const auto* entry = dictionary->find(shownPresetsKey(displayID));
    const auto* array = entry ? entry->asArray() : nullptr;
    if (!array) return {};
    std::set<int> shown;
    for (const auto& element : *array) {
        if (element.kind() != plist::Kind::integer) continue;
        if (auto index = element.asInt32()) shown.insert(*index);
    }
    return shown;
}

// Does nothing without an entry, a slot or a panel. On acceptance the entry is stored directly,
// without withMutation and without reading the user adjustment again.
runtime::Async<void> PresetsModule::activatePreset(PresetListEntryRef entry, PresetListEntryRef previous) {
    if (!entry || !entry->displayPreset()) co_return;
    auto module = self();  // kept alive across the hop
    const auto panel = panelOf(*this);
    if (!panel) co_return;
    const auto preset = entry->displayPreset();
    const bool accepted = co_await WindowServerActor::run([&panel, &preset] { return panel->setActivePreset(preset); });
    if (accepted) {
        _currentPreset.set(entry);
        co_return;
    }
    // The display keeps its preset: the picker shows it again before the alert says so.
    if (SamePresetEntry{}(_currentPreset.peek(), entry) && !SamePresetEntry{}(entry, previous)) {
        withMutation("currentPreset", [&] {
            _currentPreset.set(previous);
            _currentPresetUAInfo.set(fetchCurrentPresetUAInfo());
        });
    }
    // The failed entry and the alert are set even when no rollback took place.
    _failedPreset.set(entry);
    _showFailedActivateAlert.set(true);
}

// The whole preferences dictionary is read, changed and written back, so other displays' keys are
// kept. A stored value that is not a dictionary is replaced. Indices are written in ascending
// order because they come from a std::set, and a failed synchronize is only logged.
void PresetsModule::writeShownPresets(const std::set<int>& shown, DisplayID displayID) {
    const auto key = shownPresetsKey(displayID);
    auto stored = JqPreferencesCopyValue(kDisplayPresetsKey, kDisplayPrefsIdentifier, kJqPreferencesCurrentUser,
                                         kJqPreferencesCurrentHost);
    plist::Dictionary dictionary;
    if (stored && stored->asDictionary()) dictionary = *stored->asDictionary();
    if (shown.empty()) {
        dictionary.erase(key);
    } else {
        plist::Array indices;
        for (int index : shown) indices.emplace_back(index);
        dictionary.set(key, std::move(indices));
    }
    JqPreferencesSetValue(kDisplayPresetsKey, plist::Value(std::move(dictionary)), kDisplayPrefsIdentifier,
                          kJqPreferencesCurrentUser, kJqPreferencesCurrentHost);
    if (!JqPreferencesSynchronize(kDisplayPrefsIdentifier, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost))
        log(ulog::Level::error, "JqPreferencesSynchronize failed!", "writeShownPresets(_:for:)");
}

}  // namespace displays
