#include "presets/PresetsModule.h"

// A stand-in preset module, until the preset store lands.
namespace displays {

PresetsModule::PresetsModule(const DisplayRef& display) : DisplayModule(display) {}

void PresetsModule::update() { DisplayModule::update(); }

}  // namespace displays
