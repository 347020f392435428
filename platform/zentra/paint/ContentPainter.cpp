/*
 * Paints a node's content onto a Cairo context: text, symbols, bitmaps, filled or stroked shapes,
 * and a canvas's list of drawing commands. Paths go through addPath, and fills and strokes take a
 * solid colour or a linear gradient from setPaint, measured against a box in points. A bitmap is
 * placed in its frame by imageBox, narrowed to the drawing whose pixel count suits the device
 * width by drawingFor, and drawn through the shared ScaledImages cache, with Cairo's good filter
 * when the cache declines. addPictureAhead repeats paintBitmap's placement steps so the cache can
 * be given the same drawing and matrix before painting, so the two must change together.
 */
#include "platform/zentra/paint/NodePainters.h"

#include "platform/zentra/core/Font.h"
#include "platform/zentra/paint/ScaledImages.h"
#include "platform/zentra/paint/Shapes.h"
#include "platform/zentra/paint/Symbols.h"
#include "platform/zentra/paint/TextPainter.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace zentra::paint::detail {
namespace {

// Merges several lambdas into one visitor, so std::visit can pick a handler by the alternative's
// type.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Lets `Overloaded{...}` deduce its bases from the lambdas' own types.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Deleter that lets a unique_ptr release the surface's reference when it goes out of scope.
struct SurfaceRelease {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};

// A Cairo surface over the bitmap's own pixels, without copying; valid while `bitmap` lives.
std::unique_ptr<cairo_surface_t, SurfaceRelease> surfaceOver(const Bitmap& bitmap) {
    // Refuses an empty size or a pixel store shorter than width × height words, since Cairo would
    // read every row; a 4×3 bitmap needs at least 12 words.
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.pixelCount() < std::size_t(bitmap.width) * std::size_t(bitmap.height)) {
        return nullptr;
    }
    // Cairo's call takes non-const data; here the surface only serves as a source or a mask. The
    // stride of width × 4 bytes means rows are packed with no padding.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(bitmap.data()));
    return std::unique_ptr<cairo_surface_t, SurfaceRelease>(
        cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height, bitmap.width * 4));
}

// Where a bitmap of `natural` size lands in `frame`: stretched when resizable without a mode,
// fitted or filled with its aspect kept, else at its natural size, centred.
Rect imageBox(const ImageContent& image, Size natural, const Rect& frame) {
    // With no natural size there is no aspect to keep, so the picture fills the frame.
    if (natural.width <= 0 || natural.height <= 0) return frame;
    if (image.contentMode) {
        // A 200×100 picture in a 100×100 frame gives sx 0.5 and sy 1: fit takes 0.5 for a centred
        // 100×50 box, fill takes 1 for a 200×100 box starting at x −50, which the clip in
        // paintBitmap cuts. A content mode is checked before resizable, so it wins.
        double sx = frame.width / natural.width;
        double sy = frame.height / natural.height;
        double s = *image.contentMode == ContentMode::fit ? std::min(sx, sy) : std::max(sx, sy);
        double w = natural.width * s, h = natural.height * s;
        return {frame.midX() - w / 2, frame.midY() - h / 2, w, h};
    }
    if (image.resizable) return frame;
    return {frame.midX() - natural.width / 2, frame.midY() - natural.height / 2, natural.width, natural.height};
}

// The device pixels that `width` points cover under `matrix`, then the target's device scale.
double pixelsWide(const cairo_matrix_t& matrix, double deviceScale, double width) {
    // Transforming a horizontal distance measures the true length under rotation or skew and
    // ignores translation; 100 points under a scale of 2 on a device scale of 2 gives 400 pixels.
    double dx = width, dy = 0;
    cairo_matrix_transform_distance(&matrix, &dx, &dy);
    return std::hypot(dx, dy) * deviceScale;
}

void paintBitmap(cairo_t* cr, const std::shared_ptr<const Bitmap>& picture, const ImageContent& image,
                 const Rect& frame, const std::optional<ResolvedPaint>& tint, double opacity) {
    Rect box = imageBox(image, picture->pointSize(), frame);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    double deviceScale = 1, deviceScaleY = 1;
    // Read from the group target, so inside a pushed group the group's surface decides; only the
    // horizontal scale is used.
    cairo_surface_get_device_scale(cairo_get_group_target(cr), &deviceScale, &deviceScaleY);
    // Of a picture with several drawings, the one with as many pixels as the box covers.
    const auto kept = drawingFor(picture, pixelsWide(matrix, deviceScale, box.width));
    const Bitmap& bitmap = *kept;
    // `kept` is declared first, so it outlives `surface`, which points at its pixels.
    auto surface = surfaceOver(bitmap);
    if (!surface) return;
    cairo_save(cr);
    // The clip is set on the frame, so a filled box larger than the frame is cut to it.
    cairo_rectangle(cr, frame.x, frame.y, frame.width, frame.height);
    cairo_clip(cr);
    bool isTemplate = image.rendering == ImageRendering::template_ && tint;
    // A template image keeps only its alpha and takes the tint, set before the scale so a
    // gradient tint spans the image's box in points.
    if (isTemplate) setPaint(cr, *tint, box);
    cairo_translate(cr, box.x, box.y);
    // Maps one bitmap pixel onto its share of the box, so the surface drawn at 0,0 covers exactly
    // the box.
    cairo_scale(cr, box.width / bitmap.width, box.height / bitmap.height);
    if (isTemplate) {
        cairo_mask_surface(cr, surface.get(), 0, 0);
    } else {
        // Resampled once per size and placement and kept.
        if (!ScaledImages::shared().paint(cr, kept, surface.get(), opacity)) {
            cairo_set_source_surface(cr, surface.get(), 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint_with_alpha(cr, opacity);
        }
    }
    cairo_restore(cr);
}

}  // namespace

void addPictureAhead(const Node& node, const cairo_matrix_t& matrix, double deviceScale,
                     std::vector<ScaledImages::Ahead>& into) {
    const auto* image = node.as<ImageContent>();
    if (!image || node.frame.isEmpty()) return;
    // The same test as paintBitmap's template case, which never goes through the cache.
    if (image->rendering == ImageRendering::template_ && image->tint) return;  // a mask, drawn by Cairo
    std::shared_ptr<const Bitmap> bitmap;
    // A symbol image matches neither branch and stays null, so it adds nothing.
    if (const auto* named = std::get_if<NamedImage>(&image->source)) {
        bitmap = asset(named->name);
    } else if (const auto* own = std::get_if<std::shared_ptr<const Bitmap>>(&image->source)) {
        bitmap = *own;
    }
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0) return;
    // The drawing and the matrix paintBitmap draws it through, chosen and made by the same steps.
    const Rect box = imageBox(*image, bitmap->pointSize(), node.frame);
    bitmap = drawingFor(bitmap, pixelsWide(matrix, deviceScale, box.width));
    // Checked again because the chosen drawing's size divides the scale below.
    if (bitmap->width <= 0 || bitmap->height <= 0) return;
    cairo_matrix_t at = matrix;
    cairo_matrix_translate(&at, box.x, box.y);
    // The same translate then scale that paintBitmap applies to the context's current matrix, in
    // the same order.
    cairo_matrix_scale(&at, box.width / bitmap->width, box.height / bitmap->height);
    into.push_back(ScaledImages::Ahead{std::move(bitmap), at});
}

// Appends to the current path without clearing it; callers start a new path first.
void addPath(cairo_t* cr, const Path& path) {
    for (const auto& element : path.elements()) {
        std::visit(Overloaded{
                       [&](const Path::MoveTo& m) { cairo_move_to(cr, m.to.x, m.to.y); },
                       [&](const Path::LineTo& l) { cairo_line_to(cr, l.to.x, l.to.y); },
                       [&](const Path::CurveTo& c) {
                           cairo_curve_to(cr, c.control1.x, c.control1.y, c.control2.x, c.control2.y, c.to.x, c.to.y);
                       },
                       [&](const Path::Arc& a) {
                           // Angles grow clockwise on a y-down surface, as Cairo's do.
                           if (a.clockwise)
                               cairo_arc(cr, a.center.x, a.center.y, a.radius, a.startAngle, a.endAngle);
                           else
                               cairo_arc_negative(cr, a.center.x, a.center.y, a.radius, a.startAngle, a.endAngle);
                       },
                       [&](const Path::Close&) { cairo_close_path(cr); },
                   },
                   element);
    }
}

// Gradient points are fractions of the box: start (0, 0.5) and end (1, 0.5) in box (10, 20, 100,
// 40) give a line from (10, 40) to (110, 40).
void setPaint(cairo_t* cr, const ResolvedPaint& paint, const Rect& box) {
    if (const auto* colour = std::get_if<Color>(&paint)) {
        setSource(cr, *colour);
        return;
    }
    const auto& gradient = std::get<ResolvedGradient>(paint);
    cairo_pattern_t* pattern = cairo_pattern_create_linear(
        box.x + gradient.startPoint.x * box.width, box.y + gradient.startPoint.y * box.height,
        box.x + gradient.endPoint.x * box.width, box.y + gradient.endPoint.y * box.height);
    for (const auto& stop : gradient.stops) {
        cairo_pattern_add_color_stop_rgba(pattern, stop.location, stop.color.red, stop.color.green, stop.color.blue,
                                          stop.color.alpha);
    }
    cairo_set_source(cr, pattern);
    // Cairo holds its own reference once the pattern is set as the source, so dropping ours here
    // leaves it in use.
    cairo_pattern_destroy(pattern);
}

// A colour set by the enclosing scope overrides the node's own foreground.
Color textColourOf(const Node& node, const PaintScope& scope) {
    return scope.textColour.value_or(node.style->foreground);
}

void paintTextNode(cairo_t* cr, const Node& node, const PaintScope& scope) {
    const auto* text = node.as<TextContent>();
    if (!text) return;
    // A text or an image draws in its control part: its frame, but for a list row's, whose
    // frame spans the row's band.
    drawText(cr, *text, node.style->font, node.controlFrame, textColourOf(node, scope));
}

void paintImageNode(cairo_t* cr, const Node& node) {
    const auto* image = node.as<ImageContent>();
    // An empty control frame draws nothing.
    if (!image || node.controlFrame.isEmpty()) return;
    std::visit(Overloaded{
                   [&](const SymbolImage& symbol) {
                       // Only a solid tint recolours a symbol; a gradient tint leaves it in the
                       // foreground colour.
                       Color colour = node.style->foreground;
                       if (image->tint) {
                           if (const auto* c = std::get_if<Color>(&*image->tint)) colour = *c;
                       }
                       drawSymbol(cr, symbol.name, node.controlFrame, colour,
                                  weightValue(resolvedWeight(node.style->font)));
                   },
                   [&](const NamedImage& named) {
                       if (auto bitmap = asset(named.name))
                           paintBitmap(cr, bitmap, *image, node.controlFrame, image->tint, 1);
                   },
                   [&](const std::shared_ptr<const Bitmap>& bitmap) {
                       if (bitmap) paintBitmap(cr, bitmap, *image, node.controlFrame, image->tint, 1);
                   },
               },
               image->source);
}

void paintShapeNode(cairo_t* cr, const Node& node) {
    const auto* shape = node.as<ShapeContent>();
    if (!shape) return;
    if (shape->fill) {
        // Clears any path left on the context so only this shape is filled.
        cairo_new_path(cr);
        addPath(cr, shape->shape.pathIn(node.frame));
        setPaint(cr, *shape->fill, node.frame);
        cairo_fill(cr);
    }
    if (shape->stroke) {
        // With strokeInside a rounded rectangle's radius shrinks by half the width so the line's
        // outer edge keeps the shape's curve: radius 10 with width 4 becomes 8, and radius 1 is
        // held at 0.
        double width = shape->strokeStyle.lineWidth;
        // strokeBorder keeps the whole line inside the frame by stroking a smaller outline.
        Rect outline = shape->strokeInside ? inset(node.frame, width / 2, width / 2) : node.frame;
        Shape drawn = shape->shape;
        if (shape->strokeInside && drawn.kind == Shape::Kind::roundedRectangle) {
            drawn.cornerRadius = std::max(0.0, drawn.cornerRadius - width / 2);
        }
        cairo_new_path(cr);
        addPath(cr, drawn.pathIn(outline));
        // The paint box is the whole frame, not the smaller outline, so a gradient lines up with
        // the fill's.
        setPaint(cr, *shape->stroke, node.frame);
        cairo_set_line_width(cr, width);
        const auto& style = shape->strokeStyle;
        cairo_set_line_cap(cr, style.cap == StrokeStyle::Cap::round    ? CAIRO_LINE_CAP_ROUND
                               : style.cap == StrokeStyle::Cap::square ? CAIRO_LINE_CAP_SQUARE
                                                                       : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, style.join == StrokeStyle::Join::round   ? CAIRO_LINE_JOIN_ROUND
                                : style.join == StrokeStyle::Join::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                         : CAIRO_LINE_JOIN_MITER);
        // An empty dash list gives a solid line.
        cairo_set_dash(cr, style.dash.data(), static_cast<int>(style.dash.size()), 0);
        cairo_stroke(cr);
        // Cleared afterwards so a later stroke on the same context is not dashed.
        cairo_set_dash(cr, nullptr, 0, 0);
    }
}

void paintCanvasNode(cairo_t* cr, const Node& node) {
    const auto* canvas = node.as<CanvasContent>();
    if (!canvas) return;
    cairo_save(cr);
    cairo_rectangle(cr, node.frame.x, node.frame.y, node.frame.width, node.frame.height);
    cairo_clip(cr);
    // The clip is set in the parent's coordinates before the translate; every command's path,
    // paint box and rect are then taken relative to the frame's corner.
    cairo_translate(cr, node.frame.x, node.frame.y);
    for (const auto& command : canvas->commands) {
        std::visit(Overloaded{
                       [&](const FillCommand& fill) {
                           cairo_new_path(cr);
                           addPath(cr, fill.path);
                           setPaint(cr, fill.paint, fill.paintBox);
                           cairo_fill(cr);
                       },
                       [&](const StrokeCommand& stroke) {
                           cairo_new_path(cr);
                           addPath(cr, stroke.path);
                           setPaint(cr, stroke.paint, stroke.paintBox);
                           // Each stroke sets its own width, since commands share one context.
                           cairo_set_line_width(cr, stroke.style.lineWidth);
                           cairo_stroke(cr);
                       },
                       [&](const ImageCommand& image) {
                           ImageContent content{image.source, true};
                           if (const auto* bitmap = std::get_if<std::shared_ptr<const Bitmap>>(&image.source)) {
                               // No tint is passed, so a canvas bitmap never draws as a template;
                               // the command's opacity goes to the paint.
                               if (*bitmap) paintBitmap(cr, *bitmap, content, image.rect, std::nullopt, image.opacity);
                           } else if (const auto* named = std::get_if<NamedImage>(&image.source)) {
                               if (auto bitmap = asset(named->name))
                                   paintBitmap(cr, bitmap, content, image.rect, std::nullopt, image.opacity);
                           } else if (const auto* symbol = std::get_if<SymbolImage>(&image.source)) {
                               // A symbol takes the command's opacity through its colour.
                               drawSymbol(cr, symbol->name, image.rect, node.style->foreground.opacity(image.opacity));
                           }
                       },
                   },
                   command);
    }
    // Undoes the clip and translate, leaving the context as the caller had it.
    cairo_restore(cr);
}

}  // namespace zentra::paint::detail
