/*
 * Builds one chooser item from a display provider and the shared state. make reads the provider's
 * local or linked display and looks up its enclosure preview: first in the state's current map,
 * then in the previous generation, then the generic fallback. It derives point geometry from the
 * preview image's size and scale, and applyTandelLayout then adds the tablet sidebar and strip
 * flags and recomputes screenSize. showsSameAs compares the visible fields so the state can hand
 * back an earlier item in place of an equal new one.
 */
#include "shell/DisplayNavigationItem.h"

#include "core/Display.h"
#include "core/DisplaysLogger.h"
#include "core/TessaryDeviceDisplay.h"
#include "roles/TandelSettings.h"
#include "shell/DisplayNavigationProvider.h"
#include "shell/DisplayNavigationState.h"

#include "platform/Tandel.h"
#include "platform/morvane/XwDisplay.h"

#include <algorithm>

namespace displays {

namespace {

// The current generation wins. The old one covers items made after a rebuild has moved the maps
// aside but before setDisplays clears them.
template <class Map, class Key>
const DisplayNavigationPreview* lookUp(const Map& current, const Map& old, const Key& key) {
    if (auto found = current.find(key); found != current.end()) return &found->second;
    if (auto found = old.find(key); found != old.end()) return &found->second;
    return nullptr;
}

const DisplayNavigationPreview& previewFor(const DisplayNavigationItem& item, DisplayNavigationState& state) {
    const DisplayNavigationPreview* preview = nullptr;
    // A provider yields either a linked or a local display, never both, so this order only decides
    // which map is searched.
    if (item.crossdeckDisplay) {
        preview =
            lookUp(state.crossdeckDisplayPreviews, state.oldCrossdeckDisplayPreviews, item.crossdeckDisplay->id());
    } else if (item.display) {
        preview = lookUp(state.providedDisplayPreviews, state.oldProvidedDisplayPreviews, item.display->displayID());
    } else {
        // Such an item is still made; it falls through to the generic preview below.
        log(ulog::Level::error, "Display " + std::to_string(item.id) + " has neither a local nor a linked display",
            "DisplayNavigationItem");
    }
    // The generic preview is kept by the state, so returning a reference to it outlives this call.
    return preview ? *preview : state.generic();
}

}  // namespace

std::shared_ptr<DisplayNavigationItem> DisplayNavigationItem::make(DisplayRef provider,
                                                                   std::shared_ptr<DisplayNavigationState> state) {
    // The constructor is private, so std::make_shared cannot reach it.
    std::shared_ptr<DisplayNavigationItem> item(new DisplayNavigationItem());
    item->display = DisplayNavigationProvider::display(*provider);
    item->crossdeckDisplay = DisplayNavigationProvider::crossdeckDisplay(*provider);
    item->id = provider->id();
    item->displayProvider = std::move(provider);
    item->state = std::move(state);

    // This must follow the assignments above, because previewFor reads crossdeckDisplay, display
    // and id.
    const auto& preview = previewFor(*item, *item->state);
    item->thumbnail = preview.icon;
    const JvSize imageSize = preview.icon ? preview.icon->size() : JvSize{};
    // Without an icon, the size stays zero and the scale 1, so every frame below comes out empty.
    const double scale = preview.icon ? previewScale(imageSize, preview.icon->representations()) : 1;
    // For example, a 100 by 80 image at scale 0.5 gives a thumbSize of 50 by 40.
    item->thumbSize = {imageSize.width * scale, imageSize.height * scale};
    item->cornerRadius = preview.cornerRadius;
    // The image height and scale let the preview rect (bottom-left origin, image points) become
    // screenFrame (top-left origin, points), as the header fields state.
    item->screenFrame = previewScreenFrame(preview.rect, imageSize.height, scale);
    // Starts as the whole screen area; applyTandelLayout may replace it for a tablet.
    item->screenSize = {item->screenFrame.width, item->screenFrame.height};
    item->deviceFrame = {0, 0, item->thumbSize.width, item->thumbSize.height};
    // Runs last because it reads display and screenFrame.
    item->applyTandelLayout();
    return item;
}

namespace {

// Whether two pictures draw the same: one image, or images of one size drawn from the same
// bitmaps (the platform hands out a new image around its kept bitmaps at each request).
bool drawsSame(const ZqImageRef& a, const ZqImageRef& b) {
    // Covers two nulls and one shared image; a single null is caught on the next line.
    if (a == b) return true;
    if (!a || !b || a->size() != b->size()) return false;
    const auto& first = a->representations();
    const auto& second = b->representations();
    // The four-iterator std::equal also fails when the representation counts differ.
    return std::equal(first.begin(), first.end(), second.begin(), second.end(),
                      [](const ZqImageRep& x, const ZqImageRep& y) {
                          return x.bitmap == y.bitmap && x.pixelsWide == y.pixelsWide && x.pixelsHigh == y.pixelsHigh;
                      });
}

}  // namespace

bool DisplayNavigationItem::showsSameAs(const DisplayNavigationItem& other) const {
    // The display pointer is left out. keepShownItems copies it from the new item onto the kept
    // one.
    return crossdeckDisplay == other.crossdeckDisplay && displayProvider == other.displayProvider && id == other.id &&
           state == other.state && drawsSame(thumbnail, other.thumbnail) && cornerRadius == other.cornerRadius &&
           tandel == other.tandel && thumbSize == other.thumbSize && screenFrame == other.screenFrame &&
           screenSize == other.screenSize && deviceFrame == other.deviceFrame &&
           scaledThumbSize == other.scaledThumbSize && scaledScreenFrame == other.scaledScreenFrame &&
           scaledScreenSize == other.scaledScreenSize && scaledDeviceFrame == other.scaledDeviceFrame;
}

// Leaves the defaulted tandel and the screenSize from make untouched for anything that is not a
// tablet display with a device.
void DisplayNavigationItem::applyTandelLayout() {
    if (!display || !display->isTandelDisplay()) return;
    const auto device = displayProvider->tandelDevice();
    if (!device) return;
    auto settings = TandelSettings::shared();
    tandel.isTandel = true;
    // A Vireon device never shows the sidebar or the strip.
    tandel.sidebarShown = settings->sidebarShown() && !device->isVireonDevice();
    // The strip is also hidden whenever spaces span displays.
    tandel.showFendrow = !settings->spacesSpanDisplays() && settings->showFendrow() && !device->isVireonDevice();
    tandel.fendrowTop = settings->fendrowTop();
    tandel.sidebarRight = settings->sidebarRight();

    // Stays zero when there is neither a linked display nor a current mode.
    JvSize pixelSize{};
    if (crossdeckDisplay) {
        pixelSize = crossdeckDisplay->pixelSize();
    } else if (const auto mode = display->currentMode()) {
        pixelSize = {static_cast<double>(mode->width()), static_cast<double>(mode->height())};
    }
    screenSize = tandelScreenSize({screenFrame.width, screenFrame.height}, tandel, pixelSize);
}

}  // namespace displays
