#pragma once

// Hands core the maker of the presets module and the view of the module. Idempotent; main actor.
namespace displays {

void registerPresetsModules();

}  // namespace displays
