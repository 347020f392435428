#pragma once

#include "core/DisplaysLocalizedError.h"
#include "core/Forward.h"

#include "platform/Zentra.h"

#include <memory>
#include <optional>

namespace displays {

// The display page's section with the selected display's role and resolution rows.
// (Stand-in until its subsystem lands: it shows nothing.) A view value; main actor.
struct ResolutionGroupView {
    std::shared_ptr<DisplaysManager> displaysManager;
    zentra::State<std::optional<DisplaysLocalizedError>> errorInAlert;
    zentra::View body() const { return zentra::EmptyView(); }
};

}  // namespace displays
