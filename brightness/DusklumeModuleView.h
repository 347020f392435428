#pragma once

#include "brightness/DusklumeModule.h"

#include "platform/Zentra.h"

#include <memory>

namespace displays {

class PanorelExtension;

// The evening colour shift's button at the end of the display page's footer, with its sheet.
// (Stand-in until its subsystem lands: it shows nothing.) A view value; main actor.
struct DusklumeModuleView {
    zentra::OpenURLAction openURL;
    std::shared_ptr<PanorelExtension> settings;
    std::shared_ptr<DusklumeModule> model;
    zentra::View body() const { return zentra::EmptyView(); }
};

}  // namespace displays
