// Thumbnails of plain HEIC pictures, made by the HEIC module and the toolkit's box shrink:
// the size libvips gives, the same colours within the difference of two resamplers, and
// no libvips loaded for them.
#include "platform/pictrel/Decoding.h"
#include "platform/pictrel/PictrelControl.h"
#include "tests/Tapestrel/PictureFiles.h"
#include "tests/platform/pictrel/PictureBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using pictrel::DecoderChoice;
using pictrel::DecodeRequest;
using tapestrel_test::encodePicture;
using tapestrel_test::hasColor;
using tapestrel_test::PictureFormat;
using tapestrel_test::Rgb;

// The mean and the largest difference of any colour channel between two images of one size.
struct Difference {
    double mean = 0;
    int largest = 0;
};

Difference differenceOf(const JvImage& one, const JvImage& other) {
    const auto a = pictrel_test::pixelsOf(one);
    const auto b = pictrel_test::pixelsOf(other);
    Difference difference;
    std::size_t channels = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (i % 4 == 3) continue;
        const int apart = std::abs(int(a[i]) - int(b[i]));
        difference.mean += apart;
        difference.largest = std::max(difference.largest, apart);
        ++channels;
    }
    if (channels) difference.mean /= double(channels);
    return difference;
}

// A thumbnail as the pane asks for one, from the HEIC module and from libvips; the test
// fails unless both are made, at one size.
struct Thumbnails {
    JvImageRef plain;
    JvImageRef reference;
};

Thumbnails thumbnailsOf(const std::vector<std::uint8_t>& bytes, std::uint64_t bound) {
    const DecodeRequest request{.maxPixelSize = bound, .embedded = pictrel::EmbeddedThumbnail::ifPresent};
    const pictrel::Limits limits;
    Thumbnails made{pictrel::decodeImageWith(DecoderChoice::plainOnly, bytes, ImageFormat::heif, request, limits),
                    pictrel::decodeImageWith(DecoderChoice::libvipsOnly, bytes, ImageFormat::heif, request, limits)};
    EXPECT_TRUE(made.reference);
    if (!made.plain || !made.reference) return {};
    EXPECT_EQ(made.plain->width(), made.reference->width());
    EXPECT_EQ(made.plain->height(), made.reference->height());
    if (made.plain->width() != made.reference->width() || made.plain->height() != made.reference->height()) return {};
    return made;
}

struct Sized {
    const char* name;
    int width;
    int height;
    std::uint64_t bound;
};

class HeifThumbnailTest : public pictrel_test::OneDecoderProcess<> {};

// Pictures of two halves, left and right, at sizes that take each path of the shrink.
TEST_F(HeifThumbnailTest, AThumbnailHasLibvipsSizeAndTheHalvesColoursToItsEdges) {
    const Rgb left{200, 30, 90}, right{10, 240, 120};
    const Sized rows[] = {
        {"three quarters, as a quarter of a 1920-pixel display asks of 640 x 400", 640, 400, 480},
        {"above three quarters", 640, 400, 530},
        {"a tenth", 640, 400, 64},
        {"portrait, sides rounded", 301, 499, 100},
        {"below a sixteenth: shrunk in stages", 1200, 64, 40},
        {"less than a pixel high: one pixel", 1000, 10, 40},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto bytes = encodePicture({PictureFormat::heic, row.width, row.height, left, right});
        ASSERT_FALSE(bytes.empty());
        const auto [plain, reference] = thumbnailsOf(bytes, row.bound);
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->bitmapInfo(), reference->bitmapInfo());
        // Two resamplers part only around the line between the halves.
        EXPECT_LT(differenceOf(*plain, *reference).mean, 2.0);
        const std::size_t last = plain->width() - 1, bottom = plain->height() - 1;
        for (const auto y : {std::size_t(0), bottom / 2, bottom}) {
            EXPECT_TRUE(hasColor(*plain, 0, y, left)) << "left at row " << y;
            EXPECT_TRUE(hasColor(*plain, last, y, right)) << "right at row " << y;
        }
    }
}

// The scenarios' picture at the sizes the pane asks for: within a level of libvips.
TEST_F(HeifThumbnailTest, TheScenarioPictureIsWithinALevelOfLibvips) {
    const auto bytes =
        pictrel_test::readFile(PANE_SCENARIO_FOLDER "/default-root/System/Library/Desktop Pictures/Korvo Blue.heic");
    ASSERT_FALSE(bytes.empty());
    for (const std::uint64_t bound : {480u, 320u, 160u}) {
        SCOPED_TRACE(bound);
        const auto [plain, reference] = thumbnailsOf(bytes, bound);
        ASSERT_TRUE(plain);
        EXPECT_LE(differenceOf(*plain, *reference).largest, 1);
    }
}

// Decoded in this process, so that what a decode maps shows here: HEIC thumbnails need the
// HEIC module alone.
TEST_F(HeifThumbnailTest, AHeicThumbnailLoadsNoLibvips) {
    pictrel::setDecodesInThisProcess(true);
    const auto bytes =
        pictrel_test::readFile(PANE_SCENARIO_FOLDER "/default-root/System/Library/Desktop Pictures/Korvo Blue.heic");
    const auto thumbnail = pictrel::decodeImage(
        bytes, ImageFormat::heif, {.maxPixelSize = 480, .embedded = pictrel::EmbeddedThumbnail::ifPresent}, {});
    pictrel::setDecodesInThisProcess(false);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->width(), 480u);
    EXPECT_TRUE(pictrel_test::mappedHere("libpictrel_heif"));
    EXPECT_FALSE(pictrel_test::mappedHere("libpictrel_vips"));
}

}  // namespace
