/*
 * Turns the two orientation kinds into the preview's degree values and builds the records that
 * hasSameDisplays later compares against new lists.
 */
#include "shell/DisplayNavigationRules.h"

#include "core/Display.h"
#include "shell/DisplayNavigationProvider.h"

#include "platform/morvane/XwDisplay.h"

namespace displays {

XwDisplayEnclosurePreviewOrientation degrees(std::optional<CrossdeckDisplayOrientation> orientation) {
    if (!orientation) return 0;
    switch (*orientation) {
        case CrossdeckDisplayOrientation::up: return 0;
        case CrossdeckDisplayOrientation::left: return 90;
        case CrossdeckDisplayOrientation::right: return 180;
        // Any orientation other than up, left or right maps to 270.
        default: return 270;
    }
}

XwDisplayEnclosurePreviewOrientation previewOrientation(std::int32_t degrees) {
    // For example, 45 or -90 give 0.
    return degrees == 90 || degrees == 180 || degrees == 270 ? degrees : 0;
}

XwDisplayEnclosurePreviewOrientation rotation(const Display& provider) {
    // A linked display's orientation takes precedence.
    if (const auto linked = DisplayNavigationProvider::crossdeckDisplay(provider))
        return degrees(linked->orientation());
    if (const auto display = DisplayNavigationProvider::display(provider))
        return previewOrientation(display->orientation());
    return 0;
}

std::vector<DisplayNavigationRecord> records(const std::vector<DisplayRef>& displays) {
    std::vector<DisplayNavigationRecord> records;
    records.reserve(displays.size());
    // A null display still gets a record, with rotation 0, so counts and positions match the list.
    for (const auto& display : displays) records.push_back({display, display ? rotation(*display) : 0});
    return records;
}

}  // namespace displays
