// Decoding through the decoder process: the pictures are the ones the modules make, the
// modules' libraries stay out of this process, the process ends when no decode waits for
// it, and a decoder that crashes fails its own decode alone.
#include "platform/pictrel/DecoderProcess.h"
#include "platform/pictrel/Decoding.h"
#include "tests/platform/pictrel/PictureBytes.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using pictrel_test::mappedHere;
using pictrel_test::pixelsOf;
using pictrel_test::readFile;

TEST(DecoderProcessTest, PicturesComeFromTheProcessWithoutItsModulesHere) {
    const std::string pictures = PANE_SCENARIO_FOLDER "/default-root/System/Library/";
    const auto heic = readFile(pictures + "Desktop Pictures/Korvo Blue.heic");
    ASSERT_FALSE(heic.empty());
    const auto jpeg = readFile(pictures + "Servira/DefaultBackground.jpg");
    ASSERT_FALSE(jpeg.empty());
    const pictrel::Limits limits;
    // The plain HEIC module makes the first two, libvips the JPEG's thumbnail.
    const auto whole = pictrel::decodeImage(heic, ImageFormat::heif, {}, limits);
    const auto thumbnail = pictrel::decodeImage(heic, ImageFormat::heif, {.maxPixelSize = 160}, limits);
    const auto resized = pictrel::decodeImage(jpeg, ImageFormat::jpeg, {.maxPixelSize = 16}, limits);
    ASSERT_TRUE(whole);
    ASSERT_TRUE(thumbnail);
    ASSERT_TRUE(resized);
    EXPECT_EQ(whole->width(), 640u);
    EXPECT_EQ(whole->height(), 400u);
    EXPECT_EQ(thumbnail->width(), 160u);
    EXPECT_EQ(thumbnail->height(), 100u);
    EXPECT_LE(std::max(resized->width(), resized->height()), 16u);
    EXPECT_FALSE(mappedHere("libpictrel_heif"));
    EXPECT_FALSE(mappedHere("libpictrel_vips"));
    EXPECT_FALSE(pictrel::decoderProcessID()) << "the process outlived the decodes";
}

pictrel::ProcessDecode decodeWithStandIn(const std::string& content, std::vector<std::uint8_t>& pixel,
                                         const char* module = PICTREL_TEST_STAND_IN_MODULE) {
    const std::vector<std::uint8_t> bytes(content.begin(), content.end());
    PictrelModuleRequest request{};
    request.maxDecodedPixels = 1;
    PictrelModuleBitmap bitmap{};
    const auto answer =
        pictrel::decodeInDecoderProcess(module, pictrel::wire::kHeifModule, bytes, kPictrelHeif, request, bitmap);
    if (!answer) return {};
    if (answer->outcome == kPictrelDecoded) {
        const auto* data = static_cast<const std::uint8_t*>(bitmap.pixels);
        pixel.assign(data, data + bitmap.bytesPerRow * bitmap.height);
        bitmap.release(bitmap.releaseContext);
    }
    return *answer;
}

TEST(DecoderProcessTest, ACrashingDecoderFailsItsOwnDecodeAlone) {
    std::vector<std::uint8_t> pixel;
    const auto before = decodeWithStandIn("A", pixel);
    EXPECT_EQ(before.outcome, kPictrelDecoded);
    EXPECT_EQ(pixel, (std::vector<std::uint8_t>{0, 0, 'A', 255}));

    const auto crashed = decodeWithStandIn("crash", pixel);
    EXPECT_EQ(crashed.outcome, kPictrelFailed);
    EXPECT_FALSE(crashed.moduleMissing);
    EXPECT_FALSE(pictrel::decoderProcessID());

    pixel.clear();
    const auto after = decodeWithStandIn("B", pixel);
    EXPECT_EQ(after.outcome, kPictrelDecoded);
    EXPECT_EQ(pixel, (std::vector<std::uint8_t>{0, 0, 'B', 255}));
}

TEST(DecoderProcessTest, AModuleThatCannotBeLoadedIsSaidSo) {
    std::vector<std::uint8_t> pixel;
    const auto answer = decodeWithStandIn("A", pixel, "/nonexistent/libpictrel_absent.so");
    EXPECT_TRUE(answer.moduleMissing);
    EXPECT_NE(answer.outcome, kPictrelDecoded);
}

TEST(DecoderProcessTest, StartingAheadKeepsTheProcessForTheNextDecode) {
    ASSERT_TRUE(pictrel::startDecoderProcess(PICTREL_TEST_STAND_IN_MODULE, pictrel::wire::kHeifModule));
    const auto started = pictrel::decoderProcessID();
    ASSERT_TRUE(started);
    std::vector<std::uint8_t> pixel;
    EXPECT_EQ(decodeWithStandIn("C", pixel).outcome, kPictrelDecoded);
    EXPECT_FALSE(pictrel::decoderProcessID());
}

// The start ahead runs on a thread of its own; one that comes after the release starts no
// process, which would stay until the program's end with nobody to end or wait for it.
TEST(DecoderProcessTest, AStartAheadThatComesAfterTheReleaseStartsNothing) {
    pictrel::holdDecoderProcess();
    pictrel::releaseDecoderProcess();
    EXPECT_TRUE(pictrel::startDecoderProcess(PICTREL_TEST_STAND_IN_MODULE, pictrel::wire::kHeifModule, true));
    EXPECT_FALSE(pictrel::decoderProcessID());
    const auto exchanges = pictrel::exchangesWithDecoderProcess();
    // While held, it starts the process as before.
    pictrel::holdDecoderProcess();
    ASSERT_TRUE(pictrel::startDecoderProcess(PICTREL_TEST_STAND_IN_MODULE, pictrel::wire::kHeifModule, true));
    EXPECT_TRUE(pictrel::decoderProcessID());
    EXPECT_EQ(pictrel::exchangesWithDecoderProcess(), exchanges + 1);
    pictrel::releaseDecoderProcess();
    EXPECT_FALSE(pictrel::decoderProcessID());
    EXPECT_TRUE(pictrel::collectEndedDecoderProcesses(true));
}

TEST(DecoderProcessTest, AHeldProcessServesDecodesWithPausesBetweenThemUntilReleased) {
    pictrel::holdDecoderProcess();
    std::vector<std::uint8_t> pixel;
    EXPECT_EQ(decodeWithStandIn("D", pixel).outcome, kPictrelDecoded);
    const auto first = pictrel::decoderProcessID();
    ASSERT_TRUE(first) << "a held process ended with its decode";
    EXPECT_EQ(decodeWithStandIn("E", pixel).outcome, kPictrelDecoded);
    EXPECT_EQ(pictrel::decoderProcessID(), first);
    pictrel::releaseDecoderProcess();
    EXPECT_FALSE(pictrel::decoderProcessID());
    // Released, the process ends with the decode again.
    EXPECT_EQ(decodeWithStandIn("F", pixel).outcome, kPictrelDecoded);
    EXPECT_FALSE(pictrel::decoderProcessID());
}

// While the process is held (a program's start-up), plain JPEG pictures are read there, by
// the same reader and to the same pixels; otherwise here.
TEST(DecoderProcessTest, AHeldProcessReadsPlainJpegPicturesAsThisProcessDoes) {
    const auto jpeg = readFile(PANE_SCENARIO_FOLDER "/default-root/System/Library/Servira/DefaultBackground.jpg");
    ASSERT_FALSE(jpeg.empty());
    const pictrel::Limits limits;
    const auto plainHere = [&] {
        return pictrel::decodeImageWith(pictrel::DecoderChoice::plainOnly, jpeg, ImageFormat::jpeg, {}, limits);
    };
    const auto exchanges = pictrel::exchangesWithDecoderProcess();
    const auto here = plainHere();
    ASSERT_TRUE(here);
    EXPECT_EQ(pictrel::exchangesWithDecoderProcess(), exchanges) << "read elsewhere while no process was held";

    pictrel::holdDecoderProcess();
    ASSERT_TRUE(pictrel::startDecoderProcess(PICTREL_TEST_STAND_IN_MODULE, pictrel::wire::kHeifModule));
    const auto started = pictrel::exchangesWithDecoderProcess();
    const auto there = plainHere();
    EXPECT_EQ(pictrel::exchangesWithDecoderProcess(), started + 1) << "not read by the held process";
    pictrel::releaseDecoderProcess();
    ASSERT_TRUE(there);
    EXPECT_EQ(there->width(), here->width());
    EXPECT_EQ(there->height(), here->height());
    EXPECT_TRUE(pixelsOf(*there) == pixelsOf(*here));
}

// A kept process serves every decode until the keep ends, as a held one does, and holding
// and releasing meanwhile do not end it; plain JPEG pictures are still read here.
TEST(DecoderProcessTest, AKeptProcessServesEveryDecodeUntilTheKeepEnds) {
    const auto jpeg = readFile(PANE_SCENARIO_FOLDER "/default-root/System/Library/Servira/DefaultBackground.jpg");
    ASSERT_FALSE(jpeg.empty());
    pictrel::keepDecoderProcess(true);
    std::vector<std::uint8_t> pixel;
    EXPECT_EQ(decodeWithStandIn("L", pixel).outcome, kPictrelDecoded);
    const auto first = pictrel::decoderProcessID();
    ASSERT_TRUE(first) << "a kept process ended with its decode";
    const auto exchanges = pictrel::exchangesWithDecoderProcess();
    EXPECT_TRUE(pictrel::decodeImageWith(pictrel::DecoderChoice::plainOnly, jpeg, ImageFormat::jpeg, {}, {}));
    EXPECT_EQ(pictrel::exchangesWithDecoderProcess(), exchanges) << "a plain JPEG read by the kept process";
    pictrel::holdDecoderProcess();
    pictrel::releaseDecoderProcess();
    EXPECT_EQ(pictrel::decoderProcessID(), first) << "a release ended a kept process";
    EXPECT_EQ(decodeWithStandIn("M", pixel).outcome, kPictrelDecoded);
    EXPECT_EQ(pictrel::decoderProcessID(), first);
    pictrel::keepDecoderProcess(false);
    EXPECT_FALSE(pictrel::decoderProcessID());
    EXPECT_TRUE(pictrel::collectEndedDecoderProcesses(true));
    // No longer kept, the process ends with the decode again.
    EXPECT_EQ(decodeWithStandIn("N", pixel).outcome, kPictrelDecoded);
    EXPECT_FALSE(pictrel::decoderProcessID());
}

// Releasing does not wait for the process to exit: stopped, it cannot exit, yet the release
// returns; it is waited for once it has exited, and none is left behind.
TEST(DecoderProcessTest, AReleasedProcessIsWaitedForAfterItExits) {
    pictrel::holdDecoderProcess();
    std::vector<std::uint8_t> pixel;
    ASSERT_EQ(decodeWithStandIn("G", pixel).outcome, kPictrelDecoded);
    const auto pid = pictrel::decoderProcessID();
    ASSERT_TRUE(pid);
    ASSERT_EQ(kill(*pid, SIGSTOP), 0);
    int status = 0;
    ASSERT_EQ(waitpid(*pid, &status, WUNTRACED), *pid);
    ASSERT_TRUE(WIFSTOPPED(status));

    pictrel::releaseDecoderProcess();
    EXPECT_FALSE(pictrel::decoderProcessID());
    EXPECT_FALSE(pictrel::collectEndedDecoderProcesses(false)) << "a stopped process was taken for ended";
    ASSERT_EQ(kill(*pid, SIGCONT), 0);
    EXPECT_TRUE(pictrel::collectEndedDecoderProcesses(true));
    EXPECT_EQ(waitpid(*pid, nullptr, WNOHANG), -1) << "the process was left unwaited for";
    EXPECT_EQ(errno, ECHILD);
}

// A thread whose decodes wait for the process works meanwhile, when it has work to do: here
// the process is stopped, so the decode answers only because the work sent it on. Work done
// (or failed) is not asked for again, and other threads' decodes never run it.
TEST(DecoderProcessTest, AThreadWorksWhileItsDecodeWaits) {
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "the work fails" : "the work ends");
        pictrel::holdDecoderProcess();
        std::vector<std::uint8_t> pixel;
        ASSERT_EQ(decodeWithStandIn("H", pixel).outcome, kPictrelDecoded);
        const auto pid = pictrel::decoderProcessID();
        ASSERT_TRUE(pid);
        int steps = 0;
        pictrel::workWhileWaitingForDecodes([&steps, pid = *pid, throws]() -> bool {
            ++steps;
            kill(pid, SIGCONT);
            if (throws) throw std::runtime_error("no room");
            return false;
        });
        std::thread([] {
            std::vector<std::uint8_t> elsewhere;
            EXPECT_EQ(decodeWithStandIn("J", elsewhere).outcome, kPictrelDecoded);
        }).join();
        EXPECT_EQ(steps, 0) << "another thread's decode ran the work";

        ASSERT_EQ(kill(*pid, SIGSTOP), 0);
        int status = 0;
        ASSERT_EQ(waitpid(*pid, &status, WUNTRACED), *pid);
        pixel.clear();
        EXPECT_EQ(decodeWithStandIn("I", pixel).outcome, kPictrelDecoded);
        EXPECT_EQ(pixel, (std::vector<std::uint8_t>{0, 0, 'I', 255}));
        EXPECT_EQ(steps, 1);
        EXPECT_EQ(decodeWithStandIn("K", pixel).outcome, kPictrelDecoded);
        EXPECT_EQ(steps, 1) << "work done was asked for again";
        pictrel::releaseDecoderProcess();
        EXPECT_TRUE(pictrel::collectEndedDecoderProcesses(true));
    }
}

}  // namespace
