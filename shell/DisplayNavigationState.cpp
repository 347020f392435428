/*
 * Holds the chooser's records, preview generations, measured heights and item cache. make
 * registers for tablet preference notifications, whose handler only asks observers to re-evaluate.
 * setDisplays, run a turn after a rebuild, commits the records, drops the old previews and calls
 * refreshLayout. refreshLayout bumps update and zeroes both heights so the measuring overlays
 * report afresh. keepShownItems swaps freshly made items for cached ones that show the same.
 */
#include "shell/DisplayNavigationState.h"

#include "core/Display.h"
#include "core/DisplaysLogger.h"
#include "shell/DisplayNavigationRules.h"

#include "platform/kindrel/KrType.h"
#include "platform/morvane/XwDisplay.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/tandel/TandelNotifications.h"

namespace displays {

std::shared_ptr<DisplayNavigationState> DisplayNavigationState::make() {
    // The subclass gives std::make_shared access to the protected constructor.
    struct Made : DisplayNavigationState {};
    std::shared_ptr<DisplayNavigationState> state = std::make_shared<Made>();
    // The centre holds the state weakly, so the registration ends with the state.
    ZqNotificationCenter::defaultCenter().addObserver(state,
                                                      &DisplayNavigationState::tandelDisplayManagerPreferencesChanged,
                                                      TandelDisplayManagerPreferencesChangedNotification);
    return state;
}

const DisplayNavigationPreview& DisplayNavigationState::generic() {
    // Asked of the platform once; later reads return the kept value, even the empty one.
    if (!_generic) {
        auto preview = DisplayNavigationPreview::from(
            XwDisplay::displayEnclosurePreview(XwDisplayEnclosurePreviewSize::small, KrType::display(), 0));
        if (!preview) {
            // Without a picture the chooser still shows the display's own picture, unframed.
            log(ulog::Level::error, "No generic display preview", "generic");
            // An empty preview has no icon, so items that use it get zero geometry.
            preview = DisplayNavigationPreview{};
        }
        _generic = std::move(preview);
    }
    return *_generic;
}

void DisplayNavigationState::setDisplays(const std::vector<DisplayRef>& displays) {
    _unorderedDisplays = records(displays);
    oldProvidedDisplayPreviews.clear();
    oldCrossdeckDisplayPreviews.clear();
    refreshLayout();
}

void DisplayNavigationState::keepShownItems(std::vector<DisplayNavigationItemHandle>& items) {
    std::map<DisplayID, std::weak_ptr<DisplayNavigationItem>> shown;
    for (auto& handle : items) {
        if (!handle.item) continue;
        const auto entry = _shownItems.find(handle.item->id);
        // An expired cache entry gives null, and the new item stays.
        const auto kept = entry == _shownItems.end() ? nullptr : entry->second.lock();
        if (kept && kept->showsSameAs(*handle.item)) {
            // The display is not compared by showsSameAs, so the newer one is carried over.
            kept->display = handle.item->display;
            handle.item = kept;
        }
        // The cache is rebuilt from this list alone, so displays no longer listed drop out.
        shown.insert_or_assign(handle.item->id, handle.item);
    }
    _shownItems = std::move(shown);
}

void DisplayNavigationState::refreshLayout() {
    // The new update value is what the measuring overlays watch in onChange.
    updatePublished().mutate([](std::uint64_t& update) { ++update; });
    // Heights restart at zero; recordTallest then raises them to the tallest row measured.
    _displayHeight.set(0);
    _titleHeight.set(0);
}

void DisplayNavigationState::tandelDisplayManagerPreferencesChanged(const ZqNotification&) {
    objectWillChange().send();
}

}  // namespace displays
