/*
 * Reads and sets the display's HDR-enabled state through the display object; with no display the
 * getter answers false and the setter does nothing.
 */
#include "modes/HDRModule.h"

#include "core/Display.h"

namespace displays {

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

}  // namespace displays
