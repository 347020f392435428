/*
 * Checks each text field of the preset editor whenever it changes. Each check reads the field's
 * current text, tests it against the validator's limits and sets the field's validity flag. The
 * record is changed only when the text is accepted, so the record always holds the last accepted
 * value. The luminance checks are chained: a white point change recomputes the luminance ceiling
 * and revalidates HDR and then SDR, and an accepted HDR value revalidates SDR. This keeps the
 * SDR-above-HDR flag current whichever field changed.
 */
#include "preset_editing/EditPresetViewModel.h"

#include "preset_editing/EditorRules.h"

#include "core/DisplaysLogger.h"

#include <algorithm>

// The live checks of the preset editor's text fields and the luminance ceiling that follows
// the chosen white point.
namespace displays {

// The name is checked for emptiness, length in bytes and duplicates among the other presets'
// names. The problem is kept so that the view can name the rule that was broken.
void EditPresetViewModel::validateName() {
    const std::string& text = _nameText.peek();
    const NameProblem problem = displays::nameProblem(text, _validator.nameMaxBytes, _allPresetNames);
    const bool accepted = problem == NameProblem::none;
    if (accepted) changeRecord([&](PresetRecord& record) { record.name = text; });
    _nameProblem.set(problem);
    _nameTextValid.set(accepted);
}

void EditPresetViewModel::validateDescription() {
    const std::string& text = _descriptionText.peek();
    const bool accepted = isDescriptionAccepted(text, _validator.descriptionMaxBytes);
    if (accepted) changeRecord([&](PresetRecord& record) { record.description = text; });
    _descriptionTextValid.set(accepted);
}

// An accepted coordinate changes the white point, so the luminance ceiling is recomputed. A
// rejected one leaves both the record and the ceiling as they were.
void EditPresetViewModel::validateCustomWPX() {
    const auto& range = _validator.customWhitePointX;
    const auto value = acceptedDecimal(_customWPXText.peek(), range.lowerBound, range.upperBound);
    _customWPXTextValid.set(value.has_value());
    if (!value) return;
    changeRecord([&](PresetRecord& record) { record.customWhitePointX = *value; });
    updateMaxDisplayLuminance();
}

void EditPresetViewModel::validateCustomWPY() {
    const auto& range = _validator.customWhitePointY;
    const auto value = acceptedDecimal(_customWPYText.peek(), range.lowerBound, range.upperBound);
    _customWPYTextValid.set(value.has_value());
    if (!value) return;
    changeRecord([&](PresetRecord& record) { record.customWhitePointY = *value; });
    updateMaxDisplayLuminance();
}

void EditPresetViewModel::validatePurePower() {
    const auto& range = _validator.purePower;
    const auto value = acceptedDecimal(_purePowerText.peek(), range.lowerBound, range.upperBound);
    if (value) changeRecord([&](PresetRecord& record) { record.purePower = *value; });
    _purePowerTextValid.set(value.has_value());
}

void EditPresetViewModel::validateHostSystemGamma() {
    const auto& range = _validator.systemGammaBoost;
    const auto value = acceptedDecimal(_hostSystemGammaText.peek(), range.lowerBound, range.upperBound);
    if (value) changeRecord([&](PresetRecord& record) { record.hostSystemGamma = *value; });
    _hostSystemGammaTextValid.set(value.has_value());
}

// The HDR ceiling is the smaller of the corrected display ceiling and the validator's HDR upper
// bound. For example, a corrected 1500 against an upper bound of 1600 gives 1500. With no HDR
// range it gives at most 0.
std::int64_t EditPresetViewModel::hdrCeiling() const {
    return std::min(_maxDisplayLuminance.peek(), _validator.hdrLuminance ? _validator.hdrLuminance->upperBound : 0);
}

std::int64_t EditPresetViewModel::sdrCeiling() const {
    return std::min(_maxDisplayLuminance.peek(), _validator.sdrLuminance.upperBound);
}

// The ordering flag is cleared first and set again only by validateSDRLuminance. When HDR is
// unsupported or off, the field counts as valid without looking at its text.
void EditPresetViewModel::validateHDRLuminance() {
    _HDRLessThanSDR.set(false);
    if (!_validator.hdrLuminance || !_enableHDR.peek()) {
        _HDRTextValid.set(true);
        return;
    }
    const auto value = acceptedInteger(_HDRLumText.peek(), _validator.hdrLuminance->lowerBound, hdrCeiling());
    if (!value) {
        _HDRTextValid.set(false);
        return;
    }
    // After an accepted HDR value, SDR is rechecked, because the SDR-above-HDR comparison depends
    // on the new maximum.
    changeRecord([&](PresetRecord& record) { record.maxHDRLuminance = *value; });
    _HDRTextValid.set(true);
    validateSDRLuminance();
}

void EditPresetViewModel::validateSDRLuminance() {
    _HDRLessThanSDR.set(false);
    const auto value = acceptedInteger(_SDRLumText.peek(), _validator.sdrLuminance.lowerBound, sdrCeiling());
    if (!value) {
        _SDRTextValid.set(false);
        return;
    }
    changeRecord([&](PresetRecord& record) { record.maxSDRLuminance = *value; });
    _SDRTextValid.set(true);
    // The comparison uses the record's last accepted HDR value, and only while the HDR text is
    // valid. For example, HDR 600 with SDR 800 raises the flag.
    const auto& hdr = _presetData.peek().maxHDRLuminance;
    if (_HDRTextValid.peek() && hdr && *hdr < *value) _HDRLessThanSDR.set(true);
}

// The ceiling starts from the HDR upper bound when HDR is supported, and from the SDR upper bound
// otherwise. It is then corrected for the chosen white point. Both fields are revalidated against
// the new ceiling.
void EditPresetViewModel::updateMaxDisplayLuminance() {
    const std::int64_t bound =
        _validator.hdrLuminance ? _validator.hdrLuminance->upperBound : _validator.sdrLuminance.upperBound;
    const auto& record = _presetData.peek();
    double factor = _validator.luminanceCorrectionFactor(record.whitepoint, record.customWhitePointX,
                                                         record.customWhitePointY, WqsCalibrationSpace::cie1931);
    // A factor that cannot divide (zero, negative, NaN, infinite) would make the ceiling
    // meaningless; the display's own bound stands instead.
    if (!isUsableCorrectionFactor(factor)) {
        log(ulog::Level::error, "luminance correction factor " + shortestDecimalText(factor) +
                                    " is not a finite positive number; using 1.0");
        factor = 1.0;
    }
    _maxDisplayLuminance.set(correctedLuminanceCeiling(bound, factor));
    validateHDRLuminance();
    validateSDRLuminance();
}

std::string EditPresetViewModel::HDRRangeText() const {
    const auto& hdr = _validator.hdrLuminance;
    if (!hdr) return "N/A";
    // _maxDisplayLuminance is read through get() and the value is dropped. The ceiling itself
    // comes from hdrCeiling, which reads through peek().
    _maxDisplayLuminance.get();
    return luminanceRangeText(hdr->lowerBound, hdrCeiling());
}

std::string EditPresetViewModel::SDRRangeText() const {
    _maxDisplayLuminance.get();
    return luminanceRangeText(_validator.sdrLuminance.lowerBound, sdrCeiling());
}

// This is the condition that enables "Save Preset". It includes the cross-field ordering check as
// well as each field's own validity.
bool EditPresetViewModel::allFieldsValid() const {
    return nameTextValid() && descriptionTextValid() && customWPXTextValid() && customWPYTextValid() &&
           purePowerTextValid() && hostSystemGammaTextValid() && HDRTextValid() && SDRTextValid() && !HDRLessThanSDR();
}

}  // namespace displays
