/*
 * Paints node trees built by hand, with no layout, and checks the pixels. paintOn clears a white
 * raster, paints the tree at a given scale and returns it. Tests compare exact palette colours
 * where a spot must be untouched or fully covered. They fall back to channel thresholds where
 * antialiasing, fading or blending leaves the exact value open.
 */
#include "platform/zentra/paint/TreePainter.h"
#include "platform/zentra/core/Text.h"
#include "platform/zentra/core/TextLayout.h"
#include "platform/zentra/paint/Raster.h"

#include "tests/platform/zentra/paint/HandMadeNodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace zentra::paint {
namespace {

using testing_nodes::node;

// A shape node whose content fills its frame with one colour.
std::unique_ptr<Node> filledRect(Rect frame, Color colour) {
    ShapeContent shape;
    shape.fill = ResolvedPaint(colour);
    return node(NodeKind::shape, frame, shape);
}

// Clearing to white first lets any unpainted pixel compare equal to palette::kWhite.
Raster paintOn(const Node& root, Size size, double scale = 1) {
    Raster raster(size.width, size.height, scale);
    raster.clear(palette::kWhite);
    paintNode(raster.context(), root, scale);
    return raster;
}

// A threshold rather than equality, so that antialiased or faded accent pixels still count.
bool isAccentPixel(const Color& c) { return c.blue > 0.9 && c.red < 0.2; }

TEST(TreePainter, DrawsASwitchAtItsControlFrameInItsState) {
    for (bool isOn : {false, true}) {
        SCOPED_TRACE(isOn ? "on" : "off");
        auto toggle = node(NodeKind::toggle, {0, 0, 200, 22}, ToggleContent{isOn, ToggleStyleKind::switch_});
        // The control frame spans x 160 to 192; x 166 is inside it, and x 100 is in the label's
        // place left of it.
        toggle->controlFrame = {160, 2, 32, 18};
        Raster raster = paintOn(*toggle, {200, 22});
        EXPECT_EQ(isAccentPixel(raster.pixel(166, 11)), isOn);
        // Nothing of the switch outside its control frame (the label's place stays blank).
        EXPECT_EQ(raster.pixel(100, 11), palette::kWhite);
    }
}

TEST(TreePainter, AFocusedPlainViewIsFramedByARectangularRingInsideItsFrame) {
    for (const bool focused : {true, false}) {
        SCOPED_TRACE(focused ? "focused" : "not focused");
        // A clear fill, so that only a focus ring can colour any pixel.
        auto area = node(NodeKind::shape, {20, 20, 40, 20}, ShapeContent{.fill = ResolvedPaint(Color::clear())});
        area->state.isFocused = focused;
        Raster raster = paintOn(*area, {80, 60});
        // One point inside the top edge of a frame that spans 20 to 60 across and 20 to 40 down.
        const Color inside = raster.pixel(40, 21);
        EXPECT_EQ(inside.blue > inside.red + 0.2, focused);
        // Near-square corners: the ring reaches into the corner.
        const Color corner = raster.pixel(21, 21);
        EXPECT_EQ(corner.blue > corner.red + 0.2, focused);
        // Nothing outside the frame: a ring there would be cut by an enclosing clip or lie
        // over the views next to it.
        for (auto [x, y] : {std::pair{40, 18}, std::pair{18, 30}, std::pair{61, 30}, std::pair{40, 41}}) {
            // One point or two outside each side of the frame: above, left, right and below.
            EXPECT_EQ(raster.pixel(x, y), palette::kWhite) << x << ", " << y;
        }
        // The middle of the frame stays white, so the ring is only an outline.
        EXPECT_EQ(raster.pixel(40, 30), palette::kWhite);
    }
}

TEST(TreePainter, AnInlineSymbolIsDrawnInItsBoxOnTheTextsLineInTheTextsColour) {
    const Font font{};
    const Size box = inlineSymbolSize("beamoravideo", font);
    const TextMetrics line = measureText(formattedText("%@", {TextArgument::symbol("beamoravideo")}), font, -1);
    // The node's frame is the measured size of the line, placed at 10, 10.
    auto text = node(NodeKind::text, {10, 10, line.size.width, line.size.height},
                     formattedText("%@", {TextArgument::symbol("beamoravideo")}));
    text->style.edit().foreground = palette::kAccent;
    Raster raster = paintOn(*text, {60, 60});
    // Every inked pixel is the text's colour, within the symbol's box on the text's line.
    int inked = 0;
    // The bounds start inverted, so the first inked pixel sets all four.
    double top = 60, bottom = 0, left = 60, right = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            const Color c = raster.pixel(x, y);
            if (c == palette::kWhite) continue;
            ++inked;
            EXPECT_GT(c.blue, c.red) << x << ", " << y;
            top = std::min(top, double(y));
            bottom = std::max(bottom, y + 1.0);
            left = std::min(left, double(x));
            right = std::max(right, x + 1.0);
        }
    }
    ASSERT_GT(inked, 20);
    // One point of slack on each side allows for antialiased edges.
    EXPECT_GE(left, 10 - 1);
    EXPECT_LE(right, 10 + box.width + 1);
    EXPECT_GE(top, 10 - 1);
    EXPECT_LE(bottom, 10 + line.size.height + 1);
    // The ink spans more than half the symbol's box, so the symbol is drawn at its size and not as
    // a speck.
    EXPECT_GT(right - left, box.width / 2);
}

// Laid-out texts are kept between paints: a text drawn again looks as it did, a width or a
// colour of its own is never taken from another drawing of the same words.
TEST(TreePainter, ATextDrawnAgainMatchesItsFirstDrawingAndKeepsItsOwnWidthAndColour) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        // The same words at widths 220 and 70, so the narrow one must wrap onto more lines.
        auto wide = node(NodeKind::text, {4, 4, 220, 40}, TextContent{.text = "Brightness and colour settings"});
        auto narrow = node(NodeKind::text, {4, 4, 70, 40}, TextContent{.text = "Brightness and colour settings"});
        auto pixels = [](const Raster& raster) {
            std::vector<Color> all;
            for (int y = 0; y < raster.pixelHeight(); ++y)
                for (int x = 0; x < raster.pixelWidth(); ++x) all.push_back(raster.pixel(x, y));
            return all;
        };
        auto inkedRows = [](const Raster& raster) {
            int rows = 0;
            for (int y = 0; y < raster.pixelHeight(); ++y) {
                bool inked = false;
                for (int x = 0; x < raster.pixelWidth() && !inked; ++x) inked = raster.pixel(x, y) != palette::kWhite;
                rows += inked;
            }
            return rows;
        };
        const auto first = pixels(paintOn(*wide, {230, 50}, scale));
        EXPECT_EQ(pixels(paintOn(*wide, {230, 50}, scale)), first);
        // Wrapped onto more lines at its own width.
        EXPECT_GT(inkedRows(paintOn(*narrow, {230, 50}, scale)), inkedRows(paintOn(*wide, {230, 50}, scale)));
        // Painting the narrow text in between must leave the wide text's next drawing unchanged.
        EXPECT_EQ(pixels(paintOn(*wide, {230, 50}, scale)), first);

        auto symbol =
            node(NodeKind::text, {10, 10, 30, 30}, formattedText("%@", {TextArgument::symbol("beamoravideo")}));
        // The two colours differ in whether blue exceeds red, so a symbol still painted in the
        // previous colour would fail the match.
        for (const Color& colour : {palette::kAccent, palette::kDestructive}) {
            symbol->style.edit().foreground = colour;
            Raster raster = paintOn(*symbol, {50, 50}, scale);
            int matching = 0, inked = 0;
            for (const Color& c : pixels(raster)) {
                if (c == palette::kWhite) continue;
                ++inked;
                matching += (colour.blue > colour.red) == (c.blue > c.red);
            }
            EXPECT_GT(inked, 10);
            EXPECT_EQ(matching, inked);
        }
    }
}

TEST(TreePainter, HiddenNodesAreNotDrawn) {
    auto root = node(NodeKind::zstack, {0, 0, 40, 40});
    root->children.push_back(filledRect({0, 0, 20, 40}, palette::kBlack));
    root->children.push_back(filledRect({20, 0, 20, 40}, palette::kBlack));
    // x 30 falls only in the hidden right half, so it must stay white.
    root->children[1]->state.isHidden = true;
    Raster raster = paintOn(*root, {40, 40});
    EXPECT_EQ(raster.pixel(10, 20), palette::kBlack);
    EXPECT_EQ(raster.pixel(30, 20), palette::kWhite);
}

TEST(TreePainter, AListHighlightsTheRowItsSelectionNamesWhateverViewTheRowIs) {
    auto list = node(NodeKind::list, {0, 0, 100, 60});
    for (int row = 0; row < 3; ++row) {
        // Each row is an overlay holding a 4-point clear fill, so x 50 shows only the selection
        // highlight; the selected middle row spans y 20 to 40.
        list->children.push_back(node(NodeKind::overlay, {0, 20.0 * row, 100, 20}));
        list->children.back()->children.push_back(filledRect({0, 20.0 * row, 4, 20}, Color::clear()));
    }
    list->children[1]->state.isSelected = true;
    Raster raster = paintOn(*list, {100, 60});
    EXPECT_EQ(raster.pixel(50, 30), palette::kSelectedRowFill);
    EXPECT_NE(raster.pixel(50, 10), palette::kSelectedRowFill);
    EXPECT_NE(raster.pixel(50, 50), palette::kSelectedRowFill);
}

TEST(TreePainter, OpacityAppliesOnceToAWholeSubtree) {
    // Two overlapping black squares at half opacity as one group: the overlap is no darker
    // than the rest.
    auto group = node(NodeKind::zstack, {0, 0, 40, 40});
    // Black at half opacity over white gives red 0.5. Where the squares overlap, x 10 to 30,
    // fading each square alone would give 0.25; fading the group once keeps 0.5.
    group->style.edit().opacity = 0.5;
    group->children.push_back(filledRect({0, 0, 30, 40}, palette::kBlack));
    group->children.push_back(filledRect({10, 0, 30, 40}, palette::kBlack));
    Raster raster = paintOn(*group, {40, 40});
    EXPECT_NEAR(raster.pixel(5, 20).red, 0.5, 0.01);
    EXPECT_EQ(raster.pixel(20, 20), raster.pixel(5, 20));
}

TEST(TreePainter, AScrollViewClipsItsContentToItsFrame) {
    // The frame spans y 10 to 30 while the child reaches y 60; y 5 and y 45 lie outside the frame.
    auto scroll = node(NodeKind::scrollView, {0, 10, 40, 20}, ScrollContent{});
    scroll->children.push_back(filledRect({0, 0, 40, 60}, palette::kBlack));
    Raster raster = paintOn(*scroll, {40, 60});
    EXPECT_EQ(raster.pixel(20, 5), palette::kWhite);
    EXPECT_EQ(raster.pixel(20, 20), palette::kBlack);
    EXPECT_EQ(raster.pixel(20, 45), palette::kWhite);
}

TEST(TreePainter, EachNodeIsCutToItsOwnClipWhateverItsNeighboursClipTo) {
    // A clipped container with, in order: a narrower clipped group, a fill clipped like the
    // container, and a group inside the narrow one whose fill names the container's clip.
    const Rect wide{0, 0, 40, 40}, narrow{0, 0, 10, 40};
    auto withClip = [](std::unique_ptr<Node> made, Rect clip) {
        made->clip = clip;
        return made;
    };
    // The container clips to 40 points across on a raster 60 wide, so ink past x 40 shows that a
    // clip was missed.
    auto root = withClip(node(NodeKind::zstack, wide), wide);
    auto narrowGroup = withClip(node(NodeKind::zstack, narrow), narrow);
    // A fill 60 wide, cut to x below 10 by its own narrow clip.
    narrowGroup->children.push_back(withClip(filledRect({0, 0, 60, 20}, palette::kBlack), narrow));
    root->children.push_back(std::move(narrowGroup));
    // A later sibling of the narrow group; it shows up to x 40 and is white at x 50, so the narrow
    // clip has not leaked past the group.
    root->children.push_back(withClip(filledRect({0, 20, 60, 10}, palette::kAccent), wide));
    auto nested = withClip(node(NodeKind::zstack, narrow), narrow);
    // Its own clip is the wide one, yet the white expected at x 20 shows that the enclosing narrow
    // clip still applies.
    nested->children.push_back(withClip(filledRect({0, 30, 60, 10}, palette::kBlack), wide));
    root->children.push_back(std::move(nested));
    Raster raster = paintOn(*root, {60, 40});
    enum Shown { white, black, accent };
    struct Case {
        int x, y;
        Shown shown;
    };
    for (const Case& c : {Case{5, 10, black}, Case{20, 10, white},  // cut to the narrow clip
                          Case{5, 25, accent}, Case{35, 25, accent},
                          Case{50, 25, white},                         // the narrow clip is gone, the wide one holds
                          Case{5, 35, black}, Case{20, 35, white}}) {  // both clips hold
        SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
        const Color pixel = raster.pixel(c.x, c.y);
        if (c.shown == accent)
            EXPECT_TRUE(isAccentPixel(pixel));
        else
            EXPECT_EQ(pixel, c.shown == black ? palette::kBlack : palette::kWhite);
    }
}

TEST(TreePainter, ADisabledControlFadesWithItsLabel) {
    auto toggle = node(NodeKind::toggle, {0, 0, 60, 22}, ToggleContent{true, ToggleStyleKind::switch_});
    // The track spans x 20 to 52; the black label fill covers x 0 to 10.
    toggle->controlFrame = {20, 2, 32, 18};
    toggle->children.push_back(filledRect({0, 0, 10, 22}, palette::kBlack));
    toggle->state.isEnabled = false;
    Raster raster = paintOn(*toggle, {60, 22});
    // The label part and the track are both faded to the same share.
    EXPECT_NEAR(raster.pixel(5, 11).red, 1 - palette::kDisabledOpacity, 0.02);
    Color track = raster.pixel(26, 11);
    // The accent track faded toward white: red rises above 0.5 while blue stays near full.
    EXPECT_GT(track.red, 0.5);
    EXPECT_GT(track.blue, 0.95);
}

TEST(TreePainter, SeparatesTheRowsOfASectionButNotItsHeaderOrLastRow) {
    SectionContent content;
    content.hasHeader = true;
    // The rows span y 20 to 60 and 60 to 100 inside the box; the header text sits above it, at y 0
    // to 16.
    content.box = {0, 20, 100, 80};
    auto section = node(NodeKind::section, {0, 0, 100, 100}, content);
    section->children.push_back(node(NodeKind::text, {10, 0, 80, 16}));
    section->children.push_back(node(NodeKind::formRow, {0, 20, 100, 40}));
    section->children.push_back(node(NodeKind::formRow, {0, 60, 100, 40}));
    Raster raster = paintOn(*section, {100, 110});
    // The first row's plain body colour is the reference for "no line here".
    Color body = raster.pixel(50, 40);
    // One line between the two rows, inset from the group's edges.
    EXPECT_NE(raster.pixel(50, 60), body);
    // x 5 is within the inset from the group's edge, so the separator stops before it.
    EXPECT_EQ(raster.pixel(5, 60), body);
    // None under the header or under the last row.
    EXPECT_EQ(raster.pixel(50, 21), body);
    EXPECT_EQ(raster.pixel(50, 97), body);
}

TEST(TreePainter, AModalLayerDimsTheWindowUnderItsPanel) {
    // The sheet keeps Layer's default isModal, while the popover sets it to false.
    Layer sheet;
    sheet.kind = LayerKind::sheet;
    sheet.frame = {50, 20, 100, 60};
    sheet.root = node(NodeKind::vstack, sheet.frame);
    Layer popover;
    popover.kind = LayerKind::popover;
    popover.isModal = false;
    popover.frame = {50, 20, 100, 60};
    popover.anchor = {90, 0, 20, 10};
    popover.root = node(NodeKind::vstack, popover.frame);
    for (const Layer* layer : {&sheet, &popover}) {
        SCOPED_TRACE(layer->isModal ? "sheet" : "popover");
        Raster raster(200, 100, 1);
        raster.clear(palette::kWhite);
        paintLayer(raster.context(), *layer, {200, 100}, 1);
        // 5, 95 lies outside the panel; it is dimmed only for the modal layer.
        EXPECT_EQ(raster.pixel(5, 95).red < 0.95, layer->isModal);
        // The middle of the panel shows the panel background either way.
        EXPECT_NEAR(raster.pixel(100, 50).red, palette::kPanelBackground.red, 0.01);
    }
}

}  // namespace
}  // namespace zentra::paint
