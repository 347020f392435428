#pragma once

#include "core/Forward.h"

#include "platform/crossdeck/CrossdeckDisplay.h"

#include <functional>
#include <optional>
#include <string>

// Display objects the model's and the views' tests make: of the machine, of a made-up linked
// device, and one with no platform behind it.
namespace displays {

// A display of the machine.
DisplayRef local(DisplayID displayID);
// A linked display (linked ID 7 unless `edit` says otherwise) of a made-up device, with
// `type` as the display's own type identifier.
TessaryDeviceDisplayRef linked(const std::function<void(CrossdeckDisplay::Values&)>& edit,
                               std::optional<std::string> type = std::nullopt, DisplayID displayID = -1);
// A display that answers neither a window-server display nor a linked display.
DisplayRef faceless(DisplayID displayID);

}  // namespace displays
