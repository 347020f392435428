#pragma once

#include "core/DisplaysLocalizedError.h"
#include "core/Forward.h"

#include "platform/Zentra.h"

#include <memory>
#include <optional>

namespace displays {

// The display page's section with the selected display's role and resolution rows and, for
// a streamed, tablet or linked-device display, the "Disconnect" row. It hands the display's
// own DisplayModesModule to the display's ResolutionModule on every render. A view value;
// main actor.
struct ResolutionGroupView {
    std::shared_ptr<DisplaysManager> displaysManager;
    // The error of a failed disconnect while its alert is up (held by pointer, as the error
    // wrapper cannot be assigned).
    zentra::State<std::shared_ptr<const DisplaysLocalizedError>> errorInAlert;
    zentra::View body() const;
};

}  // namespace displays
