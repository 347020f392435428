// The HEIC decoder module loaded ahead on a thread of its own: a decode that follows at once
// waits for it and answers as without it. Built twice: with the module, and looking for a
// module that is not there, when HEIC pictures still decode, through libvips.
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
    const pictrel::DecodeRequest request{.maxPixelSize = 910, .applyOrientation = true};
    const pictrel::Limits limits;
    const auto plain = pictrel::decodeImageWith(DecoderChoice::plainOnly, bytes, ImageFormat::heif, request, limits);
    const auto chosen = pictrel::decodeImage(bytes, ImageFormat::heif, request, limits);
    const auto reference =
        pictrel::decodeImageWith(DecoderChoice::libvipsOnly, bytes, ImageFormat::heif, request, limits);
    EXPECT_EQ(bool(plain), PICTREL_TEST_HEIF_MODULE_PRESENT);
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(reference);
    EXPECT_EQ(chosen->width(), reference->width());
    EXPECT_EQ(chosen->height(), reference->height());
    EXPECT_TRUE(pixelsOf(*chosen) == pixelsOf(*reference));
    if (plain) {
        EXPECT_TRUE(pixelsOf(*plain) == pixelsOf(*reference));
    }
}

}  // namespace
