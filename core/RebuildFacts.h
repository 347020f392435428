#pragma once

#include "core/Forward.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace displays {

// Facts every display asks about while one rebuild brings the displays' modules up to
// date, found once for all of them instead of once per display. A scope opens while the
// rebuild updates the modules; outside it every question is answered afresh. Main actor only.
class RebuildFactsScope {
public:
    RebuildFactsScope();
    ~RebuildFactsScope();
    RebuildFactsScope(const RebuildFactsScope&) = delete;
    RebuildFactsScope& operator=(const RebuildFactsScope&) = delete;
};

class Display;
class DisplaysManager;

// Whether `display` is the source of its mirror set: within a scope, each display is asked
// once (the mode picker of every display in a set weighs every member of the set).
bool isMirrorMaster(const Display& display);

// The members of `display`'s mirror set as `manager` lists them (none when it mirrors
// nothing). Every member of a set has the same set: within a scope, each set is asked for
// once, for the first of its members asked about.
std::vector<XwDisplayPtr> mirrorSetForDisplay(const XwDisplayMgr& manager, const XwDisplayPtr& display);
// The same list, shared: within a scope every member of a set is handed the one list.
std::shared_ptr<const std::vector<XwDisplayPtr>> sharedMirrorSetForDisplay(const XwDisplayMgr& manager,
                                                                           const XwDisplayPtr& display);

// What `make` works out about `key` (an object the scope keeps, such as a shared mirror set),
// once per scope for each `tag` (the address of a caller's own constant); outside every scope,
// worked out at each call. Lets the displays of a set share what each would work out alike.
std::shared_ptr<const void> rebuildMemo(const void* tag, const void* key,
                                        const std::function<std::shared_ptr<const void>()>& make);

// Whether any of this computer's displays among those the module rules weigh is built in
// (within a scope, the first answer stands).
bool anyLocalDisplayBuiltIn(const DisplaysManager& manager);

}  // namespace displays
