/*
 * Holds the preset editor's state: the record being edited, the text and choice mirrors of the
 * form, and their validity flags. Each setter updates its mirror, then revalidates or writes the
 * matching record field. make builds the model and then populate feeds the record through those
 * same setters, so the initial state goes through the same checks as user edits. The validator's
 * lists decide which choices are offered. The cancel and save closures are only stored here, for
 * the view to call.
 */
#include "preset_editing/EditPresetViewModel.h"

#include "preset_editing/EditorRules.h"

#include <algorithm>

namespace displays {
namespace {

constexpr WqsEOTFStandard kHDRTransferFunction{4};
constexpr WqsEOTFStandard kOtherHDRTransferFunction{5};

bool isHDRTransferFunction(WqsEOTFStandard value) {
    return value == kHDRTransferFunction || value == kOtherHDRTransferFunction;
}

// An absent value gives an empty text.
std::string optionalText(const std::optional<double>& value) {
    return value ? shortestDecimalText(*value) : std::string();
}

}  // namespace

std::shared_ptr<EditPresetViewModel> EditPresetViewModel::make(PresetRecord presetData, PresetValidator validator,
                                                               std::vector<std::string> allPresetNames,
                                                               bool presetsUseOO, CancelAction onCancel,
                                                               SaveAction onSave) {
    // The record is copied into the model and also kept here for populate. populate must run on a
    // fully constructed model because it calls the setters, which in turn validate.
    auto model = std::make_shared<EditPresetViewModel>(presetData, std::move(validator), std::move(allPresetNames),
                                                       presetsUseOO, std::move(onCancel), std::move(onSave));
    model->populate(presetData);
    return model;
}

EditPresetViewModel::EditPresetViewModel(PresetRecord presetData, PresetValidator validator,
                                         std::vector<std::string> allPresetNames, bool presetsUseOO,
                                         CancelAction onCancel, SaveAction onSave)
    : _presetData(*this, "presetData", std::move(presetData)),
      _validator(std::move(validator)),
      _allPresetNames(std::move(allPresetNames)),
      _onCancel(std::move(onCancel)),
      _onSave(std::move(onSave)),
      _presetsUseOO(presetsUseOO) {}

std::vector<SupportedColorSpace> EditPresetViewModel::supportedColorSpaces() const {
    std::vector<SupportedColorSpace> out;
    for (const auto value : _validator.colorspaces) out.push_back({value});
    return out;
}

std::vector<SupportedWhitePoint> EditPresetViewModel::supportedWhitePoints() const {
    std::vector<SupportedWhitePoint> out;
    for (const auto value : _validator.whitepoints) out.push_back({value});
    return out;
}

// HDR transfer functions are left out, because HDR is turned on through its own toggle and
// appended to the record's list by the setters.
std::vector<SupportedTransferFunction> EditPresetViewModel::supportedSDRTransferFunctions() const {
    std::vector<SupportedTransferFunction> out;
    for (const auto value : _validator.transferFunctions) {
        if (!isHDRTransferFunction(value)) out.push_back({value});
    }
    return out;
}

// With no latency modes in the validator the result is nullopt rather than an empty list, and the
// view then omits the picker.
std::optional<std::vector<SupportedLatencyMode>> EditPresetViewModel::supportedLatencyModes() const {
    if (!_validator.latencyModes) return std::nullopt;
    std::vector<SupportedLatencyMode> out;
    for (const auto value : *_validator.latencyModes) out.push_back({value});
    return out;
}

std::optional<std::vector<SupportedPerceptualOpt>> EditPresetViewModel::supportedPerceptualOptimizations() const {
    if (!_validator.perceptualOptimization) return std::nullopt;
    std::vector<SupportedPerceptualOpt> out;
    for (const auto value : *_validator.perceptualOptimization) out.push_back({value});
    return out;
}

// Every text setter stores the text first, so that the validation that follows reads the new text
// through peek.
void EditPresetViewModel::setNameText(std::string text) {
    _nameText.set(std::move(text));
    validateName();
}
void EditPresetViewModel::setDescriptionText(std::string text) {
    _descriptionText.set(std::move(text));
    validateDescription();
}
void EditPresetViewModel::setCustomWPXText(std::string text) {
    _customWPXText.set(std::move(text));
    validateCustomWPX();
}
void EditPresetViewModel::setCustomWPYText(std::string text) {
    _customWPYText.set(std::move(text));
    validateCustomWPY();
}
void EditPresetViewModel::setPurePowerText(std::string text) {
    _purePowerText.set(std::move(text));
    validatePurePower();
}
void EditPresetViewModel::setHostSystemGammaText(std::string text) {
    _hostSystemGammaText.set(std::move(text));
    validateHostSystemGamma();
}
void EditPresetViewModel::setHDRLumText(std::string text) {
    _HDRLumText.set(std::move(text));
    validateHDRLuminance();
}
void EditPresetViewModel::setSDRLumText(std::string text) {
    _SDRLumText.set(std::move(text));
    validateSDRLuminance();
}

void EditPresetViewModel::setColorSpace(WqsPresetColorSpace value) {
    _colorSpace.set(value);
    changeRecord([&](PresetRecord& record) { record.colorspace = value; });
}

void EditPresetViewModel::setLatencyMode(std::optional<WqsLatencyMode> value) {
    _latencyMode.set(value);
    changeRecord([&](PresetRecord& record) { record.latencyMode = value; });
}

void EditPresetViewModel::setPerceptualOptimization(std::optional<WqsPerceptualOptimization> value) {
    _perceptualOptimization.set(value);
    changeRecord([&](PresetRecord& record) { record.perceptualOptimizations = value; });
}

// Turning the boost on validates the current gamma text. Turning it off clears the record's gamma
// and counts the field as valid, whatever its text.
void EditPresetViewModel::setApplySystemGammaBoost(bool on) {
    _applySystemGammaBoost.set(on);
    if (on) {
        validateHostSystemGamma();
        return;
    }
    changeRecord([](PresetRecord& record) { record.hostSystemGamma.reset(); });
    _hostSystemGammaTextValid.set(true);
}

// Turning HDR on validates the HDR text against the current ceiling before the HDR transfer
// function is added to the record's list.
void EditPresetViewModel::setEnableHDR(bool on) {
    _enableHDR.set(on);
    if (on) {
        validateHDRLuminance();
        // Turning HDR on again must not list its transfer function twice.
        changeRecord([](PresetRecord& record) {
            auto& list = record.transferFunctions;
            if (std::find(list.begin(), list.end(), kHDRTransferFunction) == list.end()) {
                list.push_back(kHDRTransferFunction);
            }
        });
        return;
    }
    // Turning HDR off clears the HDR maximum before SDR is rechecked. With no HDR value, the
    // ordering flag stays clear.
    changeRecord([](PresetRecord& record) { record.maxHDRLuminance.reset(); });
    _HDRTextValid.set(true);
    validateSDRLuminance();
    changeRecord([](PresetRecord& record) { std::erase(record.transferFunctions, kHDRTransferFunction); });
}

void EditPresetViewModel::setEnableLocalDimming(bool on) {
    _enableLocalDimming.set(on);
    changeRecord([&](PresetRecord& record) { record.enableGlobalBacklight = !on; });
}

void EditPresetViewModel::setToneMapHDR(bool on) {
    _toneMapHDR.set(on);
    changeRecord([&](PresetRecord& record) { record.disableHostToneMap = !on; });
}

// The record's list is rebuilt as this function alone, plus kHDRTransferFunction while HDR is on,
// and the chosen function becomes the default.
void EditPresetViewModel::setSDRTransferFunction(WqsEOTFStandard value) {
    _SDRTransferFunction.set(value);
    const bool hdr = _enableHDR.peek();
    changeRecord([&](PresetRecord& record) {
        record.transferFunctions = {value};
        record.defaultTransferFunction = value;
        if (hdr) record.transferFunctions.push_back(kHDRTransferFunction);
    });
    // The pure-power text is revalidated by setting it again. For any other function the field is
    // hidden and counts as valid.
    if (value == WqsEOTFStandard::purePower) {
        setPurePowerText(_purePowerText.peek());
    } else {
        _purePowerTextValid.set(true);
    }
    const bool bt1886 = value == WqsEOTFStandard::bt1886Annex1;
    // The gamma text is set before the toggle. If the boost then ends up off,
    // setApplySystemGammaBoost clears any gamma that validating "1.0" wrote into the record. Only
    // bt1886Annex1 gets "1.22" with the boost on.
    setHostSystemGammaText(bt1886 ? "1.22" : "1.0");
    setApplySystemGammaBoost(bt1886);
}

// A custom white point gets back the last texts typed for it. A standard one shows its known
// coordinates, falling back to a default Chromaticity when the lookup has none.
std::pair<std::string, std::string> EditPresetViewModel::whitePointTexts(WqsWhitePoint whitePoint) const {
    if (whitePoint == WqsWhitePoint::custom) return {_savedCustomWPX.peek(), _savedCustomWPY.peek()};
    const auto chroma = standardWhitePointChromaticity(wqsRaw(whitePoint)).value_or(Chromaticity{});
    return {fixedDecimalText(chroma.x, 5, 4), fixedDecimalText(chroma.y, 5, 4)};
}

void EditPresetViewModel::setWhitePoint(WqsWhitePoint value) {
    const WqsWhitePoint previous = _whitePoint.peek();
    _whitePoint.set(value);
    changeRecord([&](PresetRecord& record) { record.whitepoint = value; });
    // When leaving custom, the typed coordinates are saved. For example, after typing x "0.3000",
    // picking a standard point and then custom again brings "0.3000" back.
    if (previous == WqsWhitePoint::custom) {
        _savedCustomWPX.set(_customWPXText.peek());
        _savedCustomWPY.set(_customWPYText.peek());
    }
    auto [x, y] = whitePointTexts(value);
    setCustomWPXText(std::move(x));
    setCustomWPYText(std::move(y));
    updateMaxDisplayLuminance();
}

void EditPresetViewModel::populate(const PresetRecord& record) {
    setNameText(record.name);
    setDescriptionText(record.description);

    // The saved custom texts start as the record's own coordinates, so choosing custom later shows
    // them.
    const std::string x = optionalText(record.customWhitePointX);
    const std::string y = optionalText(record.customWhitePointY);
    setCustomWPXText(x);
    setCustomWPYText(y);
    _savedCustomWPX.set(x);
    _savedCustomWPY.set(y);

    setPurePowerText(record.purePower ? fixedDecimalText(*record.purePower, 4, 2) : "2.2");
    setHDRLumText(record.maxHDRLuminance ? std::to_string(*record.maxHDRLuminance) : std::string());
    setSDRLumText(std::to_string(record.maxSDRLuminance));

    // Gamut 2 has no label of its own and stands for Rec.709/sRGB.
    setColorSpace(editorColorSpace(record.colorspace));
    // Local dimming starts on when the record's global backlight flag is false or absent.
    setEnableLocalDimming(!record.enableGlobalBacklight.value_or(false));
    if (_validator.supportsHostToneMapping) setToneMapHDR(record.disableHostToneMap == false);

    const auto& list = record.transferFunctions;
    // HDR is set before the SDR function, because setSDRTransferFunction reads the HDR flag to
    // decide whether to append kHDRTransferFunction.
    setEnableHDR(std::any_of(list.begin(), list.end(), isHDRTransferFunction));
    const auto sdr = std::find_if_not(list.begin(), list.end(), isHDRTransferFunction);
    // DICOM is not offered for custom presets; pure power stands in for it.
    WqsEOTFStandard transfer = sdr == list.end() ? WqsEOTFStandard::purePower : *sdr;
    if (transfer == WqsEOTFStandard::dicom) transfer = WqsEOTFStandard::purePower;
    setSDRTransferFunction(transfer);

    // The white point comes after the luminance texts, so its ceiling update revalidates texts
    // that are already in place.
    setWhitePoint(record.whitepoint);

    // The latency mode is the record's own when present, otherwise the validator's first mode, and
    // higherQuality when that list is empty.
    if (const auto& modes = _validator.latencyModes) {
        setLatencyMode(record.latencyMode ? *record.latencyMode
                       : modes->empty()   ? WqsLatencyMode::higherQuality
                                          : modes->front());
    }
    // Without an optimization list from the validator, the optimization is cleared, so a value
    // that is not offered is not kept.
    if (const auto& optimizations = _validator.perceptualOptimization) {
        setPerceptualOptimization(record.perceptualOptimizations ? *record.perceptualOptimizations
                                  : optimizations->empty()       ? WqsPerceptualOptimization::preferColor
                                                                 : optimizations->front());
    } else {
        setPerceptualOptimization(std::nullopt);
    }
    // A final recomputation makes the ceiling and the luminance flags reflect everything populate
    // has set.
    updateMaxDisplayLuminance();
}

}  // namespace displays
