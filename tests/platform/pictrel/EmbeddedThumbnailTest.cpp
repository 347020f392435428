/*
 * Builds a JPEG that carries a smaller, differently coloured JPEG as its EXIF thumbnail, and
 * checks which one JvImageSourceCreateThumbnailAtIndex returns under each thumbnail option. The
 * returned image's width and solid colour tell the two apart.
 */
#include "tests/Tapestrel/PictureFiles.h"

#include "platform/Pictrel.h"

#include <gtest/gtest.h>
#include <libexif/exif-data.h>

#include <cstdlib>
#include <cstring>

namespace {

using tapestrel_test::encodePicture;
using tapestrel_test::isSolidColor;
using tapestrel_test::PictureFormat;

// A JPEG whose EXIF block carries `thumbnail` (itself a JPEG), as cameras write them.
std::vector<std::uint8_t> jpegWithExifThumbnail(const std::vector<std::uint8_t>& picture,
                                                const std::vector<std::uint8_t>& thumbnail) {
    // libexif keeps the thumbnail in `data` and `size`, and saves it into the block with the rest
    // of the EXIF data.
    ExifData* exif = exif_data_new();
    exif_data_set_byte_order(exif, EXIF_BYTE_ORDER_INTEL);
    // Allocated with malloc because exif_data_unref releases this buffer along with the EXIF data.
    exif->data = static_cast<unsigned char*>(std::malloc(thumbnail.size()));
    std::memcpy(exif->data, thumbnail.data(), thumbnail.size());
    exif->size = unsigned(thumbnail.size());
    unsigned char* block = nullptr;
    unsigned int length = 0;
    exif_data_save_data(exif, &block, &length);
    exif_data_unref(exif);

    // Start of image, then the APP1 segment, then the rest of the picture.
    std::vector<std::uint8_t> bytes(picture.begin(), picture.begin() + 2);
    // A JPEG segment length counts its own two length bytes; for example a 1000-byte block gives
    // 1002, written as 0x03 0xEA.
    const unsigned segment = length + 2;
    bytes.insert(bytes.end(), {0xFF, 0xE1, std::uint8_t(segment >> 8), std::uint8_t(segment)});
    bytes.insert(bytes.end(), block, block + length);
    bytes.insert(bytes.end(), picture.begin() + 2, picture.end());
    // The saved block was allocated by libexif's default allocator, which uses malloc.
    std::free(block);
    return bytes;
}

// With a null `source` neither thumbnail option is set, and only the size bound is passed.
plist::Dictionary thumbnailOptions(const char* source, double maxPixelSize) {
    plist::Dictionary options{{kJvImageSourceThumbnailMaxPixelSize, plist::Value(maxPixelSize)}};
    if (source) options.set(source, plist::Value(true));
    return options;
}

TEST(EmbeddedThumbnail, IsUsedOnlyWhenTheOptionsAllowIt) {
    // Red 320 x 240 picture against a blue 40 x 30 thumbnail, so the colour shows which one was
    // returned.
    const auto picture = encodePicture({PictureFormat::jpeg, 320, 240, {200, 0, 0}});
    const auto embedded = encodePicture({PictureFormat::jpeg, 40, 30, {0, 0, 200}});
    const auto withThumbnail = JvImageSourceCreateWithData(jpegWithExifThumbnail(picture, embedded), nullptr);
    const auto withoutThumbnail = JvImageSourceCreateWithData(picture, nullptr);
    ASSERT_TRUE(withThumbnail);
    ASSERT_TRUE(withoutThumbnail);

    struct EmbeddedCase {
        const char* name;
        JvImageSourceRef source;
        const char* option;
        double maxPixelSize;
        // std::nullopt means no thumbnail is expected at all.
        std::optional<std::pair<std::size_t, tapestrel_test::Rgb>> expected;  // width and colour
    };
    const EmbeddedCase cases[] = {
        {"from the image always: the picture itself", withThumbnail, kJvImageSourceCreateThumbnailFromImageAlways, 160,
         std::pair{160, tapestrel_test::Rgb{200, 0, 0}}},
        {"if absent: the embedded thumbnail", withThumbnail, kJvImageSourceCreateThumbnailFromImageIfAbsent, 160,
         std::pair{40, tapestrel_test::Rgb{0, 0, 200}}},
        {"the embedded thumbnail is bounded too", withThumbnail, kJvImageSourceCreateThumbnailFromImageIfAbsent, 20,
         std::pair{20, tapestrel_test::Rgb{0, 0, 200}}},
        {"if absent without one: the picture", withoutThumbnail, kJvImageSourceCreateThumbnailFromImageIfAbsent, 160,
         std::pair{160, tapestrel_test::Rgb{200, 0, 0}}},
        {"neither option: only an embedded thumbnail", withThumbnail, nullptr, 160,
         std::pair{40, tapestrel_test::Rgb{0, 0, 200}}},
        {"neither option and none embedded", withoutThumbnail, nullptr, 160, std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const auto options = thumbnailOptions(row.option, row.maxPixelSize);
        const auto thumbnail = JvImageSourceCreateThumbnailAtIndex(row.source, 0, &options);
        // Only the case with neither an option nor an embedded thumbnail expects none.
        if (!row.expected) {
            EXPECT_FALSE(thumbnail);
            continue;
        }
        ASSERT_TRUE(thumbnail);
        // The picture is bounded to 160 wide. The embedded thumbnail keeps its own 40 unless the
        // bound, for example 20, is smaller.
        EXPECT_EQ(thumbnail->width(), row.expected->first);
        EXPECT_TRUE(isSolidColor(*thumbnail, row.expected->second));
    }
}

}  // namespace
