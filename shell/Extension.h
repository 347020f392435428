#pragma once

#include "platform/Zentra.h"

#include <functional>
#include <memory>
#include <vector>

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

    // The fonts of the pane's first frame whatever the displays, the most used first: a
    // program may get them ready beside its start (zentra::fontWarmUpSteps). A font loaded
    // that the frame does not use would only add to the program's memory.
    static std::vector<zentra::Font> firstFrameFonts();
};

}  // namespace displays
