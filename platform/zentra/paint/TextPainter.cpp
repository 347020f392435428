#include "platform/zentra/paint/TextPainter.h"

#include "platform/zentra/core/FieldText.h"
#include "platform/zentra/core/TextLayout.h"
#include "platform/zentra/paint/KeptDrawing.h"
#include "platform/zentra/paint/Shapes.h"
#include "platform/zentra/paint/Symbols.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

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
    if (ink)
        pango_cairo_context_set_shape_renderer(pango_layout_get_context(layout.get()), drawInlineSymbol,
                                               const_cast<SymbolInk*>(ink), nullptr);
    pango_layout_context_changed(layout.get());
    configureLayout(layout.get(), text, font, layoutWidth(text, font, width));
    return layout;
}

// Laid-out texts kept from frame to frame, so that a text drawn again is not shaped again.
// Keyed by everything configureLayout reads. A kept layout is brought to the drawing
// context's matrix and font options only when they differ from the ones it was laid out
// for (bringing it there lays it out again, even unchanged). The least recently drawn go
// first past a few hundred. Main actor only.
class KeptLayouts {
public:
    PangoLayout* layoutFor(cairo_t* cr, const TextContent& text, const Font& font, double width) {
        std::string key = keyOf(text, font, width);
        const Setting setting = settingOf(cr);
        if (auto found = _index.find(key); found != _index.end()) {
            _entries.splice(_entries.begin(), _entries, found->second);
            Entry& entry = _entries.front();
            if (!(entry.setting == setting)) {
                // Measuring's own layout stays as it is: this context gets one of its own.
                if (entry.measured)
                    entry.layout = makeLayout(cr, text, font, width);
                else
                    pango_cairo_update_layout(cr, entry.layout.get());
                entry.setting = setting;
                entry.measured = false;
            }
            return entry.layout.get();
        }
        if (_entries.size() >= kMostKept) {
            _index.erase(_entries.back().key);
            _entries.pop_back();
        }
        // A text just measured in a setting like this one is drawn in the layout it was
        // measured in, instead of being set again.
        LayoutHandle layout;
        if (setting == measuringSetting())
            if (PangoLayout* measured = measuredLayout(text, font, layoutWidth(text, font, width)))
                layout.reset(static_cast<PangoLayout*>(g_object_ref(measured)));
        const bool measured = layout != nullptr;
        if (!layout) layout = makeLayout(cr, text, font, width);
        _entries.push_front(Entry{key, std::move(layout), setting, measured});
        _index.emplace(std::move(key), _entries.begin());
        return _entries.front().layout.get();
    }

private:
    static constexpr std::size_t kMostKept = 512;
    // What Pango takes from a Cairo context: the matrix without its move, and the target's
    // font options.
    struct Setting {
        double xx = 1, yx = 0, xy = 0, yy = 1;
        unsigned long options = 0;
        bool operator==(const Setting&) const = default;
    };
    struct Entry {
        std::string key;
        LayoutHandle layout;
        Setting setting;
        bool measured = false;  // measuring's layout, shared
    };

    static Setting settingOf(cairo_t* cr) {
        cairo_matrix_t matrix;
        cairo_get_matrix(cr, &matrix);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_surface_get_font_options(cairo_get_target(cr), options);
        const unsigned long hash = cairo_font_options_hash(options);
        cairo_font_options_destroy(options);
        return {matrix.xx, matrix.yx, matrix.xy, matrix.yy, hash};
    }

    // The setting texts are measured in: unscaled, on an image surface.
    static Setting measuringSetting() {
        static const Setting setting = [] {
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
            cairo_t* cr = cairo_create(surface);
            const Setting made = settingOf(cr);
            cairo_destroy(cr);
            cairo_surface_destroy(surface);
            return made;
        }();
        return setting;
    }

public:
    static std::string keyOf(const TextContent& text, const Font& font, double width) {
        std::string key;
        key.reserve(text.text.size() + text.markup.size() + 96);
        auto number = [&](double value) {
            char buffer[sizeof value];
            std::memcpy(buffer, &value, sizeof value);
            key.append(buffer, sizeof buffer);
        };
        auto string = [&](const std::string& value) {
            number(double(value.size()));
            key += value;
        };
        string(text.text);
        string(text.markup);
        number(double(text.symbols.size()));
        for (const auto& symbol : text.symbols) number(double(symbol.offset)), string(symbol.name);
        number(text.lineLimit), number(double(text.truncation)), number(double(text.alignment));
        number(double(font.style)), number(font.size.value_or(-1));
        number(font.weight ? double(*font.weight) : -1), number(double(font.design));
        number(font.italic), number(font.tightLeading), number(width);
        return key;
    }

private:
    std::list<Entry> _entries;  // most recently drawn first
    std::unordered_map<std::string, std::list<Entry>::iterator> _index;
};

KeptLayouts& keptLayouts() {
    static KeptLayouts* kept = new KeptLayouts;
    return *kept;
}

}  // namespace

namespace {

void drawTextAfresh(cairo_t* cr, const TextContent& text, const Font& font, const Rect& box, const Color& colour) {
    SymbolInk ink{colour, weightValue(resolvedWeight(font))};
    PangoLayout* layout = keptLayouts().layoutFor(cr, text, font, box.width);
    // The inline symbols take this draw's colour; setting the renderer changes no layout.
    PangoContext* context = pango_layout_get_context(layout);
    pango_cairo_context_set_shape_renderer(context, drawInlineSymbol, &ink, nullptr);
    cairo_save(cr);
    cairo_move_to(cr, box.x, box.y);
    setSource(cr, colour);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    pango_cairo_context_set_shape_renderer(context, nullptr, nullptr, nullptr);
}

}  // namespace

void drawText(cairo_t* cr, const TextContent& text, const Font& font, const Rect& box, const Color& colour) {
    if (text.text.empty() && text.markup.empty()) return;
    // Kept as pixels where it falls on plain ground: what the layout inks, with two points
    // to spare for the antialiasing and glyphs set on whole pixels.
    PangoLayout* layout = keptLayouts().layoutFor(cr, text, font, box.width);
    PangoRectangle ink;
    pango_layout_get_extents(layout, &ink, nullptr);
    constexpr double kSpare = 2;
    const Rect reach{box.x + double(ink.x) / PANGO_SCALE - kSpare, box.y + double(ink.y) / PANGO_SCALE - kSpare,
                     double(ink.width) / PANGO_SCALE + 2 * kSpare, double(ink.height) / PANGO_SCALE + 2 * kSpare};
    KeptKey key;
    key.word(0x7e47).word(std::hash<std::string>{}(KeptLayouts::keyOf(text, font, box.width)));
    key.number(colour.red).number(colour.green).number(colour.blue).number(colour.alpha);
    drawKept(cr, reach, key.value(), [&](cairo_t* c) { drawTextAfresh(c, text, font, box, colour); });
}

void drawFieldText(cairo_t* cr, const std::string& text, const Font& font, const Rect& box, bool wraps, Point origin,
                   const Color& colour) {
    LayoutHandle layout(pango_cairo_create_layout(cr));
    prepareContext(pango_layout_get_context(layout.get()));
    pango_layout_context_changed(layout.get());
    configureFieldLayout(layout.get(), text, font, wraps, box.width);
    cairo_save(cr);
    cairo_move_to(cr, origin.x, origin.y);
    setSource(cr, colour);
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
}

}  // namespace zentra::paint
