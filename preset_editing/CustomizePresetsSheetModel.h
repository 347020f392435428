#pragma once

#include "preset_editing/EditPresetViewModel.h"

#include "presets/PresetListEntry.h"
#include "presets/PresetsModule.h"

#include "platform/Notara.h"
#include "platform/Zentra.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace displays {

// The alerts of the customise-presets sheet.
enum class AlertType {
    addFailedError,
    deleteConfirmation,
    deleteError,
    importFailedError,
    invalidImportWarning,
    resetConfirmation,
    resetError,
    exportFailedError,
};

// One alert to show: its kind and the texts it inserts (the preset's or the file's name, and
// the import or export error). A plain value.
struct AlertID {
    AlertType id = AlertType::addFailedError;
    std::string name;
    std::string error;
    friend bool operator==(const AlertID&, const AlertID&) = default;
};

// The state and actions of one presentation of the customise-presets sheet: the selected
// row, the alerts, the file panels, the editor and the information sheet, and the add,
// remove, reset, import, export, save, "Cancel" and "Done" actions over the display's
// presets module. The lists, flags, limits and every change of the display's presets belong
// to the module. Made when the sheet appears and kept by the sheet's view state; main actor.
class CustomizePresetsSheetModel final : public notara::Observable,
                                         public std::enable_shared_from_this<CustomizePresetsSheetModel> {
public:
    CustomizePresetsSheetModel(std::shared_ptr<PresetsModule> controller, zentra::Binding<bool> isPresented);

    const std::shared_ptr<PresetsModule>& controller() const { return _controller; }

    // Selection: the identity of a row, and the entry it names (searched in the default,
    // reference and custom lists in that order).
    static zentra::ViewId rowID(const PresetListEntry& entry);
    std::optional<zentra::ViewId> selectedPresetID() const { return _selectedPresetID.get(); }
    void setSelectedPresetID(std::optional<zentra::ViewId> id) { _selectedPresetID.set(std::move(id)); }
    PresetListEntryRef selectedPreset() const;
    // Selects the current preset's row and remembers every "Show in Menu" flag for "Cancel".
    void appear();

    // The table's controls.
    bool canAdd() const;
    bool canRemove() const;
    bool canImport() const;
    void addAsCopy();
    void requestRemove();
    void requestRemoveAll();
    void requestImport() { _isImporting.set(true); }
    void requestExport() { _isExporting.set(true); }
    void showInfo(const PresetListEntryRef& entry) { _infoPreset.set(entry); }

    // The toolbar.
    void cancel();
    void done();

    // The editor.
    void launchEditPresetView(PresetRecord record);
    EditPresetViewModelRef editPresetViewModel() const { return _editPresetViewModel.get(); }
    void closeEditor() { _editPresetViewModel.set(nullptr); }
    PresetListEntryRef infoPreset() const { return _infoPreset.get(); }
    void closeInfo() { _infoPreset.set(nullptr); }

    // Alerts.
    const std::optional<AlertID>& alertType() const { return _alertType.get(); }
    bool presentErrorAlert() const { return _presentErrorAlert.get(); }
    void setPresentErrorAlert(bool shown) { _presentErrorAlert.set(shown); }
    bool presentConfirmationAlert() const { return _presentConfirmationAlert.get(); }
    void setPresentConfirmationAlert(bool shown) { _presentConfirmationAlert.set(shown); }
    // The title and message of the alert now set ("" and "" with none).
    std::pair<std::string, std::string> alertTexts() const;
    void confirmAlert();      // "Delete"
    void acknowledgeAlert();  // "OK"

    // File panels.
    bool isExporting() const { return _isExporting.get(); }
    void setExporting(bool shown) { _isExporting.set(shown); }
    bool isImporting() const { return _isImporting.get(); }
    void setImporting(bool shown) { _isImporting.set(shown); }
    std::shared_ptr<const zentra::FileDocument> exportDocument() const;
    std::string exportDefaultName() const;
    // Logs the outcome; a file that could not be saved is also shown in the error alert.
    void exportHandler(const zentra::FileResult& result);
    // Reads the chosen file off the main actor; the editor or the import alert follows on it.
    void importHandler(const zentra::FileResult& result);
    // The record in the bytes read from `path`, or the import alert for `readError` (the
    // file could not be read) or for the decoder's error.
    std::optional<PresetRecord> decodePropertyList(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                                   std::string readError);

private:
    void raise(AlertType kind, std::string name = {}, std::string error = {});
    void save(const EditPresetViewModelRef& model);
    void close() { _isPresented.set(false); }

    std::shared_ptr<PresetsModule> _controller;
    zentra::Binding<bool> _isPresented;
    // The flags as they stood when the sheet appeared, so that "Cancel" can put them back.
    std::vector<std::pair<PresetListEntryRef, bool>> _shownAtAppearance;
    // An import held back until its warning is acknowledged.
    std::optional<PresetRecord> _pendingImport;
    bool _saveInFlight = false;

    notara::Observed<std::optional<AlertID>> _alertType{*this, "alertType"};
    notara::Observed<bool> _isExporting{*this, "isExporting", false};
    notara::Observed<bool> _isImporting{*this, "isImporting", false};
    notara::Observed<std::optional<zentra::ViewId>> _selectedPresetID{*this, "selectedPresetID"};
    notara::Observed<bool> _presentErrorAlert{*this, "presentErrorAlert", false};
    notara::Observed<bool> _presentConfirmationAlert{*this, "presentConfirmationAlert", false};
    notara::Observed<EditPresetViewModelRef, notara::ByIdentity> _editPresetViewModel{*this, "editPresetViewModel"};
    notara::Observed<PresetListEntryRef, notara::ByIdentity> _infoPreset{*this, "infoPreset"};
};

using CustomizePresetsSheetModelRef = std::shared_ptr<CustomizePresetsSheetModel>;

}  // namespace displays
