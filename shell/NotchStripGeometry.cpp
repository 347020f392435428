/*
 * Derives the strip's layout values from its measured inputs: row and strip height, the shading
 * stop, which page buttons show and how far they page, the overscroll filler gaps, page targets,
 * focus insets and when the notch and focus apply. notchStripMetrics chooses the row height first
 * and feeds it to notchGradientStop; the other functions stand alone.
 */
#include "shell/NotchStripGeometry.h"

#include <algorithm>

namespace displays {

NotchStripMetrics notchStripMetrics(const NotchStripInputs& in) {
    NotchStripMetrics m;
    // A fixed height of 0 falls back to the measured one: measured 30 gives row 30, strip 41, stop
    // 30/41.
    m.rowHeight = in.fixedRowHeight != 0 ? in.fixedRowHeight : in.measuredHeight;
    m.stripHeight = m.rowHeight + kNotchBandHeight;
    m.gradientStop = notchGradientStop(m.rowHeight);
    // Only a row wider than the strip pages, and only while the pointer is over it.
    const bool showsPageButtons = in.isHovered && in.scrollWidth < in.contentWidth;
    m.showsLeftPageButton = showsPageButtons && in.scrollOffset < 0;
    // Content still runs past the right edge: visible 300, content 500, offset -150 gives 300 <
    // 350.
    m.showsRightPageButton = showsPageButtons && in.scrollWidth < in.contentWidth + in.scrollOffset;
    m.pageDistance = in.scrollWidth - 2 * kPageButtonWidth;
    return m;
}

double notchGradientStop(double rowHeight) {
    // A row of height 0 would make the stop 0 / 11 anyway; negative heights never occur but
    // must not give a stop outside 0...1.
    if (rowHeight <= 0) return 0;
    return rowHeight / (rowHeight + kNotchBandHeight);
}

std::optional<NotchFillerGap> leadingOverscrollGap(double scrollOffset) {
    if (!(scrollOffset > 0)) return std::nullopt;
    // The gap spans x 0 to the offset, so its centre is half the offset.
    return NotchFillerGap{scrollOffset, scrollOffset / 2};
}

std::optional<NotchFillerGap> trailingOverscrollGap(double contentWidth, double scrollOffset, double scrollWidth) {
    const double gap = scrollWidth - (contentWidth + scrollOffset);
    if (!(gap > 0)) return std::nullopt;
    // The gap ends at the visible right edge: visible 300, content 200, offset 40 gives a 60-wide
    // gap centred at 270.
    return NotchFillerGap{gap, scrollWidth - gap / 2};
}

zentra::Rect notchPageTarget(NotchPageDirection direction, double scrollOffset, double scrollWidth, double distance) {
    const double step = direction == NotchPageDirection::left ? -distance : distance;
    // -scrollOffset is the content x now at the visible left edge: offset -150, right, distance
    // 270 targets x 420.
    return {-scrollOffset + step, 0, scrollWidth, 0};
}

double raisedRowHeight(double stored, double rowHeight) { return std::max(stored, rowHeight); }

zentra::EdgeInsets notchFocusAreaInsets(double titleHeight) {
    return {.top = 3, .leading = 4, .bottom = titleHeight + kNotchBandHeight, .trailing = 4};
}

bool showsNotch(std::size_t itemCount, bool isSelected) { return itemCount >= 2 && isSelected; }

bool itemsTakeFocus(std::size_t itemCount) { return itemCount > 1; }

}  // namespace displays
