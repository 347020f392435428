#pragma once

#include "platform/Zentra.h"

namespace displays {

// The seven setting sections of the selected display, in page order, each following the
// shared manager's selection by itself. Main actor.
struct DisplayModulesView {
    zentra::View body() const;
};

}  // namespace displays
