#pragma once

#include "core/Forward.h"
#include "shell/DisplayNavigationState.h"

#include <memory>
#include <vector>

// The chooser's preview rebuild: asking the display-panel model for one enclosure preview
// per display in two passes (large pictures first, small ones for all when any display has
// no large one), and deciding whether the displays changed since the chooser last showed
// them. Main actor.
namespace displays {

enum class PreviewPass { first, second };

// One generation of previews, as a rebuild makes it.
struct DisplayPreviewGeneration {
    ProvidedDisplayPreviews provided;
    CrossdeckDisplayPreviews crossdeck;
    XwDisplayEnclosurePreviewSize size = XwDisplayEnclosurePreviewSize::large;
};

// Asks for the preview of one display in one pass and stores it in `generation`. False only
// when the first pass finds none; a display with neither a local nor a linked display is
// skipped and counts as found.
bool addDisplayPreview(PreviewPass pass, const Display& provider, DisplayPreviewGeneration& generation);

// The previews of all displays: the first pass, or, when any display fails it, the second
// pass over all of them.
DisplayPreviewGeneration makeDisplayPreviews(const std::vector<DisplayRef>& displays);

// Whether the records hold the very same display objects, in the same order, with the same
// orientations.
bool hasSameDisplays(const std::vector<DisplayNavigationRecord>& records, const std::vector<DisplayRef>& displays);

// The chooser's model work at each render: when the displays changed, moves the current
// previews aside, makes new ones, stores them (with the records at once before the first
// setDisplays) and posts setDisplays to the main queue, to run once the render is shown.
// Answers whether it rebuilt.
bool refreshDisplayPreviews(const std::shared_ptr<DisplayNavigationState>& state,
                            const std::vector<DisplayRef>& displays);

}  // namespace displays
