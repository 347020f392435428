#pragma once

#include "core/Forward.h"

#include "platform/Zentra.h"

#include <memory>

namespace displays {

// The arrangement sheet; it writes false through isPresented when it closes itself.
// (Stand-in until its subsystem lands: it shows nothing.) A view value; main actor.
struct ArrangementSheet {
    zentra::Binding<bool> isPresented;
    zentra::View body() const { return zentra::EmptyView(); }
};

}  // namespace displays
