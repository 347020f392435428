// The HEIC decoder module loaded ahead on a thread of its own: a decode that follows at once
// waits for it and answers as without it. Built twice: with the module, and looking for a
// module that is not there, when HEIC pictures and their thumbnails still decode, through
// libvips.
#include "platform/pictrel/Decoding.h"
#include "tests/platform/pictrel/PictureBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pictrel::DecoderChoice;

using pictrel_test::pixelsOf;
using pictrel_test::readFile;

TEST(HeifLoadAheadTest, ADecodeRightAfterLoadingAheadAnswersAsWithout) {
    const auto bytes = readFile(PANE_SCENARIO_FOLDER "/default-root/System/Library/Desktop Pictures/Korvo Blue.heic");
    ASSERT_FALSE(bytes.empty());
    pictrel::loadHeifDecoderAhead();
    pictrel::loadHeifDecoderAhead();
    const pictrel::Limits limits;
    struct Asked {
        pictrel::DecodeRequest request;
        bool resized;
    };
    const Asked rows[] = {
        {{.maxPixelSize = 910, .applyOrientation = true}, false},
        // Smaller than the picture: the module's own thumbnail, or without it libvips'.
        {{.maxPixelSize = 480, .embedded = pictrel::EmbeddedThumbnail::ifPresent}, true},
    };
    for (const auto& [request, resized] : rows) {
        SCOPED_TRACE(resized ? "a thumbnail" : "the picture");
        const auto plain =
            pictrel::decodeImageWith(DecoderChoice::plainOnly, bytes, ImageFormat::heif, request, limits);
        const auto chosen = pictrel::decodeImage(bytes, ImageFormat::heif, request, limits);
        const auto reference =
            pictrel::decodeImageWith(DecoderChoice::libvipsOnly, bytes, ImageFormat::heif, request, limits);
        EXPECT_EQ(bool(plain), PICTREL_TEST_HEIF_MODULE_PRESENT);
        ASSERT_TRUE(chosen);
        ASSERT_TRUE(reference);
        EXPECT_EQ(chosen->width(), reference->width());
        EXPECT_EQ(chosen->height(), reference->height());
        if (plain) {
            EXPECT_TRUE(pixelsOf(*chosen) == pixelsOf(*plain));
        }
        if (!plain || !resized) {
            EXPECT_TRUE(pixelsOf(*chosen) == pixelsOf(*reference));
        }
    }
}

}  // namespace
