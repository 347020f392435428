#pragma once

#include "core/Forward.h"
#include "roles/AddDisplayMenuViewModel.h"

#include "platform/Zentra.h"

#include <memory>

class CrossdeckManager;

namespace displays {

// The add-display menu at the trailing end of the display page's bottom bar.
// (Stand-in until its subsystem lands: it shows nothing.) A view value; main actor.
struct AddDisplayMenuView {
    std::shared_ptr<CrossdeckManager> crossdeckManager;
    std::shared_ptr<AddDisplayMenuViewModel> model;
    zentra::View body() const { return zentra::EmptyView(); }
};

}  // namespace displays
