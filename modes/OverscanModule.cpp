/*
 * Passes the overscan switch through to the module's display. Reading reports access and gives
 * false without a display; writing does nothing without one, and otherwise wraps the change in
 * withMutation.
 */
#include "modes/OverscanModule.h"

#include "core/Display.h"

namespace displays {

OverscanModule::OverscanModule(const DisplayRef& display) : DisplayModule(display) {}

bool OverscanModule::overscanEnabled() const {
    access("overscanEnabled");
    const auto display = this->display();
    return display && display->overscanEnabled();
}

void OverscanModule::setOverscanEnabled(bool enabled) {
    const auto display = this->display();
    if (!display) return;
    withMutation("overscanEnabled", [&] { display->setOverscanEnabled(enabled); });
}

}  // namespace displays
