#pragma once

#include "core/Forward.h"
#include "roles/DisplayAdvancedSettingsController.h"

#include "platform/Zentra.h"

#include <functional>
#include <memory>

namespace displays {

// The advanced sheet.
// (Stand-in until its subsystem lands: it shows nothing.) A view value; main actor.
struct AdvancedSettingsView {
    std::shared_ptr<DisplayAdvancedSettingsController> advancedSettingsController;
    std::function<void()> dismiss;
    zentra::View body() const { return zentra::EmptyView(); }
};

}  // namespace displays
