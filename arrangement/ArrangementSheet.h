#pragma once

#include "core/Forward.h"

#include "platform/Zentra.h"

namespace displays {

// The "Arrange Displays" sheet: a header, the instructions, the arrangement canvas and
// "Done" (the Return key presses it); it writes false through isPresented to close itself.
// A view value; main actor.
struct ArrangementSheet {
    zentra::Binding<bool> isPresented;
    zentra::View body() const;
};

}  // namespace displays
