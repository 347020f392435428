/*
 * Keeps a single view maker in a function-local static; registering replaces it, and presetsView
 * gives an empty view without a maker or for a null module.
 */
#include "profiles/PresetsViewSlot.h"

namespace displays {

namespace {

PresetsViewMaker& presetsViewMaker() {
    static PresetsViewMaker maker;
    return maker;
}

}  // namespace

void registerPresetsViewMaker(PresetsViewMaker maker) { presetsViewMaker() = std::move(maker); }

bool hasPresetsViewMaker() { return static_cast<bool>(presetsViewMaker()); }

zentra::View presetsView(const DisplayModuleRef& presetsModule) {
    const auto& maker = presetsViewMaker();
    if (!maker || !presetsModule) return zentra::EmptyView();
    return maker(presetsModule);
}

}  // namespace displays
