// The pixels of a decode come from the decoder process in a memory file passed with its
// reply, or after the reply when the process made none; a reply whose file is missing or too
// short for the picture fails the decode, never reading past what was passed.
#include "platform/pictrel/DecoderProcess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Answer {
    int outcome = kPictrelFailed;
    std::vector<std::uint8_t> pixels;
};

Answer decodeAsked(char how) {
    const std::vector<std::uint8_t> bytes{std::uint8_t(how)};
    PictrelModuleRequest request{};
    request.maxDecodedPixels = 4;
    PictrelModuleBitmap bitmap{};
    const auto answer =
        pictrel::decodeInDecoderProcess("stand-in", pictrel::wire::kHeifModule, bytes, kPictrelHeif, request, bitmap);
    Answer result;
    if (!answer) return result;
    result.outcome = answer->outcome;
    if (answer->outcome == kPictrelDecoded) {
        EXPECT_EQ(bitmap.bytesPerRow, 8u);
        const auto* data = static_cast<const std::uint8_t*>(bitmap.pixels);
        result.pixels.assign(data, data + bitmap.bytesPerRow * bitmap.height);
        bitmap.release(bitmap.releaseContext);
    }
    return result;
}

TEST(PixelsPassedTest, PixelsComeInAMemoryFileOrAfterTheReplyAndNeverFromTooLittle) {
    const std::vector<std::uint8_t> picture{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255};
    struct Case {
        const char* what;
        char how;
        bool decoded;
    };
    const Case cases[] = {
        {"in a memory file", 'A', true},
        {"after the reply", 'I', true},
        {"in a file too short", 'S', false},
        {"in a file not passed", 'N', false},
        {"in a memory file again, from a new process", 'A', true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Answer answer = decodeAsked(c.how);
        EXPECT_EQ(answer.outcome == kPictrelDecoded, c.decoded);
        if (c.decoded) {
            EXPECT_EQ(answer.pixels, picture);
        }
    }
}

}  // namespace
