#include "platform/zentra/paint/TreePainter.h"

#include "platform/zentra/core/TextLayout.h"
#include "platform/zentra/core/ViewGraph.h"
#include "platform/zentra/paint/ControlChrome.h"
#include "platform/zentra/paint/ControlMetrics.h"
#include "platform/zentra/paint/FrameDigest.h"
#include "platform/zentra/paint/KeptBlending.h"
#include "platform/zentra/paint/KeptDrawing.h"
#include "platform/zentra/paint/NodePainters.h"
#include "platform/zentra/paint/PanelChrome.h"
#include "platform/zentra/paint/ScaledImages.h"
#include "platform/zentra/paint/Shapes.h"
#include "platform/zentra/paint/TextPainter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace zentra::paint {
namespace {

using detail::isControl;
using detail::PaintScope;

// Views made focusable with .focusable() have no chrome of their own: the painter frames
// them with the focus ring, rectangular (their focus-effect shape), while they hold focus.
// The ring lies inside the view's frame, so it marks exactly the area the view was framed
// to and is neither cut by an enclosing clip nor drawn over the views around it.
void drawPlainFocusRing(cairo_t* cr, const Rect& frame) {
    const double outset = metrics::kFocusRingWidth + 0.5;
    if (frame.width <= 2 * outset || frame.height <= 2 * outset) return drawFocusRing(cr, frame, 0);
    drawFocusRing(cr, inset(frame, outset, outset), 0);
}

bool drawsPlainFocusRing(NodeKind kind) {
    switch (kind) {
        case NodeKind::custom:
        case NodeKind::empty:
        case NodeKind::vstack:
        case NodeKind::hstack:
        case NodeKind::zstack:
        case NodeKind::shape:
        case NodeKind::text:
        case NodeKind::image:
        case NodeKind::canvas:
        case NodeKind::frame:
        case NodeKind::padding: return true;
        default: return false;
    }
}

cairo_operator_t operatorFor(BlendMode mode) {
    switch (mode) {
        case BlendMode::normal: return CAIRO_OPERATOR_OVER;
        case BlendMode::multiply: return CAIRO_OPERATOR_MULTIPLY;
        // Cairo has no plus-darker; multiply darkens the same way on light backgrounds.
        case BlendMode::plusDarker: return CAIRO_OPERATOR_MULTIPLY;
        case BlendMode::plusLighter: return CAIRO_OPERATOR_ADD;
    }
    return CAIRO_OPERATOR_OVER;
}

// The box a custom outline moved by (dx, dy) lies in: its points, its curves' control
// points and its arcs' whole circles hold it. Loose only where a curve bends short of its
// control points or an arc spans less than its circle (a rounded corner's circle lies
// inside its rectangle), and without flattening a curve.
Rect outlineBounds(const Path& path, double dx, double dy) {
    detail::FrameBounds bounds;
    const auto point = [&](Point p) { bounds.add(Rect{p.x + dx, p.y + dy, 0, 0}); };
    for (const auto& element : path.elements()) {
        if (const auto* move = std::get_if<Path::MoveTo>(&element)) {
            point(move->to);
        } else if (const auto* line = std::get_if<Path::LineTo>(&element)) {
            point(line->to);
        } else if (const auto* curve = std::get_if<Path::CurveTo>(&element)) {
            point(curve->control1), point(curve->control2), point(curve->to);
        } else if (const auto* arc = std::get_if<Path::Arc>(&element)) {
            const double r = std::abs(arc->radius);
            bounds.add(Rect{arc->center.x - r + dx, arc->center.y - r + dy, 2 * r, 2 * r});
        }
    }
    if (bounds.isEmpty) return {dx, dy, 0, 0};
    return {bounds.minX, bounds.minY, bounds.maxX - bounds.minX, bounds.maxY - bounds.minY};
}

void paintSubtree(cairo_t* cr, const Node& node, PaintScope scope);
Rect paintedExtent(const Node& node, const PaintScope& scope);

// What a subtree draws, for keeping its pixels: every field of every node the painters
// read, and what the scope hands down. Images go in by identity and are gathered in
// `bitmaps`, so that pixels kept under the key go when they do.
std::uint64_t keptSubtreeKey(const Node& node, const PaintScope& scope,
                             std::vector<std::shared_ptr<const Bitmap>>& bitmaps) {
    detail::Digest digest;
    digest.keepBitmapsIn(&bitmaps);
    digest.add(scope.scale), digest.add(scope.textColour), digest.add(scope.isFaded);
    digest.add(scope.inSegmentedPicker);
    std::vector<const Node*> pending{&node};
    while (!pending.empty()) {
        const Node& next = *pending.back();
        pending.pop_back();
        digest.add(next.kind), digest.add(next.frame), digest.add(next.controlFrame), digest.add(next.clip);
        digest.add(next.zIndex), digest.word(detail::Digest::stateWord(next.state));
        digest.add(*next.style), digest.add(next.content.value()), digest.add(next.children.size());
        for (auto child = next.children.rbegin(); child != next.children.rend(); ++child)
            pending.push_back(child->get());
    }
    return digest.value();
}

// Set while a drawing is made to be kept: what it holds is drawn afresh inside it.
int keptBlendDepth = 0;

// Set while the window's own views are painted whole under a modal sheet: the pixels its
// opaque panel covers wholly (user space). What draws only there never shows.
std::optional<Rect> coveredBySheet;

// Whether everything `node` and its subtree may paint lies inside `area`; walked until a
// node reaches out of it.
bool paintsOnlyWithin(const Node& node, const Rect& area) {
    constexpr double kSlack = 1e-6;
    if (node.state.isHidden) return true;
    const auto inside = [&](const detail::FrameBounds& bounds) {
        const Rect extent = bounds.paintedExtent();
        return extent.x >= area.x + kSlack && extent.y >= area.y + kSlack && extent.maxX() <= area.maxX() - kSlack &&
               extent.maxY() <= area.maxY() - kSlack;
    };
    // The frame alone settles it for most nodes, without looking at what they show.
    detail::FrameBounds bounds;
    bounds.add(node.frame);
    if (!inside(bounds)) return false;
    detail::addPaintedBounds(bounds, node);
    if (!inside(bounds)) return false;
    return std::all_of(node.children.begin(), node.children.end(),
                       [&](const auto& child) { return paintsOnlyWithin(*child, area); });
}

// Paints a subtree that changes the target by one blend from pixels kept for it (see
// drawKeptBlend), made whole the first time; false, having drawn nothing, where they
// cannot be used. `draw` paints it with the scope it is given.
template <class Draw>
bool paintKeptBlend(cairo_t* cr, const Node& node, const Rect& extent, const PaintScope& scope, Draw&& draw) {
    if (keptBlendDepth > 0) return false;
    std::vector<std::shared_ptr<const Bitmap>> bitmaps;
    const std::uint64_t key = keptSubtreeKey(node, scope, bitmaps);
    PaintScope whole = scope;
    whole.culling = nullptr;
    return drawKeptBlend(cr, extent, key, node.identity.value, bitmaps, [&](cairo_t* c) {
        ++keptBlendDepth;
        draw(c, whole);
        --keptBlendDepth;
    });
}

// A shape that only strokes its outline: one blend of the line's colour over what lies
// below, and the line is costly to draw (a curved outline is stroked, flattened and
// rasterised afresh each time).
bool isLoneStroke(const Node& node) {
    const auto* shape = node.as<ShapeContent>();
    return node.kind == NodeKind::shape && shape && shape->stroke && !shape->fill && node.children.empty() &&
           !node.style->clipShape && node.style->opacity >= 1 && node.style->blendMode == BlendMode::normal &&
           !node.state.isFocused;
}

void paintChildren(cairo_t* cr, const Node& node, const PaintScope& scope, detail::ChildPainting which) {
    if (which == detail::ChildPainting::none) return;
    if (which == detail::ChildPainting::labelOnly) {
        if (!node.children.empty()) paintSubtree(cr, *node.children[0], scope);
        return;
    }
    if (node.kind == NodeKind::mask && node.children.size() >= 2) {
        // Child 0 shows only where child 1 (the mask) is opaque. Both are drawn in groups
        // as large as the clip: cut to what the mask's subtree can paint on, they cover its
        // few pixels instead of the whole surface (a canvas of masked tiles would otherwise
        // clear and composite two frames' worth of pixels a tile).
        const Rect extent = paintedExtent(node, scope);
        PaintScope inGroup = scope;
        inGroup.clipInForce.reset();
        const auto drawMasked = [&](cairo_t* c, const PaintScope& groupScope) {
            cairo_save(c);
            clipToWholePixels(c, extent);
            cairo_push_group(c);
            paintSubtree(c, *node.children[0], groupScope);
            cairo_pattern_t* content = cairo_pop_group(c);
            cairo_push_group(c);
            paintSubtree(c, *node.children[1], groupScope);
            cairo_pattern_t* mask = cairo_pop_group(c);
            cairo_set_source(c, content);
            cairo_mask(c, mask);
            cairo_pattern_destroy(mask);
            cairo_pattern_destroy(content);
            cairo_restore(c);
        };
        // The masked content is one blend over what lies below.
        if (paintKeptBlend(cr, node, extent, scope, [&](cairo_t* c, const PaintScope& whole) {
                PaintScope groupScope = whole;
                groupScope.clipInForce.reset();
                drawMasked(c, groupScope);
            })) {
            return;
        }
        drawMasked(cr, inGroup);
        return;
    }
    bool clips = node.kind == NodeKind::scrollView;
    if (clips) {
        cairo_save(cr);
        cairo_rectangle(cr, node.frame.x, node.frame.y, node.frame.width, node.frame.height);
        cairo_clip(cr);
    }
    auto paintChild = [&](const Node& child) {
        // A list's rows are the views it was given; the one its selection names is drawn
        // highlighted across its whole frame, with light text.
        if (node.kind == NodeKind::list && child.state.isSelected && child.kind != NodeKind::listRow) {
            fillRoundedRect(cr, child.frame, 4, palette::kSelectedRowFill);
            PaintScope row = scope;
            row.textColour = palette::kWhite;
            paintSubtree(cr, child, row);
            return;
        }
        paintSubtree(cr, child, scope);
    };
    // Most children are painted in their own order, with no paint order to make.
    const bool inOrder = node.kind != NodeKind::background && node.kind != NodeKind::mask &&
                         std::all_of(node.children.begin(), node.children.end(),
                                     [&](const auto& child) { return child->zIndex == node.children.front()->zIndex; });
    if (inOrder) {
        for (const auto& child : node.children) paintChild(*child);
    } else {
        for (const Node* child : paintOrder(node)) paintChild(*child);
    }
    if (clips) cairo_restore(cr);
}

// Every frame in a subtree, widened by what may be drawn past a frame (shadows, focus
// rings, text): the part of the surface the subtree can paint on. A partial repaint has
// them all at hand already.
Rect paintedExtent(const Node& node, const PaintScope& scope) {
    if (scope.culling && scope.culling->extents) {
        if (const Rect* found = scope.culling->extents->find(&node)) return *found;
    }
    detail::FrameBounds bounds;
    std::vector<const Node*> pending{&node};
    while (!pending.empty()) {
        const Node* next = pending.back();
        pending.pop_back();
        detail::addPaintedBounds(bounds, *next);
        for (const auto& child : next->children) pending.push_back(child.get());
    }
    return bounds.paintedExtent();
}

void paintSubtree(cairo_t* cr, const Node& node, PaintScope scope) {
    if (node.state.isHidden) return;
    if (scope.culling) {
        if (!scope.culling->reaches(node)) return;
        ++scope.culling->visited;
    }
    if (coveredBySheet && keptBlendDepth == 0 && paintsOnlyWithin(node, *coveredBySheet)) return;
    if (isLoneStroke(node) && keptBlendDepth == 0 &&
        paintKeptBlend(cr, node, paintedExtent(node, scope), scope,
                       [&](cairo_t* c, const PaintScope& whole) { paintSubtree(c, node, whole); })) {
        return;
    }
    bool fades = isControl(node.kind) && !node.state.isEnabled && !scope.isFaded;
    bool grouped = fades || node.style->opacity < 1 || node.style->blendMode != BlendMode::normal;
    // Layout says what each node may draw into (scroll views, clipped frames, a table's
    // body); a row scrolled half out of view is cut at that edge. Most nodes are clipped
    // to the same rectangle as their parent, which is in force already.
    const bool clips = node.clip && node.clip != scope.clipInForce;
    // Structure that neither clips, groups nor draws leaves the context as it found it:
    // its children are painted with nothing to save and restore around them. (A mask sets
    // its content as the source.)
    if (!clips && !grouped && !node.style->clipShape && !detail::drawsOwnContent(node.kind) &&
        node.kind != NodeKind::mask && !(node.state.isFocused && drawsPlainFocusRing(node.kind))) {
        paintChildren(cr, node, scope, detail::ChildPainting::all);
        return;
    }
    cairo_save(cr);
    const ShapedClip shaped(node.style->clipShape.has_value());
    if (clips) {
        cairo_rectangle(cr, node.clip->x, node.clip->y, node.clip->width, node.clip->height);
        cairo_clip(cr);
        scope.clipInForce = node.clip;
    }
    if (node.style->clipShape) {
        cairo_new_path(cr);
        detail::addPath(cr, node.style->clipShape->pathIn(node.frame));
        cairo_clip(cr);
    }
    if (grouped) {
        // A group is as large as the clip: without this one it would cover, clear and
        // composite the whole surface.
        clipToWholePixels(cr, paintedExtent(node, scope));
        cairo_push_group(cr);
        scope.clipInForce.reset();
    }
    if (fades) scope.isFaded = true;
    detail::ChildPainting which = detail::paintOwnContent(cr, node, scope);
    paintChildren(cr, node, scope, which);
    if (node.state.isFocused && drawsPlainFocusRing(node.kind)) drawPlainFocusRing(cr, node.frame);
    if (grouped) {
        cairo_pop_group_to_source(cr);
        cairo_set_operator(cr, operatorFor(node.style->blendMode));
        double alpha = node.style->opacity * (fades ? palette::kDisabledOpacity : 1);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
}

void paintPanel(cairo_t* cr, const Layer& layer) {
    switch (layer.kind) {
        case LayerKind::sheet:
        case LayerKind::alert:
        case LayerKind::confirmationDialog:
        case LayerKind::filePanel: drawSheetPanel(cr, layer.frame); return;
        case LayerKind::popover: drawPopoverPanel(cr, layer.frame, layer.anchor.midX()); return;
        case LayerKind::menu: drawMenuPanel(cr, layer.frame); return;
        case LayerKind::tooltip: drawTooltip(cr, layer.frame); return;
    }
}

void paintTooltip(cairo_t* cr, const Tooltip& tooltip, Size window) {
    TextContent text;
    text.text = tooltip.text;
    Font font = Font::system(11);
    TextMetrics metrics = measureText(text, font, 300);
    Rect box{tooltip.location.x, tooltip.location.y + 18, metrics.size.width + 12, metrics.size.height + 6};
    box.x = std::max(2.0, std::min(box.x, window.width - box.width - 2));
    if (box.maxY() > window.height) box.y = tooltip.location.y - box.height - 4;
    drawTooltip(cr, box);
    drawText(cr, text, font, inset(box, 6, 3), palette::kLabel);
}

void paintRoot(cairo_t* cr, const Node& node, double scale, const detail::Culling* culling) {
    PaintScope scope;
    scope.scale = scale;
    scope.culling = culling;
    paintSubtree(cr, node, scope);
}

bool drawsSheetPanel(LayerKind kind) {
    return kind == LayerKind::sheet || kind == LayerKind::alert || kind == LayerKind::confirmationDialog ||
           kind == LayerKind::filePanel;
}

void paintLayerCulled(cairo_t* cr, const Layer& layer, Size window, double scale, const detail::Culling* culling) {
    if (layer.isModal && drawsSheetPanel(layer.kind)) {
        drawDimmedSheetPanel(cr, {0, 0, window.width, window.height}, layer.frame);
    } else {
        if (layer.isModal) drawDimming(cr, {0, 0, window.width, window.height});
        paintPanel(cr, layer);
    }
    if (layer.root) paintRoot(cr, *layer.root, scale, culling);
}

// The pictures a whole paint of `node`'s subtree draws through `matrix`, in about the
// order it draws them; none of what only lies under the opaque panel of a sheet, `covered`.
void addPicturesAhead(const Node& node, const cairo_matrix_t& matrix, double deviceScale,
                      const std::optional<Rect>& covered, std::vector<ScaledImages::Ahead>& into) {
    if (node.state.isHidden) return;
    if (covered && paintsOnlyWithin(node, *covered)) return;
    if (node.kind == NodeKind::image) detail::addPictureAhead(node, matrix, deviceScale, into);
    if (detail::paintsOnlyItsLabel(node)) {
        if (!node.children.empty()) addPicturesAhead(*node.children.front(), matrix, deviceScale, covered, into);
        return;
    }
    for (const auto& child : node.children) addPicturesAhead(*child, matrix, deviceScale, covered, into);
}

// Around a whole paint: the reductions of its pictures that are not kept yet are made on
// helper threads meanwhile, and what the paint did not take goes at its end.
class PicturesAhead {
public:
    PicturesAhead(cairo_t* cr, const ViewGraph& graph, const std::optional<Rect>& covered) {
        cairo_surface_t* target = cairo_get_group_target(cr);
        double scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
        cairo_surface_get_device_scale(target, &scaleX, &scaleY);
        cairo_surface_get_device_offset(target, &offsetX, &offsetY);
        if (offsetX != 0 || offsetY != 0) return;
        cairo_matrix_t matrix;
        cairo_get_matrix(cr, &matrix);
        std::vector<ScaledImages::Ahead> pictures;
        addPicturesAhead(graph.root(), matrix, scaleX, covered, pictures);
        for (const Layer* layer : graph.layers())
            if (layer->root) addPicturesAhead(*layer->root, matrix, scaleX, std::nullopt, pictures);
        if (pictures.empty()) return;
        ScaledImages::shared().prepare(pictures, scaleX, scaleY);
        _prepared = true;
    }
    ~PicturesAhead() {
        if (_prepared) ScaledImages::shared().settle();
    }
    PicturesAhead(const PicturesAhead&) = delete;
    PicturesAhead& operator=(const PicturesAhead&) = delete;

private:
    bool _prepared = false;
};

}  // namespace

namespace detail {

void addPaintedBounds(FrameBounds& bounds, const Node& node) {
    bounds.add(node.frame);
    if (const auto* section = node.as<SectionContent>(); section && !section->box.isEmpty()) bounds.add(section->box);
    if (const auto* shape = node.as<ShapeContent>()) {
        const bool custom = shape->shape.kind == Shape::Kind::custom;
        const Rect path = custom ? outlineBounds(shape->shape.customPath, node.frame.x, node.frame.y) : Rect{};
        if (custom) bounds.add(path);
        if (shape->stroke) {
            const double half = std::abs(shape->strokeStyle.lineWidth) / 2;
            const Rect& f = node.frame;
            bounds.add(Rect{f.x - half, f.y - half, f.width + 2 * half, f.height + 2 * half});
            if (custom) bounds.add(Rect{path.x - half, path.y - half, path.width + 2 * half, path.height + 2 * half});
        }
    }
}

bool Culling::reaches(const Node& node) const {
    if (!extents) return true;
    const Rect* found = extents->find(&node);
    if (!found) return true;
    Rect extent = *found;
    if (node.clip) {
        // Nothing shows outside the clip (a point to spare for its antialiased edge).
        const Rect widened{node.clip->x - 1, node.clip->y - 1, node.clip->width + 2, node.clip->height + 2};
        const double left = std::max(extent.x, widened.x), top = std::max(extent.y, widened.y);
        const double right = std::min(extent.maxX(), widened.maxX()), bottom = std::min(extent.maxY(), widened.maxY());
        if (!(right > left) || !(bottom > top)) return false;
        extent = {left, top, right - left, bottom - top};
    }
    for (const Rect& area : areas) {
        if (extent.x < area.maxX() && area.x < extent.maxX() && extent.y < area.maxY() && area.y < extent.maxY())
            return true;
    }
    return false;
}

// The target's pixels a modal panel's cover (user space, on whole pixels) holds, where
// they lie on an image the whole paint clears: none otherwise (the ground is then cleared
// under the panel too).
std::optional<PixelPart> coverPixels(cairo_t* cr, const Rect& cover) {
    const auto placement = pixelPlacement(cr);
    if (!placement) return std::nullopt;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    const double clip[] = {placement->x(x0), placement->y(y0), placement->x(x1), placement->y(y1)};
    const double pixels[] = {placement->x(cover.x), placement->y(cover.y), placement->x(cover.maxX()),
                             placement->y(cover.maxY())};
    const auto whole = [](double v) { return std::isfinite(v) && std::abs(v - std::round(v)) <= 1e-6; };
    if (!std::all_of(std::begin(clip), std::end(clip), whole) ||
        !std::all_of(std::begin(pixels), std::end(pixels), whole)) {
        return std::nullopt;
    }
    return PixelPart{int(std::lround(pixels[0])), int(std::lround(pixels[1])), int(std::lround(pixels[2])),
                     int(std::lround(pixels[3]))};
}

// Whether `node` paints nothing itself, only its children, each where it lies: structure
// without a group, a shaped clip or a focus ring.
bool paintsOnlyItsChildren(const Node& node) {
    return !drawsOwnContent(node.kind) && !isControl(node.kind) && node.kind != NodeKind::mask &&
           node.style->opacity >= 1 && node.style->blendMode == BlendMode::normal && !node.style->clipShape &&
           !(node.state.isFocused && drawsPlainFocusRing(node.kind));
}

// Target pixel rows, ascending and apart.
class PixelRows {
public:
    void add(int top, int bottom) {
        if (bottom <= top) return;
        auto at = std::lower_bound(_rows.begin(), _rows.end(), top, [](const auto& r, int y) { return r.second < y; });
        auto end = at;
        while (end != _rows.end() && end->first <= bottom) {
            top = std::min(top, end->first), bottom = std::max(bottom, end->second);
            ++end;
        }
        at = _rows.erase(at, end);
        _rows.insert(at, {top, bottom});
    }
    bool holds(int top, int bottom) const {
        return std::any_of(_rows.begin(), _rows.end(),
                           [&](const auto& r) { return r.first <= top && bottom <= r.second; });
    }
    // The rows of [0, height) not added.
    std::vector<std::pair<int, int>> gaps(int height) const {
        std::vector<std::pair<int, int>> gaps;
        int from = 0;
        for (const auto& [top, bottom] : _rows) {
            if (top > from) gaps.emplace_back(from, std::min(top, height));
            from = std::max(from, bottom);
            if (from >= height) return gaps;
        }
        if (from < height) gaps.emplace_back(from, height);
        return gaps;
    }

private:
    std::vector<std::pair<int, int>> _rows;
};

// The target pixel rows [first, second) of [top, bottom) (user space), widened to whole
// pixels and one more on either side; all of them where the span is no number.
std::pair<int, int> pixelRows(const PixelPlacement& placement, double top, double bottom) {
    constexpr double kLimit = 1 << 30;
    const double from = std::floor(placement.y(top)) - 1, to = std::ceil(placement.y(bottom)) + 1;
    if (std::isnan(from) || std::isnan(to)) return {int(-kLimit), int(kLimit)};
    return {int(std::clamp(from, -kLimit, kLimit)), int(std::clamp(to, -kLimit, kLimit))};
}

// Adds the target pixel rows a whole paint of `node`'s subtree may paint on. A clipped
// node's subtree paints inside its clip: not walked when those rows are in already.
void addPaintedRows(const Node& node, const PixelPlacement& placement, PixelRows& rows) {
    if (node.state.isHidden) return;
    if (node.clip) {
        const auto [top, bottom] = pixelRows(placement, node.clip->y, node.clip->maxY());
        if (rows.holds(top, bottom)) return;
    }
    if (paintsOnlyItsChildren(node)) {
        for (const auto& child : node.children) addPaintedRows(*child, placement, rows);
        return;
    }
    if (paintsOnlyItsLabel(node)) {
        // Its options show only in its open menu.
        FrameBounds own;
        addPaintedBounds(own, node);
        const Rect extent = own.paintedExtent();
        const auto [top, bottom] = pixelRows(placement, extent.y, extent.maxY());
        rows.add(top, bottom);
        if (!node.children.empty()) addPaintedRows(*node.children.front(), placement, rows);
        return;
    }
    const Rect extent = paintedExtent(node, PaintScope{});
    const auto [top, bottom] = pixelRows(placement, extent.y, extent.maxY());
    rows.add(top, bottom);
}

// The target pixel rows a whole paint of the window's views leaves alone.
std::vector<std::pair<int, int>> quietRows(cairo_t* cr, const Node& root) {
    const auto placement = pixelPlacement(cr);
    if (!placement) return {};
    PixelRows painted;
    addPaintedRows(root, *placement, painted);
    return painted.gaps(cairo_image_surface_get_height(placement->target));
}

void paintGraphCulled(cairo_t* cr, const ViewGraph& graph, double scale, const Culling* culling) {
    Size window = graph.size();
    // A whole paint under a modal sheet leaves out what only its opaque panel would show.
    std::optional<Rect> covered;
    if (!culling) {
        for (const Layer* layer : graph.layers()) {
            if (!layer->isModal || !drawsSheetPanel(layer->kind)) continue;
            const auto cover = sheetPanelCover(cr, layer->frame);
            if (cover && (!covered || cover->width * cover->height > covered->width * covered->height)) covered = cover;
        }
    }
    std::optional<PicturesAhead> ahead;
    if (!culling) ahead.emplace(cr, graph, covered);
    // The ground is left as it was where the panel covers it: kept drawings there look
    // past it, and what else the window draws there never shows.
    std::optional<PixelPart> unseen;
    if (covered) unseen = coverPixels(cr, *covered);
    // Under a modal sheet painted first, the rows the window's views leave alone are set to
    // the dimmed ground at once.
    const Layer* first = graph.layers().empty() ? nullptr : graph.layers().front();
    bool cleared = false;
    if (!culling && first && first->isModal && drawsSheetPanel(first->kind)) {
        cleared = clearUnderDimmedSheetPanel(cr, palette::kWindowBackground, unseen, quietRows(cr, graph.root()),
                                             {0, 0, window.width, window.height}, first->frame);
    }
    if (!cleared) {
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        setSource(cr, palette::kWindowBackground);
        if (unseen) {
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
            cairo_new_path(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
            cairo_rectangle(cr, covered->x, covered->y, covered->width, covered->height);
            cairo_fill(cr);
        } else {
            cairo_paint(cr);
        }
        cairo_restore(cr);
    }
    {
        std::optional<UnseenPixels> hidden;
        if (unseen) hidden.emplace(cairo_get_group_target(cr), *unseen);
        coveredBySheet = covered;
        paintRoot(cr, graph.root(), scale, culling);
        coveredBySheet.reset();
    }
    for (const Layer* layer : graph.layers()) {
        paintLayerCulled(cr, *layer, window, scale, culling);
        endVeiledGround();
    }
    if (auto tooltip = graph.tooltip()) paintTooltip(cr, *tooltip, window);
}

}  // namespace detail

void paintNode(cairo_t* cr, const Node& node, double scale) { paintRoot(cr, node, scale, nullptr); }

void paintLayer(cairo_t* cr, const Layer& layer, Size window, double scale) {
    paintLayerCulled(cr, layer, window, scale, nullptr);
}

void paintGraph(cairo_t* cr, const ViewGraph& graph, double scale) {
    detail::paintGraphCulled(cr, graph, scale, nullptr);
}

}  // namespace zentra::paint
