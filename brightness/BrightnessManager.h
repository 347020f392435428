#pragma once

#include "core/Forward.h"

#include <memory>
#include <set>

namespace displays {

// Follows the brightness properties of the displays whose brightness modules are active
// (stand-in until the brightness subsystem lands: it only keeps the set of displays it
// follows). One shared instance, made on first use and dropped at a runtime reset; main
// actor only.
class BrightnessManager {
public:
    static std::shared_ptr<BrightnessManager> shared();

    void startMonitoring(const Display& display);
    void stopMonitoring(const Display& display);
    const std::set<DisplayID>& monitoredDisplays() const { return _monitored; }

private:
    std::set<DisplayID> _monitored;
};

}  // namespace displays
