#pragma once

#include "preset_editing/EditorRules.h"

#include "presets/PresetOptionLabels.h"
#include "presets/PresetRecord.h"
#include "presets/PresetValidator.h"

#include "platform/Notara.h"
#include "platform/displaypresets/WqsPresetTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace displays {

// The model of the preset editor: a working copy of the record being made into a custom
// preset, the display's limits, one text and validity flag per text field, and the values of
// the pickers and toggles. Every write of a field runs its action at once (a check of the
// text, or an update of the working record and of dependent fields), even when the value is
// unchanged; observers hear only of changes (of the record, of every write). So the record
// always holds the last accepted value of every field, and saving installs it as it is.
// Owned by the customise-presets sheet for one opening of the editor; main actor only.
class EditPresetViewModel final : public notara::Observable, public std::enable_shared_from_this<EditPresetViewModel> {
public:
    using CancelAction = std::function<void()>;
    using SaveAction = std::function<void(const std::shared_ptr<EditPresetViewModel>&)>;

    // Fills every field from `presetData` with populate(from:).
    static std::shared_ptr<EditPresetViewModel> make(PresetRecord presetData, PresetValidator validator,
                                                     std::vector<std::string> allPresetNames, bool presetsUseOO,
                                                     CancelAction onCancel, SaveAction onSave);

    // The working record and what the model was made with.
    const PresetRecord& presetData() const { return _presetData.get(); }
    void setPresetData(PresetRecord record) { _presetData.set(std::move(record)); }
    const PresetValidator& validator() const { return _validator; }
    const std::vector<std::string>& allPresetNames() const { return _allPresetNames; }
    bool presetsUseOO() const { return _presetsUseOO; }
    const CancelAction& onCancel() const { return _onCancel; }
    const SaveAction& onSave() const { return _onSave; }

    // The options of the pickers, in the display's order; none: the display offers none.
    std::vector<SupportedColorSpace> supportedColorSpaces() const;
    std::vector<SupportedWhitePoint> supportedWhitePoints() const;
    std::vector<SupportedTransferFunction> supportedSDRTransferFunctions() const;  // without 4 and 5
    std::optional<std::vector<SupportedLatencyMode>> supportedLatencyModes() const;
    std::optional<std::vector<SupportedPerceptualOpt>> supportedPerceptualOptimizations() const;

    // Texts of the fields; each write runs the field's check.
    const std::string& nameText() const { return _nameText.get(); }
    void setNameText(std::string text);
    const std::string& descriptionText() const { return _descriptionText.get(); }
    void setDescriptionText(std::string text);
    const std::string& customWPXText() const { return _customWPXText.get(); }
    void setCustomWPXText(std::string text);
    const std::string& customWPYText() const { return _customWPYText.get(); }
    void setCustomWPYText(std::string text);
    const std::string& purePowerText() const { return _purePowerText.get(); }
    void setPurePowerText(std::string text);
    const std::string& hostSystemGammaText() const { return _hostSystemGammaText.get(); }
    void setHostSystemGammaText(std::string text);
    const std::string& HDRLumText() const { return _HDRLumText.get(); }
    void setHDRLumText(std::string text);
    const std::string& SDRLumText() const { return _SDRLumText.get(); }
    void setSDRLumText(std::string text);

    // Results of the last check of each text.
    bool nameTextValid() const { return _nameTextValid.get(); }
    // Which rule the name broke at its last check; none while it is accepted.
    NameProblem nameProblem() const { return _nameProblem.get(); }
    bool descriptionTextValid() const { return _descriptionTextValid.get(); }
    bool customWPXTextValid() const { return _customWPXTextValid.get(); }
    bool customWPYTextValid() const { return _customWPYTextValid.get(); }
    bool purePowerTextValid() const { return _purePowerTextValid.get(); }
    bool hostSystemGammaTextValid() const { return _hostSystemGammaTextValid.get(); }
    bool HDRTextValid() const { return _HDRTextValid.get(); }
    bool SDRTextValid() const { return _SDRTextValid.get(); }
    bool HDRLessThanSDR() const { return _HDRLessThanSDR.get(); }

    // The luminance hints ("400 - 1500", "N/A") and the rule that enables saving.
    std::string HDRRangeText() const;
    std::string SDRRangeText() const;
    bool allFieldsValid() const;

    // Pickers and toggles; each write updates the record and what depends on it.
    WqsPresetColorSpace colorSpace() const { return _colorSpace.get(); }
    void setColorSpace(WqsPresetColorSpace value);
    bool applySystemGammaBoost() const { return _applySystemGammaBoost.get(); }
    void setApplySystemGammaBoost(bool on);
    bool enableHDR() const { return _enableHDR.get(); }
    void setEnableHDR(bool on);
    bool enableLocalDimming() const { return _enableLocalDimming.get(); }
    void setEnableLocalDimming(bool on);
    bool toneMapHDR() const { return _toneMapHDR.get(); }
    void setToneMapHDR(bool on);
    WqsEOTFStandard SDRTransferFunction() const { return _SDRTransferFunction.get(); }
    void setSDRTransferFunction(WqsEOTFStandard value);
    const std::string& savedCustomWPX() const { return _savedCustomWPX.get(); }
    void setSavedCustomWPX(std::string text) { _savedCustomWPX.set(std::move(text)); }
    const std::string& savedCustomWPY() const { return _savedCustomWPY.get(); }
    void setSavedCustomWPY(std::string text) { _savedCustomWPY.set(std::move(text)); }
    // The x and y texts the fields show for a white point.
    std::pair<std::string, std::string> whitePointTexts(WqsWhitePoint whitePoint) const;
    WqsWhitePoint whitePoint() const { return _whitePoint.get(); }
    void setWhitePoint(WqsWhitePoint value);
    std::optional<WqsLatencyMode> latencyMode() const { return _latencyMode.get(); }
    void setLatencyMode(std::optional<WqsLatencyMode> value);
    std::optional<WqsPerceptualOptimization> perceptualOptimization() const { return _perceptualOptimization.get(); }
    void setPerceptualOptimization(std::optional<WqsPerceptualOptimization> value);
    // The luminance ceiling in nits for the chosen white point.
    std::int64_t maxDisplayLuminance() const { return _maxDisplayLuminance.get(); }

    // Fills texts, pickers and toggles from a record; each write runs its action.
    void populate(const PresetRecord& record);

    // The checks: an accepted text goes into the record and sets its flag; a rejected one
    // clears the flag and leaves the record as it was.
    void validateName();
    void validateDescription();
    void validateCustomWPX();
    void validateCustomWPY();
    void validatePurePower();
    void validateHostSystemGamma();
    void validateHDRLuminance();
    void validateSDRLuminance();
    void updateMaxDisplayLuminance();

    EditPresetViewModel(PresetRecord presetData, PresetValidator validator, std::vector<std::string> allPresetNames,
                        bool presetsUseOO, CancelAction onCancel, SaveAction onSave);

private:
    template <class Change>
    void changeRecord(Change&& change) {
        _presetData.mutate([&](PresetRecord& record) { change(record); });
    }
    std::int64_t hdrCeiling() const;
    std::int64_t sdrCeiling() const;

    notara::Observed<PresetRecord, notara::NeverEqual> _presetData;
    const PresetValidator _validator;
    const std::vector<std::string> _allPresetNames;
    const CancelAction _onCancel;
    const SaveAction _onSave;
    const bool _presetsUseOO;

    notara::Observed<std::string> _nameText{*this, "nameText"};
    notara::Observed<std::string> _descriptionText{*this, "descriptionText"};
    notara::Observed<std::string> _customWPXText{*this, "customWPXText"};
    notara::Observed<std::string> _customWPYText{*this, "customWPYText"};
    notara::Observed<std::string> _purePowerText{*this, "purePowerText"};
    notara::Observed<std::string> _hostSystemGammaText{*this, "hostSystemGammaText"};
    notara::Observed<std::string> _HDRLumText{*this, "HDRLumText"};
    notara::Observed<std::string> _SDRLumText{*this, "SDRLumText"};
    notara::Observed<bool> _nameTextValid{*this, "nameTextValid", false};
    notara::Observed<NameProblem> _nameProblem{*this, "nameProblem", NameProblem::empty};
    notara::Observed<bool> _descriptionTextValid{*this, "descriptionTextValid", false};
    notara::Observed<bool> _customWPXTextValid{*this, "customWPXTextValid", false};
    notara::Observed<bool> _customWPYTextValid{*this, "customWPYTextValid", false};
    notara::Observed<bool> _purePowerTextValid{*this, "purePowerTextValid", false};
    notara::Observed<bool> _hostSystemGammaTextValid{*this, "hostSystemGammaTextValid", false};
    notara::Observed<bool> _HDRTextValid{*this, "HDRTextValid", false};
    notara::Observed<bool> _SDRTextValid{*this, "SDRTextValid", false};
    notara::Observed<bool> _HDRLessThanSDR{*this, "HDRLessThanSDR", false};
    notara::Observed<WqsPresetColorSpace> _colorSpace{*this, "colorSpace", WqsPresetColorSpace{0}};
    notara::Observed<bool> _applySystemGammaBoost{*this, "applySystemGammaBoost", false};
    notara::Observed<bool> _enableHDR{*this, "enableHDR", false};
    notara::Observed<bool> _enableLocalDimming{*this, "enableLocalDimming", false};
    notara::Observed<bool> _toneMapHDR{*this, "toneMapHDR", false};
    notara::Observed<WqsEOTFStandard> _SDRTransferFunction{*this, "SDRTransferFunction", WqsEOTFStandard{0}};
    notara::Observed<std::string> _savedCustomWPX{*this, "savedCustomWPX"};
    notara::Observed<std::string> _savedCustomWPY{*this, "savedCustomWPY"};
    notara::Observed<WqsWhitePoint> _whitePoint{*this, "whitePoint", WqsWhitePoint{3}};
    notara::Observed<std::optional<WqsLatencyMode>> _latencyMode{*this, "latencyMode"};
    notara::Observed<std::optional<WqsPerceptualOptimization>> _perceptualOptimization{*this, "perceptualOptimization"};
    notara::Observed<std::int64_t> _maxDisplayLuminance{*this, "maxDisplayLuminance", 10000};
};

using EditPresetViewModelRef = std::shared_ptr<EditPresetViewModel>;

}  // namespace displays
