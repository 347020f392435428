/*
 * Holds the state behind the customise-presets sheet and carries out its actions. It selects rows
 * by id, decides whether add, remove and import are allowed, opens the editor on a copy or an
 * imported record, installs the result, deletes one preset or resets all custom presets, and
 * supplies the alert texts. Alerts pass through one stored AlertID: raise() or a request sets it
 * along with a presentation flag, alertTexts() reads it for the view, and acknowledgeAlert() or
 * confirmAlert() acts on it. Slow work runs in main-actor tasks, with display changes made inside
 * WindowServerActor::run. Tasks that must finish hold the model strongly; the editor's callbacks
 * hold it only weakly.
 */
#include "preset_editing/CustomizePresetsSheetModel.h"

#include "preset_editing/ImportRules.h"

#include "core/DisplaysLogger.h"
#include "core/WindowServerActor.h"

#include "platform/DisplayPresets.h"
#include "platform/basilon/LocalizedFormat.h"
#include "platform/basilon/ZqLocalizedString.h"

#include <array>

namespace displays {
namespace {

// The name is empty when there is no entry or the entry has no display preset, so alert texts
// still format without touching a null pointer.
std::string presetNameOf(const PresetListEntryRef& entry) {
    return entry && entry->displayPreset() ? entry->displayPreset()->presetName() : std::string();
}

}  // namespace

CustomizePresetsSheetModel::CustomizePresetsSheetModel(std::shared_ptr<PresetsModule> controller,
                                                       zentra::Binding<bool> isPresented)
    : _controller(std::move(controller)), _isPresented(std::move(isPresented)) {}

// For example, the preset at index 4 on display 1 becomes "preset-1-4". Every entry without a
// display preset shares "preset-none".
zentra::ViewId CustomizePresetsSheetModel::rowID(const PresetListEntry& entry) {
    const auto& preset = entry.displayPreset();
    if (!preset) return zentra::ViewId("preset-none");
    // A slot is named by its display and index, the model's own equality of slots.
    return zentra::ViewId("preset-" + std::to_string(preset->displayID()) + "-" +
                          std::to_string(preset->presetIndex()));
}

// Searches the three lists in table order for the selected id and returns the first match. It
// returns null when nothing is selected or when the id no longer names any entry.
PresetListEntryRef CustomizePresetsSheetModel::selectedPreset() const {
    const auto& selected = _selectedPresetID.get();
    if (!selected) return nullptr;
    for (const auto* list :
         {&_controller->nonReferencePresets(), &_controller->referencePresets(), &_controller->customPresets()}) {
        for (const auto& entry : *list) {
            if (entry && rowID(*entry) == *selected) return entry;
        }
    }
    return nullptr;
}

// Selects the display's current preset, or nothing, and takes a snapshot of every entry's
// shownInMenu so that cancel() can restore it. Clearing the snapshot first stops a second
// appearance from piling up old snapshots.
void CustomizePresetsSheetModel::appear() {
    const auto current = _controller->currentPreset();
    _selectedPresetID.set(current ? std::optional(rowID(*current)) : std::nullopt);
    _shownAtAppearance.clear();
    for (const auto* list :
         {&_controller->nonReferencePresets(), &_controller->referencePresets(), &_controller->customPresets()}) {
        for (const auto& entry : *list) {
            if (entry) _shownAtAppearance.emplace_back(entry, entry->shownInMenu());
        }
    }
}

// Adding needs a selected row to copy, a non-empty invalidSet and a validator; canImport() asks
// for the last two only.
bool CustomizePresetsSheetModel::canAdd() const {
    return _selectedPresetID.get().has_value() && !_controller->invalidSet().empty() &&
           _controller->validator().has_value();
}

// Only a selected entry whose display preset reports group 3 can be removed.
bool CustomizePresetsSheetModel::canRemove() const {
    const auto entry = selectedPreset();
    return entry && entry->displayPreset() && entry->displayPreset()->presetGroup() == 3;
}

// An imported preset needs a free slot as much as a copy does.
bool CustomizePresetsSheetModel::canImport() const {
    return _controller->validator().has_value() && !_controller->invalidSet().empty();
}

void CustomizePresetsSheetModel::addAsCopy() {
    const auto entry = selectedPreset();
    // The selection is looked up again here, so a missing entry or validator only logs and opens
    // nothing.
    if (!entry || !_controller->validator()) {
        logConstant(ulog::Level::error, "selectedPreset is nil!", "addAsCopy()");
        return;
    }
    // A preset of the display may use options that its custom presets cannot: the copy
    // starts from the first option offered for each, as an imported file does, so that no
    // picker of the editor opens without a choice.
    PresetRecord copy = conformedToOffers(entry->record(), *_controller->validator()).record;
    // The copy gets the current export version and is named by the localized "%@ Copy" format, so
    // in English "Movie" becomes "Movie Copy".
    copy.exportVersion = kPresetExportVersion;
    copy.name = basilon::formatLocalized(
        ZqLocalizedString("%@ Copy", "to convert \u201cPreset name\u201d to \u201cPreset name Copy\u201d"),
        {copy.name});
    launchEditPresetView(std::move(copy));
}

// Storing the editor model turns the view's editing binding true, and that presents the editor
// sheet. The callbacks hold this model weakly, so the editor does not keep it alive: cancel closes
// the editor, and save hands the editor to save().
void CustomizePresetsSheetModel::launchEditPresetView(PresetRecord record) {
    const auto& validator = _controller->validator();
    if (!validator) {
        log(ulog::Level::error, "attempted to launch the edit preset view without a validator");
        return;
    }
    std::weak_ptr<CustomizePresetsSheetModel> weak = weak_from_this();
    auto model = EditPresetViewModel::make(
        std::move(record), *validator, _controller->allPresetNames(), _controller->anyOOPresets(),
        [weak] {
            if (auto self = weak.lock()) self->closeEditor();
        },
        [weak](const EditPresetViewModelRef& editor) {
            if (auto self = weak.lock()) self->save(editor);
        });
    _editPresetViewModel.set(std::move(model));
}

void CustomizePresetsSheetModel::save(const EditPresetViewModelRef& model) {
    // A second "Save Preset" while the first install runs would install the preset twice.
    if (_saveInFlight) return;
    // The flag is cleared only inside the task, once the install has finished, whether or not it
    // succeeded.
    _saveInFlight = true;
    // Strong: the sheet's state must outlive the install to close the sheet after it.
    auto self = shared_from_this();
    // The record is copied out before the task starts, so the install uses what the editor held
    // when Save was pressed.
    const PresetRecord record = model->presetData();
    runtime::Task<>::onMain([self, record]() -> runtime::Async<void> {
        const bool installed = co_await self->_controller->install(record);
        self->_saveInFlight = false;
        if (installed) {
            log(ulog::Level::error, "SUCESS installed a new preset", "save(_:)");
        } else {
            log(ulog::Level::error, "failed to install a new preset", "save(_:)");
            self->raise(AlertType::addFailedError, record.name);
        }
        // The editor closes in both cases; only the sheet's closing depends on the result.
        self->closeEditor();
        // A failed install keeps the sheet open, so that its alert can be read.
        if (installed) self->_controller->setShowCustomizeSheet(false);
    });
}

// Both requests only set the confirmation's type and show it; the work itself waits in
// confirmAlert() until Delete is pressed.
void CustomizePresetsSheetModel::requestRemove() {
    _alertType.set(AlertID{AlertType::deleteConfirmation});
    _presentConfirmationAlert.set(true);
}

void CustomizePresetsSheetModel::requestRemoveAll() {
    _alertType.set(AlertID{AlertType::resetConfirmation});
    _presentConfirmationAlert.set(true);
}

// There is one alert slot, so raising an alert replaces any earlier one, name and error included.
void CustomizePresetsSheetModel::raise(AlertType kind, std::string name, std::string error) {
    _alertType.set(AlertID{kind, std::move(name), std::move(error)});
    _presentErrorAlert.set(true);
}

// Acts on the pending alert. A delete confirmation invalidates the selected preset; any other type
// is handled as the remove-all confirmation and resets the display's custom presets. Success
// closes the sheet, and failure raises the matching error alert.
void CustomizePresetsSheetModel::confirmAlert() {
    const auto alert = _alertType.peek();
    if (!alert) return;
    auto self = shared_from_this();  // strong: the answer must reach the sheet's state
    if (alert->id == AlertType::deleteConfirmation) {
        const auto entry = selectedPreset();
        runtime::Task<>::onMain([self, entry]() -> runtime::Async<void> {
            // The entry was resolved before the task started. A missing entry or display preset
            // leaves removed false, and that raises deleteError.
            const auto preset = entry ? entry->displayPreset() : nullptr;
            bool removed = false;
            if (preset) co_await WindowServerActor::run([&preset, &removed] { removed = preset->makeInvalid(); });
            if (removed) {
                self->close();
            } else {
                self->raise(AlertType::deleteError);
            }
        });
        return;
    }
    // The display id is read now and captured, so the reset targets the display that was shown
    // when Delete was pressed.
    const auto displayID = static_cast<std::uint32_t>(_controller->displayID());
    runtime::Task<>::onMain([self, displayID]() -> runtime::Async<void> {
        bool reset = false;
        co_await WindowServerActor::run(
            [displayID, &reset] { reset = WqsDisplayFactoryReset(displayID, kWqsFactoryResetCustomPresets); });
        if (reset) {
            self->close();
        } else {
            self->raise(AlertType::resetError);
        }
    });
}

// Clears the alert first. If it was the invalid-import warning and a conformed record is waiting,
// that record then opens in the editor. It is moved out and reset, so it opens only once.
void CustomizePresetsSheetModel::acknowledgeAlert() {
    const auto alert = _alertType.peek();
    _alertType.set(std::nullopt);
    _presentErrorAlert.set(false);
    if (alert && alert->id == AlertType::invalidImportWarning && _pendingImport) {
        auto record = std::move(*_pendingImport);
        _pendingImport.reset();
        launchEditPresetView(std::move(record));
    }
}

void CustomizePresetsSheetModel::cancel() {
    // The toggles change the entries at once; leaving without "Done" puts them back.
    for (const auto& [entry, shown] : _shownAtAppearance) entry->setShownInMenu(shown);
    close();
}

// The toggles are handed on to the controller's shown presets before the sheet closes.
void CustomizePresetsSheetModel::done() {
    _controller->updateShownPresets();
    close();
}

// Gives the current alert's title and message, or an empty pair when there is no alert. The delete
// confirmation and delete error use the selected preset's name; the add, import and export errors
// use the name stored when the alert was raised.
std::pair<std::string, std::string> CustomizePresetsSheetModel::alertTexts() const {
    const auto& alert = _alertType.get();
    if (!alert) return {};
    const std::string selectedName = presetNameOf(selectedPreset());
    switch (alert->id) {
        case AlertType::addFailedError:
            return {ZqLocalizedString("Failed to add the preset.", "alert title"),
                    basilon::formatLocalized(ZqLocalizedString("The preset \u201c%@\u201d could not be saved.",
                                                               "parameter is a preset name"),
                                             {alert->name})};
        case AlertType::deleteConfirmation:
            return {
                basilon::formatLocalized(ZqLocalizedString("Are you sure you want to delete the preset \u201c%@\u201d?",
                                                           "parameter is a preset name"),
                                         {selectedName}),
                ZqLocalizedString("This preset will be permanently removed from the display.", "alert message")};
        case AlertType::deleteError:
            return {ZqLocalizedString("The preset could not be removed.", "alert title"),
                    basilon::formatLocalized(
                        ZqLocalizedString("The preset \u201c%@\u201d failed to delete.", "parameter is a preset name"),
                        {selectedName})};
        case AlertType::importFailedError:
            return {ZqLocalizedString("The preset file could not be imported.", "alert title"),
                    basilon::formatLocalized(
                        ZqLocalizedString("Failed to load data from the file \u201c%@\u201d. Error \u201c%@\u201d",
                                          "first parameter is a preset name, second is an error"),
                        {alert->name, alert->error})};
        case AlertType::invalidImportWarning:
            return {
                ZqLocalizedString("The file was not fully imported.", "alert title"),
                ZqLocalizedString("One or more settings are missing, or outside the expected range, and were changed.",
                                  "alert message")};
        case AlertType::resetConfirmation:
            return {ZqLocalizedString("Are you sure you want to remove all custom presets?", "alert title"),
                    ZqLocalizedString(
                        "This will permanently remove all custom user presets from the display and set the active "
                        "preset to the default preset.",
                        "alert message")};
        case AlertType::resetError:
            return {ZqLocalizedString("Failed to reset the display.", "alert title"),
                    ZqLocalizedString("The custom user presets were not removed.", "alert message")};
        case AlertType::exportFailedError:
            return {ZqLocalizedString("The preset file could not be exported.", "alert title"),
                    basilon::formatLocalized(
                        ZqLocalizedString("Failed to save the file \u201c%@\u201d. Error \u201c%@\u201d",
                                          "first parameter is a file name, second is an error"),
                        {alert->name, alert->error})};
    }
    // Reached only for an alert type that none of the cases above handles.
    return {};
}

}  // namespace displays
