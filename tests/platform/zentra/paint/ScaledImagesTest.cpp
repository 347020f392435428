#include "platform/zentra/paint/ScaledImages.h"
#include "platform/zentra/paint/Raster.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace zentra::paint {
namespace {

std::shared_ptr<const Bitmap> checks(int width, int height) {
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = width;
    bitmap->height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap->pixels.push_back(((x / 2 + y / 3) % 2) ? 0xff1050d0u : 0xc0e08020u);
    return bitmap;
}

// Draws `bitmap` into `box` (points) the way the image painter does, clipped to `clip`.
void drawScaled(Raster& raster, const std::shared_ptr<const Bitmap>& bitmap, const Rect& box, const Rect& clip,
                bool kept = true) {
    cairo_t* cr = raster.context();
    cairo_save(cr);
    cairo_rectangle(cr, clip.x, clip.y, clip.width, clip.height);
    cairo_clip(cr);
    auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(bitmap->pixels.data()));
    cairo_surface_t* source = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, bitmap->width,
                                                                  bitmap->height, bitmap->width * 4);
    cairo_translate(cr, box.x, box.y);
    cairo_scale(cr, box.width / bitmap->width, box.height / bitmap->height);
    if (!kept || !ScaledImages::shared().paint(cr, bitmap, source, 1)) {
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
    }
    cairo_surface_destroy(source);
    cairo_restore(cr);
    cairo_surface_flush(raster.surface());
}

// A picture a frame is about to draw into `box` (points), as the tree painter tells it.
ScaledImages::Ahead aheadAt(const std::shared_ptr<const Bitmap>& bitmap, const Rect& box) {
    cairo_matrix_t matrix;
    cairo_matrix_init_identity(&matrix);
    cairo_matrix_translate(&matrix, box.x, box.y);
    cairo_matrix_scale(&matrix, box.width / bitmap->width, box.height / bitmap->height);
    return ScaledImages::Ahead{bitmap, matrix};
}

std::vector<std::uint32_t> pixelsOf(const Raster& raster) {
    std::vector<std::uint32_t> pixels;
    const auto* data = cairo_image_surface_get_data(raster.surface());
    const int stride = cairo_image_surface_get_stride(raster.surface());
    for (int y = 0; y < raster.pixelHeight(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        pixels.insert(pixels.end(), row, row + raster.pixelWidth());
    }
    return pixels;
}

class ScaledImagesTest : public testing::TestWithParam<double> {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        auto& cache = ScaledImages::shared();
        cache.clear();
        cache.setEnabled(true);
        cache.setCapacity(16u << 20);
    }
    ScaledImages& cache() { return ScaledImages::shared(); }
};

TEST_P(ScaledImagesTest, AShrunkImageIsMadeOnceAndDrawnAlikeWhateverPartIsShown) {
    const double scale = GetParam();
    auto bitmap = checks(150, 90);
    const Rect box{10.3, 7.6, 61.7, 37.1};
    Raster whole(90, 60, scale), halves(90, 60, scale), direct(90, 60, scale);
    for (Raster* raster : {&whole, &halves, &direct}) raster->clear(Color{1, 1, 1, 1});
    const auto misses = cache().misses();
    drawScaled(whole, bitmap, box, box);
    drawScaled(halves, bitmap, box, {box.x, box.y, 40 - box.x, box.height});
    drawScaled(halves, bitmap, box, {40, box.y, box.maxX() - 40, box.height});
    drawScaled(direct, bitmap, box, box, false);
    EXPECT_EQ(cache().misses(), misses + 1);
    EXPECT_EQ(cache().count(), 1u);
    EXPECT_GE(cache().hits(), 2u);
    // The same pixels in two parts as in one, and within a level of resampling on the spot.
    const auto kept = pixelsOf(whole);
    EXPECT_EQ(kept, pixelsOf(halves));
    const auto resampled = pixelsOf(direct);
    int worst = 0;
    for (std::size_t i = 0; i < kept.size(); ++i)
        for (int shift : {0, 8, 16, 24})
            worst = std::max(worst, std::abs(int((kept[i] >> shift) & 0xff) - int((resampled[i] >> shift) & 0xff)));
    EXPECT_LE(worst, 1);
}

TEST_P(ScaledImagesTest, SizesAndPlacementsWithinAPixelAreKeptApartAndAMoveByWholePixelsIsNot) {
    const double scale = GetParam();
    auto bitmap = checks(150, 90);
    Raster raster(200, 100, scale);
    drawScaled(raster, bitmap, {0, 0, 60, 36}, {0, 0, 200, 100});
    drawScaled(raster, bitmap, {100, 50, 60, 36}, {0, 0, 200, 100});  // whole pixels away
    EXPECT_EQ(cache().count(), 1u);
    drawScaled(raster, bitmap, {0.25, 0, 60, 36}, {0, 0, 200, 100});  // a quarter point
    drawScaled(raster, bitmap, {0, 0, 61, 36}, {0, 0, 200, 100});     // another size
    EXPECT_EQ(cache().count(), 3u);
}

// A sweep keeps what was drawn within it, wherever it was first made, and drops the rest.
TEST_P(ScaledImagesTest, ASweepKeepsOnlyWhatWasDrawnWithinIt) {
    const double scale = GetParam();
    Raster raster(200, 100, scale);
    auto shown = checks(150, 90), gone = checks(150, 90);
    for (double x : {0.0, 0.125, 0.375}) drawScaled(raster, shown, {x, 0, 60, 36}, {0, 0, 200, 100});
    drawScaled(raster, gone, {100, 50, 60, 36}, {0, 0, 200, 100});
    ASSERT_EQ(cache().count(), 4u);

    cache().startSweep();
    drawScaled(raster, shown, {10.125, 40, 60, 36}, {0, 0, 200, 100});  // kept from before the sweep
    cache().endSweep();
    EXPECT_EQ(cache().count(), 1u);
    const auto misses = cache().misses();
    drawScaled(raster, shown, {0.125, 0, 60, 36}, {0, 0, 200, 100});
    EXPECT_EQ(cache().misses(), misses);
    drawScaled(raster, shown, {0.375, 0, 60, 36}, {0, 0, 200, 100});
    EXPECT_EQ(cache().misses(), misses + 1);

    // A sweep that draws nothing leaves nothing.
    cache().startSweep();
    cache().endSweep();
    EXPECT_EQ(cache().count(), 0u);
    EXPECT_EQ(cache().bytesHeld(), 0u);
}

TEST_P(ScaledImagesTest, AReleasedImageIsDroppedAndTheLeastRecentlyUsedGoFirst) {
    const double scale = GetParam();
    Raster raster(200, 100, scale);
    auto first = checks(150, 90);
    drawScaled(raster, first, {0, 0, 60, 36}, {0, 0, 200, 100});
    first.reset();
    auto second = checks(150, 90);
    drawScaled(raster, second, {0, 0, 60, 36}, {0, 0, 200, 100});
    EXPECT_EQ(cache().count(), 1u);
    const auto oneEntry = cache().bytesHeld();

    // Room for four such entries: a fifth pushes out the one drawn longest ago.
    cache().setCapacity(oneEntry * 4 + oneEntry / 2);
    auto third = checks(150, 90), fourth = checks(150, 90), fifth = checks(150, 90), sixth = checks(150, 90);
    for (const auto& bitmap : {third, fourth, fifth, second, sixth})  // second again: now the newest
        drawScaled(raster, bitmap, {0, 0, 60, 36}, {0, 0, 200, 100});
    EXPECT_EQ(cache().count(), 4u);
    EXPECT_LE(cache().bytesHeld(), cache().capacity());
    const auto misses = cache().misses();
    drawScaled(raster, second, {0, 0, 60, 36}, {0, 0, 200, 100});
    EXPECT_EQ(cache().misses(), misses);  // kept
    drawScaled(raster, third, {0, 0, 60, 36}, {0, 0, 200, 100});
    EXPECT_EQ(cache().misses(), misses + 1);  // was dropped

    // An image too large for the capacity is drawn on the spot and not kept.
    cache().setCapacity(0);
    EXPECT_EQ(cache().count(), 0u);
    Raster drawn(200, 100, scale), plain(200, 100, scale);
    drawScaled(drawn, second, {0, 0, 60, 36}, {0, 0, 200, 100});
    drawScaled(plain, second, {0, 0, 60, 36}, {0, 0, 200, 100}, false);
    EXPECT_EQ(cache().count(), 0u);
    EXPECT_EQ(pixelsOf(drawn), pixelsOf(plain));
}

// A frame's reductions made ahead on helper threads are the very pixels paint() makes on
// the spot; each is taken by the draw of its placement, and one no draw took goes when
// the batch settles.
TEST_P(ScaledImagesTest, ReductionsMadeAheadAreThePixelsMadeOnTheSpot) {
    if (std::thread::hardware_concurrency() == 1) GTEST_SKIP() << "no processor to spare for a helper";
    const double scale = GetParam();
    auto bitmap = checks(640, 400);
    const std::vector<Rect> drawn{{10.3, 7.6, 153.7, 96.1}, {200.25, 20.5, 120, 75}, {60.5, 140.125, 161, 100.6}};
    const Rect unused{5.125, 150.5, 100, 62.5};
    const auto ahead = [&](const Rect& box) { return aheadAt(bitmap, box); };
    Raster onTheSpot(340, 260, scale), madeAhead(340, 260, scale);
    for (const Rect& box : drawn) drawScaled(onTheSpot, bitmap, box, {0, 0, 340, 260});
    cache().clear();

    const auto taken = cache().taken();
    const auto misses = cache().misses();
    cache().prepare({ahead(drawn[0]), ahead(drawn[1]), ahead(unused), ahead(drawn[2])}, scale, scale);
    for (const Rect& box : drawn) drawScaled(madeAhead, bitmap, box, {0, 0, 340, 260});
    cache().settle();
    EXPECT_EQ(pixelsOf(madeAhead), pixelsOf(onTheSpot));
    EXPECT_EQ(cache().taken(), taken + 3);
    EXPECT_EQ(cache().misses(), misses + 3);
    EXPECT_EQ(cache().count(), 3u);

    // The placement no draw took is made afresh when it is drawn after all.
    drawScaled(madeAhead, bitmap, unused, {0, 0, 340, 260});
    EXPECT_EQ(cache().taken(), taken + 3);
    EXPECT_EQ(cache().misses(), misses + 4);

    // What is kept already is not made again, and a batch with nothing to share starts none.
    cache().prepare({ahead(drawn[0]), ahead(unused)}, scale, scale);
    drawScaled(madeAhead, bitmap, drawn[0], {0, 0, 340, 260});
    cache().settle();
    EXPECT_EQ(cache().taken(), taken + 3);
    EXPECT_EQ(cache().misses(), misses + 4);
}

// In a frame painted once, a reduction goes after the last draw the pictures told ahead
// name (a placement named twice stays for its second), one they do not name goes at once,
// and what was kept before is drawn from and stays; the pixels are those of a kept frame.
TEST_P(ScaledImagesTest, AFramePaintedOnceLetsGoOfEachReductionAfterItsLastDraw) {
    const double scale = GetParam();
    auto bitmap = checks(640, 400);
    const Rect first{10.3, 7.6, 153.7, 96.1}, twice{200.25, 20.5, 120, 75}, again{200.25, 120.5, 120, 75},
        last{60.5, 140.125, 161, 100.6}, keptBefore{5.125, 150.5, 100, 62.5};
    const auto ahead = [&](const Rect& box) { return aheadAt(bitmap, box); };
    const Rect all{0, 0, 340, 260};
    const std::vector<Rect> frame{first, twice, again, keptBefore, last};
    Raster kept(340, 260, scale), once(340, 260, scale);
    drawScaled(kept, bitmap, keptBefore, all);
    for (const Rect& box : frame) drawScaled(kept, bitmap, box, all);
    drawScaled(kept, bitmap, first, all);
    cache().clear();

    drawScaled(once, bitmap, keptBefore, all);
    const auto keptBytes = cache().bytesHeld();
    const auto taken = cache().taken();
    const auto misses = cache().misses();
    const auto hits = cache().hits();
    cache().startOneFrame();
    cache().prepare({ahead(first), ahead(twice), ahead(again), ahead(keptBefore), ahead(last)}, scale, scale);
    const std::vector<std::size_t> heldAfter{1, 2, 1, 1, 1};
    for (std::size_t i = 0; i < frame.size(); ++i) {
        drawScaled(once, bitmap, frame[i], all);
        EXPECT_EQ(cache().count(), heldAfter[i]) << "after draw " << i;
    }
    drawScaled(once, bitmap, first, all);  // not named twice: made afresh
    EXPECT_EQ(cache().count(), 1u);
    cache().endOneFrame();
    EXPECT_EQ(pixelsOf(once), pixelsOf(kept));
    EXPECT_EQ(cache().count(), 1u);
    EXPECT_EQ(cache().bytesHeld(), keptBytes);
    EXPECT_EQ(cache().misses(), misses + 4);
    EXPECT_EQ(cache().hits(), hits + 2);
    if (std::thread::hardware_concurrency() > 1) {
        EXPECT_EQ(cache().taken(), taken + 3);
    }

    // Afterwards reductions are kept again.
    drawScaled(once, bitmap, first, all);
    EXPECT_EQ(cache().count(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledImagesTest, testing::Values(1.0, 2.0));

}  // namespace
}  // namespace zentra::paint
