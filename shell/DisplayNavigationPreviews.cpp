/*
 * Rebuilds the chooser's preview maps when its display list changes. makeDisplayPreviews runs
 * addDisplayPreview over each display in the first pass; at the first display without a preview,
 * it throws the partial result away and runs the second pass over every display.
 * refreshDisplayPreviews skips all of this when hasSameDisplays holds. Otherwise it shifts the
 * current maps into the old slots, so items made before setDisplays still find a preview. It then
 * stores the new generation and posts setDisplays to a later main-queue turn.
 */
#include "shell/DisplayNavigationPreviews.h"

#include "core/Display.h"
#include "core/TabletDisplay.h"
#include "shell/DisplayNavigationProvider.h"
#include "shell/DisplayNavigationRules.h"

#include "platform/Runtime.h"
#include "platform/morvane/XwDisplay.h"

#include <optional>

namespace displays {

namespace {

using Size = XwDisplayEnclosurePreviewSize;

// Tries, in order, the type's large picture, the type's small picture (tablet types only), then
// the large picture by vendor and product ID; the result may be null.
XwDisplayEnclosurePreviewRef firstPassPreview(const CrossdeckDisplay& display) {
    const auto type = typeIdentifier(display);
    const auto orientation = degrees(display.orientation());
    XwDisplayEnclosurePreviewRef preview;
    if (type) preview = XwDisplay::displayEnclosurePreview(Size::large, *type, orientation, false);
    // The maker's tablets may have only the small picture; it does not fail the pass.
    if (!preview && isTabletType(type))
        preview = XwDisplay::displayEnclosurePreview(Size::small, *type, orientation, false);
    // Both IDs are needed; a display with only one of them gets no ID lookup.
    if (!preview && display.vendorID() && display.productID())
        preview = XwDisplay::displayEnclosurePreview(Size::large, *display.vendorID(), *display.productID(),
                                                     orientation, false);
    return preview;
}

// With a type, its small picture is returned as is, even when null. Without one, it tries vendor
// and product IDs, then the generic item type.
XwDisplayEnclosurePreviewRef secondPassPreview(const CrossdeckDisplay& display) {
    const auto type = typeIdentifier(display);
    const auto orientation = degrees(display.orientation());
    if (type) return XwDisplay::displayEnclosurePreview(Size::small, *type, orientation);
    XwDisplayEnclosurePreviewRef preview;
    if (display.vendorID() && display.productID())
        preview = XwDisplay::displayEnclosurePreview(Size::small, *display.vendorID(), *display.productID(),
                                                     orientation, false);
    if (!preview) preview = XwDisplay::displayEnclosurePreview(Size::small, KrType::item(), orientation);
    return preview;
}

// Only tablet displays fall back to the small picture in the first pass.
XwDisplayEnclosurePreviewRef firstPassPreview(const XwDisplay& display) {
    auto preview = display.displayEnclosurePreview(Size::large, false);
    if (!preview && display.isTandelDisplay()) preview = display.displayEnclosurePreview(Size::small, false);
    return preview;
}

}  // namespace

bool addDisplayPreview(PreviewPass pass, const Display& provider, DisplayPreviewGeneration& generation) {
    const bool first = pass == PreviewPass::first;
    if (const auto linked = DisplayNavigationProvider::crossdeckDisplay(provider)) {
        auto preview = DisplayNavigationPreview::from(first ? firstPassPreview(*linked) : secondPassPreview(*linked));
        // A first-pass miss reports failure. A second-pass miss is skipped and counts as done,
        // leaving that display to the older generation or the generic preview.
        if (!preview) return !first;
        // A duplicate ID replaces the earlier entry.
        generation.crossdeck.insert_or_assign(linked->id(), std::move(*preview));
        return true;
    }
    if (const auto display = DisplayNavigationProvider::display(provider)) {
        auto preview = DisplayNavigationPreview::from(first ? firstPassPreview(*display)
                                                            : display->displayEnclosurePreview(Size::small));
        if (!preview) return !first;
        generation.provided.insert_or_assign(display->displayID(), std::move(*preview));
        return true;
    }
    // A provider with neither display adds nothing but never fails a pass.
    return true;
}

DisplayPreviewGeneration makeDisplayPreviews(const std::vector<DisplayRef>& displays) {
    DisplayPreviewGeneration generation;
    bool complete = true;
    for (const auto& display : displays) {
        // Null entries are skipped.
        if (display && !addDisplayPreview(PreviewPass::first, *display, generation)) {
            complete = false;
            // Stop at the first miss, since everything the first pass made is discarded anyway.
            break;
        }
    }
    if (complete) return generation;
    // The default size is large, so only this path records small.
    generation = DisplayPreviewGeneration{};
    generation.size = Size::small;
    for (const auto& display : displays) {
        if (display) addDisplayPreview(PreviewPass::second, *display, generation);
    }
    return generation;
}

// Compares the display objects themselves, not their IDs.
bool hasSameDisplays(const std::vector<DisplayNavigationRecord>& records, const std::vector<DisplayRef>& displays) {
    if (records.size() != displays.size()) return false;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].display != displays[i]) return false;
        // For example, the same display turned from 0 to 90 degrees counts as changed and forces a
        // rebuild.
        if (displays[i] && records[i].rotation != rotation(*displays[i])) return false;
    }
    return true;
}

bool refreshDisplayPreviews(const std::shared_ptr<DisplayNavigationState>& state,
                            const std::vector<DisplayRef>& displays) {
    // Compared against the last committed records, so an unchanged list costs no platform calls.
    if (hasSameDisplays(state->unorderedDisplays(), displays)) return false;
    state->oldProvidedDisplayPreviews = std::move(state->providedDisplayPreviews);
    state->oldCrossdeckDisplayPreviews = std::move(state->crossdeckDisplayPreviews);
    auto generation = makeDisplayPreviews(displays);
    // Only while update is still zero, before any refreshLayout, are the records stored at once.
    // Later, they wait for setDisplays.
    if (state->update() == 0) state->setUnorderedDisplays(records(displays));
    state->providedDisplayPreviews = std::move(generation.provided);
    state->crossdeckDisplayPreviews = std::move(generation.crossdeck);
    state->setDisplayPreviewSize(generation.size);
    // The records catch up after the render, which must not change published state, once
    // its frame is on screen: that frame shows the new list at the heights measured so far,
    // and the strip measures them afresh (at none, then at its rows') in the next one.
    runtime::mainQueueAsyncNextTurn([weak = std::weak_ptr<DisplayNavigationState>(state), displays] {
        if (auto strong = weak.lock()) strong->setDisplays(displays);
    });
    return true;
}

}  // namespace displays
