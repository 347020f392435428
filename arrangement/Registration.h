#pragma once

// Hands core the maker of each local display's desktop snapshot provider. Idempotent; main actor.
namespace displays {

void registerArrangementProviders();

}  // namespace displays
