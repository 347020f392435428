#include "core/RebuildFacts.h"

#include "core/Display.h"
#include "core/DisplaysManager.h"

#include <optional>

namespace displays {

namespace {
// The facts of the rebuild whose scope is open; none outside every scope.
struct RebuildFacts {
    std::optional<bool> anyLocalDisplayBuiltIn;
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
