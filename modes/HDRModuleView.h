#pragma once

#include "platform/Zentra.h"

#include <memory>

namespace displays {

class HDRModule;

// The "Allow extended dynamic range" switch bound to the display's HDR setting. A view
// value; main actor.
struct HDRModuleView {
    std::shared_ptr<HDRModule> model;
    zentra::View body() const;
};

}  // namespace displays
