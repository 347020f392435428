/*
 * Checks DesktopSnapshotProvider against a simulated machine. Each test starts a scenario that
 * names the picture each display shows and builds providers through make, so every result lands in
 * one shared Recorder. It then drives the run loop with runUntilIdle or advance and compares the
 * recorded results, log lines and journal of DesktopPictureCopyDisplay calls. Results are a
 * variant of an image pointer or a DesktopSnapshotProviderError, which describe flattens to
 * strings. ChangingPictureTest works on a copied file tree so files can be touched, grown or
 * replaced, and sets pictrel faults so that any real decode fails, which shows when a thumbnail
 * was reused.
 */
#include "arrangement/DesktopSnapshotProvider.h"
#include "arrangement/Registration.h"

#include "tests/support/ManagerTest.h"
#include "tests/support/TemporaryFolder.h"

#include "core/Display.h"

#include "platform/appservira/AppserviraPart.h"
#include "platform/lattica/Image.h"
#include "platform/machine/FileRoot.h"
#include "platform/morvane/XwDisplay.h"
#include "platform/pictrel/PictrelControl.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace displays {
namespace {

using namespace std::chrono_literals;

// Display 1's picture in most scenarios; it decodes to a real thumbnail when no fault is set.
constexpr const char* kModelPicture = "/System/Library/Desktop Pictures/Korvo Blue.heic";
// A second picture in the default tree, used as the "other picture" case and as the content copied
// over the model file when replacing it.
constexpr const char* kUserPicture = "/var/db/Wallpapers/6F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9/Wallpaper.png";

// Keeps every result in arrival order, so tests can check both how many captures reached the
// delegate and in which order.
class Recorder final : public DesktopSnapshotProviderDelegate {
public:
    void desktopSnapshotProvider(DesktopSnapshotProviding&, const DesktopSnapshotResult& result) override {
        results.push_back(result);
    }
    std::vector<DesktopSnapshotResult> results;
};

// Errors become their case name, images become "widthxheight" and a null image pointer becomes
// "null", so a whole run compares as one vector of strings.
std::string describe(const DesktopSnapshotResult& result) {
    if (const auto* error = std::get_if<DesktopSnapshotProviderError>(&result)) return std::string(caseName(*error));
    const auto& image = std::get<std::shared_ptr<const JvImage>>(result);
    return image ? std::to_string(image->width()) + "x" + std::to_string(image->height()) : "null";
}

class DesktopSnapshotProviderTest : public ManagerTest {
protected:
    // The default machine with display 1 showing `picture` (none: no picture at all).
    void startWithPicture(std::optional<std::string> picture) {
        // The appservira section is replaced so that only display 1 is listed; a nullopt picture
        // is written as JSON null. Log and journal are cleared after startWith, so the counts in
        // tests see only what the provider does, not what startup did.
        sim::Scenario scenario = sim::defaultScenario();
        scenario.sections["appservira"] = nlohmann::json::object();
        scenario.sections["appservira"]["displays"] = nlohmann::json::array(
            {{{"id", 1}, {"picture", picture ? nlohmann::json(*picture) : nlohmann::json(nullptr)}}});
        startWith(scenario);
        clearLog();
        clearJournal();
    }
    std::shared_ptr<DesktopSnapshotProvider> make(const DisplayRef& display) {
        auto provider = DesktopSnapshotProvider::make(display);
        provider->setDelegate(recorder);
        return provider;
    }
    std::vector<std::string> results() const {
        std::vector<std::string> out;
        for (const auto& r : recorder->results) out.push_back(describe(r));
        return out;
    }

    // Shared by every provider made through make; tests that loop over cases replace it before
    // make so each case sees only its own results.
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST(ThumbnailSizeTest, AQuarterOfTheDisplayAtTheBackingScale) {
    EXPECT_EQ(thumbnailPixelSize({JvRectMake(-12000, -12000, 480, 270), 2.0}),
              (std::pair<std::uint32_t, std::uint32_t>{960, 540}));
    EXPECT_EQ(thumbnailPixelSize({JvRectMake(0, 0, 100.9, 50.5), 1.0}),
              (std::pair<std::uint32_t, std::uint32_t>{100, 50}));
    EXPECT_EQ(thumbnailPixelSize({JvRectMake(0, 0, -1, 0), 2.0}), (std::pair<std::uint32_t, std::uint32_t>{0, 0}));
}

TEST_F(DesktopSnapshotProviderTest, TheFirstCaptureBringsTheDisplaysPictureAsAQuarterSizeThumbnail) {
    startWithPicture(kModelPicture);
    const auto provider = make(display(1));
    // The first capture is started by make but runs asynchronously, so nothing arrives until the
    // run loop is driven.
    EXPECT_TRUE(recorder->results.empty());
    runUntilIdle();
    ASSERT_EQ(recorder->results.size(), 1u);
    const auto& image = std::get<std::shared_ptr<const JvImage>>(recorder->results.front());
    ASSERT_NE(image, nullptr);
    const auto [w, h] = thumbnailPixelSize(provider->snapshotWindow());
    // Only the longer side is bounded, so a picture whose aspect differs from the window's may
    // come out narrower on its other side.
    EXPECT_LE(std::max(image->width(), image->height()), std::max(w, h));
    EXPECT_EQ(provider->lastCapturedImage(), image);
    EXPECT_EQ(countMessages("Successfully created wallpaper thumbnail for display ID: 1"), 1u);
    // Exactly one copy call, with options 0, was made for the one capture.
    EXPECT_EQ(journalArguments("DesktopPictureCopyDisplay"), (std::vector<std::string>{"display=1, options=0"}));

    // A delegate that comes late gets the last thumbnail at once.
    auto late = std::make_shared<Recorder>();
    // Handing over a new delegate replays lastCapturedImage synchronously; the count is checked
    // without running the loop.
    provider->setDelegate(late);
    EXPECT_EQ(late->results.size(), 1u);
}

TEST_F(DesktopSnapshotProviderTest, EachFailureIsToldToTheDelegateAndKeepsTheLastImage) {
    struct Case {
        std::optional<std::string> picture;
        const char* expected;
        const char* line;
    };
    // A null picture fails at reading the path. A directory and a missing file both fail at
    // creating the image source. Each failure logs its line exactly once.
    const Case cases[] = {
        {std::nullopt, "failedToReadWallpaperImagePath", "Could not read path to wallpaper image for display ID: 1."},
        {"/System/Library/Servira", "failedToCreateImageSource",
         "Could not create wallpaper image source for display ID: 1."},
        {"/System/Library/Desktop Pictures/missing.heic", "failedToCreateImageSource",
         "Could not create wallpaper image source for display ID: 1."},
    };
    for (const auto& c : cases) {
        startWithPicture(c.picture);
        // A fresh recorder per case, so results() holds only this case's single result.
        recorder = std::make_shared<Recorder>();
        const auto provider = make(display(1));
        runUntilIdle();
        EXPECT_EQ(results(), (std::vector<std::string>{c.expected})) << c.expected;
        EXPECT_EQ(countMessages(c.line), 1u) << c.line;
        // No capture has succeeded, so nothing is kept as the last image.
        EXPECT_EQ(provider->lastCapturedImage(), nullptr);
    }
}

// A machine always shows some picture: a display the scenario names none for, and one
// plugged in later, get the machine's default one, and their capture is no error.
TEST_F(DesktopSnapshotProviderTest, ADisplayWithoutANamedPictureShowsTheMachinesDefaultPicture) {
    sim::Scenario scenario = sim::defaultScenario();
    // With the appservira section gone, no display has a named picture; the journal shows the
    // value read for display 2 is the machine's default file, and no error is logged.
    scenario.sections.erase("appservira");
    startWith(scenario);
    clearLog();
    clearJournal();
    const auto provider = make(display(2));
    runUntilIdle();
    ASSERT_EQ(recorder->results.size(), 1u);
    EXPECT_NE(std::get<std::shared_ptr<const JvImage>>(recorder->results.front()), nullptr);
    const auto values = machine()->journal().entriesFor("DesktopPictureCopyValue");
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values.front().result, "/System/Library/Servira/DefaultDesktop.heic");
    EXPECT_TRUE(messages(ulog::Level::error).empty());
}

TEST_F(DesktopSnapshotProviderTest, APictureValueThatIsNotTextIsNoPath) {
    startWithPicture(std::nullopt);
    // A picture setting that is an integer rather than a string is treated the same as having no
    // path.
    sim::setDesktopPicture(1, plist::Value(std::int64_t{5}));
    const auto provider = make(display(1));
    runUntilIdle();
    EXPECT_EQ(results(), (std::vector<std::string>{"failedToReadWallpaperImagePath"}));
}

TEST_F(DesktopSnapshotProviderTest, AnInvalidDisplayIDNeverCaptures) {
    startWithPicture(kModelPicture);
    // For ids 0 and -3 even a running capture interval over 20 seconds yields no result, and the
    // provider reports no screen display id.
    for (const DisplayID id : {0, -3}) {
        const auto provider = make(Display::make(XwDisplay::initWithJvsDisplayID(id)));
        provider->setCaptureInterval(5.0);
        advance(20s);
        EXPECT_TRUE(recorder->results.empty());
        EXPECT_FALSE(provider->screenDisplayID().has_value());
    }
    // Each invalid id is logged twice, once by the Display made from it and once by the provider.
    EXPECT_EQ(countMessagesStartingWith("Invalid displayID (0) for display \u201c"), 2u);  // its display's and ours
    EXPECT_EQ(countMessagesStartingWith("Invalid displayID (-3) for display \u201c"), 2u);
    EXPECT_EQ(journalCount("DesktopPictureCopyDisplay"), 0u);
}

// Initial capture at start, then a 5-second interval is set, and written again 3 seconds later.
// The second write restarts the wait, so the next capture comes 5 seconds after it rather than 2.
TEST_F(DesktopSnapshotProviderTest, TheIntervalPacesCapturesAndRestartsOnEveryWrite) {
    startWithPicture(kModelPicture);
    const auto provider = make(display(1));
    runUntilIdle();
    provider->setCaptureInterval(5.0);
    advance(3s);
    provider->setCaptureInterval(5.0);
    runUntilIdle();
    // The cancelled wait is logged once, and only below error level.
    EXPECT_EQ(countMessagesStartingWith("Could not wait for capture interval: "), 1u);
    EXPECT_TRUE(messages(ulog::Level::error).empty()) << "a restart cancels the wait, which is no failure";
    // Counted from the second write: at 4999 ms only the initial capture exists, and the 5000th ms
    // brings the second.
    advance(4999ms);
    EXPECT_EQ(journalCount("DesktopPictureCopyDisplay"), 1u);
    advance(1ms);
    EXPECT_EQ(journalCount("DesktopPictureCopyDisplay"), 2u);
    advance(5s);
    EXPECT_EQ(journalCount("DesktopPictureCopyDisplay"), 3u);

    // A nullopt interval stops the loop; no further captures happen in the next 20 seconds.
    provider->setCaptureInterval(std::nullopt);
    runUntilIdle();
    EXPECT_FALSE(provider->isCapturing());
    advance(20s);
    EXPECT_EQ(journalCount("DesktopPictureCopyDisplay"), 3u);
}

// Displays start their loops at slightly different moments; the process still wakes once a
// period for all of them.
TEST_F(DesktopSnapshotProviderTest, LoopsStartedApartCaptureTogether) {
    startWithPicture(kModelPicture);
    const auto first = make(display(1));
    const auto second = make(display(2));
    runUntilIdle();
    clearJournal();
    first->setCaptureInterval(5.0);
    advance(1300ms);
    second->setCaptureInterval(5.0);
    // 1300 + 3699 puts the clock at 4999 ms after the first loop started, just short of its
    // period.
    advance(3699ms);
    EXPECT_EQ(journalCount("DesktopPictureCopyDisplay"), 0u);
    advance(1ms);
    // At 5000 ms both capture, display 1 then display 2; the second loop's first capture came only
    // 3.7 seconds after it was started, aligned to the first's period.
    EXPECT_EQ(journalArguments("DesktopPictureCopyDisplay"),
              (std::vector<std::string>{"display=1, options=0", "display=2, options=0"}));
    advance(4999ms);
    EXPECT_EQ(journalCount("DesktopPictureCopyDisplay"), 2u);
    advance(1ms);
    // At 10000 ms both capture again, for four in all.
    EXPECT_EQ(journalCount("DesktopPictureCopyDisplay"), 4u);

    // Alone again, a loop keeps a whole interval from its start.
    first->setCaptureInterval(std::nullopt);
    second->setCaptureInterval(std::nullopt);
    // Both loops were stopped at the 10000 ms mark, so the old grid's next tick would fall 4300 ms
    // after this restart; the check at 4999 ms shows the lone loop ignores it.
    advance(700ms);
    clearJournal();
    second->setCaptureInterval(5.0);
    advance(4999ms);
    EXPECT_EQ(journalCount("DesktopPictureCopyDisplay"), 0u);
    advance(1ms);
    EXPECT_EQ(journalCount("DesktopPictureCopyDisplay"), 1u);
}

TEST_F(DesktopSnapshotProviderTest, AnIntervalThatIsNotAPositiveNumberStartsNoLoop) {
    startWithPicture(kModelPicture);
    const auto provider = make(display(1));
    runUntilIdle();
    // Zero, a negative value and NaN are each rejected immediately, and over 10 seconds only the
    // initial capture appears in the journal.
    for (const double bad : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
        provider->setCaptureInterval(bad);
        EXPECT_FALSE(provider->isCapturing());
    }
    advance(10s);
    EXPECT_EQ(journalCount("DesktopPictureCopyDisplay"), 1u);
}

TEST_F(DesktopSnapshotProviderTest, ResultsReachTheDelegateInCaptureOrder) {
    startWithPicture(kModelPicture);
    const auto provider = make(display(1));
    runUntilIdle();
    recorder->results.clear();
    provider->capture();  // the large picture
    // A directory path, which fails at creating the image source as in the failure cases.
    sim::setDesktopPicture(1, plist::Value(std::string("/System/Library/Servira")));
    provider->capture();  // no image
    sim::setDesktopPicture(1, plist::Value(std::string(kUserPicture)));
    provider->capture();  // a small one
    // Nothing is decoded on the spot.
    EXPECT_TRUE(recorder->results.empty());
    runUntilIdle();
    // Three captures were queued before the loop ran, and their results arrive in the order the
    // captures were called, including the failure between two images.
    ASSERT_EQ(recorder->results.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<const JvImage>>(recorder->results[0]));
    EXPECT_EQ(describe(recorder->results[1]), "failedToCreateImageSource");
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<const JvImage>>(recorder->results[2]));
    // The last image kept is the last one made.
    EXPECT_EQ(provider->lastCapturedImage(), std::get<std::shared_ptr<const JvImage>>(recorder->results[2]));
}

// Dropping the only reference to the provider ends its loop: across two intervals nothing reaches
// the delegate or the journal.
TEST_F(DesktopSnapshotProviderTest, ItsCaptureLoopEndsWithIt) {
    startWithPicture(kModelPicture);
    auto provider = make(display(1));
    provider->setCaptureInterval(5.0);
    runUntilIdle();
    recorder->results.clear();
    clearJournal();
    provider.reset();
    advance(10s);
    EXPECT_TRUE(recorder->results.empty());
    EXPECT_EQ(journalCount("DesktopPictureCopyDisplay"), 0u);
}

// Display 1 showing the model picture, on a machine whose files are a fresh copy of the
// default tree, free to change; faults stop the decoding of pictures.
class ChangingPictureTest : public DesktopSnapshotProviderTest {
protected:
    // Copies the default file tree into a temporary folder so files can be changed without
    // touching the shared tree. Faults are cleared before startWith so that startup decodes
    // normally. The journal is not cleared here.
    void startOnACopy() {
        root = std::make_unique<TemporaryFolder>("snapshot-root");
        std::filesystem::copy(machine::defaultFileRoot(), root->path(), std::filesystem::copy_options::recursive);
        sim::Scenario scenario = sim::defaultScenario();
        scenario.fileRoot = root->path().string();
        scenario.sections["appservira"]["displays"] = nlohmann::json::array({{{"id", 1}, {"picture", kModelPicture}}});
        pictrel::clearFaults();
        startWith(scenario);
        clearLog();
        recorder = std::make_shared<Recorder>();
    }
    // Faults are process-wide, so they are cleared here to keep them from reaching later tests.
    void TearDown() override {
        pictrel::clearFaults();
        DesktopSnapshotProviderTest::TearDown();
    }
    // The leading '/' is dropped because joining an absolute path with std::filesystem's operator/
    // would replace the root instead of appending to it.
    std::filesystem::path hostFile(const std::string& machinePath) const {
        return root->path() / machinePath.substr(1);
    }

    std::unique_ptr<TemporaryFolder> root;
};

// The loop's capture of a file left as it was gives the thumbnail made from it before, with
// the same log lines and delegate call, without reading it again (a decode would fail here);
// any change of the file, or another file, is read and decoded again.
TEST_F(ChangingPictureTest, AnUnchangedFileGivesItsThumbnailAgainAndAChangedOneIsDecodedAgain) {
    using Change = std::function<void(const std::filesystem::path&)>;
    // Moves the modification time forward by 1 second and leaves the content as it was.
    const auto touched = [](const std::filesystem::path& file) {
        std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + 1s);
    };
    // Appends one byte and puts the modification time back, so only the size shows the change.
    const auto grownAtTheSameTime = [](const std::filesystem::path& file) {
        const auto time = std::filesystem::last_write_time(file);
        std::ofstream(file, std::ios::app | std::ios::binary) << '\0';
        std::filesystem::last_write_time(file, time);
    };
    // Copies the other picture beside the file and renames it over the original, leaving a
    // different file at the same path.
    const auto replaced = [this](const std::filesystem::path& file) {
        const auto other = file.string() + ".new";
        std::filesystem::copy_file(hostFile(kUserPicture), other);
        std::filesystem::rename(other, file);
    };
    // Leaves the file alone and points display 1's setting at the other picture.
    const auto otherPicture = [](const std::filesystem::path&) {
        sim::setDesktopPicture(1, plist::Value(std::string(kUserPicture)));
    };
    struct Case {
        const char* name;
        Change change;
        bool decodedAgain;
    };
    const Case cases[] = {
        {"unchanged", [](const std::filesystem::path&) {}, false},
        {"written again", touched, true},
        {"grown, modification time put back", grownAtTheSameTime, true},
        {"replaced by another file", replaced, true},
        {"another picture", otherPicture, true},
    };
    for (const auto& c : cases) {
        startOnACopy();
        const auto provider = make(display(1));
        provider->setCaptureInterval(5.0);
        runUntilIdle();
        ASSERT_EQ(recorder->results.size(), 1u) << c.name;
        const auto first = std::get<std::shared_ptr<const JvImage>>(recorder->results.front());
        ASSERT_NE(first, nullptr);

        // The change is made, then the noSource fault is set, so any capture that decodes within
        // the next 5-second interval fails.
        c.change(hostFile(kModelPicture));
        pictrel::setFault(pictrel::Fault::noSource, true);
        advance(5s);
        ASSERT_EQ(recorder->results.size(), 2u) << c.name;
        // The path is read and logged on every capture, including one that reuses its thumbnail.
        EXPECT_EQ(countMessages("Retrieving desktop for displayID (1) from path"), 2u) << c.name;
        // A decode after the change meets the fault, reports failedToCreateImageSource and leaves
        // the earlier thumbnail as the last image.
        if (c.decodedAgain) {
            EXPECT_EQ(describe(recorder->results[1]), "failedToCreateImageSource") << c.name;
            EXPECT_EQ(provider->lastCapturedImage(), first) << c.name;
            continue;
        }
        const auto* again = std::get_if<std::shared_ptr<const JvImage>>(&recorder->results[1]);
        ASSERT_NE(again, nullptr) << c.name;
        // The same pointer, not just an equal image: the thumbnail object itself is given again.
        EXPECT_EQ(*again, first) << c.name;
        EXPECT_EQ(provider->lastCapturedImage(), first) << c.name;
        // A reuse still logs the success line and the handover to the delegate, as a decode would.
        EXPECT_EQ(countMessages("Successfully created wallpaper thumbnail for display ID: 1"), 2u);
        EXPECT_EQ(countMessages("Providing image to delegate"), 2u);
    }
}

// Displays that show one file at one bound (a wall of like monitors) share its thumbnail:
// captures made together decode it once, and a later capture of the file left as it was
// gets it without reading it (a decode would fail here); a changed file is read again.
TEST_F(ChangingPictureTest, ProvidersOfOnePictureAtOneBoundShareItsThumbnail) {
    // Two providers for display 1 capturing in the same run get one shared image object.
    startOnACopy();
    auto first = make(display(1));
    auto second = make(display(1));
    runUntilIdle();
    ASSERT_NE(first->lastCapturedImage(), nullptr);
    EXPECT_EQ(second->lastCapturedImage(), first->lastCapturedImage());

    // With decoding now failing, a third provider can only get an image through the shared
    // thumbnail.
    pictrel::setFault(pictrel::Fault::noSource, true);
    auto third = make(display(1));
    runUntilIdle();
    EXPECT_EQ(third->lastCapturedImage(), first->lastCapturedImage());

    // A newer modification time makes the file count as changed, so the next provider decodes,
    // meets the fault and keeps no image.
    std::filesystem::last_write_time(hostFile(kModelPicture),
                                     std::filesystem::last_write_time(hostFile(kModelPicture)) + 1s);
    auto changed = make(display(1));
    runUntilIdle();
    EXPECT_EQ(changed->lastCapturedImage(), nullptr);
}

// Only a thumbnail is given again: a failure with the file left as it was is tried anew.
TEST_F(ChangingPictureTest, AFailureIsTriedAgainAtTheNextCapture) {
    // Startup's own provider already made a thumbnail of the file, so the file is touched to keep
    // that one from being reused.
    startOnACopy();
    // The display's own provider made a thumbnail of the file as it was; written again, the
    // file has none yet.
    std::filesystem::last_write_time(hostFile(kModelPicture),
                                     std::filesystem::last_write_time(hostFile(kModelPicture)) + 1s);
    // The noThumbnail fault makes the first capture fail at creating the thumbnail; it is cleared
    // before the next interval so that capture can succeed.
    pictrel::setFault(pictrel::Fault::noThumbnail, true);
    const auto provider = make(display(1));
    provider->setCaptureInterval(5.0);
    runUntilIdle();
    pictrel::setFault(pictrel::Fault::noThumbnail, false);
    advance(5s);
    ASSERT_EQ(results().size(), 2u);
    EXPECT_EQ(results()[0], "failedToCreateImageThumbnail");
    EXPECT_NE(provider->lastCapturedImage(), nullptr);
    // The second result is exactly the image the provider now keeps, showing the earlier failure
    // was not reused.
    EXPECT_EQ(recorder->results[1], DesktopSnapshotResult(provider->lastCapturedImage()));
}

// The window starts at (-12000, -12000) and windowDidMove leaves it there; its width is a quarter
// of display 1's screen width.
TEST_F(DesktopSnapshotProviderTest, TheSnapshotWindowStaysOffScreen) {
    startWithPicture(kModelPicture);
    const auto provider = make(display(1));
    EXPECT_EQ(provider->snapshotWindow().frame.origin, (JvPoint{-12000, -12000}));
    provider->windowDidMove({10, 10});
    EXPECT_EQ(provider->snapshotWindow().frame.origin, (JvPoint{-12000, -12000}));
    EXPECT_DOUBLE_EQ(provider->snapshotWindow().frame.size.width, display(1)->screenRect().size.width / 4);
}

// Registering the arrangement providers before startWith makes each display's snapshotter a
// DesktopSnapshotProvider.
TEST_F(DesktopSnapshotProviderTest, IsTheMakerCoreIsHandedAndFeedsTheDisplaysPicture) {
    registerArrangementProviders();
    sim::Scenario scenario = sim::defaultScenario();
    scenario.sections["appservira"]["displays"] =
        nlohmann::json::array({{{"id", 1}, {"picture", kModelPicture}}, {{"id", 2}, {"picture", nullptr}}});
    startWith(scenario);
    EXPECT_NE(std::dynamic_pointer_cast<DesktopSnapshotProvider>(display(1)->snapshotter()), nullptr);
    // Display 1 has its own picture, so its desktop image differs from the hero image.
    EXPECT_NE(display(1)->desktopImage(), manager().osHeroImage());
    // A display without a picture falls back to the hero picture.
    EXPECT_EQ(display(2)->desktopImage(), manager().osHeroImage());
}

}  // namespace
}  // namespace displays
