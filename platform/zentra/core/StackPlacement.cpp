/*
 * Lays out a node's children in a row or column along `axis`. planStack drops empty children and
 * works out the gaps. When the along length is offered, it probes each child at 0 and at infinity,
 * shares the length through layout::distributeInto and measures each child again at its share.
 * measureStack and placeStack each run planStack afresh, so every child is measured several times
 * per pass. measureStack sums the plan, and placeStack sets frames from it, aligning across the
 * axis by fraction or by baseline and mirroring rows for right-to-left.
 */
#include "platform/zentra/core/LayoutEngine.h"

#include <algorithm>

namespace zentra {

using layout::finite;

namespace {

// Most stacks hold a few views: their plan stays off the heap.
constexpr std::size_t kInPlace = 8;

struct StackPlan {
    SmallVector<Node*, kInPlace> children;  // without empty views, which take no space and no spacing
    SmallVector<double, kInPlace> lengths;
    SmallVector<Size, kInPlace> sizes;
    SmallVector<double, kInPlace> gaps;  // before each child
};

}  // namespace

Size LayoutEngine::measureInStack(Node& child, ProposedSize proposal, Axis axis) {
    // A spacer keeps its minLength, or 8 without one, takes any larger finite offer, reports
    // infinity when probed with it and is 0 across; offered 3 with the default it is 8 long.
    if (child.kind == NodeKind::spacer) {
        const double minimum = child.behaviors->spec<detail::SpacerSpec>()->minLength.value_or(8);
        const auto offer = along(proposal, axis);
        // Offered infinity (the flexibility probe), a spacer is as flexible as can be.
        if (offer && std::isinf(*offer)) return makeSize(*offer, 0, axis);
        return makeSize(std::max(offer.value_or(minimum), minimum), 0, axis);
    }
    // A divider is 1 along the axis and fills a finite offer across it, else 0.
    if (child.kind == NodeKind::divider) return makeSize(1, finite(across(proposal, axis)).value_or(0), axis);
    return measure(child, proposal);
}

namespace {

StackPlan planStack(LayoutEngine& engine, Node& node, ProposedSize p, Axis axis) {
    StackPlan plan;
    static const detail::StackSpec kGroupSpec;  // a group standing alone stacks its views
    const auto* spec = node.behaviors->spec<detail::StackSpec>();
    if (spec == nullptr) spec = &kGroupSpec;
    SmallVector<char, kInPlace> spacers;  // whether each child is a spacer
    for (auto& child : node.children) {
        if (layout::isEmpty(*child)) continue;
        plan.children.push_back(child.get());
        spacers.push_back(layout::isSpacer(*child) ? 1 : 0);
    }
    // gaps[0] stays 0: nothing comes before the first child.
    plan.gaps.assign(plan.children.size(), 0);
    for (std::size_t i = 1; i < plan.children.size(); ++i) {
        plan.gaps[i] = layout::gapBetween(spec->spacing, spacers[i - 1] != 0, spacers[i] != 0);
    }
    const double gapTotal = layout::totalSpacing(spec->spacing, spacers);
    const std::optional<double> acrossOffer = across(p, axis);
    const std::optional<double> alongOffer = along(p, axis);
    plan.lengths.assign(plan.children.size(), 0);
    plan.sizes.assign(plan.children.size(), {});
    // With no along offer, each child takes its own ideal length and nothing is distributed.
    if (!alongOffer) {
        for (std::size_t i = 0; i < plan.children.size(); ++i) {
            plan.sizes[i] =
                engine.measureInStack(*plan.children[i], makeProposal(std::nullopt, acrossOffer, axis), axis);
            plan.lengths[i] = along(plan.sizes[i], axis);
        }
        return plan;
    }
    SmallVector<layout::Flexibility, kInPlace> flex;
    for (Node* child : plan.children) {
        layout::Flexibility f;
        // Minimum and maximum are the child's lengths when offered 0 and infinity, keeping the
        // same across offer.
        f.minimum = along(engine.measureInStack(*child, makeProposal(0.0, acrossOffer, axis), axis), axis);
        f.maximum = along(engine.measureInStack(*child, makeProposal(kInfinity, acrossOffer, axis), axis), axis);
        // An infinite maximum, as a spacer reports, is stored as 1e9 so that sorting by maximum −
        // minimum compares finite numbers.
        if (!std::isfinite(f.maximum)) f.maximum = 1e9;
        f.priority = child->behaviors->attrs().layoutPriority.value_or(0);
        flex.push_back(f);
    }
    // Shares what the gaps leave; distributeInto treats a negative remainder as 0.
    layout::distributeInto(
        *alongOffer - gapTotal, flex.data(), flex.size(),
        [&](std::size_t i, double offered) {
            return along(engine.measureInStack(*plan.children[i], makeProposal(offered, acrossOffer, axis), axis),
                         axis);
        },
        plan.lengths.data());
    // Measuring again at each share gives the across size; placement still uses plan.lengths along
    // the axis.
    for (std::size_t i = 0; i < plan.children.size(); ++i) {
        plan.sizes[i] =
            engine.measureInStack(*plan.children[i], makeProposal(plan.lengths[i], acrossOffer, axis), axis);
    }
    return plan;
}

bool alignsBaselines(const detail::StackSpec& spec, Axis axis) {
    return axis == Axis::horizontal && (spec.vertical == VerticalAlignment::firstTextBaseline ||
                                        spec.vertical == VerticalAlignment::lastTextBaseline);
}

}  // namespace

Size LayoutEngine::measureStack(Node& node, ProposedSize p, Axis axis) {
    const StackPlan plan = planStack(*this, node, p, axis);
    static const detail::StackSpec kGroupSpec;
    double alongTotal = 0, acrossMax = 0;
    for (std::size_t i = 0; i < plan.children.size(); ++i) {
        // Children 40 and 60 long with default spacing give 0 + 40 + 8 + 60 = 108.
        alongTotal += plan.gaps[i] + plan.lengths[i];
        acrossMax = std::max(acrossMax, across(plan.sizes[i], axis));
    }
    const auto* spec = node.behaviors->spec<detail::StackSpec>();
    if (spec == nullptr) spec = &kGroupSpec;
    if (alignsBaselines(*spec, axis)) {
        // The tallest part above any baseline plus the tallest part below it: heights 20 and 30
        // with baselines 15 and 20 give 20 + max(5, 10) = 30.
        double top = 0, bottom = 0;
        for (std::size_t i = 0; i < plan.children.size(); ++i) {
            const double baseline = firstBaseline(*plan.children[i], plan.sizes[i]);
            top = std::max(top, baseline);
            bottom = std::max(bottom, plan.sizes[i].height - baseline);
        }
        acrossMax = top + bottom;
    }
    return makeSize(std::max(alongTotal, 0.0), acrossMax, axis);
}

void LayoutEngine::placeStack(Node& node, Rect frame, Axis axis) {
    // Plans again from the frame's size instead of reusing the plan made while measuring.
    const StackPlan plan = planStack(*this, node, ProposedSize::of(frame.size()), axis);
    static const detail::StackSpec kGroupSpec;
    const auto* spec = node.behaviors->spec<detail::StackSpec>();
    if (spec == nullptr) spec = &kGroupSpec;
    const LayoutDirection direction = node.style->layoutDirection;
    const double acrossLength = across(frame.size(), axis);
    const double acrossFraction =
        axis == Axis::vertical ? layout::fraction(spec->horizontal, direction) : layout::fraction(spec->vertical);
    double maxBaseline = 0;
    std::vector<double> baselines;
    if (alignsBaselines(*spec, axis)) {
        for (std::size_t i = 0; i < plan.children.size(); ++i) {
            baselines.push_back(firstBaseline(*plan.children[i], plan.sizes[i]));
            maxBaseline = std::max(maxBaseline, baselines.back());
        }
    }
    double position = axis == Axis::horizontal ? frame.x : frame.y;
    for (std::size_t i = 0; i < plan.children.size(); ++i) {
        position += plan.gaps[i];
        const Size size = plan.sizes[i];
        // With baselines, each child drops so that its baseline sits maxBaseline below the frame's
        // top.
        const double acrossOffset = baselines.empty()
                                        ? layout::alignedOffset(acrossLength, across(size, axis), acrossFraction)
                                        : maxBaseline - baselines[i];
        Rect rect = axis == Axis::horizontal ? Rect{position, frame.y + acrossOffset, plan.lengths[i], size.height}
                                             : Rect{frame.x + acrossOffset, position, size.width, plan.lengths[i]};
        if (axis == Axis::horizontal && direction == LayoutDirection::rightToLeft) {
            // Mirrors each row child inside the frame: with frame x 0 and width 100, a child at 10
            // that is 20 wide moves to 0 + (100 − 30) = 70.
            rect.x = frame.x + (frame.maxX() - rect.maxX());
        }
        place(*plan.children[i], rect);
        position += plan.lengths[i];
    }
    // Empty views stand where they would begin, with no size.
    for (auto& child : node.children) {
        if (layout::isEmpty(*child)) place(*child, {frame.x, frame.y, 0, 0});
    }
}

}  // namespace zentra
