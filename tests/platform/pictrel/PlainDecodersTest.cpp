// The plain PNG and HEIC readers against libvips: whatever picture a plain reader takes,
// its pixels are exactly the ones libvips gives, and whatever it leaves is still decoded
// (or refused) by libvips.
#include "platform/pictrel/Decoding.h"
#include "tests/Tapestrel/PictureFiles.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using pictrel::DecoderChoice;
using pictrel::DecodeRequest;
using tapestrel_test::encodePicture;
using tapestrel_test::PictureFormat;
using tapestrel_test::Rgb;

struct PngSpec {
    int colorType;
    int bitDepth;
    int width;
    int height;
    bool interlaced = false;
    bool transparentIndex = false;  // a tRNS chunk
};

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A PNG of noise in the colour type and depth asked for, written through libpng.
std::vector<std::uint8_t> noisePng(const PngSpec& spec) {
    std::vector<std::uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write the picture";
        return {};
    }
    png_set_write_fn(png, &bytes, appendBytes, nullptr);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    const int entries = 1 << std::min(spec.bitDepth, 8);
    std::vector<png_color> palette(entries);
    if (spec.colorType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < entries; ++i)
            palette[i] = {png_byte(i * 37), png_byte(255 - i * 11), png_byte(i * 5 + 3)};
        png_set_PLTE(png, info, palette.data(), entries);
        if (spec.transparentIndex) {
            png_byte alpha[1] = {0};
            png_set_tRNS(png, info, alpha, 1, nullptr);
        }
    }
    png_write_info(png, info);
    const int channels = spec.colorType == PNG_COLOR_TYPE_RGB ? 3 : 1;
    const std::size_t rowBytes = (std::size_t(spec.width) * channels * spec.bitDepth + 7) / 8;
    std::vector<std::vector<png_byte>> rows(spec.height, std::vector<png_byte>(rowBytes));
    std::uint32_t state = 99;
    for (auto& row : rows)
        for (auto& byte : row) {
            state = state * 1664525u + 1013904223u;
            byte = png_byte(state >> 24);
        }
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> pixelsOf(const JvImage& image) {
    const auto bytes = image.dataProvider()->bytes();
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    return {data, data + image.bytesPerRow() * image.height()};
}

// Which requests a plain reader takes: none; those that leave the orientation alone (the
// file carries an EXIF block, which may name one); all that need no resize.
enum class Takes { no, unturned, yes };

struct Picture {
    const char* name;
    std::vector<std::uint8_t> bytes;
    ImageFormat format;
    Takes plainReaderTakes;
};

std::vector<Picture> pictures() {
    const std::string root = PANE_SCENARIO_FOLDER "/default-root";
    return {
        {"palette PNG", noisePng({PNG_COLOR_TYPE_PALETTE, 8, 33, 17}), ImageFormat::png, Takes::yes},
        {"4-bit palette PNG, interlaced", noisePng({PNG_COLOR_TYPE_PALETTE, 4, 31, 29, true}),
         ImageFormat::png, Takes::yes},
        {"RGB PNG", noisePng({PNG_COLOR_TYPE_RGB, 8, 40, 30}), ImageFormat::png, Takes::yes},
        {"grey PNG", noisePng({PNG_COLOR_TYPE_GRAY, 8, 19, 23}), ImageFormat::png, Takes::yes},
        {"1-bit grey PNG", noisePng({PNG_COLOR_TYPE_GRAY, 1, 21, 9}), ImageFormat::png, Takes::yes},
        {"2-bit grey PNG", noisePng({PNG_COLOR_TYPE_GRAY, 2, 13, 11}), ImageFormat::png, Takes::yes},
        {"16-bit RGB PNG", noisePng({PNG_COLOR_TYPE_RGB, 16, 12, 10}), ImageFormat::png, Takes::no},
        {"palette PNG with a transparent entry", noisePng({PNG_COLOR_TYPE_PALETTE, 8, 16, 16, false, true}),
         ImageFormat::png, Takes::no},
        {"PNG with alpha", encodePicture({PictureFormat::png, 24, 16, {10, 200, 30}, Rgb{1, 2, 3}, 1, true}),
         ImageFormat::png, Takes::no},
        {"HEIC of two halves, with an EXIF block",
         encodePicture({PictureFormat::heic, 64, 48, {200, 30, 90}, Rgb{10, 240, 120}}), ImageFormat::heif,
         Takes::unturned},
        {"the default scenario's HEIC", readFile(root + "/System/Library/Servira/DefaultDesktop.heic"),
         ImageFormat::heif, Takes::yes},
        {"the default scenario's PNG",
         readFile(root + "/var/db/Wallpapers/6F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9/Wallpaper.png"),
         ImageFormat::png, Takes::yes},
        {"JPEG", encodePicture({PictureFormat::jpeg, 24, 16, {10, 20, 30}}), ImageFormat::jpeg, Takes::no},
    };
}

TEST(PlainDecodersTest, APlainReaderGivesLibvipsPixelsAndLeavesTheRest) {
    const pictrel::Limits limits;
    const std::vector<DecodeRequest> requests{
        {},
        {.maxPixelSize = 4096, .applyOrientation = true},
        // A bound below the picture needs a resize: always libvips.
        {.maxPixelSize = 8, .applyOrientation = true},
    };
    for (const auto& picture : pictures()) {
        SCOPED_TRACE(picture.name);
        ASSERT_FALSE(picture.bytes.empty());
        for (std::size_t index = 0; index < requests.size(); ++index) {
            SCOPED_TRACE("request " + std::to_string(index));
            const auto& request = requests[index];
            const auto plain = pictrel::decodeImageWith(DecoderChoice::plainOnly, picture.bytes,
                                                        picture.format, request, limits);
            const auto reference = pictrel::decodeImageWith(DecoderChoice::libvipsOnly, picture.bytes,
                                                            picture.format, request, limits);
            const auto chosen = pictrel::decodeImage(picture.bytes, picture.format, request, limits);
            ASSERT_TRUE(reference);
            ASSERT_TRUE(chosen);
            const bool takes = index == 0   ? picture.plainReaderTakes != Takes::no
                               : index == 1 ? picture.plainReaderTakes == Takes::yes
                                            : false;
            EXPECT_EQ(bool(plain), takes);
            for (const auto& image : {plain, chosen}) {
                if (!image) continue;
                EXPECT_EQ(image->width(), reference->width());
                EXPECT_EQ(image->height(), reference->height());
                EXPECT_EQ(image->bitmapInfo(), reference->bitmapInfo());
                EXPECT_TRUE(pixelsOf(*image) == pixelsOf(*reference));
            }
        }
    }
}

TEST(PlainDecodersTest, APlainReaderRefusesAPictureAboveThePixelLimitUnread) {
    const auto png = noisePng({PNG_COLOR_TYPE_RGB, 8, 40, 30});
    const auto heic = encodePicture({PictureFormat::heic, 64, 48, {200, 30, 90}});
    const pictrel::Limits limits{.maxDecodedPixels = 40 * 30 - 1};
    EXPECT_FALSE(pictrel::decodeImage(png, ImageFormat::png, {}, limits));
    EXPECT_FALSE(pictrel::decodeImage(heic, ImageFormat::heif, {}, limits));
}

TEST(PlainDecodersTest, ADamagedPlainPictureIsLeftToLibvips) {
    auto png = noisePng({PNG_COLOR_TYPE_RGB, 8, 40, 30});
    // A byte of the compressed pixels flipped: the chunk's checksum no longer matches.
    png[png.size() / 2] ^= 0x55;
    EXPECT_FALSE(pictrel::decodeImageWith(DecoderChoice::plainOnly, png, ImageFormat::png, {}, {}));
    EXPECT_FALSE(pictrel::decodeImage(png, ImageFormat::png, {}, {}));
    auto cut = noisePng({PNG_COLOR_TYPE_RGB, 8, 40, 30});
    cut.resize(cut.size() - 12);  // the end chunk gone
    EXPECT_FALSE(pictrel::decodeImageWith(DecoderChoice::plainOnly, cut, ImageFormat::png, {}, {}));
}

}  // namespace
