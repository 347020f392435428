#include "platform/zentra/core/LayoutEngine.h"

#include "platform/zentra/core/ControlMetrics.h"

#include <algorithm>
#include <cmath>

namespace zentra {

using layout::finite;

namespace {

ProposedSize inset(ProposedSize p, const EdgeInsets& e) {
    auto shrink = [](std::optional<double> v, double by) -> std::optional<double> {
        if (!v) return v;
        return std::max(*v - by, 0.0);
    };
    return {shrink(p.width, e.leading + e.trailing), shrink(p.height, e.top + e.bottom)};
}

// The flexible frame's rule on one axis: the child's length, pulled up to the minimum and
// out towards the offer up to the maximum.
double flexibleLength(double child, std::optional<double> proposed, std::optional<double> minimum,
                      std::optional<double> ideal, std::optional<double> maximum) {
    const double offer = proposed.value_or(ideal.value_or(child));
    double result = child;
    if (minimum) result = std::max(*minimum, std::min(result, offer));
    if (maximum) result = std::min(*maximum, std::max(result, offer));
    if (minimum) result = std::max(result, *minimum);
    if (!std::isfinite(result)) result = child;
    return result;
}

std::optional<double> clampProposal(std::optional<double> proposed, std::optional<double> minimum,
                                    std::optional<double> ideal, std::optional<double> maximum) {
    std::optional<double> offer = proposed ? proposed : ideal;
    if (!offer) return std::nullopt;
    double value = *offer;
    if (maximum) value = std::min(value, *maximum);
    if (minimum) value = std::max(value, *minimum);
    return value;
}

ProposedSize childProposalForFrame(const detail::FrameLayoutSpec& spec, ProposedSize p) {
    const FrameSpec& f = spec.frame;
    if (spec.isFixed) return {f.idealWidth ? f.idealWidth : p.width, f.idealHeight ? f.idealHeight : p.height};
    return {clampProposal(p.width, f.minWidth, f.idealWidth, f.maxWidth),
            clampProposal(p.height, f.minHeight, f.idealHeight, f.maxHeight)};
}

// Where a wrapper puts one child: at `rect` exactly, or measured for `proposal` and aligned in
// `rect`; `floating` holds bars that float over the child while it (and only it) is placed.
struct WrapperSlot {
    Node* node = nullptr;
    Rect rect;
    std::optional<Alignment> alignment;  // none: at `rect` exactly
    ProposedSize proposal;
    std::optional<LayoutEngine::FloatingBars> floating;

    static WrapperSlot at(Node& node, Rect rect) { return {&node, rect, std::nullopt, {}, std::nullopt}; }
    static WrapperSlot aligned(Node& node, Rect rect, Alignment alignment, ProposedSize proposal) {
        return {&node, rect, alignment, proposal, std::nullopt};
    }
};

// One wrapper's layout for one proposal: the size measure answers and, for place, where its
// children go in the box at `origin` (in placing order).
struct WrapperArrangement {
    Size size;
    SmallVector<WrapperSlot, 2> slots;  // most wrappers place one child, a few two
};

// The box a wrapper lays its children out in: the proposal (the frame, when placing), else
// the wrapper's own size.
Rect wrapperBox(ProposedSize p, Size size, Point origin) {
    return {origin.x, origin.y, p.width.value_or(size.width), p.height.value_or(size.height)};
}

// Padding: the child inset by the edges.
WrapperArrangement arrangePadding(LayoutEngine& engine, Node& node, ProposedSize p, Point origin) {
    const EdgeInsets& e = node.behaviors->spec<detail::PaddingSpec>()->insets;
    const ProposedSize inner = inset(p, e);
    const Size child = node.children.empty() ? Size{} : engine.measure(*node.children[0], inner);
    WrapperArrangement result{{child.width + e.leading + e.trailing, child.height + e.top + e.bottom}, {}};
    if (node.children.empty()) return result;
    const Rect box = wrapperBox(p, result.size, origin);
    const Rect rect{box.x + e.leading, box.y + e.top, std::max(box.width - e.leading - e.trailing, 0.0),
                    std::max(box.height - e.top - e.bottom, 0.0)};
    result.slots.push_back(WrapperSlot::aligned(*node.children[0], rect, Alignment::center(), inner));
    return result;
}

// A frame: fixed lengths where given, else the child's pulled within the minimum and maximum;
// the child aligned in it.
WrapperArrangement arrangeFrame(LayoutEngine& engine, Node& node, ProposedSize p, Point origin) {
    const auto& spec = *node.behaviors->spec<detail::FrameLayoutSpec>();
    const ProposedSize proposal = childProposalForFrame(spec, p);
    const Size child = engine.measure(*node.children[0], proposal);
    const FrameSpec& f = spec.frame;
    WrapperArrangement result;
    result.size = spec.isFixed
                      ? Size{f.idealWidth.value_or(child.width), f.idealHeight.value_or(child.height)}
                      : Size{flexibleLength(child.width, finite(p.width), f.minWidth, f.idealWidth, f.maxWidth),
                             flexibleLength(child.height, finite(p.height), f.minHeight, f.idealHeight, f.maxHeight)};
    result.slots.push_back(
        WrapperSlot::aligned(*node.children[0], wrapperBox(p, result.size, origin), f.alignment, proposal));
    return result;
}

// A safe-area inset: the bar (the second child) at the top or bottom edge, the content in the
// rest; a floating bar stands over content that keeps the whole box and scrolls under it.
WrapperArrangement arrangeSafeAreaInset(LayoutEngine& engine, Node& node, ProposedSize p, Point origin) {
    const auto& spec = *node.behaviors->spec<detail::SafeAreaSpec>();
    Node& content = *node.children[0];
    Node& bar = *node.children[1];
    const Size barSize = engine.measure(bar, {p.width, std::nullopt});
    const bool bottom = spec.edge == Edge::bottom;
    const Alignment barAlignment{spec.alignment, VerticalAlignment::center};
    WrapperArrangement result;
    if (spec.floating && p.height) {
        const Size contentSize = engine.measure(content, p);
        result.size = {std::max(contentSize.width, barSize.width), std::max(contentSize.height, barSize.height)};
        const Rect box = wrapperBox(p, result.size, origin);
        // The bar is placed after the content, so that it is drawn over it and takes clicks first.
        WrapperSlot under = WrapperSlot::aligned(content, box, Alignment::center(), ProposedSize::of(box.size()));
        under.floating.emplace();
        (bottom ? under.floating->bottom : under.floating->top) = barSize.height;
        result.slots.push_back(under);
        const double y = bottom ? box.maxY() - barSize.height : box.y;
        result.slots.push_back(WrapperSlot::aligned(bar, {box.x, y, box.width, barSize.height}, barAlignment,
                                                    {box.width, barSize.height}));
        return result;
    }
    std::optional<double> rest = p.height;
    if (rest) rest = std::max(*rest - barSize.height - spec.spacing, 0.0);
    const Size contentSize = engine.measure(content, {p.width, rest});
    result.size = {std::max(contentSize.width, barSize.width), contentSize.height + barSize.height + spec.spacing};
    const Rect box = wrapperBox(p, result.size, origin);
    const double contentHeight = rest.value_or(contentSize.height);
    const WrapperSlot barSlot =
        WrapperSlot::aligned(bar, {box.x, bottom ? box.maxY() - barSize.height : box.y, box.width, barSize.height},
                             barAlignment, {box.width, barSize.height});
    const double contentY = bottom ? box.y : box.y + barSize.height + spec.spacing;
    const WrapperSlot contentSlot = WrapperSlot::aligned(content, {box.x, contentY, box.width, contentHeight},
                                                         Alignment::center(), {box.width, contentHeight});
    result.slots =
        bottom ? SmallVector<WrapperSlot, 2>{contentSlot, barSlot} : SmallVector<WrapperSlot, 2>{barSlot, contentSlot};
    return result;
}

// A toolbar: the content above a bar of items at their ideal sizes; automatic items at the
// leading edge, cancellation then confirmation at the trailing edge, the confirmation outermost.
WrapperArrangement arrangeToolbar(LayoutEngine& engine, Node& node, ProposedSize p, Point origin) {
    const auto& spec = *node.behaviors->spec<detail::ToolbarSpec>();
    double barHeight = 0, barWidth = 0;
    std::vector<Size> sizes;
    for (std::size_t i = 1; i < node.children.size(); ++i) {
        sizes.push_back(engine.measure(*node.children[i], {}));
        barHeight = std::max(barHeight, sizes.back().height);
        barWidth += sizes.back().width + metrics::kToolbarSpacing;
    }
    barHeight += metrics::kPanelPadding;
    std::optional<double> rest = p.height;
    if (rest) rest = std::max(*rest - barHeight, 0.0);
    Node& content = *node.children[0];
    const Size contentSize = engine.measure(content, {p.width, rest});
    WrapperArrangement result;
    result.size = {std::max(contentSize.width, barWidth + metrics::kPanelPadding * 2), contentSize.height + barHeight};
    const Rect box = wrapperBox(p, result.size, origin);
    const double contentHeight = rest.value_or(contentSize.height);
    result.slots.push_back(WrapperSlot::aligned(content, {box.x, box.y, box.width, contentHeight}, Alignment::center(),
                                                {box.width, contentHeight}));
    const double y = box.y + contentHeight + metrics::kPanelPadding / 2;
    double leading = box.x + metrics::kPanelPadding;
    double trailing = box.maxX() - metrics::kPanelPadding;
    auto rank = [](ToolbarPlacement placement) {
        return placement == ToolbarPlacement::confirmationAction   ? 0
               : placement == ToolbarPlacement::primaryAction      ? 1
               : placement == ToolbarPlacement::cancellationAction ? 2
                                                                   : 3;
    };
    std::vector<std::size_t> trailingItems;
    for (std::size_t i = 0; i < spec.placements.size() && i + 1 < node.children.size(); ++i) {
        if (spec.placements[i] == ToolbarPlacement::automatic) {
            result.slots.push_back(
                WrapperSlot::at(*node.children[i + 1], {leading, y, sizes[i].width, sizes[i].height}));
            leading += sizes[i].width + metrics::kToolbarSpacing;
        } else {
            trailingItems.push_back(i);
        }
    }
    std::stable_sort(trailingItems.begin(), trailingItems.end(),
                     [&](std::size_t a, std::size_t b) { return rank(spec.placements[a]) < rank(spec.placements[b]); });
    for (std::size_t i : trailingItems) {
        trailing -= sizes[i].width;
        result.slots.push_back(WrapperSlot::at(*node.children[i + 1], {trailing, y, sizes[i].width, sizes[i].height}));
        trailing -= metrics::kToolbarSpacing;
    }
    return result;
}

WrapperArrangement arrangeWrapper(LayoutEngine& engine, Node& node, ProposedSize p, Point origin) {
    switch (node.kind) {
        case NodeKind::padding: return arrangePadding(engine, node, p, origin);
        case NodeKind::frame: return arrangeFrame(engine, node, p, origin);
        case NodeKind::safeAreaInset: return arrangeSafeAreaInset(engine, node, p, origin);
        case NodeKind::toolbar: return arrangeToolbar(engine, node, p, origin);
        default: return {};
    }
}

}  // namespace

Size LayoutEngine::measureArrangedWrapper(Node& node, ProposedSize p) {
    return arrangeWrapper(*this, node, p, {}).size;
}

void LayoutEngine::placeArrangedWrapper(Node& node, Rect frame) {
    const WrapperArrangement layout = arrangeWrapper(*this, node, ProposedSize::of(frame.size()), frame.origin());
    for (const WrapperSlot& slot : layout.slots) {
        const FloatingBars outer = _floatingBars;
        if (slot.floating) {
            _floatingBars.top += slot.floating->top;
            _floatingBars.bottom += slot.floating->bottom;
        }
        if (slot.alignment) {
            placeChildAt(*slot.node, slot.rect, *slot.alignment, slot.proposal);
        } else {
            place(*slot.node, slot.rect);
        }
        if (slot.floating) _floatingBars = outer;
    }
}

}  // namespace zentra
