#pragma once

#include "core/Forward.h"

#include "platform/halcyra/ZqImage.h"
#include "platform/lattica/Geometry.h"
#include "platform/morvane/XwDisplayEnclosurePreview.h"

#include <optional>

// One enclosure preview as the display chooser keeps it, and one display as the chooser
// last handed it to its state. Values; main actor.
namespace displays {

struct DisplayNavigationPreview {
    ZqImageRef icon;  // drawn over the screen picture; none only for a generic preview the platform could not make
    JvRect rect{};    // the screen area in image points, origin at the image's bottom-left corner
    XwDisplayEnclosurePreviewSize size = XwDisplayEnclosurePreviewSize::small;
    double cornerRadius = 0;  // of the screen area, in image points

    // None for none.
    static std::optional<DisplayNavigationPreview> from(const XwDisplayEnclosurePreviewRef& preview);
};

struct DisplayNavigationRecord {
    DisplayRef display;
    // The preview orientation of the display when the record was made: 0, 90, 180 or 270.
    XwDisplayEnclosurePreviewOrientation rotation = 0;
};

}  // namespace displays
