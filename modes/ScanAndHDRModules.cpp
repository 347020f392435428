/*
 * Each of the four modules here mirrors one setting of its display and stores none of its own. A
 * getter first calls access with the member's name, so a tracking scope registers the reader, and
 * then reads the setting from the display or its represented panel. A setter does nothing when the
 * module has no display; otherwise it wraps the write in withMutation under the same name, so
 * readers of that member hear of the change.
 */
#include "core/Display.h"
#include "modes/HDRModeModule.h"
#include "modes/HDRModule.h"
#include "modes/OverscanModule.h"
#include "modes/UnderscanModule.h"

#include "platform/Morvane.h"

namespace displays {

namespace {

// Reads the panel's underscan limits once; because the module keeps the result as a const slider,
// later changes to those limits are not seen.
UnderscanSlider sliderOf(const DisplayRef& display) {
    const auto panel = display->representedDisplay();
    return underscanSlider(panel->minUnderscan(), panel->maxUnderscan());
}

}  // namespace

UnderscanModule::UnderscanModule(const DisplayRef& display) : DisplayModule(display), _slider(sliderOf(display)) {}

double UnderscanModule::underscanSliderValue() const {
    access("underscanSliderValue");
    const auto display = this->display();
    // access has already run, so a reader is registered even when 0.0 comes back for a missing
    // display or an unusable range.
    if (!display || !_slider.validRange) return 0.0;
    return displays::underscanSliderValue(_slider, display->representedDisplay()->underscan());
}

void UnderscanModule::setUnderscanSliderValue(double value) {
    const auto display = this->display();
    if (!display) return;
    const auto panel = display->representedDisplay();
    const auto setting = underscanToWrite(_slider, value, panel->underscan());
    // When underscanToWrite yields no setting, the panel is left alone and withMutation is
    // skipped, so observers are not told of a change.
    if (!setting) return;
    withMutation("underscanSliderValue", [&] { panel->setUnderscan(*setting); });
}

OverscanModule::OverscanModule(const DisplayRef& display) : DisplayModule(display) {}

bool OverscanModule::overscanEnabled() const {
    access("overscanEnabled");
    const auto display = this->display();
    // False both when the module has no display and when overscan is off.
    return display && display->overscanEnabled();
}

void OverscanModule::setOverscanEnabled(bool enabled) {
    const auto display = this->display();
    if (!display) return;
    withMutation("overscanEnabled", [&] { display->setOverscanEnabled(enabled); });
}

HDRModule::HDRModule(const DisplayRef& display) : DisplayModule(display) {}

bool HDRModule::hdrEnabled() const {
    access("hdrEnabled");
    const auto display = this->display();
    return display && display->isHDREnabled();
}

void HDRModule::setHDREnabled(bool enabled) {
    const auto display = this->display();
    if (!display) return;
    withMutation("hdrEnabled", [&] { display->setIsHDREnabled(enabled); });
}

HDRModeModule::HDRModeModule(const DisplayRef& display) : DisplayModule(display) {}

bool HDRModeModule::preferHDRModes() const {
    access("preferHDRModes");
    const auto display = this->display();
    // Unlike hdrEnabled, this reads the represented panel rather than the display itself.
    return display && display->representedDisplay()->preferHDRModes();
}

void HDRModeModule::setPreferHDRModes(bool prefer) {
    const auto display = this->display();
    if (!display) return;
    withMutation("preferHDRModes", [&] { display->representedDisplay()->setPreferHDRModes(prefer); });
}

}  // namespace displays
