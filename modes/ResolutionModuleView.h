#pragma once

#include "modes/ResolutionModule.h"

#include "platform/Zentra.h"

#include <cstdint>
#include <memory>

namespace displays {

// The resolution row of a display's page: the "Dynamic resolution" toggle where the display
// offers it and, unless it is on, the grid of scaled sizes or the list of resolutions with
// the scaled-resolution alert and the performance note. A view value; main actor.
struct ResolutionModuleView {
    std::shared_ptr<ResolutionModule> model;
    zentra::View body() const;
};

// The grid of scaled sizes: at most five chiclets, their titles and the hover texts.
struct ResolutionChicletView {
    std::shared_ptr<ResolutionModule> controller;
    std::int64_t nChiclets = 0;
    zentra::View body() const;
};

// One chiclet, for the resolution at `representedIndex` counted from the end of the list.
struct ResolutionSpaceButton {
    std::shared_ptr<ResolutionModule> model;
    std::int64_t representedIndex = 0;
    std::int64_t nChiclets = 0;
    zentra::State<bool> hover{false};
    zentra::View body() const;
};

// The context menu to switch between grid and list or to go back to the default mode, and
// the Option-click that switches between grid and list.
struct ViewToggleModifier {
    std::shared_ptr<ResolutionModule> model;
    zentra::View apply(zentra::View content) const;
};

// Draws the chiclet, selection, hover and fade-line images once, under the names the grid uses.
void registerResolutionArtwork();

}  // namespace displays
