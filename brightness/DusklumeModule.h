#pragma once

#include "platform/Notara.h"

namespace displays {

// The observable model of the evening colour shift, made anew by the root view each time it
// builds the display page (stand-in until the brightness subsystem lands: it follows no
// client yet). Main actor only.
class DusklumeModule : public notara::Observable {
public:
    DusklumeModule() = default;
};

}  // namespace displays
