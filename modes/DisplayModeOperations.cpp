/*
 * Carries out mode work on one display: it lists the modes of a resolution and the modes sharing a
 * mode's resolution, tests for low resolution, and sends a mode switch. It also gathers a mode's
 * facts for the mode rules and drops a pending confirmation that is no longer needed. The switch
 * runs on the window-server actor and skips the send when the display already shows the mode.
 */
#include "modes/DisplayModeOperations.h"

#include "core/Display.h"
#include "core/DisplaysLogger.h"
#include "core/DisplaysManager.h"
#include "core/WindowServerActor.h"

#include <algorithm>

namespace displays {

std::vector<XwDisplayModeRef> displayModes(const Display& display, const std::string& resolution) {
    auto modes = display.representedDisplay()->modesForResolution(resolution);
    // A missing list is logged and answered with an empty one; an empty list is logged too but
    // still returned.
    if (!modes) {
        log(ulog::Level::error, "modes(forResolution:" + resolution + ") returned nil", "displayModes(forResolution:)");
        return {};
    }
    if (modes->empty()) {
        log(ulog::Level::error, "modes(forResolution:" + resolution + ") returned empty array",
            "displayModes(forResolution:)");
    }
    return *modes;
}

std::vector<XwDisplayModeRef> displayModesMatchingResolution(const Display& display, const XwDisplayModeRef& mode) {
    auto modes = display.representedDisplay()->modesMatchingResolutionOfMode(mode);
    // The platform list may hold null entries; these are skipped in the comparison. A null `mode`
    // is never appended.
    if (mode && std::none_of(modes.begin(), modes.end(),
                             [&mode](const XwDisplayModeRef& other) { return other && other->isEqual(*mode); }))
        modes.push_back(mode);
    return modes;
}

bool isLowResolutionMode(const Display& display, const XwDisplayMode& mode) {
    return isLowResolution(mode.width(), mode.height(), display.representedDisplay()->orientation());
}

runtime::Async<bool> applyDisplayMode(const DisplayRef& display, const XwDisplayModeRef& mode, bool evenIfShown) {
    const auto panel = display->representedDisplay();
    const auto current = panel->currentMode();
    // The modes are compared by number, so `mode` must not be null. The early `true` tells the
    // caller that nothing was sent.
    if (!evenIfShown && current && current->modeNumber() == mode->modeNumber()) co_return true;
    // The work captures by reference: this frame outlives the hop, and nothing in it is
    // copied into the hop's own frame.
    co_await WindowServerActor::run([&panel, &mode] { panel->setMode(mode); });
    co_return false;
}

ModeFacts modeFacts(const XwDisplayMode& mode) {
    ModeFacts facts;
    facts.number = mode.modeNumber();
    facts.resolutionString = mode.resolutionString();
    facts.refreshString = mode.refreshString();
    // The scan rate is narrowed to a float, the type the mode rules read.
    facts.scanRate = static_cast<float>(mode.scanRate());
    facts.fixPtRefreshRate = mode.fixPtRefreshRate();
    facts.isVRR = mode.isVRR();
    facts.isVelomode = mode.isVelomode();
    return facts;
}

void dropUnneededConfirmation(DisplayID displayID, ModuleType setting) {
    const auto manager = DisplaysManager::shared();
    // The call returns early when nothing of this setting waits, or when the confirmation alert is
    // already up.
    if (!manager->hasRestoreOperation(displayID, setting) || manager->showConfirmationAlert()) return;
    log(ulog::Level::debug, "The display already shows the new setting; nothing to confirm.",
        "dropUnneededConfirmation(_:)");
    manager->dropConfirmation(displayID, setting);
}

}  // namespace displays
