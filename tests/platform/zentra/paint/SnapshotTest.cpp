#include "platform/zentra/paint/Snapshot.h"
#include "platform/Zentra.h"
#include "platform/zentra/core/FieldText.h"
#include "platform/zentra/paint/KeptBlending.h"
#include "platform/zentra/paint/KeptDrawing.h"
#include "platform/zentra/paint/ScaledImages.h"

#include "tests/support/RuntimeTest.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace zentra::paint {
namespace {

class Snapshots : public RuntimeTest {};

// A picture of stripes, `width` × `height` pixels.
std::shared_ptr<const Bitmap> stripedPicture(int width, int height) {
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = width;
    bitmap->height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap->pixels.push_back(((x / 7 + y / 5) % 2) ? 0xff3070b0u : 0xffe0a030u);
    return bitmap;
}

const Node* findText(const Node& node, const std::string& text) {
    if (const auto* content = node.as<TextContent>(); content && content->text == text) return &node;
    for (const auto& child : node.children) {
        if (const Node* found = findText(*child, text)) return found;
    }
    return nullptr;
}

// How much darker than the background a box of the picture is, summed over its pixels.
double inkIn(const Raster& raster, const Rect& box) {
    double ink = 0;
    double s = raster.scale();
    for (int y = int(box.y * s); y < int(box.maxY() * s); ++y)
        for (int x = int(box.x * s); x < int(box.maxX() * s); ++x)
            ink += std::max(0.0, palette::kWindowBackground.red - raster.pixel(x, y).red);
    return ink;
}

// Artwork drawn for two pixels a point is kept halved, each pixel the mean of the four it
// stands for; a frame at one pixel a point draws the halved copy and never the full drawing,
// which a frame at two pixels a point draws as it was made.
TEST_F(Snapshots, HalvedArtworkIsDrawnAtOnePixelAPointAndTheFullDrawingAtTwo) {
    int drawings = 0;
    // Columns of opaque white and opaque black, two pixels high: halved, mid grey.
    const auto picture = halvedPicture([&drawings] {
        ++drawings;
        auto bitmap = std::make_shared<Bitmap>();
        bitmap->width = 4;
        bitmap->height = 2;
        bitmap->scale = 2;
        bitmap->pixels = {0xffffffffu, 0xff000000u, 0xffffffffu, 0xff000000u,
                          0xffffffffu, 0xff000000u, 0xffffffffu, 0xff000000u};
        return bitmap;
    });
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(drawings, 1);
    EXPECT_EQ(picture->pointSize(), (Size{2, 1}));
    EXPECT_EQ(picture->pixels, (std::vector<std::uint32_t>{0xff808080u, 0xff808080u}));
    auto graph = ViewGraph::make(Image(picture), {2, 1});
    const auto once = renderGraph(*graph, 1);
    EXPECT_EQ(once->pixel(0, 0), (Color{128 / 255.0, 128 / 255.0, 128 / 255.0, 1}));
    EXPECT_EQ(drawings, 1);
    const auto twice = renderGraph(*graph, 2);
    EXPECT_EQ(twice->pixel(0, 0), (Color{1, 1, 1, 1}));
    EXPECT_EQ(twice->pixel(1, 1), (Color{0, 0, 0, 1}));
    EXPECT_EQ(drawings, 2);
    EXPECT_EQ(halvedPicture([] { return std::shared_ptr<const Bitmap>(); }), nullptr);
}

TEST_F(Snapshots, TextIsDrawnInsideTheBoxLayoutMeasuredAtEitherScale) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        auto graph = ViewGraph::make(VStack({Text("Brightness"), Text("Resolution").font(Font::headline)}), {240, 120});
        auto raster = renderGraph(*graph, scale);
        for (const char* text : {"Brightness", "Resolution"}) {
            SCOPED_TRACE(text);
            const Node* node = findText(graph->root(), text);
            ASSERT_NE(node, nullptr);
            Rect box = node->frame;
            double inside = inkIn(*raster, box);
            double around = inkIn(*raster, {box.x - 6, box.y - 6, box.width + 12, box.height + 12});
            EXPECT_GT(inside, 20);
            // Glyphs may touch the box's edge by antialiasing, no more.
            EXPECT_LT(around - inside, 0.03 * inside);
        }
    }
}

// A field that wraps sets a long text in lines from the top of its box down; a one-line field
// keeps it on its one line across the middle, however tall its frame.
TEST_F(Snapshots, AFieldThatWrapsSetsLongTextInLinesDownItsBox) {
    const std::string text = "A preset for grading evening footage on the reference display, warm and dim at night.";
    for (auto axis : {TextFieldAxis::vertical, TextFieldAxis::horizontal}) {
        const bool wraps = axis == TextFieldAxis::vertical;
        SCOPED_TRACE(wraps ? "wraps" : "one line");
        auto graph = ViewGraph::make(
            TextField("", Binding<std::string>::constant(text), std::nullopt, axis).frame(200, 102), {200, 102});
        auto raster = renderGraph(*graph, 1);
        const Node* field = &graph->root();
        while (field->kind != NodeKind::textField && !field->children.empty()) field = field->children.front().get();
        ASSERT_EQ(field->kind, NodeKind::textField);
        const Rect box = fieldTextBox(field->controlFrame, wraps);
        const double top = inkIn(*raster, {box.x, 0, box.width, 30});
        const double middle = inkIn(*raster, {box.x, 42, box.width, 18});
        const double below = inkIn(*raster, {box.x, 62, box.width, 40});
        if (wraps) {
            EXPECT_GT(top, 20);
            EXPECT_GT(below, 20);
        } else {
            EXPECT_GT(middle, 20);
            EXPECT_EQ(top + below, 0);
        }
    }
}

// The pictures a frame shrinks are made ahead, on helper threads, at the very placements the
// painter draws them at: each is taken, none made twice.
TEST_F(Snapshots, AFramesShrunkPicturesAreMadeAheadWhereTheyAreDrawn) {
    if (std::thread::hardware_concurrency() == 1) GTEST_SKIP() << "no processor to spare for a helper";
    const std::shared_ptr<const Bitmap> picture = stripedPicture(640, 400);
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        ScaledImages::shared().clear();
        auto graph = ViewGraph::make(
            VStack({HStack({Image(picture).resizable().frame(161.3, 100.7), Image(picture).resizable().frame(120, 75)}),
                    Image(picture).resizable().scaledToFit().frame(150, 120), Text("Desktop")})
                .padding(7.25),
            {420, 320});
        const auto taken = ScaledImages::shared().taken();
        renderGraph(*graph, scale);
        EXPECT_EQ(ScaledImages::shared().taken(), taken + 3);
        EXPECT_EQ(ScaledImages::shared().count(), 3u);
    }
    ScaledImages::shared().clear();
}

std::vector<std::uint32_t> picturePixels(const Raster& raster) {
    std::vector<std::uint32_t> pixels(std::size_t(raster.pixelWidth()) * raster.pixelHeight());
    const auto* data = cairo_image_surface_get_data(raster.surface());
    const int stride = cairo_image_surface_get_stride(raster.surface());
    for (int y = 0; y < raster.pixelHeight(); ++y)
        std::memcpy(pixels.data() + std::size_t(y) * raster.pixelWidth(), data + std::ptrdiff_t(y) * stride,
                    std::size_t(raster.pixelWidth()) * 4);
    return pixels;
}

// Everything the painters keep for later frames: shrunk pictures (made ahead; one masked,
// drawn inside its kept blend), a lone outline (a kept blend too), and switches side by
// side (kept drawings, the later ones copied from the first).
View pageOfKeptThings(const std::shared_ptr<const Bitmap>& picture) {
    std::vector<View> switches{Text("Mirror")};
    for (int i = 0; i < 4; ++i) switches.push_back(Toggle("", Binding<bool>([i] { return i < 3; }, [](bool) {})));
    return VStack({HStack({Image(picture).resizable().frame(161.3, 100.7), Image(picture).resizable().frame(120, 75)}),
                   HStack({Image(picture)
                               .resizable()
                               .frame(150, 93.75)
                               .mask(Fill(Shape::roundedRectangle(9), Color::black())),
                           Stroke(Shape::circle(), Color{0.2, 0.3, 0.6, 1}).frame(40, 40)}),
                   HStack(std::move(switches))})
        .padding(7.25);
}

// A frame painted once draws what a window's frame draws, from what it makes for itself,
// and leaves nothing of it behind; what a window kept before is drawn from and stays.
TEST_F(Snapshots, AFramePaintedOnceIsTheSamePictureAndKeepsNothingItMade) {
    const std::shared_ptr<const Bitmap> picture = stripedPicture(640, 400);
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        ScaledImages::shared().clear();
        setKeepsDrawings(false);
        setKeepsDrawings(true);
        auto graph = ViewGraph::make(pageOfKeptThings(picture), {440, 300});
        runUntilIdle();
        const auto blendPixels = keptBlendPixels();
        const auto taken = ScaledImages::shared().taken();
        const auto copied = keptDrawingsCopied();
        const auto once = renderGraph(*graph, scale, FrameUse::once);
        EXPECT_EQ(ScaledImages::shared().count(), 0u);
        EXPECT_EQ(ScaledImages::shared().bytesHeld(), 0u);
        EXPECT_EQ(keptDrawingPixels(), 0u);
        EXPECT_EQ(keptBlendPixels(), blendPixels);
        // The pictures are still made ahead, and the switches after the first are copied.
        if (std::thread::hardware_concurrency() > 1) {
            EXPECT_EQ(ScaledImages::shared().taken(), taken + 3);
        }
        EXPECT_GE(keptDrawingsCopied(), copied + 2);

        const auto repeated = renderGraph(*graph, scale);
        EXPECT_EQ(picturePixels(*once), picturePixels(*repeated));
        const auto pictures = ScaledImages::shared().count();
        const auto drawingPixels = keptDrawingPixels();
        EXPECT_EQ(pictures, 3u);
        EXPECT_GT(drawingPixels, 0u);

        // Painted once over what a window keeps: drawn from it, nothing made, all of it left.
        const auto misses = ScaledImages::shared().misses();
        const auto blendsCopied = keptBlendsCopied();
        EXPECT_EQ(picturePixels(*renderGraph(*graph, scale, FrameUse::once)), picturePixels(*repeated));
        EXPECT_EQ(ScaledImages::shared().misses(), misses);
        EXPECT_EQ(keptBlendsCopied(), blendsCopied + 2);  // the masked picture and the outline
        EXPECT_EQ(ScaledImages::shared().count(), pictures);
        EXPECT_EQ(keptDrawingPixels(), drawingPixels);
    }
    ScaledImages::shared().clear();
}

class Shade final : public notara::Observable {
public:
    notara::Observed<bool> _shown{*this, "shown", true};
};

// What only lies under a sheet's opaque panel is not painted, and its pictures are not made
// ahead either: only the sheet's own.
TEST_F(Snapshots, PicturesUnderASheetsPanelAreNotMadeAhead) {
    if (std::thread::hardware_concurrency() == 1) GTEST_SKIP() << "no processor to spare for a helper";
    const std::shared_ptr<const Bitmap> picture = stripedPicture(640, 400);
    auto shade = std::make_shared<Shade>();
    View window = HStack({Image(picture).resizable().frame(120, 75), Image(picture).resizable().frame(100, 62.5)})
                      .frame(420, 320)
                      .sheet(notara::bind(shade, shade->_shown), {},
                             [picture] { return Image(picture).resizable().frame(150, 93.7).frame(380, 280); });
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        ScaledImages::shared().clear();
        auto graph = ViewGraph::make(window, {420, 320});
        runUntilIdle();
        const auto prepared = ScaledImages::shared().prepared();
        const auto taken = ScaledImages::shared().taken();
        renderGraph(*graph, scale);
        EXPECT_EQ(ScaledImages::shared().count(), 1u);
        EXPECT_EQ(ScaledImages::shared().prepared(), prepared + 1);
        EXPECT_EQ(ScaledImages::shared().taken(), taken + 1);
    }
    ScaledImages::shared().clear();
}

TEST_F(Snapshots, WritesAPictureOfAViewAtTheSizeAndScaleAsked) {
    const TemporaryFolder folder("zentra-snapshot-test");
    const auto path = (folder / "snapshot.png").string();
    ASSERT_EQ(writeSnapshot(Text("Displays").padding(), {300, 200}, 2, path), std::nullopt);
    cairo_surface_t* read = cairo_image_surface_create_from_png(path.c_str());
    EXPECT_EQ(cairo_image_surface_get_width(read), 600);
    EXPECT_EQ(cairo_image_surface_get_height(read), 400);
    cairo_surface_destroy(read);
}

}  // namespace
}  // namespace zentra::paint
