#pragma once

#include "platform/Zentra.h"

#include <functional>
#include <memory>

namespace displays {

class PanorelExtension;

// The extension's entry: the one scene the host shows, built around the shared pane object
// and a builder of the root view. Building it first registers the setting folders' makers
// with core (registerPaneMakers). Main actor.
struct Extension {
    struct Scene {
        std::shared_ptr<PanorelExtension> pane;
        std::function<zentra::View()> makeRootView;
    };
    Scene body() const;
};

}  // namespace displays
