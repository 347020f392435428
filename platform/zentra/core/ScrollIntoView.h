#pragma once

#include "platform/zentra/core/ViewGraph.h"

// Scrolls every scroll view that holds the view `target` (innermost first) by the least
// movement that shows it, as a person scrolls to what they want to press. Returns whether
// any scroll view holds it; the new frames follow at the next layout. Main actor only.
namespace zentra {

bool scrollIntoView(ViewGraph& graph, Identity target);

}  // namespace zentra
