/*
 * Tests the solid-colour image helpers and the picture loaders. It checks solidColorLayout for row
 * padding and refusals, and makeSolidColorImage for byte layout, for its sequence of kernel memory
 * calls and for giving memory back on each failure. It also checks loadThumbnail and loadImage for
 * orientation, aspect and size bound. Faults are set through lattica::setFault and
 * kernel::setMapFault, and results are read from kernel::memoryJournal.
 */
#include "tests/Tapestrel/MachineFixture.h"

#include "Tapestrel/Lattica+Additions.h"

#include "platform/KernelMemory.h"
#include "platform/Lattica.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <limits>

namespace tapestrel_test {
namespace {

using kernel::MemoryCall;
using tapestrel::HasAlpha;
using tapestrel::makeSolidColorImage;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A row is width times 4 bytes, rounded up to a multiple of 64: 910 pixels give 3640 bytes, padded
// to 3648, and 910 rows make 3319680. Refusals come back as POSIX errors: EINVAL for sizes below
// one pixel or not finite, and EOVERFLOW for sizes too large to hold.
TEST(SolidColorLayout, PadsRowsTo64BytesAndRefusesSizesItCannotHold) {
    struct LayoutCase {
        const char* name;
        double width;
        double height;
        std::optional<tapestrel::SolidColorLayout> expected;
        // Read only when expected is empty; it is the code the refusal must carry.
        int refusal = 0;
    };
    // Sizes are truncated first, so 910.9 by 2.99 lays out like 910 by 2. The limit rows pin the
    // largest total: 8192 square needs 32768 bytes a row and 268435456 in all and passes, while
    // one more row is refused.
    const LayoutCase cases[] = {
        {"the pane's thumbnail", 910, 910, tapestrel::SolidColorLayout{910, 910, 3648, 3319680}},
        {"one pixel", 1, 1, tapestrel::SolidColorLayout{1, 1, 64, 64}},
        {"a row of exactly 64 bytes", 16, 2, tapestrel::SolidColorLayout{16, 2, 64, 128}},
        {"one pixel more starts a second block", 17, 1, tapestrel::SolidColorLayout{17, 1, 128, 128}},
        {"fractions are truncated", 910.9, 2.99, tapestrel::SolidColorLayout{910, 2, 3648, 7296}},
        {"zero width", 0, 10, std::nullopt, EINVAL},
        {"below one pixel", 0.5, 0.5, std::nullopt, EINVAL},
        {"negative", -4, 4, std::nullopt, EINVAL},
        {"not a number", kNaN, 4, std::nullopt, EINVAL},
        {"infinite", 4, kInfinity, std::nullopt, EINVAL},
        {"rows that could never fit", 1e18, 1, std::nullopt, EOVERFLOW},
        {"a fallback the size of a photo library", 100000, 100000, std::nullopt, EOVERFLOW},
        {"exactly at the memory limit", 8192, 8192, tapestrel::SolidColorLayout{8192, 8192, 32768, 268435456}},
        {"one row past the memory limit", 8192, 8193, std::nullopt, EOVERFLOW},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const auto layout = tapestrel::solidColorLayout(row.width, row.height);
        if (row.expected) {
            ASSERT_TRUE(layout);
            EXPECT_EQ(*layout, *row.expected);
        } else {
            ASSERT_FALSE(layout);
            EXPECT_EQ(layout.error()->domain(), ZqPOSIXErrorDomain);
            EXPECT_EQ(layout.error()->code(), row.refusal);
        }
    }
}

// Gives each test a drawing step that fills the whole rect with the fallback wallpaper colour in
// copy mode, and a helper that reduces the memory journal to its call kinds.
class SolidColorImageTest : public MachineFixture {
protected:
    static tapestrel::DrawStep fillWithFallback(double width, double height) {
        return [=](JvContext& context) -> std::optional<tapestrel::Error> {
            JvContextSetBlendMode(context, JvBlendMode::copy);
            JvContextSetFillColorWithColor(context, tapestrel::fallbackWallpaperColor());
            JvContextFillRect(context, JvRectMake(0, 0, width, height));
            return std::nullopt;
        };
    }
    static std::vector<MemoryCall::Kind> callKinds() {
        std::vector<MemoryCall::Kind> kinds;
        for (const auto& call : kernel::memoryJournal()) kinds.push_back(call.kind);
        return kinds;
    }
};

TEST_F(SolidColorImageTest, HoldsTheColourInLittleEndianPremultipliedFirstRowsPaddedTo64Bytes) {
    const auto image = makeSolidColorImage(910, 910, JvColorSpaceCreateWithName(kJvColorSpaceSRGB), HasAlpha::yes,
                                           fillWithFallback(910, 910));
    ASSERT_TRUE(image);
    const JvImage& bitmap = **image;
    EXPECT_EQ(bitmap.width(), 910u);
    EXPECT_EQ(bitmap.height(), 910u);
    EXPECT_EQ(bitmap.bytesPerRow(), 3648u);
    EXPECT_EQ(bitmap.bitmapInfo(), 0x2002u);
    EXPECT_EQ(bitmap.colorSpace()->name(), kJvColorSpaceSRGB);

    const auto bytes = bitmap.dataProvider()->bytes();
    ASSERT_EQ(bytes.size(), 3648u * 910u);
    // Blue, green, red, alpha in memory: the 32-bit word A R G B stored little-endian.
    const std::uint8_t pixel[4] = {170, 105, 65, 255};
    // Samples the first, middle and last rows at both edge columns instead of every pixel.
    for (std::size_t row : {std::size_t(0), std::size_t(455), std::size_t(909)}) {
        for (std::size_t column : {std::size_t(0), std::size_t(909)})
            for (int i = 0; i < 4; ++i) EXPECT_EQ(std::uint8_t(bytes[row * 3648 + column * 4 + i]), pixel[i]);
        // Bytes 3640 to 3647 of each row lie past the 910 four-byte pixels and must stay zero.
        for (std::size_t pad = 3640; pad < 3648; ++pad) EXPECT_EQ(std::uint8_t(bytes[row * 3648 + pad]), 0);
    }
}

TEST_F(SolidColorImageTest, WithoutAlphaTheFirstByteOfTheWordIsSkipped) {
    const auto image =
        makeSolidColorImage(1, 1, JvColorSpaceCreateWithName(kJvColorSpaceSRGB), HasAlpha::no, fillWithFallback(1, 1));
    ASSERT_TRUE(image);
    // Without alpha only the bitmap info differs. A single pixel still takes a whole 64-byte row
    // and reads back as the same colour with full alpha.
    EXPECT_EQ((*image)->bitmapInfo(), 0x2006u);
    EXPECT_EQ((*image)->bytesPerRow(), 64u);
    EXPECT_EQ(JvImageGetPixel(**image, 0, 0), (JvPixel8{65, 105, 170, 255}));
}

TEST_F(SolidColorImageTest, ItsMemoryIsMappedOnceMadeReadOnlyAndUnmappedOnceWithTheLastHolder) {
    auto image = makeSolidColorImage(910, 910, JvColorSpaceCreateWithName(kJvColorSpaceSRGB), HasAlpha::yes,
                                     fillWithFallback(910, 910));
    ASSERT_TRUE(image);
    // The mapping's address is taken from the provider's bytes so that the expected journal can
    // name it.
    const auto address = std::uintptr_t((*image)->dataProvider()->bytes().data());
    const std::vector<MemoryCall> madeCalls{
        {MemoryCall::Kind::map, address, 3648u * 910u, 0},
        {MemoryCall::Kind::protect, address, 3648u * 910u, kernel::KERN_SUCCESS},
    };
    // Mapping and protection happen once each over exactly the padded size, and nothing is
    // unmapped while the image is held.
    EXPECT_EQ(kernel::memoryJournal(), madeCalls);

    // The kernel refuses to write into the pixels: read() reports EFAULT instead of storing.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    ASSERT_EQ(::write(pipeEnds[1], "x", 1), 1);
    auto* pixels = reinterpret_cast<void*>(address);
    // read() into read-only memory fails with EFAULT instead of faulting the process, so the
    // protection is checked without a crash.
    EXPECT_EQ(::read(pipeEnds[0], pixels, 1), -1);
    EXPECT_EQ(errno, EFAULT);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);

    JvImageRef secondHolder = *image;
    // Replacing the result drops one holder, but the copy keeps the memory mapped, so the journal
    // stays at two calls.
    image = tapestrel::Result<JvImageRef>(JvImageRef());
    EXPECT_EQ(kernel::memoryJournal().size(), 2u);
    secondHolder.reset();
    auto calls = kernel::memoryJournal();
    ASSERT_EQ(calls.size(), 3u);
    // Releasing the last holder appends exactly one unmap of the same address and length.
    EXPECT_EQ(calls[2], (MemoryCall{MemoryCall::Kind::unmap, address, 3648u * 910u, 0}));
}

TEST_F(SolidColorImageTest, ARefusedSizeMapsNothing) {
    const auto image = makeSolidColorImage(1e6, 1e6, JvColorSpaceCreateWithName(kJvColorSpaceSRGB), HasAlpha::yes,
                                           fillWithFallback(1e6, 1e6));
    // A 1e6-square image is refused before any mapping, so the journal has no entry.
    ASSERT_FALSE(image);
    EXPECT_TRUE(kernel::memoryJournal().empty());
}

TEST_F(SolidColorImageTest, EveryFailureAfterTheMappingGivesTheMemoryBack) {
    using Kind = MemoryCall::Kind;
    struct FailureCase {
        const char* name;
        std::optional<lattica::Fault> fault;
        bool drawingFails;
        std::vector<Kind> calls;
    };
    // The journals show where protection falls. Failures in the data provider, the bitmap context
    // or the drawing step unmap without protecting, while a failed image creation unmaps after
    // protecting; so protection comes after drawing and before image creation.
    const FailureCase cases[] = {
        {"no data provider", lattica::Fault::dataProviderCreate, false, {Kind::map, Kind::unmap}},
        {"no bitmap context", lattica::Fault::bitmapContextCreate, false, {Kind::map, Kind::unmap}},
        {"the drawing step fails", std::nullopt, true, {Kind::map, Kind::unmap}},
        {"no image", lattica::Fault::imageCreate, false, {Kind::map, Kind::protect, Kind::unmap}},
    };
    const auto drawingError = tapestrel::Error(ZqError::make("DrawingDomain", 7));
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Faults and journal are reset for each row so that one row's fault or calls cannot leak
        // into the next.
        lattica::clearFaults();
        kernel::clearMemoryJournal();
        if (row.fault) lattica::setFault(*row.fault, true);
        const auto draw =
            row.drawingFails ? tapestrel::DrawStep([&](JvContext&) { return drawingError; }) : fillWithFallback(4, 4);

        const auto image =
            makeSolidColorImage(4, 4, JvColorSpaceCreateWithName(kJvColorSpaceSRGB), HasAlpha::yes, draw);
        ASSERT_FALSE(image);
        EXPECT_EQ(callKinds(), row.calls);
        // Lattica faults come out bridged as LatticaErrorDomain code 1000, with a debug
        // description that starts with the source file name and a colon.
        const auto error = tapestrel::bridgedError(image.error());
        if (row.drawingFails) {
            EXPECT_EQ(image.error(), drawingError);
        } else {
            EXPECT_EQ(error->domain(), "LatticaErrorDomain");
            EXPECT_EQ(error->code(), 1000);
            const auto where = error->userInfo().at(ZqDebugDescriptionErrorKey);
            EXPECT_TRUE(where.starts_with("Lattica+Additions.cpp:")) << where;
        }
    }
}

TEST_F(SolidColorImageTest, AFailedMappingIsAPosixErrorWithoutUserInfo) {
    kernel::setMapFault(ENOMEM);
    const auto image =
        makeSolidColorImage(4, 4, JvColorSpaceCreateWithName(kJvColorSpaceSRGB), HasAlpha::yes, fillWithFallback(4, 4));
    ASSERT_FALSE(image);
    // The mapping error is held directly as a platform error reference and, unlike the Lattica
    // faults, carries no user info.
    const auto& error = std::get<ZqErrorRef>(image.error());
    EXPECT_EQ(error->domain(), ZqPOSIXErrorDomain);
    EXPECT_EQ(error->code(), ENOMEM);
    EXPECT_TRUE(error->userInfo().empty());
}

class ImageFileTest : public MachineFixture {};

// Orientation 6 shows the 800 by 600 picture as 600 wide and 800 tall, and the larger side bounded
// at 400 gives 300 by 400. The red left half lands on top, so y 20 is red and y 380 blue, each
// within a tolerance of 12.
TEST_F(ImageFileTest, ThumbnailIsBoundedByTheLargerSideAndTurnedUpright) {
    // 800 x 600 as stored, red on the left; orientation 6 shows it turned a quarter clockwise.
    writePicture("/p/turned.jpg", {PictureFormat::jpeg, 800, 600, {220, 0, 0}, Rgb{0, 0, 220}, 6});
    const auto url = ZqURL::fileURLWithPath("/p/turned.jpg");

    const auto thumbnail = tapestrel::loadThumbnail(url, {400, 300});
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ((*thumbnail)->width(), 300u);
    EXPECT_EQ((*thumbnail)->height(), 400u);
    EXPECT_TRUE(hasColor(**thumbnail, 150, 20, {220, 0, 0}, 12));  // the left half is now on top
    EXPECT_TRUE(hasColor(**thumbnail, 150, 380, {0, 0, 220}, 12));

    // loadImage does not apply the orientation: it stays 800 wide with red at the left.
    const auto image = tapestrel::loadImage(url);
    ASSERT_TRUE(image);
    EXPECT_EQ((*image)->width(), 800u);  // as stored
    EXPECT_TRUE(hasColor(**image, 20, 300, {220, 0, 0}, 12));
}

// The larger side of the request bounds the larger side of the picture. For 1200 by 800 asked at
// 120 by 300, the bound is 300, giving 300 by 200; 300 by 600 within 150 gives 75 by 150. A
// picture already inside the bound keeps its size.
TEST_F(ImageFileTest, ThumbnailsOfEachFormatKeepTheirAspectWithinTheBound) {
    struct FormatCase {
        const char* name;
        PictureSpec spec;
        JvSize request;
        std::size_t width;
        std::size_t height;
    };
    const FormatCase cases[] = {
        {"HEIC", {PictureFormat::heic, 640, 400, {0, 160, 0}}, {160, 100}, 160, 100},
        {"JPEG shrunk on load", {PictureFormat::jpeg, 1200, 800, {0, 160, 0}}, {120, 300}, 300, 200},
        {"PNG", {PictureFormat::png, 300, 600, {0, 160, 0}}, {150, 150}, 75, 150},
        {"PNG with alpha", {PictureFormat::png, 64, 64, {0, 160, 0}, std::nullopt, 1, true}, {32, 32}, 32, 32},
        {"never enlarged", {PictureFormat::png, 40, 30, {0, 160, 0}}, {910, 910}, 40, 30},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        writePicture("/p/picture", row.spec);
        const auto thumbnail = tapestrel::loadThumbnail(ZqURL::fileURLWithPath("/p/picture"), row.request);
        ASSERT_TRUE(thumbnail);
        EXPECT_EQ((*thumbnail)->width(), row.width);
        EXPECT_EQ((*thumbnail)->height(), row.height);
        EXPECT_TRUE(isSolidColor(**thumbnail, {0, 160, 0}));
    }
}

}  // namespace
}  // namespace tapestrel_test
