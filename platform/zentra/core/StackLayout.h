#pragma once

#include "platform/zentra/core/Geometry.h"
#include "platform/zentra/core/Node.h"
#include "platform/zentra/core/SmallVector.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

// The arithmetic of stacks, written once over the axis: how the length a stack is offered
// is shared among its children, and where a child stands across the axis. Pure functions;
// any executor.
namespace zentra::layout {

// What distribution needs to know of one child along the stack's axis.
struct Flexibility {
    double minimum = 0;   // its length when offered 0
    double maximum = 0;   // its length when offered infinity
    double priority = 0;  // layout priority: higher ones are served first
};

// Shares `available` (after spacing) among the children: higher priorities first, and within
// one priority the least flexible child first, each offered an equal share of what is left
// after the minimums of the lower priorities. `measure(i, offered)` gives child i's length
// for an offered length. Returns each child's length, in the children's order.
std::vector<double> distribute(double available, const std::vector<Flexibility>& children,
                               const std::function<double(std::size_t, double)>& measure);
// The same over `count` children, writing each length into `lengths` (as long as the
// children): what stacks use, without a block on the heap for a few children.
template <class Measure>
void distributeInto(double available, const Flexibility* children, std::size_t count, const Measure& measure,
                    double* lengths);

// The gap before child i (none before the first): the explicit spacing, or the default
// between two views and none next to a spacer.
double gapBetween(std::optional<double> spacing, bool previousIsSpacer, bool nextIsSpacer);
// The gaps between all the children, whose spacer flags `isSpacer` lists in order (any
// indexable list of values that convert to bool).
template <class Flags>
double totalSpacing(std::optional<double> spacing, const Flags& isSpacer) {
    double total = 0;
    for (std::size_t i = 1; i < isSpacer.size(); ++i) total += gapBetween(spacing, isSpacer[i - 1], isSpacer[i]);
    return total;
}

// Offset of a child `childLength` long inside `containerLength` for an alignment fraction
// (0 leading or top, 0.5 centre, 1 trailing or bottom).
double alignedOffset(double containerLength, double childLength, double fraction);
double fraction(HorizontalAlignment alignment, LayoutDirection direction = LayoutDirection::leftToRight);
double fraction(VerticalAlignment alignment);

// Where the anchor `anchor` of `target` (content coordinates) meets the same point of a
// viewport `viewportLength` long, as a scroll offset; none: the least movement that shows
// the target. The result is clamped to 0...(contentLength − viewportLength).
double scrollOffsetFor(double targetStart, double targetLength, double viewportLength, double contentLength,
                       double currentOffset, std::optional<double> anchor);

template <class Measure>
void distributeInto(double available, const Flexibility* children, std::size_t count, const Measure& measure,
                    double* lengths) {
    std::fill_n(lengths, count, 0.0);
    SmallVector<std::size_t, 16> order;
    for (std::size_t i = 0; i < count; ++i) order.push_back(i);
    const auto before = [&](std::size_t a, std::size_t b) {
        if (children[a].priority != children[b].priority) return children[a].priority > children[b].priority;
        return children[a].maximum - children[a].minimum < children[b].maximum - children[b].minimum;
    };
    if (count <= 32) {
        // A stable insertion sort: the same order as the stable sort below, without its buffer.
        for (std::size_t i = 1; i < count; ++i) {
            const std::size_t moving = order[i];
            std::size_t j = i;
            for (; j > 0 && before(moving, order[j - 1]); --j) order[j] = order[j - 1];
            order[j] = moving;
        }
    } else {
        std::stable_sort(order.begin(), order.end(), before);
    }
    double remaining = std::max(available, 0.0);
    std::size_t next = 0;
    while (next < order.size()) {
        const double priority = children[order[next]].priority;
        std::size_t end = next;
        while (end < order.size() && children[order[end]].priority == priority) ++end;
        // Lower priorities keep at least their minimum.
        double reserved = 0;
        for (std::size_t k = end; k < order.size(); ++k) reserved += children[order[k]].minimum;
        double share = std::max(remaining - reserved, 0.0);
        for (std::size_t k = next; k < end; ++k) {
            const std::size_t left = end - k;
            const std::size_t i = order[k];
            const double offered = share / double(left);
            lengths[i] = measure(i, offered);
            share = std::max(share - lengths[i], 0.0);
            remaining -= lengths[i];
        }
        next = end;
    }
}

}  // namespace zentra::layout
