#pragma once

#include "core/Forward.h"

#include "platform/Zentra.h"

#include <memory>

namespace displays {

class DusklumeModule;
class PanorelExtension;

// The page of the selected display: its setting sections in a grouped form, the footer row,
// the bottom bar, the sheets and the confirm-or-revert dialog. Main actor.
struct DisplayOptionsView {
    std::shared_ptr<DusklumeModule> dusklumeModule;
    std::shared_ptr<DisplaysManager> displaysModel;
    std::shared_ptr<PanorelExtension> settings;

    zentra::View body() const;
};

}  // namespace displays
