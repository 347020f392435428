#pragma once

// Hands core the makers of the brightness and ambient-adaptation modules. Idempotent; main actor.
namespace displays {

void registerBrightnessModules();

}  // namespace displays
