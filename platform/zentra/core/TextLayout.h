#pragma once

#include "platform/zentra/core/Font.h"
#include "platform/zentra/core/Geometry.h"
#include "platform/zentra/core/NodeContent.h"

#include <pango/pangocairo.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Text set with Pango, the same way for measuring and for painting: the UI font (Inter,
// else DejaVu Sans), sizes in points at 72 dots per inch, metrics unhinted so that a text
// measures the same at scale 1 and 2. The painter calls configureLayout() on a layout of its
// own Cairo context and gets exactly the lines that layout measured. Main actor only.
namespace zentra {

// The family every font resolves to ("Inter" when installed, else "DejaVu Sans").
const std::string& uiFontFamily();

// Makes the thread's font map now: Pango then loads fontconfig's configuration and font
// list on a thread of its own while the caller goes on, instead of when the first text is
// measured, which waits for it. Optional; the thread that sets texts (main actor) only.
void prepareFontsAhead();

// Steps that get `fonts` ready for the texts set in them, one font a step: each sets a sample
// of printable characters in its font, which loads the face, its metrics and the glyphs'
// outlines. Texts set later find them loaded, and set and draw as without the steps. The
// answer is false once every font is done. The thread that sets texts only (main actor).
std::function<bool()> fontWarmUpSteps(std::vector<Font> fonts);

// A new description for `font`; the caller frees it with pango_font_description_free.
PangoFontDescription* newFontDescription(const Font& font);

// Sets text, font, wrapping, line limit, truncation and alignment of `layout` for a box
// `width` points wide (a negative width: no wrapping).
void configureLayout(PangoLayout* layout, const TextContent& text, const Font& font, double width);

// The context texts are measured in: the default font map, prepared as prepareContext()
// does, with the font options of an image surface, as the painter's contexts have, so that
// both set a text in the same font objects. Main actor only.
PangoContext* measuringContext();

// Prepares a Cairo context's Pango settings (resolution, unhinted metrics) as measurement
// does. Call once on each context before making layouts from it.
void prepareContext(PangoContext* context);

// The box of an inline symbol in a text set in `font`: as tall as a symbol image in that font
// (an unknown name keeps a square of that height, so the painter's stand-in shows).
Size inlineSymbolSize(std::string_view name, const Font& font);
// The symbol name that a shape attribute of a configured layout stands for; none for a shape
// the layout did not add for an inline symbol.
const std::string* inlineSymbolName(const PangoAttrShape* shape);

struct TextMetrics {
    Size size;
    double firstBaseline = 0;  // from the top of the text
    double lastBaseline = 0;
};

// The size of `text` in `font` when offered `width` (negative: unlimited). Results are
// cached; the cache holds at most a few thousand entries.
TextMetrics measureText(const TextContent& text, const Font& font, double width);

// The layout `text` was measured in, set in `font` for `width` (negative: unlimited) in the
// measuring context, while it is among the last few measured; none otherwise. A painter whose
// Cairo context sets texts as the measuring context does (unscaled, on an image surface) may
// take a reference and draw it instead of setting the text again, changing neither it nor its
// context (a shape renderer set for one draw and taken away after it aside). Main actor only.
PangoLayout* measuredLayout(const TextContent& text, const Font& font, double width);

// The width to configure a layout with for `text` in a box `width` points wide: none (-1)
// when the text, set without one, fits the box in lines that run left to right from its
// leading edge, for then it falls in the same places and Pango shapes it once instead of
// twice; otherwise `width`. Measures the text when it was not measured yet.
double layoutWidth(const TextContent& text, const Font& font, double width);

}  // namespace zentra
