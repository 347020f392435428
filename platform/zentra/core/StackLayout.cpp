#include "platform/zentra/core/StackLayout.h"

#include <algorithm>
#include <numeric>

namespace zentra::layout {

namespace {

constexpr double kDefaultSpacing = 8;

}  // namespace

std::vector<double> distribute(double available, const std::vector<Flexibility>& children,
                               const std::function<double(std::size_t, double)>& measure) {
    std::vector<double> lengths(children.size(), 0);
    std::vector<std::size_t> order(children.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (children[a].priority != children[b].priority) return children[a].priority > children[b].priority;
        return children[a].maximum - children[a].minimum < children[b].maximum - children[b].minimum;
    });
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
    return lengths;
}

double gapBetween(std::optional<double> spacing, bool previousIsSpacer, bool nextIsSpacer) {
    if (spacing) return *spacing;
    return previousIsSpacer || nextIsSpacer ? 0 : kDefaultSpacing;
}

double totalSpacing(std::optional<double> spacing, const std::vector<bool>& isSpacer) {
    double total = 0;
    for (std::size_t i = 1; i < isSpacer.size(); ++i) total += gapBetween(spacing, isSpacer[i - 1], isSpacer[i]);
    return total;
}

double alignedOffset(double containerLength, double childLength, double fraction) {
    return (containerLength - childLength) * fraction;
}

double fraction(HorizontalAlignment alignment, LayoutDirection direction) {
    double f = alignment == HorizontalAlignment::leading ? 0 : alignment == HorizontalAlignment::center ? 0.5 : 1;
    return direction == LayoutDirection::rightToLeft ? 1 - f : f;
}

double fraction(VerticalAlignment alignment) {
    switch (alignment) {
        case VerticalAlignment::top: return 0;
        case VerticalAlignment::center: return 0.5;
        case VerticalAlignment::bottom: return 1;
        case VerticalAlignment::firstTextBaseline:
        case VerticalAlignment::lastTextBaseline: return 0;
    }
    return 0.5;
}

double scrollOffsetFor(double targetStart, double targetLength, double viewportLength, double contentLength,
                       double currentOffset, std::optional<double> anchor) {
    double offset = currentOffset;
    if (anchor) {
        offset = targetStart + targetLength * *anchor - viewportLength * *anchor;
    } else if (targetStart < currentOffset) {
        offset = targetStart;
    } else if (targetStart + targetLength > currentOffset + viewportLength) {
        // Show its end; when it is longer than the viewport, its start wins.
        offset = std::min(targetStart, targetStart + targetLength - viewportLength);
    }
    const double maximum = std::max(contentLength - viewportLength, 0.0);
    return std::clamp(offset, 0.0, maximum);
}

}  // namespace zentra::layout
