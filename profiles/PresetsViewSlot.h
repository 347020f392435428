#pragma once

#include "core/Forward.h"

#include "platform/Zentra.h"

#include <functional>

// The place the profile section keeps for the preset rows of a display with presets. The
// preset store's folder fills it once at start-up with the maker of its view; until then, or
// for a module its maker does not take, the place shows nothing. Main actor.
namespace displays {

// Makes the preset rows for the display's module of kind presets (which the maker checks).
using PresetsViewMaker = std::function<zentra::View(const DisplayModuleRef& presetsModule)>;

// Registering again replaces the maker.
void registerPresetsViewMaker(PresetsViewMaker maker);
bool hasPresetsViewMaker();
// The rows for `presetsModule`, or an empty view without a maker or a module.
zentra::View presetsView(const DisplayModuleRef& presetsModule);

}  // namespace displays
