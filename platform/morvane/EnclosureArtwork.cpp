#include "platform/morvane/EnclosureArtwork.h"

#include "platform/lattica/BitmapLayout.h"
#include "platform/lattica/ColorSpace.h"
#include "platform/lattica/DataProvider.h"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace sim {
namespace {

// The pictures are drawn in the large size class's points (160 × 120, origin top-left);
// the small class (100 × 75) is the same picture at 5/8.
constexpr double kLargeWidth = 160;
constexpr double kLargeHeight = 120;
constexpr double kSmallFactor = 100.0 / 160.0;

struct Rgb {
    double r, g, b;
};
constexpr Rgb kBezel{0.114, 0.114, 0.122};
constexpr Rgb kRim{0.55, 0.56, 0.59};
constexpr Rgb kSilverTop{0.85, 0.855, 0.87};
constexpr Rgb kSilverBottom{0.70, 0.71, 0.74};
constexpr Rgb kDarkGrey{0.23, 0.23, 0.25};

void set(cairo_t* cr, Rgb c, double alpha = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Fills the current path with brushed aluminium from `top` to `bottom` and outlines it.
void fillSilver(cairo_t* cr, double top, double bottom) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgb(gradient, 0, kSilverTop.r, kSilverTop.g, kSilverTop.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, kSilverBottom.r, kSilverBottom.g, kSilverBottom.b);
    cairo_set_source(cr, gradient);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(gradient);
    set(cr, kRim);
    cairo_set_line_width(cr, 0.75);
    cairo_stroke(cr);
}

void fillDark(cairo_t* cr, Rgb colour, double rimAlpha = 1) {
    set(cr, colour);
    cairo_fill_preserve(cr);
    set(cr, kRim, rimAlpha);
    cairo_set_line_width(cr, 0.75);
    cairo_stroke(cr);
}

// A soft floor shadow under a device standing at `y`.
void floorShadow(cairo_t* cr, double centerX, double y, double halfWidth) {
    cairo_save(cr);
    cairo_translate(cr, centerX, y);
    cairo_scale(cr, halfWidth, 2.5);
    cairo_pattern_t* shadow = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(shadow, 0, 0, 0, 0, 0.22);
    cairo_pattern_add_color_stop_rgba(shadow, 1, 0, 0, 0, 0);
    cairo_set_source(cr, shadow);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(shadow);
    cairo_restore(cr);
}

// A monitor: its panel over a stand centred under the picture, whose neck runs down from
// `neckTop` to its flat foot at `footTop`.
void drawMonitorOnStand(cairo_t* cr, JvRect panel, double neckTop, double footTop) {
    floorShadow(cr, 80, footTop + 5.5, 38);
    cairo_rectangle(cr, 71, neckTop, 18, footTop + 1 - neckTop);
    fillSilver(cr, neckTop, footTop + 1);
    roundedRect(cr, 46, footTop, 68, 5, 2.5);
    fillSilver(cr, footTop, footTop + 5);
    roundedRect(cr, panel.origin.x, panel.origin.y, panel.size.width, panel.size.height, 6);
    fillDark(cr, kBezel);
}

void drawMonitor(cairo_t* cr) { drawMonitorOnStand(cr, JvRectMake(2, 2, 156, 91), 90, 110); }

// A monitor turned a quarter as a person turns one on its stand: the panel on its side with
// the stand still under it (its neck showing only between the two), in a picture as wide as
// the upright one and as tall.
void drawTurnedMonitor(cairo_t* cr) { drawMonitorOnStand(cr, JvRectMake(37, 2, 86, 146), 140, 152); }

void drawLaptop(cairo_t* cr) {
    floorShadow(cr, 80, 103, 76);
    // Lid with its black border, then the hinge and the base seen from the front.
    roundedRect(cr, 12, 4, 136, 89, 6);
    fillDark(cr, kBezel);
    cairo_new_path(cr);
    cairo_move_to(cr, 5, 93);
    cairo_line_to(cr, 155, 93);
    cairo_line_to(cr, 159, 99);
    cairo_curve_to(cr, 159, 101, 158, 101.5, 156, 101.5);
    cairo_line_to(cr, 4, 101.5);
    cairo_curve_to(cr, 2, 101.5, 1, 101, 1, 99);
    cairo_close_path(cr);
    fillSilver(cr, 93, 101.5);
    roundedRect(cr, 64, 93, 32, 2.5, 1.25);
    set(cr, kSilverBottom);
    cairo_fill(cr);
}

void drawTV(cairo_t* cr) {
    floorShadow(cr, 80, 110.5, 70);
    // Two slanted feet near the ends, a thin black frame, a small indicator light.
    for (double side : {-1.0, 1.0}) {
        const double x = 80 + side * 54;
        cairo_new_path(cr);
        cairo_move_to(cr, x - 3, 95);
        cairo_line_to(cr, x + 3, 95);
        cairo_line_to(cr, x + 3 + side * 7, 110);
        cairo_line_to(cr, x - 3 + side * 7, 110);
        cairo_close_path(cr);
        fillDark(cr, kDarkGrey, 0.6);
    }
    roundedRect(cr, 2, 6, 156, 91, 2.5);
    fillDark(cr, {0.06, 0.06, 0.07}, 0.7);
    cairo_arc(cr, 80, 95.5, 0.8, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.85, 0.3, 0.25);
    cairo_fill(cr);
}

void drawProjector(cairo_t* cr) {
    floorShadow(cr, 80, 117, 26);
    // A tripod under a pull-down screen: case at the top, black-bordered cloth, weighted bar.
    set(cr, kDarkGrey);
    cairo_set_line_width(cr, 1.6);
    cairo_move_to(cr, 80, 100);
    cairo_line_to(cr, 80, 110);
    cairo_move_to(cr, 80, 109);
    cairo_line_to(cr, 62, 117);
    cairo_move_to(cr, 80, 109);
    cairo_line_to(cr, 98, 117);
    cairo_move_to(cr, 80, 109);
    cairo_line_to(cr, 80, 117);
    cairo_stroke(cr);
    cairo_rectangle(cr, 9, 11, 142, 86);
    set(cr, {0.96, 0.96, 0.95});
    cairo_fill_preserve(cr);
    set(cr, kRim);
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
    cairo_rectangle(cr, 12, 12, 136, 82);
    set(cr, {0.08, 0.08, 0.08});
    cairo_fill(cr);
    roundedRect(cr, 3, 5, 154, 7, 3.5);
    fillSilver(cr, 5, 12);
    roundedRect(cr, 8, 96, 144, 3.5, 1.75);
    fillDark(cr, kDarkGrey, 0.6);
    roundedRect(cr, 76, 99, 8, 3, 1.5);
    set(cr, kDarkGrey);
    cairo_fill(cr);
}

void drawTablet(cairo_t* cr) {
    floorShadow(cr, 80, 113, 60);
    roundedRect(cr, 16, 6, 128, 104, 11);
    fillSilver(cr, 6, 110);
    roundedRect(cr, 18, 8, 124, 100, 9.5);
    set(cr, kBezel);
    cairo_fill(cr);
    cairo_arc(cr, 80, 11, 0.9, 0, 2 * M_PI);
    set(cr, kDarkGrey);
    cairo_fill(cr);
}

void drawStreamed(cairo_t* cr) {
    floorShadow(cr, 80, 111, 30);
    // A screen fed by a small receiver box, the link drawn as waves between them.
    roundedRect(cr, 6, 4, 148, 84, 3);
    fillDark(cr, {0.08, 0.08, 0.09}, 0.7);
    roundedRect(cr, 58, 99, 44, 11, 3);
    fillDark(cr, kBezel);
    cairo_set_source_rgb(cr, 0.92, 0.92, 0.94);
    cairo_move_to(cr, 76.5, 107.5);
    cairo_line_to(cr, 83.5, 107.5);
    cairo_line_to(cr, 80, 102);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    set(cr, {0.45, 0.47, 0.52});
    for (double radius : {3.0, 6.0}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 80, 97, radius, M_PI * 1.2, M_PI * 1.8);
    }
    cairo_stroke(cr);
}

void drawKind(cairo_t* cr, EnclosureKind kind) {
    switch (kind) {
        case EnclosureKind::laptop: return drawLaptop(cr);
        case EnclosureKind::monitor: return drawMonitor(cr);
        case EnclosureKind::tv: return drawTV(cr);
        case EnclosureKind::projector: return drawProjector(cr);
        case EnclosureKind::tablet: return drawTablet(cr);
        case EnclosureKind::streamed: return drawStreamed(cr);
    }
}

// The screen of each kind in the large class, top-left origin, and its corner radius.
struct LargeScreen {
    double x, y, width, height, radius;
};
LargeScreen largeScreen(EnclosureKind kind) {
    switch (kind) {
        case EnclosureKind::laptop: return {16, 8, 128, 81, 3};
        case EnclosureKind::monitor: return {5, 5, 150, 85, 4};
        case EnclosureKind::tv: return {4, 8, 152, 86, 1};
        case EnclosureKind::projector: return {14, 14, 132, 78, 0};
        case EnclosureKind::tablet: return {24, 14, 112, 88, 5};
        case EnclosureKind::streamed: return {9, 7, 142, 78, 2};
    }
    return {5, 5, 150, 85, 4};
}

// The drawn picture's pixels: Cairo's ARGB32, premultiplied, alpha first, in native
// 32-bit words.
JvBitmapInfo drawnLayout() {
    const bool littleEndian = std::endian::native == std::endian::little;
    return kJvImageAlphaPremultipliedFirst | (littleEndian ? kJvBitmapByteOrder32Little : kJvBitmapByteOrder32Big);
}

}  // namespace

EnclosureKind enclosureKindForType(const std::string& typeIdentifier) {
    if (typeIdentifier.starts_with("com.tavrel.pellin")) return EnclosureKind::tablet;
    if (typeIdentifier.find("builtin") != std::string::npos) return EnclosureKind::laptop;
    return EnclosureKind::monitor;
}

EnclosureLayout enclosureLayout(EnclosureKind kind, bool large) {
    const LargeScreen s = largeScreen(kind);
    if (large) {
        return {JvSize{kLargeWidth, kLargeHeight}, JvRectMake(s.x, kLargeHeight - s.y - s.height, s.width, s.height),
                s.radius};
    }
    // The small class keeps whole points; the monitor's screen is the catalogue's classic one.
    if (kind == EnclosureKind::monitor) return {JvSize{100, 75}, JvRectMake(3, 19, 94, 53), 3};
    const double x = std::round(s.x * kSmallFactor);
    const double top = std::round(s.y * kSmallFactor);
    const double width = std::round(s.width * kSmallFactor);
    const double height = std::round(s.height * kSmallFactor);
    return {JvSize{100, 75}, JvRectMake(x, 75 - top - height, width, height), std::round(s.radius * kSmallFactor)};
}

EnclosureLayout enclosureLayout(EnclosureKind kind, bool large, bool quarterTurn) {
    const EnclosureLayout upright = enclosureLayout(kind, large);
    if (!quarterTurn) return upright;
    if (standsWhenTurned(kind)) {
        // The turned monitor's screen, top-left origin in the large class: (40, 5, 80, 140).
        const double factor = large ? 1 : kSmallFactor;
        const double side = kLargeWidth * factor;
        const double x = std::round(40 * factor), top = std::round(5 * factor);
        const double width = std::round(80 * factor), height = std::round(140 * factor);
        return {JvSize{side, side}, JvRectMake(x, side - top - height, width, height), upright.cornerRadius};
    }
    const JvRect& screen = upright.screen;
    return {JvSize{upright.image.height, upright.image.width},
            JvRectMake(screen.origin.y, screen.origin.x, screen.size.height, screen.size.width), upright.cornerRadius};
}

bool standsWhenTurned(EnclosureKind kind) { return kind == EnclosureKind::monitor; }

namespace {

// The picture's size in pixels at `scale`.
std::pair<int, int> pixelSize(EnclosureKind kind, bool large, bool quarterTurn, int scale) {
    const JvSize image = enclosureLayout(kind, large, quarterTurn).image;
    return {static_cast<int>(std::lround(image.width * scale)), static_cast<int>(std::lround(image.height * scale))};
}

}  // namespace

JvImageRef drawEnclosure(EnclosureKind kind, bool large, bool quarterTurn, int scale) {
    const bool standing = quarterTurn && standsWhenTurned(kind);
    const EnclosureLayout layout = enclosureLayout(kind, large, standing);
    const auto [pixelsWide, pixelsHigh] = pixelSize(kind, large, quarterTurn, scale);
    if (scale < 1 || pixelsWide <= 0 || pixelsHigh <= 0) return nullptr;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelsWide, pixelsHigh);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    if (quarterTurn && !standing) {
        // The upright picture reflected over its diagonal, as the screen rectangle's sides
        // are swapped: upright (x, y) from the top-left lands at (H − y, W − x).
        cairo_matrix_t turn;
        cairo_matrix_init(&turn, 0, -1, -1, 0, layout.image.height, layout.image.width);
        cairo_transform(cr, &turn);
    }
    cairo_save(cr);
    if (!large) cairo_scale(cr, kSmallFactor, kSmallFactor);
    if (standing)
        drawTurnedMonitor(cr);
    else
        drawKind(cr, kind);
    cairo_restore(cr);
    // The screen itself stays clear, exactly where the preview's rectangle says.
    const JvRect& screen = layout.screen;
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    roundedRect(cr, screen.origin.x, layout.image.height - screen.origin.y - screen.size.height, screen.size.width,
                screen.size.height, layout.cornerRadius);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    // Cairo's ARGB32 is premultiplied, alpha first, in native 32-bit words. Rows without
    // padding are handed over as they are, the surface living as long as its pixels.
    const std::size_t rowBytes = std::size_t(pixelsWide) * 4;
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::shared_ptr<const JvDataProvider> provider;
    if (std::size_t(stride) == rowBytes && data) {
        provider = std::make_shared<const JvDataProvider>(
            surface, data, rowBytes * std::size_t(pixelsHigh),
            [](void* info, const void*, std::size_t) { cairo_surface_destroy(static_cast<cairo_surface_t*>(info)); });
    } else {
        auto* pixels = new std::uint8_t[rowBytes * std::size_t(pixelsHigh)];
        for (int row = 0; row < pixelsHigh; ++row)
            std::memcpy(pixels + rowBytes * row, data + std::size_t(stride) * row, rowBytes);
        cairo_surface_destroy(surface);
        provider = std::make_shared<const JvDataProvider>(
            nullptr, pixels, rowBytes * std::size_t(pixelsHigh),
            [](void*, const void* bytes, std::size_t) { delete[] static_cast<const std::uint8_t*>(bytes); });
    }
    return std::make_shared<const JvImage>(std::size_t(pixelsWide), std::size_t(pixelsHigh), rowBytes,
                                           JvColorSpaceCreateWithName(kJvColorSpaceSRGB), drawnLayout(),
                                           std::move(provider));
}

JvImageRef drawEnclosureWhenRead(EnclosureKind kind, bool large, bool quarterTurn, int scale) {
    const auto [pixelsWide, pixelsHigh] = pixelSize(kind, large, quarterTurn, scale);
    if (scale < 1 || pixelsWide <= 0 || pixelsHigh <= 0) return nullptr;
    const std::size_t rowBytes = std::size_t(pixelsWide) * 4;
    const std::size_t size = rowBytes * std::size_t(pixelsHigh);
    auto provider = std::make_shared<const JvDataProvider>(size, [=]() -> JvDataProviderMade {
        if (auto drawn = drawEnclosure(kind, large, quarterTurn, scale)) {
            const void* data = drawn->dataProvider()->bytes().data();
            return {new JvImageRef(std::move(drawn)), data,
                    [](void* held, const void*, std::size_t) { delete static_cast<JvImageRef*>(held); }};
        }
        // No memory for the drawing: a clear picture of the promised size.
        return {nullptr, new std::uint8_t[size](),
                [](void*, const void* bytes, std::size_t) { delete[] static_cast<const std::uint8_t*>(bytes); }};
    });
    return std::make_shared<const JvImage>(std::size_t(pixelsWide), std::size_t(pixelsHigh), rowBytes,
                                           JvColorSpaceCreateWithName(kJvColorSpaceSRGB), drawnLayout(),
                                           std::move(provider));
}

}  // namespace sim
