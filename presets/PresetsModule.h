#pragma once

#include "core/DisplayModule.h"
#include "presets/PresetListEntry.h"
#include "presets/PresetRecord.h"
#include "presets/PresetValidator.h"

#include "platform/Notara.h"
#include "platform/Runtime.h"
#include "platform/plist/Value.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace displays {

class CalibrationDateFormatter;

// The calibration subtitle of a medical-imaging preset: a localized format whose "%@" takes
// `argument` (the warning symbol, or the date of the last calibration as text), and whether
// the format holds bold runs ("**...**"). A plain value.
struct CalibrationDateText {
    enum class Form { calibrationRequired, lastCalibration };
    Form form = Form::calibrationRequired;
    std::string format;
    std::string argument;  // calibrationRequired: a symbol name; lastCalibration: the date
    // The text with the argument filled in and the bold marks kept (a symbol shows as nothing).
    std::string plainText() const;
};

// The reference-preset model of one display with presets: its preset slots as three lists
// of entries (non-reference: the default preset first, then group 1; reference: group 2;
// custom: group 3, sorted by name), the valid and the free writable slot indices, the
// current preset and its activation, installation of custom presets into a free slot, the
// shown-in-menu choice (the one setting it persists), the display's custom-preset limits,
// and the calibration state of the medical-imaging presets. The display's module map owns
// it; made with make(), which runs the first update. Main actor only; rebuilt lists are
// published by one block on the main queue.
class PresetsModule : public DisplayModule {
public:
    // Preferences of the shown-in-menu choice: per display, the slot indices the menu offers.
    static constexpr std::string_view kDisplayPrefsIdentifier = "com.tavrel.preference.displays2";
    static constexpr std::string_view kDisplayPresetsKey = "displayPresets";
    static constexpr std::string_view kDisplayFormatKey = "displayID-%.8X";
    // The per-display key of the shown-in-menu dictionary ("displayID-0000002A").
    static std::string shownPresetsKey(DisplayID displayID);

    // The identifiers of the display's two medical-imaging presets ("PresetUniqueID").
    static constexpr std::string_view kClinoraPresetIDs[] = {"F9BBE682-A217-4838-AED2-D473E333221A",
                                                             "EACA89E2-4052-47A9-BE33-C8BF1450BFC7"};

    // Reads the display's limits (a failure is logged and leaves no validator) and runs the
    // first update.
    static std::shared_ptr<PresetsModule> make(const DisplayRef& display);
    explicit PresetsModule(const DisplayRef& display);
    ~PresetsModule() override;
    std::string_view typeName() const override { return "PresetsModule"; }

    // Rebuilds the lists from the display's slots and re-reads the current preset's user
    // adjustment.
    void update() override;

    // Observed state.
    const std::set<int>& invalidSet() const { return _invalidSet.get(); }
    const std::set<int>& validSet() const { return _validSet.get(); }
    const std::optional<PresetValidator>& validator() const { return _validator; }
    const std::vector<PresetListEntryRef>& customPresets() const { return _customPresets.get(); }
    const std::vector<PresetListEntryRef>& nonReferencePresets() const { return _nonReferencePresets.get(); }
    const std::vector<PresetListEntryRef>& referencePresets() const { return _referencePresets.get(); }
    bool showCustomizeSheet() const { return _showCustomizeSheet.get(); }
    void setShowCustomizeSheet(bool show) { _showCustomizeSheet.set(show); }
    bool showFailedActivateAlert() const { return _showFailedActivateAlert.get(); }
    void setShowFailedActivateAlert(bool show) { _showFailedActivateAlert.set(show); }
    const PresetListEntryRef& failedPreset() const { return _failedPreset.get(); }
    bool anyOOPresets() const { return _anyOOPresets.get(); }
    const std::optional<plist::Dictionary>& currentPresetUAInfo() const { return _currentPresetUAInfo.get(); }

    // The current preset. Writing it stores the entry (observers are told on every write),
    // re-reads its user adjustment and starts its activation, without waiting for it.
    PresetListEntryRef currentPreset() const;
    void setCurrentPreset(PresetListEntryRef entry);

    // The names of the custom, non-reference and reference presets, in list order.
    std::vector<std::string> allPresetNames() const;
    // Whether the current preset is one of the two medical-imaging presets.
    bool isClinoraPreset() const;
    // The picker's subtitle for a medical-imaging preset: the date of its last calibration,
    // or the "Calibration Required" text; none for any other preset.
    std::optional<CalibrationDateText> calibrationDateText() const;

    // Writes `preset` into the lowest slot of the display that is free and writable now;
    // true when the display-panel model accepted it. The lists change at a later rebuild.
    runtime::Async<bool> install(PresetRecord preset);
    // Stores the shown-in-menu flags of the listed entries.
    void updateShownPresets();
    // Rebuilds the lists and sets; publishes them later on the main queue when the valid
    // slots or the active preset changed.
    void buildPresetArrays();
    // The current preset's user-adjustment dictionary, when the window server has a valid one.
    std::optional<plist::Dictionary> fetchCurrentPresetUAInfo() const;
    // The stored shown-in-menu slot indices of a display.
    std::set<int> readShownPresets(DisplayID displayID) const;
    // Makes the entry's slot the display's active preset; a refusal puts `previous` back as
    // the current preset and raises the failure alert.
    runtime::Async<void> activatePreset(PresetListEntryRef entry, PresetListEntryRef previous = nullptr);
    void writeShownPresets(const std::set<int>& shown, DisplayID displayID);

private:
    struct Rebuild;
    void publish(Rebuild rebuild);
    void publishActive(PresetListEntryRef current);
    std::shared_ptr<PresetsModule> self();

    notara::Observed<std::set<int>> _invalidSet{*this, "invalidSet"};
    notara::Observed<std::set<int>> _validSet{*this, "validSet"};
    std::optional<PresetValidator> _validator;
    notara::Observed<std::vector<PresetListEntryRef>, notara::ListEqual<SamePresetEntry>> _customPresets{
        *this, "customPresets"};
    notara::Observed<std::vector<PresetListEntryRef>, notara::ListEqual<SamePresetEntry>> _nonReferencePresets{
        *this, "nonReferencePresets"};
    notara::Observed<std::vector<PresetListEntryRef>, notara::ListEqual<SamePresetEntry>> _referencePresets{
        *this, "referencePresets"};
    notara::Observed<bool> _showCustomizeSheet{*this, "showCustomizeSheet", false};
    notara::Observed<bool> _showFailedActivateAlert{*this, "showFailedActivateAlert", false};
    notara::Observed<PresetListEntryRef, SamePresetEntry> _currentPreset{*this, "_currentPreset"};
    notara::Observed<PresetListEntryRef, SamePresetEntry> _failedPreset{*this, "failedPreset"};
    mutable std::unique_ptr<CalibrationDateFormatter> _calibrationDateFormatter;
    notara::Observed<bool> _anyOOPresets{*this, "anyOOPresets", false};
    notara::Observed<std::optional<plist::Dictionary>, notara::NeverEqual> _currentPresetUAInfo{*this,
                                                                                                "currentPresetUAInfo"};
};

}  // namespace displays
