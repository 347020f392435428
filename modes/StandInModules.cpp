/*
 * Gives each display-mode module a constructor that only binds it to its display. The update
 * overrides only run the base update.
 */
#include "modes/DisplayModesModule.h"
#include "modes/HDRModeModule.h"
#include "modes/HDRModule.h"
#include "modes/OverscanModule.h"
#include "modes/ResolutionModule.h"
#include "modes/RotationModule.h"
#include "modes/UnderscanModule.h"

#include <memory>

// Stand-ins for the display-mode subsystem's modules; each is replaced
// by its real model when that subsystem lands.
namespace displays {

DisplayModesModule::DisplayModesModule(const DisplayRef& display) : DisplayModule(display) {}
void DisplayModesModule::update() { DisplayModule::update(); }

// Each ResolutionModule creates a new DisplayModesModule for the same display and holds it by
// shared pointer.
ResolutionModule::ResolutionModule(const DisplayRef& display)
    : DisplayModule(display), _modesModel(std::make_shared<DisplayModesModule>(display)) {}
void ResolutionModule::update() { DisplayModule::update(); }

// The fields keep their in-class defaults: approved rotations {0}, current rotation 0, and zero
// generation and approval counts.
RotationModule::RotationModule(const DisplayRef& display) : DisplayModule(display) {}
UnderscanModule::UnderscanModule(const DisplayRef& display) : DisplayModule(display) {}
HDRModeModule::HDRModeModule(const DisplayRef& display) : DisplayModule(display) {}
OverscanModule::OverscanModule(const DisplayRef& display) : DisplayModule(display) {}
HDRModule::HDRModule(const DisplayRef& display) : DisplayModule(display) {}

}  // namespace displays
