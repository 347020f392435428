#pragma once

#include "platform/zentra/core/Shape.h"

#include <string_view>
#include <vector>

// The toolkit's own small set of system symbols ("chevron.compact.left", "checkmark", ...),
// drawn as vector outlines in the current foreground colour. Layout sizes a symbol from the
// font it stands in; the painter draws its glyph into the node's frame. Values only.
namespace zentra {

struct SymbolGlyph {
    Path path;                  // in a box `aspect` wide and 1 tall
    double aspect = 1;          // width / height
    bool stroked = false;       // false: filled
    double strokeWidth = 0.09;  // share of the box height
};

// None for a name outside the set (the image then shows nothing).
const SymbolGlyph* symbolGlyph(std::string_view name);
std::vector<std::string_view> symbolNames();

}  // namespace zentra
