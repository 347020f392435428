#pragma once

#include "platform/zentra/paint/KeptDrawing.h"
#include "platform/zentra/paint/PaintGeometry.h"

#include <cairo.h>

#include <optional>
#include <utility>
#include <vector>

namespace zentra::paint {

// Surfaces that hold other views: grouped form sections, sheets over a dimmed window,
// alerts, menus, popovers, tooltips and table rows. Each draws only the surface; the tree
// painter draws the content inside. Stateless.

// The rounded white group behind a form section's rows, and the hairline between rows.
void drawSectionGroup(cairo_t* cr, const Rect& frame);
void drawRowSeparator(cairo_t* cr, double x0, double x1, double y, double scale);
// A group box: a faintly tinted rounded box with a hairline outline.
void drawGroupBox(cairo_t* cr, const Rect& frame);

// The window darkened behind a sheet, then the sheet's panel: a raised rounded panel with
// a soft shadow. Alerts use the same panel.
void drawDimming(cairo_t* cr, const Rect& window);
void drawSheetPanel(cairo_t* cr, const Rect& frame);
// Both at once, with the same pixels: the dimming and the shadow leave out the whole device
// pixels the opaque panel then covers, so a large sheet does not blend its own area seven
// times before covering it.
void drawDimmedSheetPanel(cairo_t* cr, const Rect& window, const Rect& frame);
// Sets a whole paint's ground for drawDimmedSheetPanel(cr, window, frame) to finish, as
// clearUnderKeptBackdrop does: the window's dimming blended in at once on the `quietRows`
// outside the panel's shadow, which the panel then leaves. False, having drawn nothing,
// where the panel is not kept as pixels: the caller then clears the ground.
bool clearUnderDimmedSheetPanel(cairo_t* cr, const Color& ground, const std::optional<detail::PixelPart>& unseen,
                                const std::vector<std::pair<int, int>>& quietRows, const Rect& window,
                                const Rect& frame);
// The whole pixels of the target the sheet's opaque panel at `frame` covers wholly (user
// space), whatever lies below: none where the panel is too small or the transform turns.
std::optional<Rect> sheetPanelCover(cairo_t* cr, const Rect& frame);

// A menu's panel and the highlight under the row the pointer is over.
void drawMenuPanel(cairo_t* cr, const Rect& frame);
void drawMenuHighlight(cairo_t* cr, const Rect& row);

// A popover: a panel with an arrow on its top edge whose tip is at (arrowX, frame.y − 8).
void drawPopoverPanel(cairo_t* cr, const Rect& frame, double arrowX);
inline constexpr double kPopoverArrowHeight = 8;

void drawTooltip(cairo_t* cr, const Rect& frame);

// A table: the header strip with its column dividers, and the row backgrounds (alternate
// rows faintly tinted, the selected row in the accent).
void drawTableHeader(cairo_t* cr, const Rect& frame, const double* columnEdges, int edgeCount);
void drawTableRow(cairo_t* cr, const Rect& frame, int index, bool isSelected);

// A translucent material (the stand-in for a visual-effect background).
void drawMaterial(cairo_t* cr, const Rect& frame);

}  // namespace zentra::paint
