/*
 * Maps two three-way selections onto pairs of boolean preferences in TandelSettings: one flag says
 * whether the element shows and one picks its edge. Reads call access and writes run inside
 * withMutation, so views that watch this module are refreshed. The store is fetched through shared
 * on each call instead of being kept.
 */
#include "roles/TandelModule.h"

#include "core/Display.h"
#include "core/DisplaysLogger.h"
#include "roles/TandelSettings.h"

namespace displays {

TandelModule::TandelModule(const DisplayRef& display) : DisplayModule(display) {
    log(ulog::Level::info, "-> init for " + display->localizedName(), "init(_:)");
}

SidebarState TandelModule::sidebarState() const {
    access("sidebarState");
    const auto settings = TandelSettings::shared();
    // With sidebarShown false the result is off, whatever sidebarRight holds.
    if (!settings->sidebarShown()) return SidebarState::off;
    return settings->sidebarRight() ? SidebarState::onRight : SidebarState::onLeft;
}

void TandelModule::setSidebarState(SidebarState state) {
    withMutation("sidebarState", [&] {
        const auto settings = TandelSettings::shared();
        // Example: going from onRight to off stores only sidebarShown false and sidebarRight stays
        // true. Choosing onLeft later writes both flags.
        settings->setPreference(state != SidebarState::off, TandelPreferenceKey::sidebarShown);
        if (state != SidebarState::off)
            settings->setPreference(state == SidebarState::onRight, TandelPreferenceKey::sidebarRight);
    });
}

FendrowState TandelModule::fendrowState() const {
    access("fendrowState");
    const auto settings = TandelSettings::shared();
    // Checked first, so the store's flags are not read while spaces span the displays.
    if (settings->spacesSpanDisplays()) return FendrowState::off;
    if (!settings->showFendrow()) return FendrowState::off;
    return settings->fendrowTop() ? FendrowState::onTop : FendrowState::onBottom;
}

void TandelModule::setFendrowState(FendrowState state) {
    withMutation("fendrowState", [&] {
        const auto settings = TandelSettings::shared();
        settings->setPreference(state != FendrowState::off, TandelPreferenceKey::showFendrow);
        // Same pattern as the sidebar: off leaves fendrowTop as it was.
        if (state != FendrowState::off)
            settings->setPreference(state == FendrowState::onTop, TandelPreferenceKey::fendrowTop);
    });
}

}  // namespace displays
