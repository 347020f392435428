// Blends copied in from kept pixels against the same drawn afresh: masked views and
// outlines pixel for pixel, a sheet's dimmed backdrop within the rounding of its shadow and
// pixel for pixel against its panel drawn on the dimming; a ground cleared with its quiet
// rows dimmed; and a whole paint under a sheet against the window and the sheet painted in
// turn.
#include "platform/zentra/paint/KeptBlending.h"
#include "platform/Zentra.h"
#include "platform/zentra/paint/FramePainter.h"
#include "platform/zentra/paint/KeptDrawing.h"
#include "platform/zentra/paint/PanelChrome.h"
#include "platform/zentra/paint/Raster.h"
#include "platform/zentra/paint/Shapes.h"
#include "platform/zentra/paint/Snapshot.h"
#include "platform/zentra/paint/TreePainter.h"

#include "tests/support/RuntimeTest.h"

#include "tests/platform/zentra/paint/HandMadeNodes.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace zentra::paint {
// Apart from the other painter tests' helpers, which a unity build puts beside these.
namespace blends {
namespace {

// A ground no drawing could be copied onto: a diagonal gradient under thin stripes.
void paintGround(cairo_t* cr, Size size) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, size.width, size.height);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.9, 0.2, 0.4);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.1, 0.8, 0.9);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
    for (double x = 3; x < size.width; x += 7) cairo_rectangle(cr, x, 0, 1.5, size.height);
    setSource(cr, palette::kBlack.opacity(0.3));
    cairo_fill(cr);
}

std::uint32_t pixelAt(const Raster& raster, int x, int y) {
    const unsigned char* data = cairo_image_surface_get_data(raster.surface());
    return *reinterpret_cast<const std::uint32_t*>(
        data + std::ptrdiff_t(y) * cairo_image_surface_get_stride(raster.surface()) + std::ptrdiff_t(x) * 4);
}

int channelDifference(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8)
        most = std::max(most, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
    return most;
}

int differingPixels(const Raster& a, const Raster& b) {
    cairo_surface_flush(a.surface());
    cairo_surface_flush(b.surface());
    int differing = 0;
    for (int y = 0; y < a.pixelHeight(); ++y)
        for (int x = 0; x < a.pixelWidth(); ++x) differing += pixelAt(a, x, y) != pixelAt(b, x, y);
    return differing;
}

class KeptBlending : public testing::TestWithParam<double> {
protected:
    void TearDown() override { setKeepsDrawings(true); }
};

// The sheet's panel and shadow reach past its frame: half the blur on the sides and below,
// with the shadow's drop; the backdrop keeps one pixel more around that.
Rect backdropReach(const Rect& frame) { return {frame.x - 12, frame.y - 1, frame.width + 24, frame.height + 26.5}; }

TEST_P(KeptBlending, ABackdropFromKeptPixelsDiffersFromOneDrawnAfreshOnlyByRoundingInItsShadow) {
    const double scale = GetParam();
    const Size window{420, 330};
    // At whole points, and with every edge inside a pixel.
    for (const Rect frame : {Rect{40, 30, 320, 210}, Rect{40.25, 29.5, 320.5, 211.25}}) {
        SCOPED_TRACE(testing::Message() << "frame at " << frame.x << "," << frame.y);
        const auto paint = [&](bool keeps) {
            setKeepsDrawings(keeps);
            auto raster = std::make_unique<Raster>(window.width, window.height, scale);
            paintGround(raster->context(), window);
            drawDimmedSheetPanel(raster->context(), {0, 0, window.width, window.height}, frame);
            cairo_surface_flush(raster->surface());
            return raster;
        };
        const auto afresh = paint(false);
        const auto made = paint(true);
        const auto copied = paint(true);
        EXPECT_EQ(differingPixels(*made, *copied), 0) << "copies differ from the drawing first kept";
        const Rect reach = backdropReach(frame);
        int outsideDiffering = 0, most = 0;
        for (int y = 0; y < afresh->pixelHeight(); ++y) {
            for (int x = 0; x < afresh->pixelWidth(); ++x) {
                const int difference = channelDifference(pixelAt(*afresh, x, y), pixelAt(*copied, x, y));
                if (difference == 0) continue;
                const Point p{(x + 0.5) / scale, (y + 0.5) / scale};
                const bool inReach = p.x >= reach.x && p.x < reach.maxX() && p.y >= reach.y && p.y < reach.maxY();
                if (!inReach) ++outsideDiffering;
                most = std::max(most, difference);
            }
        }
        // The dimming alone is the very same blend; the shadow's six rings blended as one
        // round apart by a few steps of 255.
        EXPECT_EQ(outsideDiffering, 0);
        EXPECT_LE(most, 3);
        // The panel's middle is its own colour whatever lies below.
        EXPECT_EQ(pixelAt(*copied, int(200 * scale), int(130 * scale)),
                  pixelAt(*afresh, int(200 * scale), int(130 * scale)));
    }
}

TEST_P(KeptBlending, ABackdropUnderAClipOfWholePixelsChangesOnlyWhatTheClipLetsThrough) {
    const double scale = GetParam();
    const Size window{420, 330};
    const Rect frame{40.25, 29.5, 320.5, 211.25};
    const auto paint = [&](const std::vector<Rect>& clip) {
        auto raster = std::make_unique<Raster>(window.width, window.height, scale);
        paintGround(raster->context(), window);
        cairo_t* cr = raster->context();
        cairo_save(cr);
        for (const Rect& r : clip) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        if (!clip.empty()) cairo_clip(cr);
        drawDimmedSheetPanel(cr, {0, 0, window.width, window.height}, frame);
        cairo_restore(cr);
        cairo_surface_flush(raster->surface());
        return raster;
    };
    const auto whole = paint({});
    auto ground = std::make_unique<Raster>(window.width, window.height, scale);
    paintGround(ground->context(), window);
    cairo_surface_flush(ground->surface());
    // Across a shadow's corner and edge, the panel's middle and the plain dimming.
    const std::vector<Rect> clip = {{20, 200, 90, 70}, {150, 100, 60, 200}, {380, 10, 30, 30}};
    const auto clipped = paint(clip);
    int wrong = 0;
    for (int y = 0; y < whole->pixelHeight(); ++y) {
        for (int x = 0; x < whole->pixelWidth(); ++x) {
            const Point p{(x + 0.5) / scale, (y + 0.5) / scale};
            const bool inClip = std::any_of(clip.begin(), clip.end(), [&](const Rect& r) {
                return p.x >= r.x && p.x < r.maxX() && p.y >= r.y && p.y < r.maxY();
            });
            wrong += pixelAt(*clipped, x, y) != pixelAt(inClip ? *whole : *ground, x, y);
        }
    }
    EXPECT_EQ(wrong, 0);
}

// `below` with `over` (a picture of the same size) blended over it, as Cairo blends one
// surface over another.
std::unique_ptr<Raster> blendedOver(const Raster& below, cairo_surface_t* over, Size window, double scale) {
    auto raster = std::make_unique<Raster>(window.width, window.height, scale);
    cairo_t* cr = raster->context();
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, below.surface(), 0, 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr, over, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_flush(raster->surface());
    return raster;
}

// The sheet's panel drawn on the window's dimming alone, on a clear picture of the window.
std::unique_ptr<Raster> panelOnDimming(Size window, const Rect& frame, double scale) {
    auto raster = std::make_unique<Raster>(window.width, window.height, scale);
    cairo_t* cr = raster->context();
    setSource(cr, palette::kDimming);
    cairo_paint(cr);
    drawSheetPanel(cr, frame);
    cairo_surface_flush(raster->surface());
    return raster;
}

// The backdrop's promise, pixel for pixel: what it blends is the panel drawn on the dimming
// alone, blended over the window once (its edges and corners, the veil around them).
TEST_P(KeptBlending, ABackdropFromKeptPixelsIsThePanelOnTheDimmingBlendedOverTheWindow) {
    const double scale = GetParam();
    const Size window{420, 330};
    for (const Rect frame : {Rect{40, 30, 320, 210}, Rect{40.25, 29.5, 320.5, 211.25}}) {
        SCOPED_TRACE(testing::Message() << "frame at " << frame.x << "," << frame.y);
        Raster ground(window.width, window.height, scale);
        paintGround(ground.context(), window);
        cairo_surface_flush(ground.surface());
        const auto onDimming = panelOnDimming(window, frame, scale);
        const auto expected = blendedOver(ground, onDimming->surface(), window, scale);
        for (const char* pass : {"made", "copied"}) {
            SCOPED_TRACE(pass);
            Raster raster(window.width, window.height, scale);
            paintGround(raster.context(), window);
            drawDimmedSheetPanel(raster.context(), {0, 0, window.width, window.height}, frame);
            cairo_surface_flush(raster.surface());
            EXPECT_EQ(differingPixels(raster, *expected), 0);
        }
    }
}

// A ground cleared for the panel with rows that nothing else draws on: those rows get the
// dimming at once and the panel leaves them; the pixels its middle covers are left as they
// were. The picture is the one the ground cleared plainly gives.
TEST_P(KeptBlending, AGroundClearedWithItsQuietRowsDimmedGivesThePictureOfAPlainOne) {
    const double scale = GetParam();
    const Size window{420, 330};
    const Rect frame{40.25, 29.5, 320.5, 211.25};
    // What the window draws: a band of stripes across the panel's top edge.
    const auto drawWindow = [&](cairo_t* cr) {
        for (double x = 2; x < window.width; x += 9) cairo_rectangle(cr, x, 20.5, 4.25, 30);
        setSource(cr, palette::kAccent);
        cairo_fill(cr);
    };
    const auto paint = [&](bool quiet) {
        auto raster = std::make_unique<Raster>(window.width, window.height, scale);
        cairo_t* cr = raster->context();
        paintGround(cr, window);  // the last frame's pixels
        bool cleared = false;
        if (quiet) {
            const auto cover = sheetPanelCover(cr, frame);
            EXPECT_TRUE(cover.has_value());
            const detail::PixelPart unseen{int(std::lround(cover->x * scale)), int(std::lround(cover->y * scale)),
                                           int(std::lround(cover->maxX() * scale)),
                                           int(std::lround(cover->maxY() * scale))};
            // Above the band, below it down to the panel's shadow, and past the shadow.
            const std::vector<std::pair<int, int>> rows = {
                {0, int(19 * scale)}, {int(52 * scale), int(200 * scale)}, {int(280 * scale), int(330 * scale)}};
            cleared = clearUnderDimmedSheetPanel(cr, palette::kWindowBackground, unseen, rows,
                                                 {0, 0, window.width, window.height}, frame);
        }
        if (!cleared) raster->clear(palette::kWindowBackground);
        drawWindow(cr);
        drawDimmedSheetPanel(cr, {0, 0, window.width, window.height}, frame);
        cairo_surface_flush(raster->surface());
        return std::make_pair(std::move(raster), cleared);
    };
    const auto plain = std::move(paint(false).first);
    for (const char* pass : {"made", "copied"}) {
        SCOPED_TRACE(pass);
        const auto [quiet, cleared] = paint(true);
        EXPECT_TRUE(cleared);
        EXPECT_EQ(differingPixels(*quiet, *plain), 0);
    }
    // Without kept pixels the caller clears the ground itself.
    setKeepsDrawings(false);
    EXPECT_FALSE(paint(true).second);
}

using testing_nodes::node;

std::shared_ptr<const Bitmap> checks(std::uint32_t light, std::uint32_t dark) {
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = 64;
    bitmap->height = 40;
    for (int y = 0; y < bitmap->height; ++y)
        for (int x = 0; x < bitmap->width; ++x) bitmap->pixels.push_back(((x / 4 + y / 4) % 2) ? light : dark);
    return bitmap;
}

Shape cornersShape() {
    // Two rounded corners and two square ones, as a tile at the end of a row has.
    Path path;
    path.move({6, 0});
    path.line({50, 0});
    path.line({50, 30});
    path.line({6, 30});
    path.arc({6, 24}, 6, M_PI / 2, M_PI, true);
    path.line({0, 6});
    path.arc({6, 6}, 6, M_PI, 3 * M_PI / 2, true);
    Shape shape;
    shape.kind = Shape::Kind::custom;
    shape.customPath = path;
    return shape;
}

// A picture masked to a shape, with a translucent band over it and an outline of the same
// shape over all, as an arrangement tile is drawn; at whole points and at fractions.
std::unique_ptr<Node> tiles(const std::shared_ptr<const Bitmap>& picture) {
    auto root = node(NodeKind::zstack, {0, 0, 200, 100});
    for (const Point at : {Point{10, 10}, Point{80.25, 40.5}, Point{140.5, 12.75}}) {
        const Rect frame{at.x, at.y, 50, 30};
        auto content = node(NodeKind::zstack, frame);
        ImageContent image;
        image.source = picture;
        image.resizable = true;
        content->children.push_back(node(NodeKind::image, frame, image));
        auto band = node(NodeKind::shape, {frame.x, frame.y, frame.width, 10},
                         ShapeContent{.fill = ResolvedPaint(palette::kWhite)});
        band->style.edit().opacity = 0.6;
        content->children.push_back(std::move(band));
        auto masked = node(NodeKind::mask, frame);
        masked->children.push_back(std::move(content));
        masked->children.push_back(node(NodeKind::shape, frame,
                                        ShapeContent{.shape = cornersShape(), .fill = ResolvedPaint(palette::kBlack)}));
        root->children.push_back(std::move(masked));
        root->children.push_back(
            node(NodeKind::shape, frame,
                 ShapeContent{.shape = cornersShape(), .stroke = ResolvedPaint(palette::kBlack.opacity(0.25))}));
    }
    return root;
}

std::unique_ptr<Raster> paintTiles(const Node& root, double scale, const std::vector<Rect>& clip = {}) {
    auto raster = std::make_unique<Raster>(200, 100, scale);
    paintGround(raster->context(), {200, 100});
    cairo_t* cr = raster->context();
    cairo_save(cr);
    for (const Rect& r : clip) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    if (!clip.empty()) cairo_clip(cr);
    paintNode(cr, root, scale);
    cairo_restore(cr);
    cairo_surface_flush(raster->surface());
    return raster;
}

TEST_P(KeptBlending, MaskedViewsAndOutlinesFromKeptPixelsAreTheSameDrawnAfresh) {
    const double scale = GetParam();
    const auto picture = checks(0xff2060c0u, 0xfff0c040u);
    const auto root = tiles(picture);
    for (const std::vector<Rect>& clip : {std::vector<Rect>{}, std::vector<Rect>{{0, 0, 40, 100}, {150, 20, 50, 10}}}) {
        SCOPED_TRACE(clip.empty() ? "whole" : "clipped through the tiles");
        setKeepsDrawings(false);
        const auto afresh = paintTiles(*root, scale, clip);
        setKeepsDrawings(true);
        paintTiles(*root, scale, clip);
        const auto copiedBefore = keptBlendsCopied();
        const auto kept = paintTiles(*root, scale, clip);
        // Three masked pictures and their three outlines, or the two of each the clip
        // reaches.
        EXPECT_EQ(keptBlendsCopied() - copiedBefore, clip.empty() ? 6u : 4u);
        EXPECT_EQ(differingPixels(*afresh, *kept), 0);
    }
}

TEST_P(KeptBlending, PixelsKeptForAPictureAreNotUsedOnceItIsReleased) {
    const double scale = GetParam();
    auto first = checks(0xff2060c0u, 0xfff0c040u);
    auto root = tiles(first);
    paintTiles(*root, scale);
    root.reset();
    first.reset();
    // A new picture, as like as not where the first one was.
    const auto second = checks(0xff10a040u, 0xff603010u);
    root = tiles(second);
    const auto kept = paintTiles(*root, scale);
    setKeepsDrawings(false);
    EXPECT_EQ(differingPixels(*paintTiles(*root, scale), *kept), 0);
}

// A page of centred rows of text and switches under a sheet, many of them wholly under its
// panel.
struct PageWithSheet {
    View body() const {
        std::vector<View> rows;
        for (int i = 0; i < 12; ++i) {
            rows.push_back(HStack({Text("Row " + std::to_string(i)),
                                   Toggle("", Binding<bool>([i] { return i % 2 == 0; }, [](bool) {}))})
                               .frame(FrameSpec{.maxWidth = std::numeric_limits<double>::infinity()}));
        }
        return VStack(std::move(rows)).padding().sheet(Binding<bool>([] { return true; }, [](bool) {}), {}, [] {
            return VStack({Text("Sheet title"), Spacer().frame(260, 160), Button("Done", [] {})}).padding();
        });
    }
};

class SheetOverPage : public RuntimeTest, public testing::WithParamInterface<double> {
protected:
    // The page with its sheet shown, settled.
    std::shared_ptr<ViewGraph> pageWithSheet() {
        auto graph = ViewGraph::make(View(PageWithSheet{}), {360, 420});
        runUntilIdle();
        graph->update();
        return graph;
    }
    // The window, then each layer over it, on a cleared picture.
    static std::unique_ptr<Raster> paintedInTurn(const ViewGraph& graph, double scale) {
        auto raster = std::make_unique<Raster>(graph.size().width, graph.size().height, scale);
        raster->clear(palette::kWindowBackground);
        paintNode(raster->context(), graph.root(), scale);
        for (const Layer* layer : graph.layers()) paintLayer(raster->context(), *layer, graph.size(), scale);
        cairo_surface_flush(raster->surface());
        return raster;
    }
};

TEST_P(SheetOverPage, AWholePaintLeavesOutWhatThePanelHidesAndShowsTheWindowAndSheetPaintedInTurn) {
    const auto graph = pageWithSheet();
    ASSERT_FALSE(graph->layers().empty());
    const double scale = GetParam();
    const auto whole = renderGraph(*graph, scale);
    EXPECT_EQ(differingPixels(*whole, *paintedInTurn(*graph, scale)), 0);
}

// The same over a picture that holds the last frame's pixels, with the window's views drawn
// from kept pixels and drawn afresh: the ground the panel hides is left as it was, and the
// rows no view draws on are dimmed with the ground.
TEST_P(SheetOverPage, AWholePaintOverTheLastFrameIsTheWindowAndSheetPaintedInTurn) {
    const auto graph = pageWithSheet();
    ASSERT_FALSE(graph->layers().empty());
    const double scale = GetParam();
    for (const bool keeps : {true, false}) {
        SCOPED_TRACE(keeps ? "kept drawings" : "drawn afresh");
        setKeepsDrawings(keeps);
        const auto inTurn = paintedInTurn(*graph, scale);
        for (int frame = 0; frame < 2; ++frame) {
            Raster whole(360, 420, scale);
            paintGround(whole.context(), {360, 420});
            paintGraph(whole.context(), *graph, scale);
            cairo_surface_flush(whole.surface());
            EXPECT_EQ(differingPixels(whole, *inTurn), 0) << "frame " << frame;
        }
    }
    setKeepsDrawings(true);
}

// A tile moved from place to place, as a drag moves it, keeps its pixels for where it is
// now only: the budget does not fill with the places it left.
TEST_P(KeptBlending, AMovedViewKeepsItsPixelsForItsLatestPlaceOnly) {
    const double scale = GetParam();
    const auto picture = checks(0xff2060c0u, 0xfff0c040u);
    auto root = tiles(picture);
    for (std::size_t i = 0; i < root->children.size(); ++i) root->children[i]->identity = Identity{i + 1};
    paintTiles(*root, scale);
    const std::size_t still = keptBlendPixels();
    ASSERT_GT(still, 0u);
    const auto move = [](Node& n, double dx, double dy, const auto& self) -> void {
        n.frame.x += dx, n.frame.y += dy;
        n.controlFrame.x += dx, n.controlFrame.y += dy;
        for (auto& child : n.children) self(*child, dx, dy, self);
    };
    // Where it falls inside a pixel may change its kept size by a row or column: no more.
    const auto oneTile = std::size_t(std::ceil(52 * scale) * std::ceil(32 * scale));
    Node& dragged = *root->children[0];
    for (int step = 0; step < 12; ++step) {
        move(dragged, 1, step % 2 ? 0.5 : 0.25, move);
        paintTiles(*root, scale);
        EXPECT_LT(keptBlendPixels(), still + oneTile) << "after step " << step;
    }
    setKeepsDrawings(false);
    const auto afresh = paintTiles(*root, scale);
    setKeepsDrawings(true);
    EXPECT_EQ(differingPixels(*afresh, *paintTiles(*root, scale)), 0);
}

// A window with a masked picture of its own and a sheet that shows another.
class Shown final : public notara::Observable {
public:
    notara::Observed<bool> _sheet{*this, "sheet", false};
};

struct WindowWithMaskingSheet {
    std::shared_ptr<Shown> shown;
    View body() const {
        const auto masked = [](Color colour) {
            return ColorView(colour).frame(120, 70).mask(Fill(Shape::roundedRectangle(9), Color::black()));
        };
        return VStack({Text("Window"), masked(Color{0.2, 0.4, 0.8, 1})})
            .padding()
            .sheet(notara::bind(shown, shown->_sheet), {}, [masked] {
                return VStack({Text("Sheet title"), masked(Color{0.9, 0.5, 0.1, 1}), Button("Done", [] {})}).padding();
            });
    }
};

class ClosedSheet : public RuntimeTest, public testing::WithParamInterface<double> {};

// The blends kept for a sheet's masked views go once the frame without it is painted; the
// window's own, used before the sheet came and again after, stay and are copied in.
TEST_P(ClosedSheet, LetsGoOfTheBlendsKeptForItAlone) {
    const double scale = GetParam();
    auto shown = std::make_shared<Shown>();
    auto graph = ViewGraph::make(View(WindowWithMaskingSheet{shown}), {360, 420});
    runUntilIdle();
    FramePainter painter;
    painter.paint(*graph, scale);
    const std::size_t windowAlone = keptBlendPixels();
    ASSERT_GT(windowAlone, 0u);

    shown->_sheet.set(true);
    runUntilIdle();
    painter.paint(*graph, scale);
    ASSERT_FALSE(graph->layers().empty());
    EXPECT_GT(keptBlendPixels(), windowAlone);

    shown->_sheet.set(false);
    runUntilIdle();
    painter.paint(*graph, scale);
    EXPECT_EQ(keptBlendPixels(), windowAlone);
    const auto copied = keptBlendsCopied();
    painter.invalidate();
    painter.paint(*graph, scale);
    EXPECT_GT(keptBlendsCopied(), copied);
    EXPECT_EQ(differingPixels(*renderGraph(*graph, scale), *painter.raster()), 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, KeptBlending, testing::Values(1.0, 2.0));
INSTANTIATE_TEST_SUITE_P(Scales, ClosedSheet, testing::Values(1.0, 2.0));
INSTANTIATE_TEST_SUITE_P(Scales, SheetOverPage, testing::Values(1.0, 2.0));

}  // namespace
}  // namespace blends
}  // namespace zentra::paint
