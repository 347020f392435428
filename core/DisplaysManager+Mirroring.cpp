/*
 * Reads and changes the platform's mirror sets on behalf of display models. mirrorSet maps the
 * platform's members back to the current map's model objects, setMirrorSource makes a display the
 * mirror master, and mirror sends a mirror-set request joining a display to a target's set.
 */
#include "core/DisplaysLogger.h"
#include "core/DisplaysManager.h"
#include "core/MirrorSetRequest.h"

#include "platform/morvane/XwDisplayMgr.h"

#include <optional>

namespace displays {

std::vector<DisplayRef> DisplaysManager::mirrorSet(const DisplayRef& display) const {
    std::vector<DisplayRef> members;
    const DisplayMap& map = allDisplaysMap();
    // Members are matched with isEqualDisplay rather than by pointer, since panel objects compare
    // unequal after a reconfiguration. A member with no model in the map is left out, so the
    // result can be shorter than the platform's set.
    for (const auto& member : _displayManager->mirrorSetForDisplay(display->representedDisplay())) {
        for (const auto& [displayID, candidate] : map) {
            if (isEqualDisplay(candidate->representedDisplay(), member)) {
                members.push_back(candidate);
                break;
            }
        }
    }
    return members;
}

void DisplaysManager::setMirrorSource(const DisplayRef& display, bool useBestMode) {
    log(ulog::Level::debug,
        "setMirrorSource " + display->localizedName() + " useBestMode " + (useBestMode ? "true" : "false"),
        "setMirrorSource(_:useBestMode:)");
    _displayManager->setMirrorMaster(display->representedDisplay(), useBestMode);
}

void DisplaysManager::mirror(const DisplayRef& display, const DisplayRef& target, bool useBestMode) {
    const auto targetSet = _displayManager->mirrorSetForDisplay(target->representedDisplay());
    log(ulog::Level::debug,
        "Making \u201c" + display->localizedName() + "\u201d a mirror of \u201c" + target->localizedName() + "\u201d",
        "mirror(_:to:useBestMode:)");
    std::optional<std::vector<XwDisplayRef>> ownSet;
    // The display's own set is passed only when it is a mirror master; otherwise ownSet stays
    // empty.
    if (display->isMirrorMaster()) ownSet = _displayManager->mirrorSetForDisplay(display->representedDisplay());
    // The mode choice is not part of a mirror-set request; the platform picks the modes.
    (void)useBestMode;
    _displayManager->createMirrorSet(mirrorSetRequest(target->representedDisplay(), display->representedDisplay(),
                                                      targetSet, ownSet, isEqualDisplay));
}

}  // namespace displays
