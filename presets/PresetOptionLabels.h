#pragma once

#include "platform/Zentra.h"
#include "platform/displaypresets/WqsPresetTypes.h"

#include <string>

// Picker titles of the window server's preset options. A value with a title shows its
// localized text (most from the default strings table, a few from "Localizable-Q903"); a
// value without one shows its raw value followed by " [NOT LOCALIZED]" and logs an error
// each time its label is made. Main actor (labels are built inside view bodies).
namespace displays {

std::string labelText(WqsPresetColorSpace value);
std::string labelText(WqsWhitePoint value);
std::string labelText(WqsEOTFStandard value);
std::string labelText(WqsLatencyMode value);
std::string labelText(WqsPerceptualOptimization value);
std::string labelText(WqsCalibrationSpace value);

// The label as a text view.
template <class E>
zentra::View label(E value) {
    return zentra::Text(labelText(value));
}

// Picker items: one option value each, which is also the item's identity.
struct SupportedColorSpace {
    WqsPresetColorSpace space;
    WqsPresetColorSpace id() const { return space; }
    friend bool operator==(const SupportedColorSpace&, const SupportedColorSpace&) = default;
};
struct SupportedWhitePoint {
    WqsWhitePoint whitePoint;
    WqsWhitePoint id() const { return whitePoint; }
    friend bool operator==(const SupportedWhitePoint&, const SupportedWhitePoint&) = default;
};
struct SupportedTransferFunction {
    WqsEOTFStandard eotf;
    WqsEOTFStandard id() const { return eotf; }
    friend bool operator==(const SupportedTransferFunction&, const SupportedTransferFunction&) = default;
};
struct SupportedLatencyMode {
    WqsLatencyMode mode;
    WqsLatencyMode id() const { return mode; }
    friend bool operator==(const SupportedLatencyMode&, const SupportedLatencyMode&) = default;
};
struct SupportedPerceptualOpt {
    WqsPerceptualOptimization optimization;
    WqsPerceptualOptimization id() const { return optimization; }
    friend bool operator==(const SupportedPerceptualOpt&, const SupportedPerceptualOpt&) = default;
};

}  // namespace displays
