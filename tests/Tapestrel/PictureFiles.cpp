/*
 * Makes real encoded pictures with libvips for the tests and checks decoded pixels. encodePicture
 * builds a solid image for each half and joins them side by side. It can add an opaque alpha band,
 * tags the image sRGB and saves it as HEIC, JPEG or PNG into memory. writePicture puts those bytes
 * at a host path, while hasColor and isSolidColor sample decoded images with a per-channel
 * tolerance.
 */
#include "tests/Tapestrel/PictureFiles.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <cstdlib>
#include <fstream>

namespace tapestrel_test {

namespace {

// Deleter that drops the VipsImage reference whenever its ImagePtr goes out of scope or is reset.
struct ImageRelease {
    void operator()(VipsImage* image) const { g_object_unref(image); }
};
using ImagePtr = std::unique_ptr<VipsImage, ImageRelease>;

void startVips() {
    // A function-local static, so libvips is started once per process even when several threads
    // call this at once. Later calls only recheck the stored result.
    static const bool started = VIPS_INIT("tapestrel-tests") == 0;
    ASSERT_TRUE(started) << vips_error_buffer();
}

ImagePtr solid(int width, int height, Rgb colour) {
    VipsImage* black = nullptr;
    VipsImage* coloured = nullptr;
    double scale[3] = {1, 1, 1};
    double offset[3] = {double(colour.red), double(colour.green), double(colour.blue)};
    // vips_black gives a 3-band image of zeros. The linear step then adds the colour to each band
    // with scale 1 and casts to 8-bit, so every pixel is exactly the colour.
    if (vips_black(&black, width, height, "bands", 3, nullptr) != 0) return nullptr;
    // Owning black here releases it on every path, including a failed linear step.
    ImagePtr base(black);
    if (vips_linear(base.get(), &coloured, scale, offset, 3, "uchar", TRUE, nullptr) != 0) return nullptr;
    return ImagePtr(coloured);
}

}  // namespace

std::vector<std::uint8_t> encodePicture(const PictureSpec& spec) {
    startVips();
    // With a right colour the left half takes width / 2 and the right half takes the rest; width
    // 25 gives 12 and 13.
    const int leftWidth = spec.right ? spec.width / 2 : spec.width;
    ImagePtr picture = solid(leftWidth, spec.height, spec.left);
    if (spec.right && picture) {
        ImagePtr right = solid(spec.width - leftWidth, spec.height, *spec.right);
        VipsImage* joined = nullptr;
        if (!right || vips_join(picture.get(), right.get(), &joined, VIPS_DIRECTION_HORIZONTAL, nullptr) != 0)
            picture = nullptr;
        else
            picture.reset(joined);
    }
    // The added band is a constant 255, fully opaque, which hasColor requires.
    if (picture && spec.withAlpha) {
        VipsImage* withAlpha = nullptr;
        if (vips_bandjoin_const1(picture.get(), &withAlpha, 255.0, nullptr) != 0)
            picture = nullptr;
        else
            picture.reset(withAlpha);
    }
    if (picture) {
        VipsImage* tagged = nullptr;
        // Copies the image with an sRGB interpretation tag. A failure at any step leaves picture
        // null, and the function then returns empty bytes.
        if (vips_copy(picture.get(), &tagged, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr) != 0)
            picture = nullptr;
        else
            picture.reset(tagged);
    }
    EXPECT_TRUE(picture) << vips_error_buffer();
    if (!picture) return {};
    // Orientation 1 is the default and is left unset. Other values go in only as metadata; the
    // pixels themselves are not turned.
    if (spec.orientation != 1) vips_image_set_int(picture.get(), VIPS_META_ORIENTATION, spec.orientation);

    void* buffer = nullptr;
    std::size_t size = 0;
    int result = -1;
    switch (spec.format) {
        case PictureFormat::heic:
            result = vips_heifsave_buffer(picture.get(), &buffer, &size, "Q", 90, "compression",
                                          VIPS_FOREIGN_HEIF_COMPRESSION_HEVC, nullptr);
            break;
        case PictureFormat::jpeg: result = vips_jpegsave_buffer(picture.get(), &buffer, &size, "Q", 95, nullptr); break;
        case PictureFormat::png: result = vips_pngsave_buffer(picture.get(), &buffer, &size, nullptr); break;
    }
    EXPECT_EQ(result, 0) << vips_error_buffer();
    if (result != 0) return {};
    std::vector<std::uint8_t> bytes(static_cast<std::uint8_t*>(buffer), static_cast<std::uint8_t*>(buffer) + size);
    // The buffer comes from libvips' allocator, so it is copied into the vector first and then
    // released with g_free.
    g_free(buffer);
    return bytes;
}

void writePicture(const std::filesystem::path& hostPath, const PictureSpec& spec) {
    const auto bytes = encodePicture(spec);
    std::filesystem::create_directories(hostPath.parent_path());
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_TRUE(out.good()) << hostPath;
}

bool hasColor(const JvImage& image, std::size_t x, std::size_t y, Rgb colour, int tolerance) {
    const auto pixel = JvImageGetPixel(image, x, y);
    // A missing pixel, for example one outside the image, never matches.
    if (!pixel) return false;
    // Alpha must be exactly 255, so any transparency fails the match whatever the colour.
    return std::abs(pixel->red - colour.red) <= tolerance && std::abs(pixel->green - colour.green) <= tolerance &&
           std::abs(pixel->blue - colour.blue) <= tolerance && pixel->alpha == 255;
}

bool isSolidColor(const JvImage& image, Rgb colour, int tolerance) {
    // For a 24 x 16 image the samples are (0,0), (23,0), (0,15), (23,15) and the centre (11,7). A
    // 1 x 1 image samples its single pixel five times.
    const std::size_t right = image.width() - 1;
    const std::size_t bottom = image.height() - 1;
    return hasColor(image, 0, 0, colour, tolerance) && hasColor(image, right, 0, colour, tolerance) &&
           hasColor(image, 0, bottom, colour, tolerance) && hasColor(image, right, bottom, colour, tolerance) &&
           hasColor(image, right / 2, bottom / 2, colour, tolerance);
}

}  // namespace tapestrel_test
