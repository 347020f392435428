#pragma once

#include "core/Forward.h"
#include "core/ModuleType.h"

#include "platform/Zentra.h"

#include <functional>
#include <optional>

// The views of setting modules that another folder's section shows, by kind: the folder
// that owns a kind of module registers the view of its module at start-up, and the section
// that hosts it asks for it here without depending on that folder. One table for the
// process; registering a kind again replaces its maker. Main actor.
namespace displays {

using ModuleViewMaker = std::function<zentra::View(const DisplayModuleRef& module)>;

void registerModuleViewMaker(ModuleType type, ModuleViewMaker maker);

// The view of `module` as the maker of `type` makes it; none when no maker is registered or
// the module is null.
std::optional<zentra::View> makeRegisteredModuleView(ModuleType type, const DisplayModuleRef& module);

}  // namespace displays
