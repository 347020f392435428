#pragma once

// Hands core the makers of the display-mode modules: display modes, resolution, HDR, HDR mode, rotation,
// underscan, overscan and the TV policy. Idempotent; main actor.
namespace displays {

void registerModesModules();

}  // namespace displays
