#pragma once

#include "platform/kindrel/KrType.h"

#include <optional>

class CrossdeckDisplay;

// Which linked displays are the maker's tablets. Decided here only, by type conformance, for
// the chooser's names and pictures and for TessaryDeviceDisplay::isPellin: a linked display
// is a tablet's when the type it stands for conforms to the tablet type
// (KrType::pellinTablet()). Pure reads of the linked-device manager; main actor.
namespace displays {

// The type a linked display stands for: its own type identifier, else for a built-in display
// the type of the connected device that carries it (the first connected device, in order,
// with a display of that ID); none otherwise.
std::optional<KrType> typeIdentifier(const CrossdeckDisplay& display);

// Whether a type is one of the maker's tablets: "com.tavrel.pellin" and the types under it
// ("com.tavrel.pellin.8"), not a look-alike such as "com.tavrel.pellinx".
bool isTabletType(const std::optional<KrType>& type);

// isTabletType(typeIdentifier(display)).
bool isTabletDisplay(const CrossdeckDisplay& display);

}  // namespace displays
