#pragma once

#include "core/Forward.h"

#include "platform/Zentra.h"

#include <functional>

// The place the resolution section keeps for the "Use as" row of a display that has a role
// to choose. The pane fills it once at start-up (shell/PaneMakers.cpp) with the maker of the
// roles folder's view; until then, or for a module its maker does not take, the place shows
// nothing. Main actor.
namespace displays {

// Makes the role row for the display's module of kind modePicker (which the maker checks).
using ModePickerViewMaker = std::function<zentra::View(const DisplayModuleRef& modePickerModule)>;

// Registering again replaces the maker.
void registerModePickerViewMaker(ModePickerViewMaker maker);
bool hasModePickerViewMaker();
// The row for `modePickerModule`, or an empty view without a maker or a module.
zentra::View modePickerView(const DisplayModuleRef& modePickerModule);

}  // namespace displays
