#pragma once

#include "core/Forward.h"

#include <optional>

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

class DisplaysManager;

// Whether any of this computer's displays among those the module rules weigh is built in
// (within a scope, the first answer stands).
bool anyLocalDisplayBuiltIn(const DisplaysManager& manager);

}  // namespace displays
