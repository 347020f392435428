#pragma once

#include "core/Forward.h"
#include "shell/DisplayNavigationPreview.h"

#include "platform/crossdeck/CrossdeckDisplay.h"
#include "platform/morvane/XwDisplayEnclosurePreview.h"

#include <cstdint>
#include <optional>
#include <vector>

// The chooser's pure rules: how far a display's preview turns, and the records the chooser
// keeps of the displays it was handed. Which linked displays are tablets, and the type a
// linked display stands for, are core's (core/TabletDisplay.h). Main actor.
namespace displays {

// The preview turn of a display: its linked display's orientation, else its window-server
// display's, else 0.
XwDisplayEnclosurePreviewOrientation rotation(const Display& provider);
// A linked orientation in degrees: none and up 0, left 90, right 180, anything else 270.
XwDisplayEnclosurePreviewOrientation degrees(std::optional<CrossdeckDisplayOrientation> orientation);
// A local display's orientation in degrees as a preview orientation: 90, 180 and 270 as they
// are, anything else 0.
XwDisplayEnclosurePreviewOrientation previewOrientation(std::int32_t degrees);
// One record per display, in order, with its rotation (0 for a missing display).
std::vector<DisplayNavigationRecord> records(const std::vector<DisplayRef>& displays);

}  // namespace displays
