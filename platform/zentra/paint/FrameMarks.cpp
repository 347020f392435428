#include "platform/zentra/paint/FrameMarks.h"

#include "platform/zentra/core/ViewGraph.h"
#include "platform/zentra/paint/FrameDigest.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>
#include <unordered_map>

namespace zentra::paint::detail {
namespace {

// Kinds whose painters draw some of their children themselves (segments, options, labels
// set inside chrome): a change anywhere below one is taken as a change of the whole.
bool drawsItsChildren(NodeKind kind) { return isControl(kind) || kind == NodeKind::mask; }

// A node's key is its place in the tree (its parent's key, its kind and slot), not its
// identity: a node that takes the place of another and draws the same, as rows of another
// list do, is not damage.
std::uint64_t mixKey(std::uint64_t parent, std::uint64_t kind, std::uint64_t slot) {
    return mixIn(mixIn(parent, kind), slot);
}

// The part of `area` a node clipped to `clip` can paint on (a point to spare for the
// antialiased edge of the clip).
Rect visiblePart(const Rect& area, const std::optional<Rect>& clip) {
    if (!clip) return area;
    const Rect widened{clip->x - 1, clip->y - 1, clip->width + 2, clip->height + 2};
    const double left = std::max(area.x, widened.x), top = std::max(area.y, widened.y);
    const double right = std::min(area.x + area.width, widened.x + widened.width);
    const double bottom = std::min(area.y + area.height, widened.y + widened.height);
    if (!(right > left) || !(bottom > top)) return {};
    return {left, top, right - left, bottom - top};
}

class Marker {
public:
    Marker(FrameMarks& marks, NodeExtents& extents, std::vector<std::shared_ptr<const Bitmap>>& keep,
           const OutOfViewBounds& keptOutOfView, OutOfViewBounds& nextOutOfView)
        : _marks(marks), _extents(extents), _keep(keep), _keptOutOfView(keptOutOfView), _nextOutOfView(nextOutOfView) {}

    // Marks `node` and its subtree; answers the bounds of what they draw and the digest of
    // the whole subtree. `shown` is false under a hidden node: nothing there paints, so
    // nothing there is marked, though its frames still count for its ancestors' bounds.
    std::pair<FrameBounds, std::uint64_t> mark(const Node& node, std::uint64_t key, std::size_t paintIndex,
                                               bool shown = true) {
        // Nothing under a hidden node paints: only its frames count.
        if (!shown) return {subtreeBounds(node), 0};
        // A subtree that lies wholly outside what clips it (a row scrolled out of view)
        // paints nothing either. It is left unmarked; its extent lets a partial paint pass
        // it by. Should it come into view, its nodes are new marks and damage where they
        // land.
        if (node.clip && !std::isfinite(node.clip->x + node.clip->y + node.clip->width + node.clip->height)) {
            // A clip that is not finite tells nothing.
        } else if (node.clip && visiblePart(ownExtent(node), node.clip).isEmpty()) {
            OutOfView entry{node.serial, node.subtreeKey, node.frame, {}};
            bool keepable = node.serial != 0 && node.subtreeKey != 0;
            const auto kept = keepable ? _keptOutOfView.find(&node) : _keptOutOfView.end();
            if (kept != _keptOutOfView.end() && kept->second.serial == entry.serial &&
                kept->second.layoutKey == entry.layoutKey && kept->second.frame == entry.frame) {
                entry.bounds = kept->second.bounds;
            } else {
                entry.bounds = subtreeBounds(node, keepable);
            }
            const Rect extent = entry.bounds.paintedExtent();
            if (std::isfinite(extent.x + extent.y + extent.width + extent.height) &&
                visiblePart(extent, node.clip).isEmpty()) {
                _extents.add(&node, extent);
                if (keepable) _nextOutOfView.emplace(&node, entry);
                return {entry.bounds, kOutOfView};
            }
        }
        // Most nodes take their parent's style whole: its digest is taken over.
        std::uint64_t style = _parentStyleDigest;
        if (!_parentStyle || !sameStyle(*_parentStyle, *node.style)) {
            Digest styleDigest;
            styleDigest.add(*node.style);
            style = styleDigest.value();
        }
        const std::uint64_t looks = mixIn(style, Digest::stateWord(node.state));
        Digest inherited;
        inherited.addInherited(node, looks);
        // Structure draws nothing of its own but a focus ring inside its frame.
        Digest own;
        own.keepBitmapsIn(&_keep);
        if (drawsOwnContent(node.kind)) {
            own.addOwn(node, paintIndex, looks);
        } else {
            own.word(inherited.value());
            if (node.state.isFocused) own.add(node.frame);
        }
        FrameBounds ownBounds;
        addPaintedBounds(ownBounds, node);
        FrameBounds bounds = ownBounds;
        Digest whole;
        whole.word(own.value());
        std::vector<const Node*> order;
        std::unordered_map<const Node*, std::size_t> indexOf;
        // Children are painted in their order unless a background, a mask or a zIndex
        // reorders them: then each one's place comes from the paint order.
        const bool inOrder = node.kind != NodeKind::background && node.kind != NodeKind::mask &&
                             std::all_of(node.children.begin(), node.children.end(), [&](const auto& child) {
                                 return child->zIndex == node.children.front()->zIndex;
                             });
        if (node.children.size() > 1 && !inOrder) order = paintOrder(node);
        if (order.size() > 16) {
            for (std::size_t i = 0; i < order.size(); ++i) indexOf.emplace(order[i], i);
        }
        // A pop-up picker paints its label alone: its options neither show nor count.
        const std::size_t painted = paintsOnlyItsLabel(node) ? 1 : node.children.size();
        const auto outerStyle = std::pair(_parentStyle, _parentStyleDigest);
        _parentStyle = &*node.style, _parentStyleDigest = style;
        for (std::size_t slot = 0; slot < node.children.size(); ++slot) {
            const Node& child = *node.children[slot];
            const std::size_t index = inOrder         ? (node.children.size() > 1 ? slot : 0)
                                      : order.empty() ? 0
                                      : order.size() > 16
                                          ? indexOf[&child]
                                          : std::size_t(std::find(order.begin(), order.end(), &child) - order.begin());
            auto [childBounds, childDigest] = mark(child, mixKey(key, std::uint64_t(child.kind), slot), index,
                                                   shown && !node.state.isHidden && slot < painted);
            bounds.add(childBounds);
            if (slot < painted) whole.word(childDigest);
        }
        std::tie(_parentStyle, _parentStyleDigest) = outerStyle;
        const Rect extent = bounds.paintedExtent();
        const bool atomic = drawsItsChildren(node.kind);
        _extents.add(&node, extent);
        const std::uint64_t wholeValue = whole.value();
        if (!shown) return {bounds, wholeValue};
        Mark entry{atomic ? wholeValue : own.value(), atomic ? wholeValue : inherited.value(),
                   drawsOwnContent(node.kind) || node.state.isFocused
                       ? visiblePart(ownBounds.paintedExtent(), node.clip)
                       : Rect{},
                   visiblePart(extent, node.clip)};
        if (!std::isfinite(extent.x) || !std::isfinite(extent.y) || !std::isfinite(extent.width) ||
            !std::isfinite(extent.height)) {
            _marks.finite = false;
        }
        _marks.nodes.emplace_back(key, entry);
        return {bounds, wholeValue};
    }

private:
    // Whether two styles are the same, clip shapes aside: a node with one has its style
    // digested anew.
    static bool sameStyle(const NodeStyle& a, const NodeStyle& b) {
        return !a.clipShape && !b.clipShape && a.font == b.font && a.foreground == b.foreground &&
               a.accent == b.accent && a.colorScheme == b.colorScheme && a.contrast == b.contrast &&
               a.layoutDirection == b.layoutDirection && a.opacity == b.opacity && a.blendMode == b.blendMode &&
               a.inMenu == b.inMenu && a.inForm == b.inForm;
    }

    // Stands for a subtree out of view in its atomic ancestor's digest.
    static constexpr std::uint64_t kOutOfView = 0x6f7574u;

    static Rect ownExtent(const Node& node) {
        FrameBounds bounds;
        addPaintedBounds(bounds, node);
        return bounds.paintedExtent();
    }

    // Where `node` and its subtree draw, before the overhang; `keepable` turns false where a
    // scroll view lies inside.
    static FrameBounds subtreeBounds(const Node& node, bool& keepable) {
        FrameBounds bounds;
        addPaintedBounds(bounds, node);
        if (node.kind == NodeKind::scrollView) keepable = false;
        for (const auto& child : node.children) bounds.add(subtreeBounds(*child, keepable));
        return bounds;
    }
    static FrameBounds subtreeBounds(const Node& node) {
        bool keepable = false;
        return subtreeBounds(node, keepable);
    }

    FrameMarks& _marks;
    NodeExtents& _extents;
    std::vector<std::shared_ptr<const Bitmap>>& _keep;
    const OutOfViewBounds& _keptOutOfView;
    OutOfViewBounds& _nextOutOfView;
    // The style of the node whose children are being marked, and its digest.
    const NodeStyle* _parentStyle = nullptr;
    std::uint64_t _parentStyleDigest = 0;
};

constexpr std::uint64_t kRootKey = 0x726f6f74;

void unite(std::vector<Rect>& areas, const Rect& rect) {
    if (rect.isEmpty()) return;
    areas.push_back(rect);
}

// Sorts the marks by key; two nodes on one key (identities that collide) become one
// mark that matches neither. The keys are sorted with their places, and the marks moved
// once after, in place: each goes where the next of its cycle was, so no second list of
// marks is needed.
void seal(FrameMarks& frame, MarkingState& state) {
    auto& nodes = frame.nodes;
    state.order.clear();
    state.order.reserve(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) state.order.emplace_back(nodes[i].first, i);
    std::sort(state.order.begin(), state.order.end());
    // order[i] names the place of the mark that goes to i; a place moved into names itself.
    for (std::size_t start = 0; start < nodes.size(); ++start) {
        if (state.order[start].second == start) continue;
        const auto first = nodes[start];
        std::size_t to = start;
        for (;;) {
            const std::size_t from = state.order[to].second;
            state.order[to].second = to;
            if (from == start) {
                nodes[to] = first;
                break;
            }
            nodes[to] = nodes[from];
            to = from;
        }
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (kept > 0 && nodes[kept - 1].first == nodes[i].first) {
            Mark& mark = nodes[kept - 1].second;
            const Mark& other = nodes[i].second;
            mark.digest = ~mark.digest ^ other.digest ^ 0x5bd1e995u;
            mark.inherited = ~mark.inherited ^ other.inherited ^ 0x5bd1e995u;
            mark.own = FrameBounds::around(mark.own, other.own);
            mark.extent = FrameBounds::around(mark.extent, other.extent);
            continue;
        }
        nodes[kept++] = nodes[i];
    }
    nodes.resize(kept);
}

}  // namespace

void markFrame(FrameMarks& next, const ViewGraph& graph, double scale, NodeExtents& extents,
               std::vector<std::shared_ptr<const Bitmap>>& keep, MarkingState& state) {
    next.nodes.clear();
    next.layers.clear();
    next.tooltip.reset();
    next.finite = true;
    next.size = graph.size();
    next.scale = scale;
    extents.clear();
    state.nextOutOfView.clear();
    Marker marker(next, extents, keep, state.outOfView, state.nextOutOfView);
    marker.mark(graph.root(), kRootKey, 0);
    // A layer's nodes are keyed by what presented it, not by its place among the
    // layers, so that one coming or going below another leaves the other's nodes alone.
    for (const Layer* layer : graph.layers()) {
        next.layers.push_back({layer->kind, layer->frame, layer->anchor, layer->isModal});
        if (layer->root)
            marker.mark(*layer->root, mixKey(kRootKey, 0x1a7e + std::uint64_t(layer->kind), layer->presenter.value), 0);
    }
    if (auto tooltip = graph.tooltip()) next.tooltip = std::make_pair(tooltip->text, tooltip->location);
    extents.seal();
    std::swap(state.outOfView, state.nextOutOfView);
    seal(next, state);
}

void fitMarkingStorage(FrameMarks& kept, FrameMarks& spare, NodeExtents& extents, MarkingState& state) {
    kept.nodes.shrink_to_fit();
    kept.layers.shrink_to_fit();
    spare = FrameMarks{};
    extents.fit();
    state.order.clear();
    state.order.shrink_to_fit();
    // A map keeps its buckets when emptied; each is made again at its contents' size.
    state.outOfView = OutOfViewBounds(state.outOfView.begin(), state.outOfView.end());
    state.nextOutOfView = OutOfViewBounds{};
}

namespace {

void fingerprintNode(Digest& d, const Node& node, const OutOfViewBounds& outOfView) {
    // A subtree the last frame found out of view, as marking finds it again: marking takes
    // it over from what it kept (by the node's serial, layout key and frame, and its clip)
    // without looking inside, and so does its fingerprint.
    if (node.clip && node.serial != 0 && node.subtreeKey != 0) {
        const auto kept = outOfView.find(&node);
        if (kept != outOfView.end() && kept->second.serial == node.serial &&
            kept->second.layoutKey == node.subtreeKey && kept->second.frame == node.frame &&
            std::isfinite(node.clip->x + node.clip->y + node.clip->width + node.clip->height) &&
            visiblePart(kept->second.bounds.paintedExtent(), node.clip).isEmpty()) {
            d.word(0x6f7574), d.word(node.serial), d.word(node.subtreeKey), d.add(node.frame), d.add(*node.clip);
            return;
        }
    }
    d.word(node.serial);
    d.word(std::uint64_t(node.kind) | std::uint64_t(node.content.index()) << 16 | Digest::stateWord(node.state) << 32 |
           std::uint64_t(node.children.size()) << 40);
    d.add(node.frame);
    if (node.controlFrame == node.frame)
        d.word(0x5a3e);
    else
        d.add(node.controlFrame);
    d.add(node.clip);
    if (node.serial == 0) {
        d.add(node.content.value()), d.add(*node.style), d.add(node.zIndex);
    } else if (const auto* image = node.as<ImageContent>()) {
        if (const auto* named = std::get_if<NamedImage>(&image->source))
            d.word(std::uint64_t(reinterpret_cast<std::uintptr_t>(asset(named->name).get())));
    } else if (const auto* field = node.as<TextFieldContent>()) {
        d.add(field->text), d.add(field->caret), d.add(field->anchor), d.add(field->isEditing), d.add(field->scroll);
    } else if (const auto* time = node.as<DatePickerContent>()) {
        d.add(time->focusedField);
    } else if (const auto* button = node.as<ButtonContent>()) {
        d.add(button->isDefaultAction);
    } else if (const auto* section = node.as<SectionContent>()) {
        d.add(section->box);
    } else if (const auto* table = node.as<TableContent>()) {
        d.add(table->columnWidths);
    } else if (const auto* canvas = node.as<CanvasContent>()) {
        d.add(*canvas);
    } else if (const auto* scroll = node.as<ScrollContent>()) {
        d.add(scroll->offset), d.add(scroll->contentSize);
    }
    for (const auto& child : node.children) fingerprintNode(d, *child, outOfView);
}

}  // namespace

std::uint64_t fingerprintFrame(const ViewGraph& graph, double scale, const MarkingState& state) {
    Digest d;
    d.add(graph.size()), d.add(scale);
    fingerprintNode(d, graph.root(), state.outOfView);
    for (const Layer* layer : graph.layers()) {
        d.add(layer->kind), d.word(layer->presenter.value), d.add(layer->frame), d.add(layer->anchor);
        d.add(layer->isModal), d.add(layer->root != nullptr);
        if (layer->root) fingerprintNode(d, *layer->root, state.outOfView);
    }
    const auto tooltip = graph.tooltip();
    d.add(tooltip.has_value());
    if (tooltip) d.add(tooltip->text), d.add(tooltip->location);
    return d.value();
}

std::optional<std::vector<Rect>> damageBetween(const FrameMarks& kept, const FrameMarks& next) {
    if (!next.finite || !kept.finite || next.size != kept.size || next.scale != kept.scale) return std::nullopt;
    if (next.tooltip != kept.tooltip) return std::nullopt;
    std::vector<Rect> areas;
    if (next.layers != kept.layers) {
        // A modal layer dims everything below it: one that comes, goes or changes
        // changes the whole frame. While the modal layers stay as they were, other
        // layers (a popover over a sheet) change only where their panels lie, before
        // and after.
        auto modal = [](const std::vector<LayerMark>& layers) {
            std::vector<LayerMark> found;
            std::copy_if(layers.begin(), layers.end(), std::back_inserter(found),
                         [](const LayerMark& l) { return l.isModal; });
            return found;
        };
        if (modal(next.layers) != modal(kept.layers)) return std::nullopt;
        for (const auto* layers : {&kept.layers, &next.layers}) {
            for (const auto& layer : *layers) {
                if (layer.isModal) continue;
                FrameBounds bounds;
                bounds.add(layer.frame);
                bounds.add(layer.anchor);
                unite(areas, Rect{bounds.minX - kPanelOverhang, bounds.minY - kPanelOverhang,
                                  (bounds.maxX - bounds.minX) + 2 * kPanelOverhang,
                                  (bounds.maxY - bounds.minY) + 2 * kPanelOverhang});
            }
        }
    }
    // Both are sorted by key: one walk finds the added, the removed and the changed.
    auto old = kept.nodes.begin();
    auto now = next.nodes.begin();
    while (old != kept.nodes.end() || now != next.nodes.end()) {
        if (now == next.nodes.end() || (old != kept.nodes.end() && old->first < now->first)) {
            unite(areas, old->second.own);  // removed
            ++old;
        } else if (old == kept.nodes.end() || now->first < old->first) {
            unite(areas, now->second.own);  // added
            ++now;
        } else {
            const Mark& before = old->second;
            const Mark& after = now->second;
            if (before.inherited != after.inherited) {
                // The subtree may paint differently throughout.
                unite(areas, before.extent);
                unite(areas, after.extent);
            } else if (before.digest != after.digest) {
                unite(areas, before.own);
                unite(areas, after.own);
            }
            ++old, ++now;
        }
    }
    return areas;
}

}  // namespace zentra::paint::detail
