#pragma once

#include "platform/zentra/core/View.h"
#include "platform/zentra/gallery/GalleryModel.h"

#include <memory>

namespace zentra::gallery {

// A view of every control and surface the toolkit draws, laid out as a settings pane:
// grouped sections of switches, pop-up buttons, sliders, fields, buttons, texts, symbols,
// shapes and a table, with buttons that present a sheet, an alert, a dialog and a popover.
// The host shows it with --gallery; the painter's benchmark evaluates and paints it. A view
// value made on the main actor.
struct GalleryView {
    std::shared_ptr<GalleryModel> model;

    View body() const;
};

// The gallery's sections, each a view of its own so that each body reads as its screen.
struct GallerySettingsSection {
    std::shared_ptr<GalleryModel> model;
    View body() const;
};
struct GalleryChoicesSection {
    std::shared_ptr<GalleryModel> model;
    View body() const;
};
struct GalleryButtonsSection {
    std::shared_ptr<GalleryModel> model;
    View body() const;
};
struct GalleryTextSection {
    View body() const;
};
struct GalleryDrawingSection {
    View body() const;
};
struct GalleryTableSection {
    std::shared_ptr<GalleryModel> model;
    View body() const;
};
// The confirmation sheet that the buttons section presents.
struct GalleryConfirmationSheet {
    std::shared_ptr<GalleryModel> model;
    View body() const;
};

}  // namespace zentra::gallery
