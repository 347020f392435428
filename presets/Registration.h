#pragma once

// Hands core the maker of the presets module. Idempotent; main actor.
namespace displays {

void registerPresetsModules();

}  // namespace displays
