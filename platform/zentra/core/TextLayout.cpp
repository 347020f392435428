#include "platform/zentra/core/TextLayout.h"
#include "platform/zentra/core/ControlMetrics.h"
#include "platform/zentra/core/Symbols.h"
#include "platform/zentra/core/Text.h"
#include "platform/zentra/core/TextSetting.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>

namespace zentra {

namespace {

constexpr const char* kPreferredFamily = "Inter";
constexpr const char* kFallbackFamily = "DejaVu Sans";
constexpr std::size_t kCacheLimit = 4096;
constexpr double kTightLineSpacing = 0.92;
constexpr double kResolution = 72.0;

struct GObjectDeleter {
    void operator()(void* object) const { g_object_unref(object); }
};

struct DescriptionDeleter {
    void operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
};

PangoWeight pangoWeight(FontWeight weight) {
    switch (weight) {
        case FontWeight::ultraLight: return PANGO_WEIGHT_ULTRALIGHT;
        case FontWeight::thin: return PANGO_WEIGHT_THIN;
        case FontWeight::light: return PANGO_WEIGHT_LIGHT;
        case FontWeight::regular: return PANGO_WEIGHT_NORMAL;
        case FontWeight::medium: return PANGO_WEIGHT_MEDIUM;
        case FontWeight::semibold: return PANGO_WEIGHT_SEMIBOLD;
        case FontWeight::bold: return PANGO_WEIGHT_BOLD;
        case FontWeight::heavy: return PANGO_WEIGHT_HEAVY;
        case FontWeight::black: return PANGO_WEIGHT_ULTRAHEAVY;
    }
    return PANGO_WEIGHT_NORMAL;
}

// Keyed by everything a description or the font's metrics depend on.
std::uint64_t fontKey(const Font& font) {
    const auto weight = std::uint64_t(resolvedWeight(font));
    const auto points = std::uint64_t(std::lround(pointSize(font) * PANGO_SCALE));
    return points << 16 | weight << 8 | std::uint64_t(font.design) << 4 | std::uint64_t(font.italic);
}

// Each font's description, made once. Main actor only.
const PangoFontDescription* fontDescription(const Font& font) {
    static std::unordered_map<std::uint64_t, std::unique_ptr<PangoFontDescription, DescriptionDeleter>> described;
    auto& slot = described[fontKey(font)];
    if (!slot) slot.reset(newFontDescription(font));
    return slot.get();
}

// The middle of a font's line box above the baseline, in points, measured once per font.
double lineMiddle(const Font& font) {
    static std::unordered_map<std::uint64_t, double> middles;
    const std::uint64_t key = fontKey(font);
    if (auto found = middles.find(key); found != middles.end()) return found->second;
    PangoFontMetrics* metrics = pango_context_get_metrics(measuringContext(), fontDescription(font), nullptr);
    const double middle =
        double(pango_font_metrics_get_ascent(metrics) - pango_font_metrics_get_descent(metrics)) / 2 / PANGO_SCALE;
    pango_font_metrics_unref(metrics);
    middles.emplace(key, middle);
    return middle;
}

// The text (or markup) and its inline symbols, then everything else the measure depends on
// as raw bytes of a fixed length: lookups in the measure cache format no numbers. Without a
// width, the line limit, truncation and alignment change no measure (nothing is cut, and
// the lines' box is as wide as the widest), so all such measures share one entry.
std::string cacheKey(const TextContent& text, const Font& font, double width) {
    struct Tail {
        double points;
        std::int64_t width;
        std::int32_t lineLimit;
        std::uint8_t plain, truncation, alignment, weight, design, italic, tightLeading, keepsWords;
    };
    static_assert(sizeof(Tail) == 32, "the key's tail has no padding of unknown bytes");
    const bool limited = width >= 0;
    Tail tail{};
    tail.points = pointSize(font);
    tail.width = limited ? std::lround(width * 64) : -1;
    tail.lineLimit = limited ? std::int32_t(text.lineLimit) : 0;
    tail.plain = std::uint8_t(text.markup.empty());
    tail.truncation = limited ? std::uint8_t(text.truncation) : 0;
    tail.alignment = limited ? std::uint8_t(text.alignment) : 0;
    tail.weight = std::uint8_t(resolvedWeight(font));
    tail.design = std::uint8_t(font.design);
    tail.italic = std::uint8_t(font.italic);
    tail.tightLeading = std::uint8_t(font.tightLeading);
    tail.keepsWords = limited ? std::uint8_t(text.keepsWords) : 0;
    const std::string& shown = text.markup.empty() ? text.text : text.markup;
    std::string key;
    key.reserve(shown.size() + 1 + sizeof(Tail));
    key += shown;
    key += '\x1f';
    for (const auto& symbol : text.symbols) {
        const auto offset = std::uint64_t(symbol.offset);
        key.append(reinterpret_cast<const char*>(&offset), sizeof offset);
        key += symbol.name;
        key += '\x1e';
    }
    key.append(reinterpret_cast<const char*>(&tail), sizeof tail);
    return key;
}

// A text as Pango set it: its measure, its widest line in Pango units, its number of lines
// and whether every line runs left to right.
struct Measured {
    TextMetrics metrics;
    int widestLine = 0;
    int lines = 0;
    bool leftToRight = true;
};

// Sets `text` in `font` in a box `width` points wide (negative: unlimited) and measures it;
// results are cached. Main actor only.
Measured measured(const TextContent& text, const Font& font, double width);

// Whether `text`, set without a width as `unlimited` says, sets the same lines in a box
// `width` points wide: its lines fit the box (Pango wraps a line only when it is wider than
// the box) and there are no more of them than it may have, so nothing wraps or is cut.
bool fitsUnwrapped(const Measured& unlimited, const TextContent& text, double width) {
    return width >= 0 && unlimited.widestLine < int(std::floor(width * PANGO_SCALE)) &&
           (text.lineLimit <= 0 || unlimited.lines <= text.lineLimit);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void* copySymbolName(gconstpointer name) { return new std::string(*static_cast<const std::string*>(name)); }
void freeSymbolName(gpointer name) { delete static_cast<std::string*>(name); }

// Gives each inline symbol of `text` (as set, `shown`) a shape the size of its glyph, centred
// on the middle of the font's line box like a symbol beside the text.
void addInlineSymbols(PangoAttrList* attributes, const TextContent& text, const std::string& shown, const Font& font) {
    if (text.symbols.empty()) return;
    const double middle = lineMiddle(font);
    for (const auto& symbol : text.symbols) {
        if (symbol.offset + kInlineSymbolMark.size() > shown.size() ||
            std::string_view(shown).substr(symbol.offset, kInlineSymbolMark.size()) != kInlineSymbolMark)
            continue;
        const Size size = inlineSymbolSize(symbol.name, font);
        PangoRectangle box{0, int(std::lround(-(middle + size.height / 2) * PANGO_SCALE)),
                           int(std::lround(size.width * PANGO_SCALE)), int(std::lround(size.height * PANGO_SCALE))};
        // The attribute owns its name; copies get their own.
        PangoAttribute* shape =
            pango_attr_shape_new_with_data(&box, &box, new std::string(symbol.name), copySymbolName, freeSymbolName);
        shape->start_index = guint(symbol.offset);
        shape->end_index = guint(symbol.offset + kInlineSymbolMark.size());
        pango_attr_list_insert(attributes, shape);
    }
}

// The thread's default font map, set to the resolution texts are set at. Pango measures a
// font's line height by laying out a sample text in a context of the font map's own
// resolution: at any other than ours, that finds its fonts afresh (another fontconfig
// substitution, match and sort, each in threads of their own) for every font in use.
PangoFontMap* uiFontMap() {
    PangoFontMap* map = pango_cairo_font_map_get_default();
    auto* cairoMap = PANGO_CAIRO_FONT_MAP(map);
    if (pango_cairo_font_map_get_resolution(cairoMap) != kResolution)
        pango_cairo_font_map_set_resolution(cairoMap, kResolution);
    return map;
}

}  // namespace

// Only makes the map: setting its resolution waits for fontconfig's start.
void prepareFontsAhead() { pango_cairo_font_map_get_default(); }

namespace {

// The characters most texts are made of.
constexpr std::string_view kWarmUpSample =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~\u2026";

void setSample(const Font& font) {
    std::unique_ptr<PangoLayout, GObjectDeleter> layout(pango_layout_new(measuringContext()));
    TextContent sample;
    sample.text = kWarmUpSample;
    configureLayout(layout.get(), sample, font, -1);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
}

}  // namespace

std::function<bool()> fontWarmUpSteps(std::vector<Font> fonts) {
    return [fonts = std::move(fonts), next = std::size_t(0)]() mutable {
        if (next >= fonts.size()) return false;
        setSample(fonts[next++]);
        return next < fonts.size();
    };
}

PangoContext* measuringContext() {
    static std::unique_ptr<PangoContext, GObjectDeleter> context = [] {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cairo_t* cr = cairo_create(surface);
        std::unique_ptr<PangoContext, GObjectDeleter> made(pango_cairo_create_context(cr));
        prepareContext(made.get());
        pango_cairo_update_context(cr, made.get());
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        return made;
    }();
    return context.get();
}

TextContent formattedText(std::string_view format, const std::vector<TextArgument>& arguments) {
    TextContent content;
    std::size_t next = 0;
    auto append = [&](std::size_t index) {
        if (index >= arguments.size()) return;
        const TextArgument& argument = arguments[index];
        if (argument.symbolName.empty()) {
            content.text += validUtf8(argument.text);
            return;
        }
        content.symbols.push_back({content.text.size(), argument.symbolName});
        content.text += kInlineSymbolMark;
    };
    const std::string valid = validUtf8(format);
    const std::string_view f = valid;
    std::size_t i = 0;
    while (i < f.size()) {
        if (f[i] != '%' || i + 1 == f.size()) {
            content.text += f[i++];
            continue;
        }
        if (f[i + 1] == '@') {
            append(next++);
            i += 2;
            continue;
        }
        if (f[i + 1] == '%') {
            content.text += '%';
            i += 2;
            continue;
        }
        std::size_t j = i + 1;
        std::size_t position = 0;
        while (j < f.size() && isDigit(f[j]) && position < 10000) position = position * 10 + std::size_t(f[j++] - '0');
        if (position > 0 && f.substr(j).starts_with("$@")) {
            append(position - 1);
            i = j + 2;
            continue;
        }
        content.text += f[i++];
    }
    return content;
}

Size inlineSymbolSize(std::string_view name, const Font& font) {
    const SymbolGlyph* glyph = symbolGlyph(name);
    const double height = std::round(pointSize(font) * metrics::kSymbolScale);
    return {std::round(height * (glyph ? glyph->aspect : 1)), height};
}

const std::string* inlineSymbolName(const PangoAttrShape* shape) {
    return shape && shape->copy_func == copySymbolName ? static_cast<const std::string*>(shape->data) : nullptr;
}

const std::string& uiFontFamily() {
    static const std::string family = [] {
        PangoFontFamily** families = nullptr;
        int count = 0;
        pango_font_map_list_families(uiFontMap(), &families, &count);
        std::string found = kFallbackFamily;
        for (int i = 0; i < count; ++i) {
            if (std::string(pango_font_family_get_name(families[i])) == kPreferredFamily) found = kPreferredFamily;
        }
        g_free(families);
        return found;
    }();
    return family;
}

PangoFontDescription* newFontDescription(const Font& font) {
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(
        description, font.design == FontDesign::monospaced ? "DejaVu Sans Mono" : uiFontFamily().c_str());
    pango_font_description_set_size(description, int(std::lround(pointSize(font) * PANGO_SCALE)));
    pango_font_description_set_weight(description, pangoWeight(resolvedWeight(font)));
    pango_font_description_set_style(description, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return description;
}

void prepareContext(PangoContext* context) {
    uiFontMap();
    pango_cairo_context_set_resolution(context, kResolution);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
}

std::string validUtf8(std::string_view text) {
    if (g_utf8_validate(text.data(), gssize(text.size()), nullptr)) return std::string(text);
    gchar* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
    std::string result = valid;
    g_free(valid);
    return result;
}

std::string settableText(std::string_view text) {
    constexpr std::string_view kEllipsis = "\u2026";
    std::string_view kept = text;
    bool cut = false;
    if (kept.size() > kLongestSetText) {
        // Cut before a character's first byte, so the ellipsis follows whole characters.
        std::size_t end = kLongestSetText;
        while (end > 0 && (static_cast<unsigned char>(kept[end]) & 0xC0) == 0x80) --end;
        kept = kept.substr(0, end);
        cut = true;
    }
    std::string result = validUtf8(kept);
    if (cut) result += kEllipsis;
    return result;
}

namespace {

// How configureLayout limits, cuts and aligns the lines of `text` in a box `width` points
// wide (negative: unlimited).
struct LineSettings {
    int height = -1;
    PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE;
    PangoAlignment alignment = PANGO_ALIGN_LEFT;
};

LineSettings lineSettings(const TextContent& text, double width) {
    LineSettings lines;
    if (text.lineLimit > 0) {
        lines.height = -text.lineLimit;
        if (width >= 0)
            lines.ellipsize = text.truncation == TruncationMode::middle ? PANGO_ELLIPSIZE_MIDDLE
                              : text.truncation == TruncationMode::head ? PANGO_ELLIPSIZE_START
                                                                        : PANGO_ELLIPSIZE_END;
    }
    lines.alignment = text.alignment == TextAlignment::center     ? PANGO_ALIGN_CENTER
                      : text.alignment == TextAlignment::trailing ? PANGO_ALIGN_RIGHT
                                                                  : PANGO_ALIGN_LEFT;
    return lines;
}

}  // namespace

void configureLayout(PangoLayout* layout, const TextContent& text, const Font& font, double width) {
    pango_layout_set_font_description(layout, fontDescription(font));
    if (text.markup.empty()) {
        const std::string shown = settableText(text.text);
        pango_layout_set_text(layout, shown.c_str(), int(shown.size()));
    } else {
        const std::string shown = validUtf8(text.markup);
        pango_layout_set_markup(layout, shown.c_str(), int(shown.size()));
    }
    // Lines break between words; a word longer than a whole line breaks between characters
    // (a control's title keeps the word whole), and never with a hyphen the text does not hold.
    pango_layout_set_wrap(layout, text.keepsWords ? PANGO_WRAP_WORD : PANGO_WRAP_WORD_CHAR);
    PangoAttrList* attributes = pango_layout_get_attributes(layout);
    PangoAttrList* own = attributes ? pango_attr_list_copy(attributes) : pango_attr_list_new();
    pango_attr_list_insert(own, pango_attr_insert_hyphens_new(FALSE));
    if (text.markup.empty()) addInlineSymbols(own, text, pango_layout_get_text(layout), font);
    pango_layout_set_attributes(layout, own);
    pango_attr_list_unref(own);
    pango_layout_set_width(layout, width >= 0 ? int(std::floor(width * PANGO_SCALE)) : -1);
    const LineSettings lines = lineSettings(text, width);
    pango_layout_set_height(layout, lines.height);
    pango_layout_set_ellipsize(layout, lines.ellipsize);
    pango_layout_set_alignment(layout, lines.alignment);
    pango_layout_set_line_spacing(layout, font.tightLeading ? float(kTightLineSpacing) : 0.0f);
}

namespace {

// The layouts of the last texts measured, newest first, for the painter to draw the ones it
// shows soon after without setting them again: a few dozen, as one frame's new texts are.
class RecentLayouts {
public:
    void keep(std::string key, std::unique_ptr<PangoLayout, GObjectDeleter> layout) {
        if (_entries.size() >= kMostKept) _entries.pop_back();
        _entries.push_front({std::move(key), std::move(layout)});
    }
    PangoLayout* find(const std::string& key) const {
        for (const auto& entry : _entries)
            if (entry.key == key) return entry.layout.get();
        return nullptr;
    }

private:
    static constexpr std::size_t kMostKept = 64;
    struct Entry {
        std::string key;
        std::unique_ptr<PangoLayout, GObjectDeleter> layout;
    };
    std::deque<Entry> _entries;
};

RecentLayouts& recentLayouts() {
    static RecentLayouts* recent = new RecentLayouts;
    return *recent;
}

Measured measured(const TextContent& text, const Font& font, double width) {
    static std::unordered_map<std::string, Measured> cache;
    std::string key = cacheKey(text, font, width);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::unique_ptr<PangoLayout, GObjectDeleter> layout(pango_layout_new(measuringContext()));
    configureLayout(layout.get(), text, font, width);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    Measured result;
    TextMetrics& metrics = result.metrics;
    metrics.size = {std::ceil(double(logical.width) / PANGO_SCALE * 64) / 64,
                    std::ceil(double(logical.height) / PANGO_SCALE * 64) / 64};
    if (text.text.empty()) metrics.size.width = 0;
    metrics.firstBaseline = double(pango_layout_get_baseline(layout.get())) / PANGO_SCALE;
    PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
    do {
        PangoRectangle line;
        pango_layout_iter_get_line_extents(iter, nullptr, &line);
        result.widestLine = std::max(result.widestLine, line.width);
        ++result.lines;
        if (pango_layout_iter_get_line_readonly(iter)->resolved_dir != PANGO_DIRECTION_LTR) result.leftToRight = false;
    } while (pango_layout_iter_next_line(iter));
    metrics.lastBaseline = double(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE;
    pango_layout_iter_free(iter);
    if (cache.size() >= kCacheLimit) cache.clear();
    recentLayouts().keep(key, std::move(layout));
    cache.emplace(std::move(key), result);
    return result;
}

}  // namespace

TextMetrics measureText(const TextContent& text, const Font& font, double width) {
    // Set without a width first: Pango shapes a text once to set it so, and twice to set it
    // in a box. A text whose lines fit the box measures there as without it, whatever its
    // alignment (the lines' box is as wide as the widest), unless lines of both directions
    // align to opposite edges of the box.
    if (width < 0) return measured(text, font, -1).metrics;
    const Measured unlimited = measured(text, font, -1);
    if (fitsUnwrapped(unlimited, text, width) && (unlimited.leftToRight || unlimited.lines == 1))
        return unlimited.metrics;
    return measured(text, font, width).metrics;
}

PangoLayout* measuredLayout(const TextContent& text, const Font& font, double width) {
    PangoLayout* layout = recentLayouts().find(cacheKey(text, font, width < 0 ? -1 : width));
    // A measure without a width stands for every line limit, cut and alignment: the layout
    // was set with those of the text first measured so.
    if (!layout) return nullptr;
    const LineSettings lines = lineSettings(text, width);
    if (pango_layout_get_height(layout) != lines.height || pango_layout_get_ellipsize(layout) != lines.ellipsize ||
        pango_layout_get_alignment(layout) != lines.alignment)
        return nullptr;
    return layout;
}

double layoutWidth(const TextContent& text, const Font& font, double width) {
    if (width < 0 || text.alignment != TextAlignment::leading) return width;
    const Measured unlimited = measured(text, font, -1);
    return fitsUnwrapped(unlimited, text, width) && unlimited.leftToRight ? -1 : width;
}

}  // namespace zentra
