/*
 * Out-of-line pieces of the stack arithmetic: a vector-returning wrapper over distributeInto, the
 * default gap, alignment fractions and the scroll offset that brings a target into view.
 */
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
    distributeInto(available, children.data(), children.size(), measure, lengths.data());
    return lengths;
}

double gapBetween(std::optional<double> spacing, bool previousIsSpacer, bool nextIsSpacer) {
    // An explicit spacing wins even next to a spacer; without one, two views get 8 and a view
    // beside a spacer gets 0.
    if (spacing) return *spacing;
    return previousIsSpacer || nextIsSpacer ? 0 : kDefaultSpacing;
}

double alignedOffset(double containerLength, double childLength, double fraction) {
    return (containerLength - childLength) * fraction;
}

double fraction(HorizontalAlignment alignment, LayoutDirection direction) {
    double f = alignment == HorizontalAlignment::leading ? 0 : alignment == HorizontalAlignment::center ? 0.5 : 1;
    // Right-to-left mirrors the fraction, so trailing becomes 0 and centre stays 0.5.
    return direction == LayoutDirection::rightToLeft ? 1 - f : f;
}

double fraction(VerticalAlignment alignment) {
    switch (alignment) {
        case VerticalAlignment::top: return 0;
        case VerticalAlignment::center: return 0.5;
        case VerticalAlignment::bottom: return 1;
        // Baseline alignments fall back to the top here; horizontal stack placement aligns
        // baselines itself.
        case VerticalAlignment::firstTextBaseline:
        case VerticalAlignment::lastTextBaseline: return 0;
    }
    return 0.5;
}

double scrollOffsetFor(double targetStart, double targetLength, double viewportLength, double contentLength,
                       double currentOffset, std::optional<double> anchor) {
    double offset = currentOffset;
    if (anchor) {
        // Target at 300, 100 long, viewport 200, anchor 0.5: 300 + 50 − 100 = 250, putting the
        // target's centre 350 at the viewport's centre.
        offset = targetStart + targetLength * *anchor - viewportLength * *anchor;
    } else if (targetStart < currentOffset) {
        offset = targetStart;
    } else if (targetStart + targetLength > currentOffset + viewportLength) {
        // Show its end; when it is longer than the viewport, its start wins.
        offset = std::min(targetStart, targetStart + targetLength - viewportLength);
    }
    // With content 400 and viewport 200 the offset can be at most 200, so 250 becomes 200; content
    // shorter than the viewport allows only 0.
    const double maximum = std::max(contentLength - viewportLength, 0.0);
    return std::clamp(offset, 0.0, maximum);
}

}  // namespace zentra::layout
