// The plain PNG, JPEG and HEIC readers against libvips: whatever picture a plain reader takes,
// its pixels are exactly the ones libvips gives, and whatever it leaves is still decoded
// (or refused) by libvips.
#include "platform/lattica/LatticaControl.h"
#include "platform/pictrel/Decoding.h"
#include "platform/pictrel/SharedDecodes.h"
#include "platform/runtime/Executor.h"
#include "tests/Tapestrel/PictureFiles.h"
#include "tests/platform/pictrel/PictureBytes.h"
#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>
#include <libheif/heif.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <thread>

#include <jpeglib.h>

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
    int paletteEntries = 0;         // fewer than the indices reach, when not 0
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
    const int entries = spec.paletteEntries ? spec.paletteEntries : 1 << std::min(spec.bitDepth, 8);
    std::vector<png_color> palette(entries);
    if (spec.paletteEntries) png_set_check_for_invalid_index(png, 0);
    if (spec.colorType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < entries; ++i) palette[i] = {png_byte(i * 37), png_byte(255 - i * 11), png_byte(i * 5 + 3)};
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

struct JpegSpec {
    int width;
    int height;
    bool grey = false;
    bool progressive = false;
    int horizontalSampling = 2;  // of the luma against the chroma: 2 with 2 vertically is 4:2:0
    int verticalSampling = 2;
};

// A JPEG of smooth noise (so that every block has detail), written through libjpeg.
std::vector<std::uint8_t> noiseJpeg(const JpegSpec& spec) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(spec.width);
    info.image_height = JDIMENSION(spec.height);
    info.input_components = spec.grey ? 1 : 3;
    info.in_color_space = spec.grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    if (!spec.grey) {
        info.comp_info[0].h_samp_factor = spec.horizontalSampling;
        info.comp_info[0].v_samp_factor = spec.verticalSampling;
    }
    if (spec.progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    const int components = info.input_components;
    std::vector<JSAMPLE> row(std::size_t(spec.width) * components);
    std::uint32_t state = 7;
    while (info.next_scanline < info.image_height) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            state = state * 1664525u + 1013904223u;
            row[i] = JSAMPLE((i * 7 + info.next_scanline * 5 + (state >> 29)) & 0xFF);
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

heif_error appendHeifBytes(heif_context*, const void* data, size_t size, void* userdata) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(userdata);
    out->insert(out->end(), static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
}

// A 64 × 48 HEIC of noise that carries a thumbnail 16 pixels wide, written through libheif.
std::vector<std::uint8_t> heicWithThumbnail() {
    std::vector<std::uint8_t> bytes;
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* image = nullptr;
    heif_image_handle* handle = nullptr;
    heif_image_handle* thumbnail = nullptr;
    bool written = false;
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code == heif_error_Ok &&
        heif_image_create(64, 48, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image).code == heif_error_Ok &&
        heif_image_add_plane(image, heif_channel_interleaved, 64, 48, 8).code == heif_error_Ok) {
        int stride = 0;
        std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64 * 3; ++x) plane[y * stride + x] = std::uint8_t(x * 3 + y * 5);
        heif_encoder_set_lossy_quality(encoder, 90);
        heif_writer writer{1, appendHeifBytes};
        written = heif_context_encode_image(context, image, encoder, nullptr, &handle).code == heif_error_Ok &&
                  heif_context_encode_thumbnail(context, image, handle, encoder, nullptr, 16, &thumbnail).code ==
                      heif_error_Ok &&
                  heif_context_write(context, &writer, &bytes).code == heif_error_Ok;
    }
    if (thumbnail) heif_image_handle_release(thumbnail);
    if (handle) heif_image_handle_release(handle);
    if (image) heif_image_release(image);
    if (encoder) heif_encoder_release(encoder);
    heif_context_free(context);
    EXPECT_TRUE(written) << "libheif could not write the picture";
    return written ? bytes : std::vector<std::uint8_t>{};
}

using pictrel_test::pixelsOf;
using pictrel_test::readFile;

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
        {"4-bit palette PNG, interlaced", noisePng({PNG_COLOR_TYPE_PALETTE, 4, 31, 29, true}), ImageFormat::png,
         Takes::yes},
        {"RGB PNG", noisePng({PNG_COLOR_TYPE_RGB, 8, 40, 30}), ImageFormat::png, Takes::yes},
        {"grey PNG", noisePng({PNG_COLOR_TYPE_GRAY, 8, 19, 23}), ImageFormat::png, Takes::yes},
        {"1-bit grey PNG", noisePng({PNG_COLOR_TYPE_GRAY, 1, 21, 9}), ImageFormat::png, Takes::yes},
        {"2-bit grey PNG", noisePng({PNG_COLOR_TYPE_GRAY, 2, 13, 11}), ImageFormat::png, Takes::yes},
        {"16-bit RGB PNG", noisePng({PNG_COLOR_TYPE_RGB, 16, 12, 10}), ImageFormat::png, Takes::no},
        {"palette PNG with indices past its palette", noisePng({PNG_COLOR_TYPE_PALETTE, 8, 20, 12, false, false, 40}),
         ImageFormat::png, Takes::yes},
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
         readFile(root + "/var/db/Wallpapers/6F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9/Wallpaper.png"), ImageFormat::png,
         Takes::yes},
        {"JPEG with an EXIF block", encodePicture({PictureFormat::jpeg, 24, 16, {10, 20, 30}}), ImageFormat::jpeg,
         Takes::unturned},
        {"4:2:0 JPEG of odd size", noiseJpeg({37, 23}), ImageFormat::jpeg, Takes::yes},
        {"4:4:4 JPEG", noiseJpeg({32, 16, false, false, 1, 1}), ImageFormat::jpeg, Takes::yes},
        {"4:2:2 progressive JPEG", noiseJpeg({45, 30, false, true, 2, 1}), ImageFormat::jpeg, Takes::yes},
        {"grey JPEG", noiseJpeg({29, 31, true}), ImageFormat::jpeg, Takes::yes},
        {"the default scenario's JPEG", readFile(root + "/System/Library/Servira/DefaultBackground.jpg"),
         ImageFormat::jpeg, Takes::yes},
    };
}

// Many decodes, each through the decoder process: one process serves them all.
class PlainDecodersTest : public pictrel_test::OneDecoderProcess<> {};

TEST_F(PlainDecodersTest, APlainReaderGivesLibvipsPixelsAndLeavesTheRest) {
    const pictrel::Limits limits;
    const std::vector<DecodeRequest> requests{
        {},
        {.maxPixelSize = 4096, .applyOrientation = true},
        // A bound below the picture needs a resize: libvips, but for a plain HEIC picture
        // (its own test holds those to libvips' size and colours).
        {.maxPixelSize = 8, .applyOrientation = true},
    };
    for (const auto& picture : pictures()) {
        SCOPED_TRACE(picture.name);
        ASSERT_FALSE(picture.bytes.empty());
        for (std::size_t index = 0; index < requests.size(); ++index) {
            SCOPED_TRACE("request " + std::to_string(index));
            const auto& request = requests[index];
            const auto plain =
                pictrel::decodeImageWith(DecoderChoice::plainOnly, picture.bytes, picture.format, request, limits);
            const auto reference =
                pictrel::decodeImageWith(DecoderChoice::libvipsOnly, picture.bytes, picture.format, request, limits);
            const auto chosen = pictrel::decodeImage(picture.bytes, picture.format, request, limits);
            ASSERT_TRUE(reference);
            ASSERT_TRUE(chosen);
            const bool resized = index == 2;
            const bool takes = index == 0 ? picture.plainReaderTakes != Takes::no
                                          : picture.plainReaderTakes == Takes::yes &&
                                                (!resized || picture.format == ImageFormat::heif);
            EXPECT_EQ(bool(plain), takes);
            for (const auto& image : {plain, chosen}) {
                if (!image) continue;
                EXPECT_EQ(image->width(), reference->width());
                EXPECT_EQ(image->height(), reference->height());
                EXPECT_EQ(image->bitmapInfo(), reference->bitmapInfo());
                if (!(resized && takes)) {
                    EXPECT_TRUE(pixelsOf(*image) == pixelsOf(*reference));
                }
            }
        }
    }
}

// A picture may stand in for the thumbnail: a plain reader takes the request when the file
// holds no thumbnail libvips would choose instead, and gives libvips' pixels.
TEST_F(PlainDecodersTest, ARequestThatAllowsAThumbnailIsPlainWhenTheFileHoldsNone) {
    const pictrel::Limits limits;
    const std::string root = PANE_SCENARIO_FOLDER "/default-root";
    const DecodeRequest request{.maxPixelSize = 4096, .embedded = pictrel::EmbeddedThumbnail::ifPresent};
    const std::vector<Picture> rows{
        {"palette PNG", noisePng({PNG_COLOR_TYPE_PALETTE, 8, 33, 17}), ImageFormat::png, Takes::yes},
        {"the default scenario's PNG",
         readFile(root + "/var/db/Wallpapers/6F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9/Wallpaper.png"), ImageFormat::png,
         Takes::yes},
        {"the default scenario's HEIC", readFile(root + "/System/Library/Desktop Pictures/Korvo Blue.heic"),
         ImageFormat::heif, Takes::yes},
        {"HEIC with an EXIF block", encodePicture({PictureFormat::heic, 64, 48, {200, 30, 90}}), ImageFormat::heif,
         Takes::yes},
        {"HEIC with a thumbnail", heicWithThumbnail(), ImageFormat::heif, Takes::no},
        {"4:2:0 JPEG", noiseJpeg({37, 23}), ImageFormat::jpeg, Takes::yes},
        {"JPEG with an EXIF block", encodePicture({PictureFormat::jpeg, 24, 16, {10, 20, 30}}), ImageFormat::jpeg,
         Takes::no},
    };
    for (const auto& picture : rows) {
        SCOPED_TRACE(picture.name);
        ASSERT_FALSE(picture.bytes.empty());
        const auto plain =
            pictrel::decodeImageWith(DecoderChoice::plainOnly, picture.bytes, picture.format, request, limits);
        const auto reference =
            pictrel::decodeImageWith(DecoderChoice::libvipsOnly, picture.bytes, picture.format, request, limits);
        const auto chosen = pictrel::decodeImage(picture.bytes, picture.format, request, limits);
        ASSERT_TRUE(reference);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(bool(plain), picture.plainReaderTakes == Takes::yes);
        for (const auto& image : {plain, chosen}) {
            if (!image) continue;
            EXPECT_EQ(image->width(), reference->width());
            EXPECT_EQ(image->height(), reference->height());
            EXPECT_TRUE(pixelsOf(*image) == pixelsOf(*reference));
        }
    }
    // The thumbnail, not the picture, where the file holds one.
    const auto withThumbnail = rows[4].bytes;
    const auto thumbnail = pictrel::decodeImage(withThumbnail, ImageFormat::heif, request, limits);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->width(), 16u);
}

TEST_F(PlainDecodersTest, OnlyAnEmbeddedThumbnailIsNeverAPlainRequest) {
    const DecodeRequest request{.embedded = pictrel::EmbeddedThumbnail::only};
    const pictrel::Limits limits;
    const auto png = noisePng({PNG_COLOR_TYPE_RGB, 8, 40, 30});
    const auto jpeg = noiseJpeg({40, 30});
    EXPECT_FALSE(pictrel::decodeImageWith(DecoderChoice::plainOnly, png, ImageFormat::png, request, limits));
    EXPECT_FALSE(pictrel::decodeImageWith(DecoderChoice::plainOnly, jpeg, ImageFormat::jpeg, request, limits));
    // Neither file holds one: no picture at all.
    EXPECT_FALSE(pictrel::decodeImage(png, ImageFormat::png, request, limits));
    EXPECT_FALSE(pictrel::decodeImage(jpeg, ImageFormat::jpeg, request, limits));
}

TEST_F(PlainDecodersTest, APlainReaderRefusesAPictureAboveThePixelLimitUnread) {
    const auto png = noisePng({PNG_COLOR_TYPE_RGB, 8, 40, 30});
    const auto heic = encodePicture({PictureFormat::heic, 64, 48, {200, 30, 90}});
    const auto jpeg = noiseJpeg({40, 30});
    const pictrel::Limits limits{.maxDecodedPixels = 40 * 30 - 1};
    EXPECT_FALSE(pictrel::decodeImage(png, ImageFormat::png, {}, limits));
    EXPECT_FALSE(pictrel::decodeImage(heic, ImageFormat::heif, {}, limits));
    // A thumbnail within the limit is made of the whole picture, which is not.
    EXPECT_FALSE(pictrel::decodeImage(heic, ImageFormat::heif, {.maxPixelSize = 16}, limits));
    EXPECT_FALSE(pictrel::decodeImageWith(DecoderChoice::plainOnly, jpeg, ImageFormat::jpeg, {}, limits));
    EXPECT_FALSE(pictrel::decodeImage(jpeg, ImageFormat::jpeg, {}, limits));
}

TEST_F(PlainDecodersTest, ADamagedPlainPictureIsLeftToLibvips) {
    auto png = noisePng({PNG_COLOR_TYPE_RGB, 8, 40, 30});
    // A byte of the compressed pixels flipped: the chunk's checksum no longer matches.
    png[png.size() / 2] ^= 0x55;
    EXPECT_FALSE(pictrel::decodeImageWith(DecoderChoice::plainOnly, png, ImageFormat::png, {}, {}));
    EXPECT_FALSE(pictrel::decodeImage(png, ImageFormat::png, {}, {}));
    auto cut = noisePng({PNG_COLOR_TYPE_RGB, 8, 40, 30});
    cut.resize(cut.size() - 12);  // the end chunk gone
    EXPECT_FALSE(pictrel::decodeImageWith(DecoderChoice::plainOnly, cut, ImageFormat::png, {}, {}));
}

TEST_F(PlainDecodersTest, ADamagedPlainJpegIsLeftToLibvips) {
    const pictrel::Limits limits;
    auto cut = noiseJpeg({64, 48});
    cut.resize(cut.size() * 2 / 3);  // rows missing: libjpeg only warns and fills them in
    EXPECT_FALSE(pictrel::decodeImageWith(DecoderChoice::plainOnly, cut, ImageFormat::jpeg, {}, limits));
    EXPECT_FALSE(pictrel::decodeImage(cut, ImageFormat::jpeg, {}, limits));
    auto headerless = noiseJpeg({64, 48});
    headerless.resize(40);
    EXPECT_FALSE(pictrel::decodeImageWith(DecoderChoice::plainOnly, headerless, ImageFormat::jpeg, {}, limits));
    EXPECT_FALSE(pictrel::decodeImage(headerless, ImageFormat::jpeg, {}, limits));
}

// Identical content decoded twice while the first picture lives: the second caller gets
// the first picture only where a fresh decode would give the same pixels. Every ordered
// pair of requests, on a picture of each kind a plain reader tells apart.
// Each test starts on a fresh runtime, and so with no picture shared before.
class SharedDecodesTest : public pictrel_test::OneDecoderProcess<RuntimeTest> {
protected:
    // A 40 x 30 picture's full-size decode, shared.
    static JvImageRef decodeNoise() {
        static const auto file = noisePng({PNG_COLOR_TYPE_RGB, 8, 40, 30});
        return pictrel::decodeShared(std::make_shared<const std::vector<std::uint8_t>>(file), ImageFormat::png, {},
                                     pictrel::Limits{});
    }
};

TEST_F(SharedDecodesTest, AnotherRequestForTheSameContentGetsWhatAFreshDecodeGives) {
    const pictrel::Limits limits;
    const std::vector<DecodeRequest> requests{
        {},
        {.maxPixelSize = 4096, .applyOrientation = true},
        {.maxPixelSize = 8},
        {.embedded = pictrel::EmbeddedThumbnail::ifPresent},
        {.embedded = pictrel::EmbeddedThumbnail::only},
    };
    std::vector<Picture> rows;
    for (auto& picture : pictures()) {
        for (const char* kind : {"RGB PNG", "PNG with alpha", "HEIC of two halves, with an EXIF block",
                                 "the default scenario's HEIC", "JPEG with an EXIF block", "4:2:0 JPEG of odd size"})
            if (std::string_view(picture.name) == kind) rows.push_back(std::move(picture));
    }
    ASSERT_EQ(rows.size(), 6u);
    rows.push_back({"HEIC with a thumbnail", heicWithThumbnail(), ImageFormat::heif, Takes::no});
    for (const auto& picture : rows) {
        SCOPED_TRACE(picture.name);
        ASSERT_FALSE(picture.bytes.empty());
        // What a fresh decode gives for each request, decoded once: none of it is shared.
        std::vector<JvImageRef> freshDecodes;
        for (const auto& request : requests)
            freshDecodes.push_back(pictrel::decodeImage(picture.bytes, picture.format, request, limits));
        for (std::size_t first = 0; first < requests.size(); ++first) {
            // Two sources of the file: two copies of its bytes. The first picture lives while
            // each second request is made; only it can be shared with them.
            const auto bytes = std::make_shared<const std::vector<std::uint8_t>>(picture.bytes);
            const auto kept = pictrel::decodeShared(bytes, picture.format, requests[first], limits);
            for (std::size_t second = 0; second < requests.size(); ++second) {
                SCOPED_TRACE("requests " + std::to_string(first) + ", " + std::to_string(second));
                const auto again = std::make_shared<const std::vector<std::uint8_t>>(picture.bytes);
                const auto shared = pictrel::decodeShared(again, picture.format, requests[second], limits);
                const auto& fresh = freshDecodes[second];
                ASSERT_EQ(bool(shared), bool(fresh));
                if (!fresh) continue;
                EXPECT_EQ(shared->width(), fresh->width());
                EXPECT_EQ(shared->height(), fresh->height());
                EXPECT_EQ(shared->bitmapInfo(), fresh->bitmapInfo());
                EXPECT_TRUE(pixelsOf(*shared) == pixelsOf(*fresh));
            }
        }
    }
}

TEST_F(SharedDecodesTest, TheDefaultPictureAndADisplayShowingItShareOneBitmap) {
    const pictrel::Limits limits;
    const auto file = readFile(PANE_SCENARIO_FOLDER "/default-root/System/Library/Desktop Pictures/Korvo Blue.heic");
    ASSERT_FALSE(file.empty());
    // The default picture's thumbnail, and a display's picture from its own read of the file.
    const DecodeRequest thumbnail{.maxPixelSize = 910, .applyOrientation = true};
    const DecodeRequest display{.maxPixelSize = 640, .embedded = pictrel::EmbeddedThumbnail::ifPresent};
    const auto first = pictrel::decodeShared(std::make_shared<const std::vector<std::uint8_t>>(file), ImageFormat::heif,
                                             thumbnail, limits);
    const auto second = pictrel::decodeShared(std::make_shared<const std::vector<std::uint8_t>>(file),
                                              ImageFormat::heif, display, limits);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    // A smaller display's picture is a resize of its own; other content is decoded apart.
    const DecodeRequest smaller{.maxPixelSize = 320, .embedded = pictrel::EmbeddedThumbnail::ifPresent};
    const auto resized = pictrel::decodeShared(std::make_shared<const std::vector<std::uint8_t>>(file),
                                               ImageFormat::heif, smaller, limits);
    ASSERT_TRUE(resized);
    EXPECT_EQ(resized->width(), 320u);
    auto changed = file;
    changed.push_back(0);
    const auto other = pictrel::decodeShared(std::make_shared<const std::vector<std::uint8_t>>(changed),
                                             ImageFormat::heif, display, limits);
    EXPECT_NE(other, first);
    // A tighter limit refuses what it would have refused unshared.
    const pictrel::Limits tight{.maxDecodedPixels = 640 * 400 - 1};
    EXPECT_FALSE(pictrel::decodeShared(std::make_shared<const std::vector<std::uint8_t>>(file), ImageFormat::heif,
                                       display, tight));
}

// Every display showing one picture at one size (a resize of the picture) shares
// one bitmap while any holds it; another size or a tighter limit is decoded apart.
TEST_F(SharedDecodesTest, DisplaysShowingOnePictureAtOneSizeShareOneResize) {
    const pictrel::Limits limits;
    const auto file = readFile(PANE_SCENARIO_FOLDER "/default-root/System/Library/Servira/DefaultDesktop.heic");
    ASSERT_FALSE(file.empty());
    const auto decode = [&](std::uint64_t size, const pictrel::Limits& within) {
        return pictrel::decodeShared(std::make_shared<const std::vector<std::uint8_t>>(file), ImageFormat::heif,
                                     {.maxPixelSize = size, .embedded = pictrel::EmbeddedThumbnail::ifPresent}, within);
    };
    const auto first = decode(300, limits);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width(), 300u);
    EXPECT_EQ(decode(300, limits), first);
    const auto other = decode(200, limits);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->width(), 200u);
    EXPECT_FALSE(decode(300, {.maxDecodedPixels = 640 * 400 - 1}));
}

// Views asking in turn, each letting its picture go before the next asks, share the last
// picture shared; it gives way once another content is shared.
TEST_F(SharedDecodesTest, TheLastSharedPictureServesTheNextCallerAfterItsOwnerLetsItGo) {
    const pictrel::Limits limits;
    const auto file = noisePng({PNG_COLOR_TYPE_RGB, 8, 40, 30});
    const auto other = noisePng({PNG_COLOR_TYPE_RGB, 8, 30, 40});
    const auto decode = [&](const std::vector<std::uint8_t>& content) {
        return pictrel::decodeShared(std::make_shared<const std::vector<std::uint8_t>>(content), ImageFormat::png, {},
                                     limits);
    };
    std::weak_ptr<const JvImage> first = decode(file);
    ASSERT_FALSE(first.expired());
    auto second = decode(file);
    EXPECT_EQ(second, first.lock());
    EXPECT_NE(decode(other), nullptr);
    second.reset();
    EXPECT_TRUE(first.expired());
}

TEST_F(SharedDecodesTest, CallersOnTwoThreadsGetOneDecode) {
    const pictrel::Limits limits;
    const auto file = noisePng({PNG_COLOR_TYPE_RGB, 8, 40, 30});
    JvImageRef pictures[2];
    std::thread threads[2];
    for (int index = 0; index < 2; ++index) {
        threads[index] = std::thread([&, index] {
            pictures[index] = pictrel::decodeShared(std::make_shared<const std::vector<std::uint8_t>>(file),
                                                    ImageFormat::png, {}, limits);
        });
    }
    for (auto& thread : threads) thread.join();
    ASSERT_TRUE(pictures[0]);
    EXPECT_EQ(pictures[0], pictures[1]);
}

// A picture decoded before a runtime reset is not handed out after it, even while its
// holder keeps it: a fresh run decodes afresh.
TEST_F(SharedDecodesTest, ARuntimeResetForgetsEveryPicture) {
    const auto before = decodeNoise();
    ASSERT_TRUE(before);
    EXPECT_EQ(decodeNoise(), before);
    runtime::reset(runtime::Mode::deterministic);
    const auto after = decodeNoise();
    ASSERT_TRUE(after);
    EXPECT_NE(after, before);
}

// While the machine makes image or data-provider creation fail, a picture decoded before is
// not handed out either: callers see the failure a decode would give.
TEST_F(SharedDecodesTest, NoPictureIsHandedOutWhileImagesCannotBeMade) {
    const auto before = decodeNoise();
    ASSERT_TRUE(before);
    for (const auto fault : {lattica::Fault::imageCreate, lattica::Fault::dataProviderCreate}) {
        lattica::setFault(fault, true);
        EXPECT_EQ(decodeNoise(), nullptr);
        lattica::clearFaults();
    }
    EXPECT_EQ(decodeNoise(), before);
}

}  // namespace
