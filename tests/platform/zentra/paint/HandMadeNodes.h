#pragma once

#include "platform/zentra/core/Node.h"
#include "platform/zentra/paint/Palette.h"

#include <memory>
#include <utility>

namespace zentra::paint::testing_nodes {

// Laid-out nodes made by hand, as evaluation and layout would leave them, so the painter is
// checked against the node contract alone.
inline std::unique_ptr<Node> node(NodeKind kind, Rect frame, NodeContent content = {}) {
    auto made = std::make_unique<Node>();
    made->kind = kind;
    made->frame = frame;
    made->controlFrame = frame;
    made->content = std::move(content);
    made->style.edit().foreground = palette::kLabel;
    made->style.edit().accent = palette::kAccent;
    return made;
}

}  // namespace zentra::paint::testing_nodes
