#pragma once

// Hands core what the setting folders make for it: the setting modules by kind and each
// local display's desktop snapshot provider; and has the places a setting folder keeps for
// another folder's rows or alerts filled (modes/ModePickerViewSlot.h,
// arrangement/RolePickerViewSlot.h, arrangement/TileMenuFailureSlot.h, profiles/PresetsViewSlot.h). The pane's entry
// (Extension::body) calls it before the first display is built; so do tests and benchmarks that build displays as the
// pane does. Idempotent; main actor.
namespace displays {

void registerPaneMakers();

}  // namespace displays
