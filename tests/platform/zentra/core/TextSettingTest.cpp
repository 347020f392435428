#include "platform/zentra/core/TextSetting.h"
#include "platform/Zentra.h"
#include "platform/zentra/core/TextLayout.h"
#include "platform/zentra/core/TreeDump.h"
#include "platform/zentra/core/ViewGraph.h"

#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace zentra {
namespace {

const std::string kReplacement = "\uFFFD";
const std::string kEllipsis = "\u2026";

TEST(TextSetting, BytesThatAreNotUtf8BecomeTheReplacementCharacter) {
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain text stays", "Studio Display", "Studio Display"},
        {"a stray continuation byte", "Desk\x80Monitor", "Desk" + kReplacement + "Monitor"},
        {"a cut two-byte character at the end", "Caf\xC3", "Caf" + kReplacement},
        {"an overlong form", "\xC0\xAF", kReplacement + kReplacement},
        {"good characters around a bad one", "\u00e9\xFF\u00e9", "\u00e9" + kReplacement + "\u00e9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(settableText(c.text), c.shown);
        EXPECT_EQ(validUtf8(c.text), c.shown);
    }
}

TEST(TextSetting, ATextTooLongToMeasureIsCutWithAnEllipsisBeforeAWholeCharacter) {
    EXPECT_EQ(settableText(std::string(kLongestSetText, 'a')), std::string(kLongestSetText, 'a'));
    EXPECT_EQ(settableText(std::string(kLongestSetText + 1, 'a')), std::string(kLongestSetText, 'a') + kEllipsis);
    // A two-byte character across the limit is left out whole.
    const std::string across = std::string(kLongestSetText - 1, 'a') + "\u00e9" + "tail";
    EXPECT_EQ(settableText(across), std::string(kLongestSetText - 1, 'a') + kEllipsis);
}

TextContent plain(std::string text) {
    TextContent content;
    content.text = std::move(text);
    return content;
}

// The bytes of each line Pango set for `text` in a box `width` points wide.
std::vector<std::string> linesOf(const std::string& text, double width) {
    PangoLayout* layout = pango_layout_new(pango_font_map_create_context(pango_cairo_font_map_get_default()));
    prepareContext(pango_layout_get_context(layout));
    configureLayout(layout, plain(text), Font{}, width);
    std::vector<std::string> lines;
    const char* set = pango_layout_get_text(layout);
    for (int i = 0; i < pango_layout_get_line_count(layout); ++i) {
        const PangoLayoutLine* line = pango_layout_get_line_readonly(layout, i);
        lines.emplace_back(set + line->start_index, std::size_t(line->length));
    }
    g_object_unref(pango_layout_get_context(layout));
    g_object_unref(layout);
    return lines;
}

// The font object the first run of a laid-out text is set in.
PangoFont* firstFont(PangoLayout* layout) {
    const PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    if (!line || !line->runs) return nullptr;
    return static_cast<PangoGlyphItem*>(line->runs->data)->item->analysis.font;
}

// Each font is looked up and loaded once for measuring and painting alike: a layout made on
// an image surface's context, as the painter makes its layouts, sets a text in the very
// font object that measuring sets it in.
TEST(TextSetting, MeasuringAndPaintingSetATextInTheSameFont) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_t* cr = cairo_create(surface);
    for (const Font& font : {Font::body, Font::headline, Font::system(11, FontWeight::semibold)}) {
        PangoLayout* painted = pango_cairo_create_layout(cr);
        prepareContext(pango_layout_get_context(painted));
        pango_layout_context_changed(painted);
        configureLayout(painted, plain("Studio Display"), font, -1);
        PangoLayout* measured = pango_layout_new(measuringContext());
        configureLayout(measured, plain("Studio Display"), font, -1);
        ASSERT_NE(firstFont(measured), nullptr);
        EXPECT_EQ(firstFont(painted), firstFont(measured));
        g_object_unref(measured);
        g_object_unref(painted);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// What Pango itself gives for `text` set in a box `width` points wide, with no cache.
TextMetrics measuredAfresh(const TextContent& text, const Font& font, double width) {
    PangoLayout* layout = pango_layout_new(measuringContext());
    configureLayout(layout, text, font, width);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    TextMetrics metrics;
    metrics.size = {std::ceil(double(logical.width) / PANGO_SCALE * 64) / 64,
                    std::ceil(double(logical.height) / PANGO_SCALE * 64) / 64};
    metrics.firstBaseline = double(pango_layout_get_baseline(layout)) / PANGO_SCALE;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    while (pango_layout_iter_next_line(iter)) {
    }
    metrics.lastBaseline = double(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE;
    pango_layout_iter_free(iter);
    g_object_unref(layout);
    return metrics;
}

// Getting fonts ready takes a step a font and then ends; texts measure in them as before.
TEST(TextSetting, FontsGotReadyMeasureTextsAsBefore) {
    const std::vector<Font> fonts{Font::system(17, FontWeight::semibold), Font::caption2.bold()};
    const TextContent text = plain("Lumen 27 4K \u2026 Livingroom TV");
    std::vector<TextMetrics> before;
    for (const Font& font : fonts) before.push_back(measuredAfresh(text, font, -1));
    auto step = fontWarmUpSteps(fonts);
    int steps = 1;
    while (step()) ++steps;
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(step()) << "ended steps went on";
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        const TextMetrics after = measuredAfresh(text, fonts[i], -1);
        EXPECT_EQ(after.size, before[i].size);
        EXPECT_EQ(after.firstBaseline, before[i].firstBaseline);
        EXPECT_EQ(after.lastBaseline, before[i].lastBaseline);
    }
    EXPECT_FALSE(fontWarmUpSteps({})()) << "no font, no step";
}

// The painter may draw a text in the layout it was just measured in, but only one set as the
// painter would set it: a measure without a width stands for every alignment and line limit,
// and its layout keeps those of the text first measured.
TEST(TextSetting, AMeasuredLayoutIsLentOnlyForTheSameLines) {
    struct Case {
        const char* what;
        TextAlignment measuredAs, askedAs;
        int measuredLimit, askedLimit;
        bool lent;
    };
    const Case cases[] = {
        {"as measured", TextAlignment::leading, TextAlignment::leading, 0, 0, true},
        {"another alignment", TextAlignment::center, TextAlignment::leading, 0, 0, false},
        {"another line limit", TextAlignment::leading, TextAlignment::leading, 2, 0, false},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextContent text = plain("Wall Panel " + std::to_string(++round) + "\nLivingroom TV");
        text.alignment = c.measuredAs;
        text.lineLimit = c.measuredLimit;
        const TextMetrics metrics = measureText(text, Font::body, -1);
        text.alignment = c.askedAs;
        text.lineLimit = c.askedLimit;
        PangoLayout* lent = measuredLayout(text, Font::body, -1);
        EXPECT_EQ(lent != nullptr, c.lent);
        if (!lent) continue;
        EXPECT_EQ(pango_layout_get_context(lent), measuringContext());
        PangoRectangle logical;
        pango_layout_get_extents(lent, nullptr, &logical);
        EXPECT_EQ(std::ceil(double(logical.width) / PANGO_SCALE * 64) / 64, metrics.size.width);
    }
    EXPECT_EQ(measuredLayout(plain("Never measured"), Font::body, -1), nullptr);
}

// A text measured without a limit and then offered a width measures as Pango sets it in
// that width: from the unlimited measure where its lines fit, afresh where they wrap or are
// cut short.
TEST(TextSetting, AWidthOfferedAfterTheUnlimitedMeasureMeasuresAsPangoSetsIt) {
    struct Case {
        const char* what;
        std::string text;
        int lineLimit;
        TextAlignment alignment;
        double extra;  // points beyond the unlimited width (negative: less room)
    };
    const Case cases[] = {
        {"one line with room to spare", "Studio Display", 0, TextAlignment::leading, 40},
        {"centred, with room", "Studio Display", 0, TextAlignment::center, 12},
        {"two lines of their own, with room", "Built-in Display\nLumen 27 4K", 0, TextAlignment::trailing, 8},
        {"too narrow: wraps", "Built-in Crisplane Panel", 0, TextAlignment::leading, -30},
        {"too narrow with a line limit: cut short", "Built-in Crisplane Panel", 1, TextAlignment::center, -30},
        {"more paragraphs than its line limit", "First\nSecond\nThird", 2, TextAlignment::leading, 20},
        {"exactly its own width", "Livingroom TV", 0, TextAlignment::leading, 0},
        // A right-to-left paragraph aligns to the other edge of the box than a left-to-right
        // one: in a box wider than both, its lines spread wider than the widest.
        {"lines of both directions, with room", "Lumen 27 4K\n\u05ea\u05e6\u05d5\u05d2\u05d4", 0,
         TextAlignment::leading, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextContent text = plain(c.text);
        text.lineLimit = c.lineLimit;
        text.alignment = c.alignment;
        const double unlimited = measureText(text, Font::body, -1).size.width;
        const double width = unlimited + c.extra;
        const TextMetrics measured = measureText(text, Font::body, width);
        const TextMetrics expected = measuredAfresh(text, Font::body, width);
        EXPECT_EQ(measured.size, expected.size);
        EXPECT_EQ(measured.firstBaseline, expected.firstBaseline);
        EXPECT_EQ(measured.lastBaseline, expected.lastBaseline);
    }
}

// The measure cache tells apart every setting a measure depends on: one text measured in
// settings that differ in one thing each, all before any is checked, measures in each as
// Pango sets it there.
TEST(TextSetting, EachSettingOfATextKeepsItsOwnMeasure) {
    struct Case {
        const char* what;
        Font font;
        double width;
        int lineLimit = 0;
        bool markup = false;
    };
    const std::string words = "Colour Lumen Studio Calibrated";
    const Case cases[] = {
        {"body, unlimited", Font::body, -1},
        {"a size a fraction of a point larger", Font::system(13.25), -1},
        {"bold", Font::body.bold(), -1},
        {"italic",
         [] {
             Font f = Font::body;
             f.italic = true;
             return f;
         }(),
         -1},
        {"monospaced", Font::body.monospaced(), -1},
        {"tight leading", Font::body.leadingTight(), 60},
        {"a narrow box: wraps", Font::body, 60},
        {"a narrow box and one line", Font::body, 60, 1},
        {"a box a sixteenth of a point wider", Font::body, 60.0625},
        {"the same words as markup", Font::body, -1, 0, true},
    };
    const auto textOf = [&](const Case& c) {
        TextContent text = plain(words);
        if (c.markup) text.markup = "<b>" + words + "</b>";
        text.lineLimit = c.lineLimit;
        return text;
    };
    std::vector<TextMetrics> measured;
    for (const auto& c : cases) measured.push_back(measureText(textOf(c), c.font, c.width));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const TextContent text = textOf(c);
        const TextMetrics expected = measuredAfresh(text, c.font, c.width);
        EXPECT_EQ(measureText(text, c.font, c.width).size, expected.size);
        EXPECT_EQ(measured[i].size, expected.size);
        EXPECT_EQ(measured[i].lastBaseline, expected.lastBaseline);
    }
}

// The pixels of `text` drawn from a layout configured for a box `width` points wide.
std::vector<unsigned char> drawnPixels(const TextContent& text, const Font& font, double width) {
    constexpr int kSide = 260;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide / 2);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    prepareContext(pango_layout_get_context(layout));
    pango_layout_context_changed(layout);
    configureLayout(layout, text, font, width);
    cairo_move_to(cr, 10, 10);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> pixels(data, data + cairo_image_surface_get_stride(surface) * kSide / 2);
    cairo_surface_destroy(surface);
    return pixels;
}

// A text is set without a width only where that draws it in the same places as setting it
// in its box: left-to-right lines from the leading edge that fit the box.
TEST(TextSetting, ATextSetWithoutItsBoxDrawsAsInItsBox) {
    struct Case {
        const char* what;
        std::string text;
        TextAlignment alignment;
        int lineLimit;
        double extra;  // points beyond the unlimited width (negative: less room)
        bool withoutWidth;
    };
    const Case cases[] = {
        {"a name with room", "Studio Display", TextAlignment::leading, 0, 40, true},
        {"two lines of their own, with room", "Built-in Display\nLumen 27 4K", TextAlignment::leading, 0, 8, true},
        {"centred with room: centred in its box", "Studio Display", TextAlignment::center, 0, 40, false},
        {"right to left: set from the box's other edge",
         "\u05ea\u05e6\u05d5\u05d2\u05d4 \u05e8\u05d0\u05e9\u05d9\u05ea", TextAlignment::leading, 0, 40, false},
        {"too narrow: wraps", "Built-in Crisplane Panel", TextAlignment::leading, 0, -30, false},
        {"more lines than its limit", "First\nSecond\nThird", TextAlignment::leading, 2, 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextContent text = plain(c.text);
        text.alignment = c.alignment;
        text.lineLimit = c.lineLimit;
        const double width = measureText(text, Font::body, -1).size.width + c.extra;
        const double configured = layoutWidth(text, Font::body, width);
        EXPECT_EQ(configured < 0, c.withoutWidth);
        EXPECT_TRUE(drawnPixels(text, Font::body, configured) == drawnPixels(text, Font::body, width));
    }
}

TEST(TextSetting, NamesBreakBetweenWords) {
    const std::string name = "Built-in Crisplane Panel";
    const double oneLine = measureText(plain(name), Font{}, -1).size.width;
    const double twoWords = measureText(plain("Built-in Crisplane"), Font{}, -1).size.width;
    ASSERT_LT(twoWords + 2, oneLine);
    const auto lines = linesOf(name, twoWords + 2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Built-in Crisplane ");
    EXPECT_EQ(lines[1], "Panel");
}

const std::string kMark(kInlineSymbolMark);

TEST(TextSetting, AFormatPlacesItsSymbolsAndTextsWhereItsPlaceholdersStand) {
    struct Case {
        const char* what;
        std::string format;
        std::vector<TextArgument> arguments;
        std::string text;
        std::vector<InlineSymbol> symbols;
    };
    const auto symbol = TextArgument::symbol("beamoravideo");
    const auto name = TextArgument::verbatim("Living Room");
    const Case cases[] = {
        {"symbol, blank, name", "%@ %@", {symbol, name}, kMark + " Living Room", {{0, "beamoravideo"}}},
        {"a translation that puts the name first",
         "%2$@ (%1$@)",
         {symbol, name},
         "Living Room (" + kMark + ")",
         {{13, "beamoravideo"}}},
        {"a per cent sign and a missing argument",
         "%% %@ %@ %@",
         {name, symbol},
         "% Living Room " + kMark + " ",
         {{14, "beamoravideo"}}},
        {"a name that is not UTF-8 moves the symbol by its replacement",
         "%@ %@",
         {TextArgument::verbatim("Den\x80"), symbol},
         "Den" + kReplacement + " " + kMark,
         {{7, "beamoravideo"}}},
        {"a verbatim percent is not a placeholder", "%@", {TextArgument::verbatim("100%@")}, "100%@", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TextContent content = formattedText(c.format, c.arguments);
        EXPECT_EQ(content.text, c.text);
        EXPECT_EQ(content.symbols, c.symbols);
    }
}

TEST(TextSetting, AnInlineSymbolMeasuresAsItsGlyphOnTheTextsLine) {
    const Font font{};
    const TextContent withSymbol =
        formattedText("%@ %@", {TextArgument::symbol("beamoravideo"), TextArgument::verbatim("Living Room")});
    const TextMetrics text = measureText(plain(" Living Room"), font, -1);
    const TextMetrics both = measureText(withSymbol, font, -1);
    const Size symbol = inlineSymbolSize("beamoravideo", font);
    ASSERT_GT(symbol.width, 0);
    EXPECT_NEAR(both.size.width, text.size.width + symbol.width, 0.05);
    // The symbol sits inside the line: one line, as tall and with the same baseline as the text.
    EXPECT_DOUBLE_EQ(both.size.height, text.size.height);
    EXPECT_DOUBLE_EQ(both.firstBaseline, text.firstBaseline);
    // A different symbol of another shape gives another width: the box is the symbol's own.
    const TextContent other =
        formattedText("%@ %@", {TextArgument::symbol("plus"), TextArgument::verbatim("Living Room")});
    EXPECT_NEAR(measureText(other, font, -1).size.width, text.size.width + inlineSymbolSize("plus", font).width, 0.05);
}

// A templated view, named in the tree by its own name.
template <class T>
struct Boxed {
    T value;
    View body() const { return Text(std::to_string(value)); }
};

class TemplatedName : public RuntimeTest {};

TEST_F(TemplatedName, TheTreeNamesATemplatedViewByItsOwnName) {
    auto graph = ViewGraph::make(View(Boxed<int>{7}), {200, 100});
    const std::string tree = dumpGraph(*graph);
    EXPECT_NE(tree.find(" Boxed"), std::string::npos) << tree;
    EXPECT_EQ(tree.find("Boxed<"), std::string::npos) << tree;
    EXPECT_EQ(tree.find("int>"), std::string::npos) << tree;
}

}  // namespace
}  // namespace zentra
