#pragma once

#include "platform/zentra/core/Layer.h"
#include "platform/zentra/core/Node.h"

#include <cairo.h>

#include <optional>
#include <vector>

namespace zentra {
class ViewGraph;
}

namespace zentra::paint {

// Paints laid-out trees with Cairo in the light settings-pane look. Every function draws in
// window points on a context whose device scale is already set; `scale` (pixels per point)
// only places hairlines on device pixels. Stateless; main actor, since nodes are.

// One node and everything under it.
void paintNode(cairo_t* cr, const Node& node, double scale);

// One presented layer: the dimming under a modal one, its panel, then its content.
void paintLayer(cairo_t* cr, const Layer& layer, Size window, double scale);

// Everything a graph shows: the window background, the tree, the layers bottom to top and
// the tooltip.
void paintGraph(cairo_t* cr, const ViewGraph& graph, double scale);

}  // namespace zentra::paint
