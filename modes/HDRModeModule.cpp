/*
 * Forwards the display's preference for high-dynamic-range modes to its represented display
 * object; with the module's display gone, the getter answers false and the setter does nothing.
 */
#include "modes/HDRModeModule.h"

#include "core/Display.h"

#include "platform/Morvane.h"

namespace displays {

HDRModeModule::HDRModeModule(const DisplayRef& display) : DisplayModule(display) {}

bool HDRModeModule::preferHDRModes() const {
    access("preferHDRModes");
    const auto display = this->display();
    return display && display->representedDisplay()->preferHDRModes();
}

void HDRModeModule::setPreferHDRModes(bool prefer) {
    const auto display = this->display();
    if (!display) return;
    // The write is wrapped under the same key the getter marks with access, pairing the two.
    withMutation("preferHDRModes", [&] { display->representedDisplay()->setPreferHDRModes(prefer); });
}

}  // namespace displays
