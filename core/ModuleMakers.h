#pragma once

#include "core/Forward.h"
#include "core/ModuleType.h"

#include <functional>

// The makers of the setting modules, by kind. Which modules a display gets, and in what
// order, is core's (ModuleRules, Display::updateModules); how a module of a kind is made
// belongs to the setting folder of that kind, which registers its makers at start-up
// (registerModesModules() and its siblings, called together by shell's registerPaneMakers()).
// One table for the process; registering a kind again replaces its maker. Main actor.
namespace displays {

using ModuleMaker = std::function<DisplayModuleRef(const DisplayRef& display)>;

void registerModuleMaker(ModuleType type, ModuleMaker maker);

// A module of that kind for the display, or null when no maker is registered for the kind.
DisplayModuleRef makeRegisteredModule(ModuleType type, const DisplayRef& display);

}  // namespace displays
