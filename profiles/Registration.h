#pragma once

// Hands core the maker of the colour-profile module. Idempotent; main actor.
namespace displays {

void registerProfilesModules();

}  // namespace displays
