#include "shell/DisplayNavigationState.h"

#include "core/Display.h"
#include "core/DisplaysLogger.h"
#include "shell/DisplayNavigationProvider.h"

#include "platform/crossdeck/CrossdeckManager.h"
#include "platform/morvane/XwDisplay.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/tandel/TandelNotifications.h"

namespace displays {

std::shared_ptr<DisplayNavigationState> DisplayNavigationState::make() {
    struct Made : DisplayNavigationState {};
    std::shared_ptr<DisplayNavigationState> state = std::make_shared<Made>();
    // The centre holds the state weakly, so the registration ends with the state.
    ZqNotificationCenter::defaultCenter().addObserver(state, &DisplayNavigationState::tandelDisplayManagerPreferencesChanged,
                                                      TandelDisplayManagerPreferencesChangedNotification);
    return state;
}

const DisplayNavigationPreview& DisplayNavigationState::generic() {
    if (!_generic) {
        auto preview = DisplayNavigationPreview::from(
            XwDisplay::displayEnclosurePreview(XwDisplayEnclosurePreviewSize::small, KrType::display(), 0));
        if (!preview) {
            // Without a picture the chooser still shows the display's own picture, unframed.
            log(ulog::Level::error, "No generic display preview", "generic");
            preview = DisplayNavigationPreview{};
        }
        _generic = std::move(preview);
    }
    return *_generic;
}

std::vector<DisplayNavigationRecord> DisplayNavigationState::records(const std::vector<DisplayRef>& displays) {
    std::vector<DisplayNavigationRecord> records;
    records.reserve(displays.size());
    for (const auto& display : displays) records.push_back({display, display ? rotation(*display) : 0});
    return records;
}

void DisplayNavigationState::setDisplays(const std::vector<DisplayRef>& displays) {
    _unorderedDisplays = records(displays);
    oldProvidedDisplayPreviews.clear();
    oldCrossdeckDisplayPreviews.clear();
    refreshLayout();
}

void DisplayNavigationState::refreshLayout() {
    updatePublished().mutate([](std::uint64_t& update) { ++update; });
    _displayHeight.set(0);
    _titleHeight.set(0);
}

void DisplayNavigationState::tandelDisplayManagerPreferencesChanged(const ZqNotification&) {
    objectWillChange().send();
}

XwDisplayEnclosurePreviewOrientation DisplayNavigationState::degrees(
    std::optional<CrossdeckDisplayOrientation> orientation) {
    if (!orientation) return 0;
    switch (*orientation) {
        case CrossdeckDisplayOrientation::up: return 0;
        case CrossdeckDisplayOrientation::left: return 90;
        case CrossdeckDisplayOrientation::right: return 180;
        default: return 270;
    }
}

XwDisplayEnclosurePreviewOrientation DisplayNavigationState::previewOrientation(std::int32_t degrees) {
    return degrees == 90 || degrees == 180 || degrees == 270 ? degrees : 0;
}

XwDisplayEnclosurePreviewOrientation DisplayNavigationState::rotation(const Display& provider) {
    if (const auto linked = DisplayNavigationProvider::crossdeckDisplay(provider)) return degrees(linked->orientation());
    if (const auto display = DisplayNavigationProvider::display(provider))
        return previewOrientation(display->orientation());
    return 0;
}

std::optional<KrType> DisplayNavigationState::typeIdentifier(const CrossdeckDisplay& display) {
    if (display.typeIdentifier()) return display.typeIdentifier();
    if (!display.isBuiltIn()) return std::nullopt;
    for (const auto& device : CrossdeckManager::shared()->connectedDevices()) {
        for (const auto& candidate : device->displays()) {
            if (candidate && candidate->id() == display.id()) return device->typeIdentifier();
        }
    }
    return std::nullopt;
}

}  // namespace displays
