/*
 * Copies a platform enclosure preview's image, screen rect, size and corner radius into the
 * chooser's value; a null preview gives none.
 */
#include "shell/DisplayNavigationPreview.h"

namespace displays {

std::optional<DisplayNavigationPreview> DisplayNavigationPreview::from(const XwDisplayEnclosurePreviewRef& preview) {
    if (!preview) return std::nullopt;
    return DisplayNavigationPreview{preview->image(), preview->rect(), preview->size(), preview->cornerRadius()};
}

}  // namespace displays
