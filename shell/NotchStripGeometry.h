#pragma once

#include "platform/Zentra.h"

#include <optional>

// The arithmetic of the top navigation strip: its height and shading stop, when the page
// buttons show, how far a page press moves, the overscroll fillers and the focus area's
// insets. Pure functions of the strip's measured values; any executor.
namespace displays {

// The band under the item row into which the selected item's notch reaches. The content
// under the strip starts this far above the strip's lower edge.
inline constexpr double kNotchBandHeight = 11;
// The column behind the middle of the selected item that ends in the notch background.
inline constexpr double kNotchColumnWidth = 20;
// A page button is this wide; the two together are left out of a page's distance.
inline constexpr double kPageButtonWidth = 15;
// A page button is the row height plus this much tall.
inline constexpr double kPageButtonExtraHeight = 10;

// What the strip knows at one evaluation.
struct NotchStripInputs {
    double fixedRowHeight = 0;  // 0: use the tallest measured row
    double measuredHeight = 0;  // tallest row measured so far
    double contentWidth = 0;    // width of the scrolled content
    double scrollOffset = 0;    // x of the content's left edge in the visible area
    double scrollWidth = 0;     // visible width
    bool isHovered = false;
};

// The values the strip derives from its inputs at every evaluation.
struct NotchStripMetrics {
    double rowHeight = 0;
    double stripHeight = 0;   // row plus the notch band
    double gradientStop = 0;  // share of the strip's height that the row takes
    bool showsLeftPageButton = false;
    bool showsRightPageButton = false;
    double pageDistance = 0;  // visible width less both page buttons
    friend bool operator==(const NotchStripMetrics&, const NotchStripMetrics&) = default;
};

NotchStripMetrics notchStripMetrics(const NotchStripInputs& inputs);

// rowHeight / (rowHeight + band); 0 while nothing has been measured.
double notchGradientStop(double rowHeight);

// An uncovered stretch of the strip, to be filled with background: width and centre x.
struct NotchFillerGap {
    double width = 0;
    double centerX = 0;
    friend bool operator==(const NotchFillerGap&, const NotchFillerGap&) = default;
};

// The gap left of the content while it is pulled past its start.
std::optional<NotchFillerGap> leadingOverscrollGap(double scrollOffset);
// The gap right of the content while its end is pulled inside the visible area.
std::optional<NotchFillerGap> trailingOverscrollGap(double contentWidth, double scrollOffset, double scrollWidth);

enum class NotchPageDirection { left, right };

// The content rectangle a page press brings into view with the least movement: one visible
// width wide, starting `distance` left or right of the content x now at the visible left edge.
zentra::Rect notchPageTarget(NotchPageDirection direction, double scrollOffset, double scrollWidth, double distance);

// The tallest row height after measuring a row `rowHeight` tall; it never shrinks.
double raisedRowHeight(double stored, double rowHeight);

// Insets of an item's focus area: the focus ring frames the upper part of the row, leaving
// out its title and the notch band.
zentra::EdgeInsets notchFocusAreaInsets(double titleHeight);

// The selected item shows the notch only among two or more items; a single item, and any
// item while the selection names none of them, shows plain background.
bool showsNotch(std::size_t itemCount, bool isSelected);
// Keyboard focus moves between items only when there is more than one.
bool itemsTakeFocus(std::size_t itemCount);

}  // namespace displays
