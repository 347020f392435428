/*
 * Table-driven checks of two pictrel helpers: the factor by which a JPEG is shrunk while it is
 * decoded for a thumbnail, and the image format named by a file's first bytes. Each row's name
 * goes into SCOPED_TRACE, so a failure names its row.
 */
#include "platform/pictrel/ThumbnailGeometry.h"
#include "platform/pictrel/ImageFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(ThumbnailGeometry, ShrinksJpegsOnLoadOnlyAsFarAsTheThumbnailAllows) {
    struct ShrinkCase {
        const char* name;
        std::uint64_t width;
        std::uint64_t height;
        std::uint64_t bound;
        int expected;
    };
    // The rows pin down the rule: the largest of 1, 2, 4 or 8 whose shrunk longer side, rounded
    // up, still reaches the bound. For example, 7993 / 8 is 999.125, which rounds up to 1000 and
    // keeps 8.
    const ShrinkCase cases[] = {
        {"6000 to 910: an eighth is 750, too small; a quarter is 1500", 6000, 4000, 910, 4},
        {"exactly an eighth", 8000, 8000, 1000, 8},
        {"an eighth one pixel short of the bound", 7992, 10, 1000, 4},
        {"rounding up keeps the eighth", 7993, 10, 1000, 8},
        {"portrait pictures use the longer side", 3000, 6000, 1500, 4},
        {"a bound above the picture", 640, 400, 910, 1},
        {"half", 1000, 1000, 500, 2},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(pictrel::jpegShrinkFactor(row.width, row.height, row.bound), row.expected);
    }
}

TEST(ImageFormat, IsNamedByTheFirstBytes) {
    using Bytes = std::vector<std::uint8_t>;
    struct FormatCase {
        const char* name;
        Bytes bytes;
        std::optional<ImageFormat> expected;
    };
    // HEIF is told by the 'ftyp' box at bytes 4 to 7 and its brand at bytes 8 to 11. An ftyp with
    // another brand, a cut signature, a format that is not handled and no bytes at all each give
    // no format.
    const FormatCase cases[] = {
        {"JPEG", {0xFF, 0xD8, 0xFF, 0xE0}, ImageFormat::jpeg},
        {"PNG", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, ImageFormat::png},
        {"HEIC", {0, 0, 0, 24, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c'}, ImageFormat::heif},
        {"HEIF image brand", {0, 0, 0, 24, 'f', 't', 'y', 'p', 'm', 'i', 'f', '1'}, ImageFormat::heif},
        {"an MP4 video", {0, 0, 0, 24, 'f', 't', 'y', 'p', 'i', 's', 'o', 'm'}, std::nullopt},
        {"a PNG signature cut short", {0x89, 'P', 'N', 'G'}, std::nullopt},
        {"GIF", {'G', 'I', 'F', '8', '9', 'a'}, std::nullopt},
        {"nothing", {}, std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(pictrel::sniffImageFormat(row.bytes), row.expected);
    }
}

}  // namespace
