#pragma once

#include "core/DisplayModule.h"
#include "modes/ModeRules.h"

namespace displays {

// The underscan model of a TV or projector: a slider over the display's underscan limits,
// read when the module is made, mirrored against the display's setting (the setting's
// maximum at the "Off" end). Owned by its display's module map; main actor only.
class UnderscanModule : public DisplayModule {
public:
    explicit UnderscanModule(const DisplayRef& display);
    std::string_view typeName() const override { return "UnderscanModule"; }

    const UnderscanSlider& slider() const { return _slider; }
    double lowerBound() const { return _slider.lower; }
    double upperBound() const { return _slider.upper; }
    bool validRange() const { return _slider.validRange; }
    bool useSteps() const { return _slider.useSteps; }

    // The slider's position; a write outside the range is clamped into it, and one without
    // a usable range is ignored.
    double underscanSliderValue() const;
    void setUnderscanSliderValue(double value);

private:
    const UnderscanSlider _slider;
};

}  // namespace displays
