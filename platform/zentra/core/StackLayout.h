#pragma once

#include "platform/zentra/core/Geometry.h"
#include "platform/zentra/core/Node.h"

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

// The gap before child i (none before the first): the explicit spacing, or the default
// between two views and none next to a spacer.
double gapBetween(std::optional<double> spacing, bool previousIsSpacer, bool nextIsSpacer);
double totalSpacing(std::optional<double> spacing, const std::vector<bool>& isSpacer);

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

}  // namespace zentra::layout
