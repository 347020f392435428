#pragma once

#include "platform/observation/ObservableObject.h"

#include <memory>

namespace sim {
class Machine;
}

// The linked-device feature's preferences: whether this computer supports the feature at
// all, and whether pushing the pointer through a display edge connects a device. One per
// machine (sharedPreferences() follows a machine reset); callable from any executor; each
// change is announced through objectWillChange before it happens.
class CrossdeckPreferences : public confluxa::ObservableObject {
public:
    static std::shared_ptr<CrossdeckPreferences> sharedPreferences();
    explicit CrossdeckPreferences(std::weak_ptr<sim::Machine> machine);

    bool isSupported() const;
    bool edgeportEnabled() const;
    void setEdgeportEnabled(bool enabled);

private:
    std::weak_ptr<sim::Machine> _machine;
};
