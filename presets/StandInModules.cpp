#include "presets/PresetsModule.h"

// The preset module as the module factory needs it, until the preset store lands.
namespace displays {

PresetsModule::PresetsModule(const DisplayRef& display) : DisplayModule(display) {}

void PresetsModule::update() { DisplayModule::update(); }

}  // namespace displays
