/*
 * Checks that damaged or hostile picture files make the loaders fail at the expected step. Small
 * helpers forge bad inputs from real encoded pictures: a PNG or JPEG whose header claims a huge
 * size, a cut-off file, or a signature followed by pseudo-random bytes. The table test lays each
 * bad file at one path, then checks the error text from loadImage and the error kind from
 * loadThumbnail. Both checks depend on whether the failure comes at the image source or at the
 * decode. Further tests cover the decoded-pixel limit, a device node, and the default thumbnail
 * falling back to a solid colour.
 */
#include "tests/Tapestrel/MachineFixture.h"

#include "Tapestrel/Lattica+Additions.h"
#include "Tapestrel/Tapestrel.h"

#include "platform/Machine.h"
#include "platform/Pictrel.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <functional>

namespace tapestrel_test {
namespace {

using tapestrel::DecodingError;
using tapestrel::TapestrelError;

// The step a bad file must fail at, either opening it as an image source or decoding the image. It
// selects the expected error in both checks of the table test.
enum class FailsAt { source, image };

std::uint32_t bigEndian32(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

void putBigEndian32(std::uint8_t* bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = std::uint8_t(value >> (24 - 8 * i));
}

// A real PNG whose header claims width x height; its pixel data stays the small one.
std::vector<std::uint8_t> pngClaiming(std::uint32_t width, std::uint32_t height) {
    auto bytes = encodePicture({PictureFormat::png, 8, 8, {1, 2, 3}});
    // Signature, then the IHDR chunk: length, type, width, height, ..., CRC of type and data.
    putBigEndian32(&bytes[16], width);
    putBigEndian32(&bytes[20], height);
    putBigEndian32(&bytes[29], std::uint32_t(crc32(0, &bytes[12], 17)));
    // Confirms that the offsets above really fall on a 13-byte header chunk; the length bytes are
    // not touched by the rewrite.
    EXPECT_EQ(bigEndian32(&bytes[8]), 13u);
    return bytes;
}

// A real JPEG whose frame header claims width x height.
std::vector<std::uint8_t> jpegClaiming(std::uint16_t width, std::uint16_t height) {
    auto bytes = encodePicture({PictureFormat::jpeg, 8, 8, {1, 2, 3}});
    // Starts after the 2-byte start marker, and i + 9 < size keeps bytes[i + 8] in range. The
    // first baseline (C0) or progressive (C2) frame marker wins. Its two length bytes and one
    // precision byte come before the height and then the width, each stored big-endian.
    for (std::size_t i = 2; i + 9 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
            bytes[i + 5] = std::uint8_t(height >> 8);
            bytes[i + 6] = std::uint8_t(height);
            bytes[i + 7] = std::uint8_t(width >> 8);
            bytes[i + 8] = std::uint8_t(width);
            return bytes;
        }
    }
    // Without a frame header the bytes come back unchanged and the test is marked as failed.
    ADD_FAILURE() << "no frame header";
    return bytes;
}

std::vector<std::uint8_t> firstHalf(std::vector<std::uint8_t> bytes) {
    // Integer halving, so a 301-byte file keeps 150 bytes.
    bytes.resize(bytes.size() / 2);
    return bytes;
}

std::vector<std::uint8_t> signatureThenNoise(std::vector<std::uint8_t> signature) {
    // A fixed seed and a fixed linear congruential step, so every run appends the same 2000 bytes.
    // Each byte is the top byte of the 32-bit state, which wraps as unsigned.
    std::uint32_t state = 12345;
    for (int i = 0; i < 2000; ++i) {
        state = state * 1664525u + 1013904223u;
        signature.push_back(std::uint8_t(state >> 24));
    }
    return signature;
}

class MalformedPicturesTest : public MachineFixture {
public:
    // The table's steps lay their file through these.
    using MachineFixture::host;
    using MachineFixture::writeBytes;
    using MachineFixture::writeText;
};

TEST_F(MalformedPicturesTest, EveryBadFileIsAReadFailureAtTheRightStep) {
    // Every row lays its file at this one path, which is also the path the expected error text
    // names.
    const std::string path = "/System/Library/Servira/DefaultDesktop.heic";
    struct BadFileCase {
        const char* name;
        std::function<void(MalformedPicturesTest&)> make;
        FailsAt failsAt;
    };
    // Builds a row step that writes fixed bytes; the content is captured by value so it outlives
    // this expression.
    const auto bytes = [path](std::vector<std::uint8_t> content) {
        return [path, content](MalformedPicturesTest& test) { test.writeBytes(path, content); };
    };
    const std::vector<BadFileCase> cases{
        {"a text file", [path](MalformedPicturesTest& t) { t.writeText(path, "just some words\n"); }, FailsAt::source},
        {"an empty file", bytes({}), FailsAt::source},
        {"a folder", [path](MalformedPicturesTest& t) { std::filesystem::create_directories(t.host(path)); },
         FailsAt::source},
        {"a FIFO nobody writes to",
         [path](MalformedPicturesTest& t) {
             std::filesystem::create_directories(t.host(path).parent_path());
             // A FIFO without a writer would hold up an ordinary open or read, so this row passes
             // only if the load returns without waiting.
             ASSERT_EQ(::mkfifo(t.host(path).c_str(), 0600), 0);
         },
         FailsAt::source},
        {"a file above the size limit",
         [path](MalformedPicturesTest& t) {
             t.writeBytes(path, encodePicture({PictureFormat::png, 8, 8, {1, 2, 3}}));
             // 64u << 20 is 67,108,864, so the file is one byte over that size while its start is
             // still a valid PNG.
             std::filesystem::resize_file(t.host(path), (64u << 20) + 1);  // sparse: costs no disk
         },
         FailsAt::source},
        {"a truncated PNG", bytes(firstHalf(encodePicture({PictureFormat::png, 64, 64, {1, 2, 3}, Rgb{9, 9, 9}}))),
         FailsAt::image},
        {"a truncated JPEG", bytes(firstHalf(encodePicture({PictureFormat::jpeg, 64, 64, {1, 2, 3}, Rgb{9, 9, 9}}))),
         FailsAt::image},
        {"a truncated HEIC", bytes(firstHalf(encodePicture({PictureFormat::heic, 64, 64, {1, 2, 3}, Rgb{9, 9, 9}}))),
         FailsAt::image},
        {"a PNG signature before noise", bytes(signatureThenNoise({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})),
         FailsAt::image},
        {"a JPEG signature before noise", bytes(signatureThenNoise({0xFF, 0xD8, 0xFF})), FailsAt::image},
        {"a HEIC file type box before noise",
         bytes(signatureThenNoise({0, 0, 0, 24, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c'})), FailsAt::image},
        {"a PNG claiming 100000 x 100000 pixels", bytes(pngClaiming(100000, 100000)), FailsAt::image},
        {"a JPEG claiming 60000 x 60000 pixels", bytes(jpegClaiming(60000, 60000)), FailsAt::image},
    };
    const auto url = ZqURL::fileURLWithPath(path);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        std::error_code ignored;
        // Clears the previous row's file, folder or FIFO. The error is ignored because the first
        // row finds nothing there.
        std::filesystem::remove_all(host(path), ignored);
        row.make(*this);

        const auto image = tapestrel::loadImage(url);
        ASSERT_FALSE(image);
        const auto expectedText = row.failsAt == FailsAt::source ? "Failed to create JvImageSource from " + path
                                                                 : "Failed to create JvImage from " + path;
        EXPECT_EQ(image.error(), tapestrel::Error(DecodingError{DecodingError::Kind::dataCorrupted, {}, expectedText}));

        // The thumbnail path reports an error kind instead of text: couldNotCreateImageSource for
        // source failures and couldNotCreateThumbnail for decode failures.
        const auto thumbnail = tapestrel::loadThumbnail(url, {400, 300});
        ASSERT_FALSE(thumbnail);
        EXPECT_EQ(thumbnail.error(),
                  tapestrel::Error(row.failsAt == FailsAt::source ? TapestrelError::couldNotCreateImageSource
                                                                  : TapestrelError::couldNotCreateThumbnail));
    }
}

TEST_F(MalformedPicturesTest, APictureAboveThePixelLimitIsRefusedBeforeItIsDecoded) {
    const std::string path = "/pictures/large.heic";
    writePicture(path, {PictureFormat::heic, 64, 48, {1, 2, 3}});
    const auto url = ZqURL::fileURLWithPath(path);
    // Under the default limits the same file loads, so the refusals below come from the new limit
    // alone.
    ASSERT_TRUE(tapestrel::loadImage(url));

    // 64 x 48 is 3072 pixels and the limit is 3071, one pixel too few. The byte limit stays at 64
    // MiB, and TearDown resets both limits.
    pictrel::setLimits({.maxFileBytes = 64u << 20, .maxDecodedPixels = 64 * 48 - 1});
    EXPECT_FALSE(tapestrel::loadImage(url));
    // A thumbnail needs the whole HEIC decoded as well.
    EXPECT_FALSE(tapestrel::loadThumbnail(url, {16, 16}));
}

TEST_F(MalformedPicturesTest, ADeviceNodeIsNeverRead) {
    // A machine whose file tree is the host's own, so that a device node is reachable.
    machine::setFileRoot("/");
    // /dev/zero never ends, yet the load must be refused at the source step. TearDown restores the
    // default file root.
    const auto image = tapestrel::loadImage(ZqURL::fileURLWithPath("/dev/zero"));
    ASSERT_FALSE(image);
    EXPECT_EQ(std::get<DecodingError>(image.error()).debugDescription, "Failed to create JvImageSource from /dev/zero");
}

TEST_F(MalformedPicturesTest, TheDefaultThumbnailSurvivesOnlyBadCandidates) {
    // Both default candidates are bad: a PNG under a HEIC name claiming 100000 x 100000, and half
    // of a JPEG.
    writeBytes("/System/Library/Servira/DefaultDesktop.heic", pngClaiming(100000, 100000));
    writeBytes("/System/Library/Servira/DefaultBackground.jpg",
               firstHalf(encodePicture({PictureFormat::jpeg, 64, 64, {1, 2, 3}, Rgb{9, 9, 9}})));
    const auto image = tapestrel::defaultWallpaperThumbnail({910, 910});
    ASSERT_TRUE(image);
    EXPECT_EQ((*image)->width(), 910u);
    // The fallback is a solid colour at the requested size, compared with zero tolerance.
    EXPECT_TRUE(isSolidColor(**image, {65, 105, 170}, 0));
}

}  // namespace
}  // namespace tapestrel_test
