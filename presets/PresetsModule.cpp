#include "presets/PresetsModule.h"

namespace displays {

PresetsModule::PresetsModule(const DisplayRef& display) : DisplayModule(display) {}

void PresetsModule::update() { DisplayModule::update(); }

}  // namespace displays
