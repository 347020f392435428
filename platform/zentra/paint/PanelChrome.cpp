#include "platform/zentra/paint/PanelChrome.h"

#include "platform/zentra/paint/ControlMetrics.h"
#include "platform/zentra/paint/KeptBlending.h"
#include "platform/zentra/paint/KeptDrawing.h"
#include "platform/zentra/paint/Shapes.h"

#include <array>
#include <cmath>
#include <optional>

namespace zentra::paint {
namespace {

constexpr double kPanelRadius = 12;
constexpr double kMenuRadius = 7;
// A sheet's shadow: how far it is blurred and how far it falls below the panel.
constexpr double kSheetShadowBlur = 22;
constexpr double kSheetShadowOffset = 8;

void hairline(cairo_t* cr, double x0, double y0, double x1, double y1, const Color& colour, double width) {
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    setSource(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

}  // namespace

void drawSectionGroup(cairo_t* cr, const Rect& frame) {
    // The box is the same along its edges but for its corners, which reach a little more
    // than one and a half radii along each edge (continuous corners), plus the outline.
    constexpr double kLineWidth = 0.5;
    constexpr double kCornerReach = 1.6 * metrics::kSectionCornerRadius + kLineWidth;
    const std::uint64_t key = KeptKey().word(0x5ec7).number(metrics::kSectionCornerRadius).number(kLineWidth).value();
    drawKeptBox(cr, frame, kCornerReach, key, [&](cairo_t* c) {
        fillRoundedRect(c, frame, metrics::kSectionCornerRadius, palette::kSectionBackground);
        strokeRoundedRect(c, frame, metrics::kSectionCornerRadius, kLineWidth, palette::kSectionBorder);
    });
}

void drawGroupBox(cairo_t* cr, const Rect& frame) {
    // Kept as its corners and middle, as a section's box is: on a sheet it lies on the
    // panel's plain ground.
    constexpr double kRadius = 8, kLineWidth = 0.5;
    constexpr double kCornerReach = 1.6 * kRadius + kLineWidth;
    const std::uint64_t key = KeptKey().word(0x96b0).number(kRadius).number(kLineWidth).value();
    drawKeptBox(cr, frame, kCornerReach, key, [&](cairo_t* c) {
        fillRoundedRect(c, frame, kRadius, palette::kQuinaryLabel);
        strokeRoundedRect(c, frame, kRadius, kLineWidth, palette::kSectionBorder);
    });
}

void drawRowSeparator(cairo_t* cr, double x0, double x1, double y, double scale) {
    // One device pixel thick, centred on a device pixel row, at any scale.
    double width = 1 / scale;
    double snapped = (std::floor(y * scale) + 0.5) / scale;
    hairline(cr, x0, snapped, x1, snapped, palette::kSeparator, width);
}

void drawDimming(cairo_t* cr, const Rect& window) {
    cairo_new_path(cr);
    addRectPath(cr, window);
    setSource(cr, palette::kDimming);
    cairo_fill(cr);
}

void drawSheetPanel(cairo_t* cr, const Rect& frame) {
    paintShadow(cr, frame, kPanelRadius, kSheetShadowBlur, kSheetShadowOffset, palette::kBlack.opacity(0.22));
    fillRoundedRect(cr, frame, kPanelRadius, palette::kPanelBackground);
    strokeRoundedRect(cr, frame, kPanelRadius, 0.5, palette::kBlack.opacity(0.18));
}

std::optional<Rect> sheetPanelCover(cairo_t* cr, const Rect& frame) {
    // Past its corners' reach along the edges (a continuous corner bends 1.528 radii from
    // them), with room for its antialiased edge.
    const double in = 1.6 * kPanelRadius + 2;
    if (!(frame.width > 2 * in && frame.height > 2 * in)) return std::nullopt;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0)) return std::nullopt;
    double scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
    cairo_surface_t* target = cairo_get_group_target(cr);
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    const double unitX = m.xx * scaleX, unitY = m.yy * scaleY, shiftX = m.x0 * scaleX + offsetX,
                 shiftY = m.y0 * scaleY + offsetY;
    const double left = std::ceil((frame.x + in) * unitX + shiftX), top = std::ceil((frame.y + in) * unitY + shiftY);
    const double right = std::floor((frame.maxX() - in) * unitX + shiftX);
    const double bottom = std::floor((frame.maxY() - in) * unitY + shiftY);
    if (!(right > left) || !(bottom > top)) return std::nullopt;
    const double x0 = (left - shiftX) / unitX, y0 = (top - shiftY) / unitY;
    return Rect{x0, y0, (right - shiftX) / unitX - x0, (bottom - shiftY) / unitY - y0};
}

namespace {

// The panel with its shadow, kept as pixels (drawKeptBackdrop).
struct SheetBackdrop {
    Rect reach;
    Size corner;
    std::uint64_t key = 0;
};

SheetBackdrop sheetBackdrop(const Rect& frame) {
    // paintShadow's widest ring reaches half the blur past the sides and the bottom (a
    // quarter of the blur lower, with the offset), not above the panel. Each ring's corner
    // bends within its radius, the panel's radius and half its growth, so along the sides
    // every ring's corner ends as far in as the panel's radius, and down a radius and the
    // offset below the panel's top and above the reach's bottom. The panel's continuous
    // corners bend within 1.528 radii.
    constexpr double kBlur = kSheetShadowBlur, kOffsetY = kSheetShadowOffset;
    const double spread = kBlur / 2, drop = kOffsetY + kBlur / 4;
    const double panelCorner = 1.6 * kPanelRadius + 1;
    return {{frame.x - spread, frame.y, frame.width + 2 * spread, frame.height + drop + spread},
            {spread + std::max(panelCorner, kPanelRadius),
             std::max({drop + kPanelRadius, panelCorner, drop + spread + panelCorner})},
            KeptKey().word(0x5bee7).number(kPanelRadius).number(kBlur).number(kOffsetY).value()};
}

}  // namespace

bool clearUnderDimmedSheetPanel(cairo_t* cr, const Color& ground, const std::optional<detail::PixelPart>& unseen,
                                const std::vector<std::pair<int, int>>& quietRows, const Rect& window,
                                const Rect& frame) {
    const SheetBackdrop backdrop = sheetBackdrop(frame);
    return clearUnderKeptBackdrop(cr, ground, unseen, quietRows, window, palette::kDimming, backdrop.reach,
                                  backdrop.corner, backdrop.key, [&](cairo_t* c) { drawSheetPanel(c, frame); });
}

void drawDimmedSheetPanel(cairo_t* cr, const Rect& window, const Rect& frame) {
    const SheetBackdrop backdrop = sheetBackdrop(frame);
    if (drawKeptBackdrop(cr, window, palette::kDimming, backdrop.reach, backdrop.corner, backdrop.key,
                         [&](cairo_t* c) { drawSheetPanel(c, frame); })) {
        return;
    }
    // Drawn afresh. The whole device pixels the panel covers wholly: past its corners'
    // reach along the edges (a continuous corner bends 1.528 radii from them), with room for its
    // antialiased edge. A hole on pixel boundaries changes the coverage of no pixel outside
    // it, and inside it the opaque panel sets every pixel whatever lies below.
    const double in = 1.6 * kPanelRadius + 2;
    std::optional<std::array<double, 4>> hole;
    if (frame.width > 2 * in && frame.height > 2 * in) {
        auto [left, top, right, bottom] =
            deviceBounds(cr, {frame.x + in, frame.y + in, frame.width - 2 * in, frame.height - 2 * in});
        left = std::ceil(left), top = std::ceil(top), right = std::floor(right), bottom = std::floor(bottom);
        if (right > left && bottom > top) hole = std::array<double, 4>{left, top, right, bottom};
    }
    if (!hole) {
        drawDimming(cr, window);
        return drawSheetPanel(cr, frame);
    }
    cairo_save(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    const auto fillLeavingOutHole = [&](const Color& colour) {
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, (*hole)[0], (*hole)[1], (*hole)[2] - (*hole)[0], (*hole)[3] - (*hole)[1]);
        cairo_set_matrix(cr, &matrix);
        setSource(cr, colour);
        cairo_fill(cr);
    };
    cairo_new_path(cr);
    addRectPath(cr, window);
    fillLeavingOutHole(palette::kDimming);
    // paintShadow's rings, each less the hole.
    constexpr int kRings = 6;
    const Color ring = palette::kBlack.opacity(0.22).opacity(1.0 / kRings);
    for (int i = kRings; i >= 1; --i) {
        const double grow = kSheetShadowBlur * i / kRings;
        const Rect r{frame.x - grow / 2, frame.y + kSheetShadowOffset - grow / 2 + kSheetShadowBlur / 4,
                     frame.width + grow, frame.height + grow};
        cairo_new_path(cr);
        addRoundedRectPath(cr, r, kPanelRadius + grow / 2, CornerStyle::circular);
        fillLeavingOutHole(ring);
    }
    cairo_restore(cr);
    fillRoundedRect(cr, frame, kPanelRadius, palette::kPanelBackground);
    strokeRoundedRect(cr, frame, kPanelRadius, 0.5, palette::kBlack.opacity(0.18));
}

void drawMenuPanel(cairo_t* cr, const Rect& frame) {
    paintShadow(cr, frame, kMenuRadius, 14, 5, palette::kBlack.opacity(0.2));
    fillRoundedRect(cr, frame, kMenuRadius, palette::kMenuBackground);
    strokeRoundedRect(cr, frame, kMenuRadius, 0.5, palette::kBlack.opacity(0.16));
}

void drawMenuHighlight(cairo_t* cr, const Rect& row) { fillRoundedRect(cr, row, 4, palette::kAccent); }

void drawPopoverPanel(cairo_t* cr, const Rect& frame, double arrowX) {
    double h = kPopoverArrowHeight;
    auto outline = [&] {
        cairo_new_path(cr);
        addRoundedRectPath(cr, frame, kPanelRadius, CornerStyle::continuous);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, arrowX - h - 2, frame.y + 0.5);
        cairo_curve_to(cr, arrowX - h / 2, frame.y, arrowX - 2, frame.y - h, arrowX, frame.y - h);
        cairo_curve_to(cr, arrowX + 2, frame.y - h, arrowX + h / 2, frame.y, arrowX + h + 2, frame.y + 0.5);
        cairo_close_path(cr);
    };
    paintShadow(cr, frame, kPanelRadius, 16, 5, palette::kBlack.opacity(0.18));
    outline();
    setSource(cr, palette::kPanelBackground);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    strokeRoundedRect(cr, frame, kPanelRadius, 0.5, palette::kBlack.opacity(0.12));
    // Repaint the arrow's base over the stroke so panel and arrow read as one surface.
    cairo_new_path(cr);
    cairo_move_to(cr, arrowX - h - 1, frame.y + 1);
    cairo_curve_to(cr, arrowX - h / 2, frame.y + 0.5, arrowX - 2, frame.y - h + 0.5, arrowX, frame.y - h + 0.5);
    cairo_curve_to(cr, arrowX + 2, frame.y - h + 0.5, arrowX + h / 2, frame.y + 0.5, arrowX + h + 1, frame.y + 1);
    cairo_close_path(cr);
    setSource(cr, palette::kPanelBackground);
    cairo_fill(cr);
}

void drawTooltip(cairo_t* cr, const Rect& frame) {
    paintShadow(cr, frame, 4, 6, 2, palette::kBlack.opacity(0.15));
    fillRoundedRect(cr, frame, 4, palette::kMenuBackground);
    strokeRoundedRect(cr, frame, 4, 0.5, palette::kBlack.opacity(0.2));
}

void drawTableHeader(cairo_t* cr, const Rect& frame, const double* columnEdges, int edgeCount) {
    cairo_new_path(cr);
    addRectPath(cr, frame);
    setSource(cr, palette::kSectionBackground);
    cairo_fill(cr);
    hairline(cr, frame.x, frame.maxY() - 0.25, frame.maxX(), frame.maxY() - 0.25, palette::kSeparator, 0.5);
    for (int i = 0; i < edgeCount; ++i) {
        double x = std::round(columnEdges[i]) + 0.25;
        hairline(cr, x, frame.y + 4, x, frame.maxY() - 4, palette::kSeparator, 0.5);
    }
}

void drawTableRow(cairo_t* cr, const Rect& frame, int index, bool isSelected) {
    if (isSelected) {
        fillRoundedRect(cr, inset(frame, 5, 0), 5, palette::kSelectedRowFill);
        return;
    }
    if (index % 2 == 1) {
        cairo_new_path(cr);
        addRectPath(cr, frame);
        setSource(cr, palette::kQuinaryLabel.opacity(0.6));
        cairo_fill(cr);
    }
}

void drawMaterial(cairo_t* cr, const Rect& frame) {
    cairo_new_path(cr);
    addRectPath(cr, frame);
    setSource(cr, palette::kMaterial);
    cairo_fill(cr);
}

}  // namespace zentra::paint
