#include "core/RebuildFacts.h"

#include "core/Display.h"
#include "core/DisplaysManager.h"

#include "platform/morvane/XwDisplayMgr.h"

#include <cstdint>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace displays {

namespace {
// The facts of the rebuild whose scope is open; none outside every scope.
struct RebuildFacts {
    std::optional<bool> anyLocalDisplayBuiltIn;
    // Each display's answer, the display held so that its address names it throughout the
    // scope.
    std::map<const Display*, std::pair<std::shared_ptr<const Display>, bool>> mirrorMasters;
    // The mirror sets listed so far, under the ID of each of their members.
    std::map<std::int32_t, std::shared_ptr<const std::vector<XwDisplayPtr>>> mirrorSets;
    // What callers worked out once for the scope, by their tag and key.
    std::map<std::pair<const void*, const void*>, std::shared_ptr<const void>> memos;
};
std::optional<RebuildFacts> gRebuildFacts;
int gRebuildFactsScopes = 0;
}  // namespace

RebuildFactsScope::RebuildFactsScope() {
    if (gRebuildFactsScopes++ == 0) gRebuildFacts.emplace();
}

RebuildFactsScope::~RebuildFactsScope() {
    if (--gRebuildFactsScopes == 0) gRebuildFacts.reset();
}

bool isMirrorMaster(const Display& display) {
    if (!gRebuildFacts) return display.isMirrorMaster();
    auto& known = gRebuildFacts->mirrorMasters;
    if (const auto found = known.find(&display); found != known.end()) return found->second.second;
    const bool answer = display.isMirrorMaster();
    known.emplace(&display, std::make_pair(display.shared_from_this(), answer));
    return answer;
}

std::shared_ptr<const std::vector<XwDisplayPtr>> sharedMirrorSetForDisplay(const XwDisplayMgr& manager,
                                                                           const XwDisplayPtr& display) {
    if (!gRebuildFacts || !display)
        return std::make_shared<const std::vector<XwDisplayPtr>>(manager.mirrorSetForDisplay(display));
    auto& known = gRebuildFacts->mirrorSets;
    if (const auto found = known.find(display->displayID()); found != known.end()) return found->second;
    auto set = std::make_shared<const std::vector<XwDisplayPtr>>(manager.mirrorSetForDisplay(display));
    for (const auto& member : *set) {
        if (member) known.emplace(member->displayID(), set);
    }
    return set;
}

std::vector<XwDisplayPtr> mirrorSetForDisplay(const XwDisplayMgr& manager, const XwDisplayPtr& display) {
    if (!gRebuildFacts || !display) return manager.mirrorSetForDisplay(display);
    return *sharedMirrorSetForDisplay(manager, display);
}

std::shared_ptr<const void> rebuildMemo(const void* tag, const void* key,
                                        const std::function<std::shared_ptr<const void>()>& make) {
    if (!gRebuildFacts) return make();
    auto& memos = gRebuildFacts->memos;
    const auto found = memos.find({tag, key});
    if (found != memos.end()) return found->second;
    auto made = make();
    memos.emplace(std::make_pair(tag, key), made);
    return made;
}

bool anyLocalDisplayBuiltIn(const DisplaysManager& manager) {
    if (gRebuildFacts && gRebuildFacts->anyLocalDisplayBuiltIn) return *gRebuildFacts->anyLocalDisplayBuiltIn;
    // A linked device's screen is built into that device, not into this computer.
    bool found = false;
    for (const auto& [id, display] : manager.displaysForModuleRules())
        found = found || (!display->remoteDisplay() && display->isBuiltIn());
    if (gRebuildFacts) gRebuildFacts->anyLocalDisplayBuiltIn = found;
    return found;
}

}  // namespace displays
