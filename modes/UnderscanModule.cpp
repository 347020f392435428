/*
 * Builds the underscan slider from the panel's limits once, when the module is made. It then
 * converts between slider position and the panel's underscan with underscanSliderValue and
 * underscanToWrite.
 */
#include "modes/UnderscanModule.h"

#include "core/Display.h"

#include "platform/Morvane.h"

namespace displays {

namespace {

UnderscanSlider sliderOf(const DisplayRef& display) {
    const auto panel = display->representedDisplay();
    return underscanSlider(panel->minUnderscan(), panel->maxUnderscan());
}

}  // namespace

UnderscanModule::UnderscanModule(const DisplayRef& display) : DisplayModule(display), _slider(sliderOf(display)) {}

double UnderscanModule::underscanSliderValue() const {
    access("underscanSliderValue");
    const auto display = this->display();
    // access runs first, so a reader is registered even when 0.0 is returned.
    if (!display || !_slider.validRange) return 0.0;
    return displays::underscanSliderValue(_slider, display->representedDisplay()->underscan());
}

void UnderscanModule::setUnderscanSliderValue(double value) {
    const auto display = this->display();
    if (!display) return;
    const auto panel = display->representedDisplay();
    // The current setting is passed along, and the conversion may produce no setting to write.
    const auto setting = underscanToWrite(_slider, value, panel->underscan());
    if (!setting) return;
    // Writes through the panel fetched above, inside withMutation so readers are told.
    withMutation("underscanSliderValue", [&] { panel->setUnderscan(*setting); });
}

}  // namespace displays
