#pragma once

#include "core/Forward.h"

#include "platform/Zentra.h"

#include <functional>

namespace displays {

// The "Arrange Displays" sheet: a header, the instructions, the arrangement canvas and
// "Done" (the Return key presses it); it writes false through isPresented to close itself.
// A view value; main actor.
struct ArrangementSheet {
    zentra::Binding<bool> isPresented;
    // Whether another sheet stands over this one (a deep link opened it); none: never. A tile
    // the keyboard holds is put back when one comes up.
    std::function<bool()> covered;
    zentra::View body() const;
};

}  // namespace displays
