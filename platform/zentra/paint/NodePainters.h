#pragma once

#include "platform/zentra/core/Node.h"
#include "platform/zentra/paint/PaintGeometry.h"

#include <cairo.h>

#include <optional>
#include <vector>

// The per-kind drawing steps of the tree painter, shared by its source files only.
namespace zentra::paint::detail {

// What a node's ancestors hand down while the tree is walked.
struct PaintScope {
    double scale = 1;
    // Text inside a prominent button or a highlighted menu row is drawn in this colour
    // instead of its own foreground.
    std::optional<Color> textColour;
    // A disabled control fades as a whole; its chrome is then drawn as enabled inside the
    // faded group, so the fade is applied once.
    bool isFaded = false;
    // Options of a segmented picker are segments, drawn by the picker, not radio buttons.
    bool inSegmentedPicker = false;
};

// Which children are still to be painted after the node's own content.
enum class ChildPainting {
    all,
    labelOnly,  // child 0 only: a pop-up picker's options show only in its open menu
    none,       // the node drew them itself
};

// Draws what `node` itself shows before its children: chrome, text, images, shapes; `scope`
// is updated for its children. Answers which children are still to be painted.
ChildPainting paintOwnContent(cairo_t* cr, const Node& node, PaintScope& scope);

// Content kinds (ContentPainter.cpp).
void paintTextNode(cairo_t* cr, const Node& node, const PaintScope& scope);
void paintImageNode(cairo_t* cr, const Node& node);
void paintShapeNode(cairo_t* cr, const Node& node);
void paintCanvasNode(cairo_t* cr, const Node& node);

// Helpers shared by the painters.
void addPath(cairo_t* cr, const Path& path);
void setPaint(cairo_t* cr, const ResolvedPaint& paint, const Rect& box);
Color textColourOf(const Node& node, const PaintScope& scope);

}  // namespace zentra::paint::detail
