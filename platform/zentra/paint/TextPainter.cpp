#include "platform/zentra/paint/TextPainter.h"

#include "platform/zentra/core/TextLayout.h"
#include "platform/zentra/paint/Shapes.h"
#include "platform/zentra/paint/Symbols.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>

namespace zentra::paint {
namespace {

struct LayoutRelease {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using LayoutHandle = std::unique_ptr<PangoLayout, LayoutRelease>;

// How the inline symbols of one text are drawn: its colour and weight.
struct SymbolInk {
    Color colour;
    int weight = 400;
};

// Pango calls this for each shape of the layout with the current point on the baseline at
// the shape's start.
void drawInlineSymbol(cairo_t* cr, PangoAttrShape* shape, gboolean doPath, gpointer data) {
    const std::string* name = inlineSymbolName(shape);
    if (doPath || !name || !cairo_has_current_point(cr)) return;
    const auto* ink = static_cast<const SymbolInk*>(data);
    double x = 0;
    double y = 0;
    cairo_get_current_point(cr, &x, &y);
    const PangoRectangle& box = shape->logical_rect;
    const Rect rect{x + double(box.x) / PANGO_SCALE, y + double(box.y) / PANGO_SCALE, double(box.width) / PANGO_SCALE,
                    double(box.height) / PANGO_SCALE};
    cairo_save(cr);
    drawSymbol(cr, *name, rect, ink->colour, ink->weight);
    cairo_restore(cr);
}

LayoutHandle makeLayout(cairo_t* cr, const TextContent& text, const Font& font, double width,
                        const SymbolInk* ink = nullptr) {
    LayoutHandle layout(pango_cairo_create_layout(cr));
    prepareContext(pango_layout_get_context(layout.get()));
    if (ink) pango_cairo_context_set_shape_renderer(pango_layout_get_context(layout.get()), drawInlineSymbol,
                                                     const_cast<SymbolInk*>(ink), nullptr);
    pango_layout_context_changed(layout.get());
    configureLayout(layout.get(), text, font, width);
    return layout;
}

}  // namespace

void drawText(cairo_t* cr, const TextContent& text, const Font& font, const Rect& box, const Color& colour) {
    if (text.text.empty() && text.markup.empty()) return;
    const SymbolInk ink{colour, weightValue(resolvedWeight(font))};
    LayoutHandle layout = makeLayout(cr, text, font, box.width, &ink);
    cairo_save(cr);
    cairo_move_to(cr, box.x, box.y);
    setSource(cr, colour);
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
}

double drawFieldText(cairo_t* cr, const TextContent& text, const Font& font, const Rect& box, const Color& colour,
                     std::size_t caret) {
    LayoutHandle layout = makeLayout(cr, text, font, -1);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    double height = double(logical.height) / PANGO_SCALE;
    PangoRectangle cursor;
    pango_layout_get_cursor_pos(layout.get(), static_cast<int>(std::min(caret, text.text.size())), &cursor, nullptr);
    double caretOffset = double(cursor.x) / PANGO_SCALE;
    // Long text scrolls within the line so that the caret is always visible.
    double shift = std::max(0.0, caretOffset - box.width + 1);
    cairo_save(cr);
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    cairo_clip(cr);
    cairo_move_to(cr, box.x - shift, box.y + (box.height - height) / 2);
    setSource(cr, colour);
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
    return box.x - shift + caretOffset;
}

}  // namespace zentra::paint
