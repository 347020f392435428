#pragma once

// Hands core the makers of the role picker and the tablet module. Idempotent; main actor.
namespace displays {

void registerRolesModules();

}  // namespace displays
