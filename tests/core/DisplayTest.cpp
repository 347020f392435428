/*
 * Tests Display against the simulated machine: identity and hashing by display ID, names read once
 * per panel object, behaviour after failed reads, the thermal-limit task, desktop snapshots and
 * capture monitoring, module building and lifetime, and tablet displays. Most tests build a
 * Display from a panel object, drive the machine or the snapshot provider and run queued work.
 * They then check state, captured log messages and ChangeCounter counts. TabletDisplayTest
 * installs a scenario with a connected, mirroring tablet on display 20.
 */
#include "core/Display.h"
#include "core/DisplayModule.h"
#include "core/DisplaysManager.h"
#include "core/ModuleMakers.h"
#include "tests/core/StandInMakers.h"
#include "tests/support/ChangeCounter.h"
#include "tests/support/MachineTest.h"

#include "platform/Lumentis.h"
#include "platform/Morvane.h"
#include "platform/halcyra/HalcyraNotifications.h"
#include "platform/halcyra/ZqImage.h"
#include "platform/lattica/Image.h"
#include "platform/morvane/DisplayControl.h"
#include "platform/sim/DisplayWorld.h"
#include "platform/sim/Machine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>

namespace displays {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DisplayTest : public MachineTest {
protected:
    // A hot plug starts a new configuration: panel objects handed out before no longer
    // compare equal to new ones.
    static void reconfigure() {
        // Any added display works here, because only the new configuration matters; display 9 sits
        // to the left of the default ones.
        sim::DisplaySpec extra;
        extra.id = 9;
        extra.name = "Extra";
        extra.bounds = JvRectMake(-5000, 0, 1920, 1080);
        ASSERT_TRUE(sim::hotPlug(extra));
    }
};

TEST_F(DisplayTest, IsIdentifiedByItsDisplayIDAlone) {
    const auto monitor = Display::make(panel(2));
    reconfigure();
    const auto sameMonitor = Display::make(panel(2));
    const auto tv = Display::make(panel(3));

    // Panel objects from different configurations differ, yet the Displays compare and hash equal,
    // because only the display ID counts.
    EXPECT_FALSE(isEqualDisplay(monitor->representedDisplay(), sameMonitor->representedDisplay()));
    EXPECT_EQ(*monitor, *sameMonitor);
    EXPECT_EQ(std::hash<Display>{}(*monitor), std::hash<Display>{}(*sameMonitor));
    EXPECT_NE(*monitor, *tv);
}

TEST_F(DisplayTest, NamesTheBuiltInPanelGenericallyAndOthersByTheirPanel) {
    // Display 1 is the built-in panel and gets a generic name; display 2 takes its panel's name,
    // and deviceName gives the computer name.
    EXPECT_EQ(Display::make(panel(1))->localizedName(), "Built-in Display");
    EXPECT_EQ(Display::make(panel(2))->localizedName(), "Lumen 27 4K");
    EXPECT_EQ(Display::make(panel(2))->deviceName(), "Studio Workstation");
}

TEST_F(DisplayTest, ReadsItsNameOncePerPanelObjectAndAgainFromTheNextOne) {
    const auto monitor = Display::make(panel(2));
    // Clearing the journal first means only the name reads made through localizedName are counted.
    clearJournal();
    EXPECT_EQ(monitor->localizedName(), "Lumen 27 4K");
    EXPECT_EQ(monitor->localizedName(), "Lumen 27 4K");
    // Two calls but one read: the name is cached on the Display.
    EXPECT_EQ(journalCount("displayName"), 1u);

    {
        auto machine = sim::Machine::shared();
        auto guard = machine->lock();
        // Renames display 2 in the simulated world while holding the machine's lock. The cached
        // name stays until update hands over a new panel object.
        machine->world().find(2)->name = "Renamed";
    }
    EXPECT_EQ(monitor->localizedName(), "Lumen 27 4K");
    monitor->update(panel(2));
    EXPECT_EQ(monitor->localizedName(), "Renamed");
    EXPECT_EQ(journalCount("displayName"), 2u);
}

TEST_F(DisplayTest, CallsTheDeviceUnknownWhenTheComputerNameCannotBeRead) {
    sim::Machine::shared()->faults().inject(
        {"YcDynamicStoreCopyComputerName", std::nullopt, sim::FaultAnswer::of(sim::FaultKind::none)});
    EXPECT_EQ(Display::make(panel(2))->deviceName(), "Unknown");
}

TEST_F(DisplayTest, ABoundsFailureIsLoggedAndTheDisplayIsBuiltAllTheSame) {
    // A failing bounds read on display 2 leaves an empty rect and logs one error naming the
    // display, and construction still completes.
    sim::Machine::shared()->faults().inject({"JvsGetDisplayBounds", 2, sim::FaultAnswer::withStatus(1001)});
    const auto monitor = Display::make(panel(2));
    EXPECT_EQ(monitor->screenRect(), JvRect{});
    EXPECT_THAT(messages(ulog::Level::error),
                ElementsAre("JvsGetDisplayBounds failed for display id \u201CLumen 27 4K\u201D, error = 1001"));

    // Update words its error differently from construction, and other lines may be logged too,
    // hence Contains rather than an exact list.
    sim::Machine::shared()->faults().inject({"JvsGetDisplayBounds", 2, sim::FaultAnswer::withStatus(1001)});
    monitor->update(panel(2));
    EXPECT_THAT(messages(ulog::Level::error),
                Contains("JvsGetDisplayBounds failed for display \u201CLumen 27 4K\u201D, error = 1001"));

    // With no failure injected this time, update reads the actual bounds.
    monitor->update(panel(2));
    EXPECT_EQ(monitor->screenRect(), JvRectMake(1512, -98, 1920, 1080));
}

TEST_F(DisplayTest, UpdateKeepsTheSavedRectAndTakesTheNewPanelObject) {
    const auto monitor = Display::make(panel(2));
    monitor->setSavedScreenRect(JvRectMake(5, 5, 10, 10));
    // isTV reads through the represented panel object, so swapping that object in update notifies
    // these readers once.
    ChangeCounter representedReaders([&] { monitor->isTV(); });

    reconfigure();
    monitor->update(panel(2));
    runUntilIdle();

    EXPECT_EQ(representedReaders.count(), 1);
    EXPECT_EQ(monitor->savedScreenRect(), JvRectMake(5, 5, 10, 10));
}

TEST_F(DisplayTest, ADisplayWithPresetsFollowsItsThermalLimit) {
    const auto panelWithPresets = Display::make(panel(1));
    const auto plainPanel = Display::make(panel(2));
    // Only a display with presets gets notification tasks, so only it follows its thermal flag.
    EXPECT_TRUE(panelWithPresets->notificationTasks().has_value());
    EXPECT_FALSE(plainPanel->notificationTasks().has_value());
    runUntilIdle();
    ChangeCounter thermalReaders([&] { panelWithPresets->isThermallyLimited(); });

    // Both displays are marked as limited, but only display 1 has the task that picks up the
    // change.
    sim::setThermallyLimited(1, true);
    sim::setThermallyLimited(2, true);
    runUntilIdle();
    EXPECT_TRUE(panelWithPresets->isThermallyLimited());
    EXPECT_FALSE(plainPanel->isThermallyLimited());
    EXPECT_EQ(thermalReaders.count(), 1);

    // A screen-parameter change that leaves the flag alone tells nobody.
    ZqNotificationCenter::defaultCenter().post(ZqApplicationDidChangeScreenParametersNotification);
    runUntilIdle();
    EXPECT_EQ(thermalReaders.count(), 1);
}

TEST_F(DisplayTest, AFailedSnapshotFallsBackToTheHeroPicture) {
    const auto monitor = Display::make(panel(2));
    runUntilIdle();
    clearLog();

    // Calls the delegate method directly with an error, as a failed capture would.
    monitor->desktopSnapshotProvider(*monitor->snapshotter(), DesktopSnapshotProviderError::failedToCreateImageSource);

    // The display falls back to the manager's OS hero image, logging the error and then the
    // fallback at default level.
    EXPECT_EQ(monitor->desktopImage(), DisplaysManager::shared()->osHeroImage());
    EXPECT_THAT(messages(ulog::Level::error),
                ElementsAre("Could not fetch wallpaper snapshot for display ID 2: failedToCreateImageSource"));
    EXPECT_THAT(messages(ulog::Level::defaultLevel), ElementsAre("Fall back to OS hero wallpaper."));
}

// A capture that brings the bitmap the display already shows (its file unchanged) is no
// change of the picture: nothing that shows it is told.
TEST_F(DisplayTest, TheBitmapAlreadyShownIsNoChangeOfThePicture) {
    const auto monitor = Display::make(panel(2));
    runUntilIdle();
    clearLog();
    // Eight bytes hold two pixels of four 8-bit components, matching the 2 by 1 image below: 8
    // bits per component, 32 bits per pixel, 8 bytes per row.
    static const std::array<std::uint8_t, 8> bytes{255, 0, 0, 255, 0, 0, 255, 255};
    // Each call makes a new image object over the same bytes, so two calls give equal pixels but
    // distinct pointers.
    const auto bitmap = [] {
        auto provider = JvDataProviderCreateWithData(nullptr, bytes.data(), bytes.size(), {});
        return std::shared_ptr<const JvImage>(
            JvImageCreate(2, 1, 8, 32, 8, JvColorSpaceCreateWithName(kJvColorSpaceSRGB), kJvImageAlphaLast, provider,
                          nullptr, false, JvColorRenderingIntent::defaultIntent));
    };
    const auto first = bitmap();
    monitor->desktopSnapshotProvider(*monitor->snapshotter(), first);
    const auto shown = monitor->desktopImage();
    ASSERT_NE(shown, nullptr);
    ChangeCounter readers([&] { monitor->desktopImage(); });

    // The same pointer again keeps the displayed image, and readers get no notification.
    monitor->desktopSnapshotProvider(*monitor->snapshotter(), first);
    runUntilIdle();
    EXPECT_EQ(monitor->desktopImage(), shown);
    EXPECT_EQ(readers.count(), 0);

    // Another bitmap, even with the same pixels, is a new picture.
    monitor->desktopSnapshotProvider(*monitor->snapshotter(), bitmap());
    runUntilIdle();
    EXPECT_NE(monitor->desktopImage(), shown);
    EXPECT_EQ(readers.count(), 1);
    // Once the hero picture is shown, the first bitmap is a change again.
    monitor->desktopSnapshotProvider(*monitor->snapshotter(), DesktopSnapshotProviderError::failedToCreateImageSource);
    monitor->desktopSnapshotProvider(*monitor->snapshotter(), first);
    runUntilIdle();
    // The picture shown now wraps the first bitmap as its only representation.
    ASSERT_EQ(monitor->desktopImage()->representations().size(), 1u);
    EXPECT_EQ(monitor->desktopImage()->representations().front().bitmap, first);
    // The five calls are the first bitmap, its repeat, the new bitmap, the failure, and the first
    // bitmap again.
    EXPECT_EQ(countMessages("Received desktop image from provider"), 5u);  // every call, the failure too
}

TEST_F(DisplayTest, ALocalDisplayIsTheDelegateOfTheProviderMadeForIt) {
    const auto monitor = Display::make(panel(2));
    // The provider made for this display must have the display itself as its delegate, so that
    // capture results reach the display.
    const auto provider = std::dynamic_pointer_cast<StandInSnapshotProvider>(monitor->snapshotter());
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider->delegate(), std::static_pointer_cast<DesktopSnapshotProviderDelegate>(monitor));
}

// Makers are registered by the pane's entry; a display built before, or a kind no folder
// makes, gets the fallback instead of a crash.
TEST_F(DisplayTest, WithoutAProviderMakerALocalDisplayHasNoProvider) {
    // Empties the provider maker slot, so building a display takes the no-provider path and logs
    // an error.
    DesktopSnapshotProviderSlot::fill(nullptr);
    const auto monitor = Display::make(panel(2));
    EXPECT_EQ(monitor->snapshotter(), nullptr);
    EXPECT_THAT(messages(ulog::Level::error), Contains("No desktop snapshot provider for display ID 2"));
    // The manager, whose first display is made the same way, starts too.
    EXPECT_NE(DisplaysManager::shared()->mainDisplay(), nullptr);
    // Monitoring without a provider runs past the start delay without creating a provider.
    monitor->monitorDesktopImage(true);
    advance(1s);
    EXPECT_EQ(monitor->snapshotter(), nullptr);
}

TEST_F(DisplayTest, AWantedKindWithoutAMakerIsLeftOut) {
    // Removes the underscan maker. updateModules then leaves that kind out with an error but still
    // builds the other kinds the TV wants, such as overscan.
    registerModuleMaker(ModuleType::underscan, nullptr);
    const auto tv = Display::make(panel(3));
    tv->updateModules();
    EXPECT_FALSE(tv->typeToModule().contains(ModuleType::underscan));
    EXPECT_TRUE(tv->typeToModule().contains(ModuleType::overscan));
    EXPECT_THAT(messages(ulog::Level::error), Contains("No maker of underscan modules is registered"));
}

TEST_F(DisplayTest, DesktopMonitoringStartsAndStopsHalfASecondLater) {
    const auto monitor = Display::make(panel(2));
    const auto snapshotter = monitor->snapshotter();
    ASSERT_NE(snapshotter, nullptr);

    monitor->monitorDesktopImage(true);
    // Monitoring starts 500 ms after the call: at 499 ms no interval is set, and one more
    // millisecond sets the 5-second capture interval.
    advance(499ms);
    EXPECT_EQ(snapshotter->captureInterval(), std::nullopt);
    advance(1ms);
    EXPECT_EQ(snapshotter->captureInterval(), 5.0);

    monitor->monitorDesktopImage(false);
    // Stopping is delayed by the same 500 ms and then clears the interval.
    advance(500ms);
    EXPECT_EQ(snapshotter->captureInterval(), std::nullopt);
    EXPECT_THAT(messages(ulog::Level::debug), Contains("Start desktop image monitoring for \u201CLumen 27 4K\u201D"));
    EXPECT_THAT(messages(ulog::Level::debug), Contains("Stop desktop image monitoring for \u201CLumen 27 4K\u201D"));
}

// Modules refer to their display weakly: once the manager's map lets a display go, it ends
// even while a view still holds one of its modules, and its tasks and capture loop stop.
TEST_F(DisplayTest, ADroppedDisplayEndsWithItsTasksWhileItsModulesLiveOn) {
    auto display = Display::make(panel(1));
    display->updateModules();
    // A strong reference to one module plays the part of a view that keeps it past the display's
    // life.
    const auto heldByAView = display->typeToModule().at(ModuleType::brightness);
    const auto screenParameters = *display->notificationTasks();
    std::weak_ptr<DesktopSnapshotProviding> snapshotter = display->snapshotter();
    std::weak_ptr<Display> weakDisplay = display;
    display->monitorDesktopImage(true);
    advance(1s);
    ASSERT_EQ(snapshotter.lock()->captureInterval(), 5.0);

    // Dropping the only strong reference ends the Display, and running queued work lets its task
    // and capture loop wind down.
    display.reset();
    runUntilIdle();

    EXPECT_TRUE(weakDisplay.expired());
    // The module's display reference is now empty, but the module still reports its display ID.
    EXPECT_EQ(heldByAView->display(), nullptr);
    EXPECT_EQ(heldByAView->displayID(), 1);
    EXPECT_TRUE(snapshotter.expired());
    EXPECT_TRUE(screenParameters.isFinished());
}

TEST_F(DisplayTest, KeptModulesAreUpdatedNotRebuilt) {
    const auto tv = Display::make(panel(3));
    tv->updateModules();
    // Copies the map so the module pointers from the first build can be compared after the second.
    const ModuleMap first = tv->typeToModule();
    ASSERT_TRUE(first.contains(ModuleType::underscan));
    ASSERT_TRUE(first.contains(ModuleType::overscan));
    clearLog();

    tv->updateModules();

    for (const auto& [type, module] : first) {
        SCOPED_TRACE(std::string(caseName(type)));
        // Each kept module is the same object, and the log shows update rather than a rebuild.
        EXPECT_EQ(tv->typeToModule().at(type), module);
    }
    EXPECT_THAT(messages(ulog::Level::info), Contains("-> update [Displays.UnderscanModule] for Livingroom TV"));
    EXPECT_THAT(messages(ulog::Level::info), Contains("-> update [Displays.ResolutionModule] for Livingroom TV"));
}

TEST_F(DisplayTest, AllModulesOfOneDisplayCompareEqual) {
    const auto tv = Display::make(panel(3));
    tv->updateModules();
    const auto& modules = tv->typeToModule();
    const auto& brightness = *modules.at(ModuleType::brightness);
    const auto& underscan = *modules.at(ModuleType::underscan);
    // Module equality and hashing go by display alone, so modules of different types on one
    // display compare equal.
    EXPECT_EQ(brightness, underscan);
    EXPECT_EQ(std::hash<DisplayModule>{}(brightness), std::hash<DisplayModule>{}(underscan));
    // typeid confirms that the two modules have different dynamic types.
    EXPECT_NE(typeid(brightness), typeid(underscan));
}

TEST_F(DisplayTest, ActivationReachesEveryModule) {
    const auto builtIn = Display::make(panel(1));
    builtIn->updateModules();
    clearLog();
    builtIn->activateModules();
    builtIn->deactivateModules();
    EXPECT_THAT(messages(ulog::Level::info), Contains("-> activate [Displays.BrightnessModule] for Built-in Display"));
    EXPECT_THAT(messages(ulog::Level::info),
                Contains("-> deactivate [Displays.BrightnessModule] for Built-in Display"));
}

class TabletDisplayTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // Replaces the tandel section, so display 20 belongs to the tablet described below.
        useScenario([](sim::Scenario& scenario) {
            // A connected tablet without a name that mirrors rather than extends, and whose
            // configuration leaves the exclusive mode open.
            scenario.sections["tandel"] = nlohmann::json::parse(R"({
              "devices": [{"id": "6F1D2C3B-8A4E-4F5D-9C2B-1E0A7B6C5D4E", "name": "", "extends": false,
                           "connected": true, "displayID": 20}]})");
        });
    }
};

TEST_F(TabletDisplayTest, IsNamedLikeABuiltInPanelAndByItsTablet) {
    const auto tablet = Display::make(panel(20));
    ASSERT_TRUE(tablet->isTandelDisplay());
    // An empty tablet name gives the generic built-in name and Unknown as the device name, while
    // the tablet device is still found.
    EXPECT_EQ(tablet->localizedName(), "Built-in Display");
    EXPECT_EQ(tablet->deviceName(), "Unknown");
    ASSERT_NE(tablet->tandelDevice(), nullptr);
}

TEST_F(TabletDisplayTest, AMirroringTabletGetsNoRolePickerNoTabletModuleAndNoModes) {
    const auto tablet = Display::make(panel(20));
    // Because the tablet mirrors, the mode picker, tablet, display-modes and resolution modules
    // are left out, while brightness is kept.
    tablet->updateModules();
    const auto& modules = tablet->typeToModule();
    EXPECT_FALSE(modules.contains(ModuleType::modePicker));
    EXPECT_FALSE(modules.contains(ModuleType::tandel));
    EXPECT_FALSE(modules.contains(ModuleType::displayModes));
    EXPECT_FALSE(modules.contains(ModuleType::resolution));
    EXPECT_TRUE(modules.contains(ModuleType::brightness));
}

TEST_F(DisplayTest, ATabletDisplayWithoutAConnectedTabletHasNoDeviceOrConfiguration) {
    // Adds display 21, marked as a tablet display with no connected tablet, so the device and
    // configuration lookups both give null.
    useScenario([](sim::Scenario& scenario) {
        sim::DisplaySpec orphan;
        orphan.id = 21;
        orphan.isTandel = true;
        orphan.bounds = JvRectMake(-4000, 0, 1366, 1024);
        scenario.displays.push_back(orphan);
    });
    const auto orphan = Display::make(panel(21));
    EXPECT_EQ(orphan->tandelDevice(), nullptr);
    EXPECT_EQ(orphan->tandelConfig(), nullptr);
}

}  // namespace
}  // namespace displays
