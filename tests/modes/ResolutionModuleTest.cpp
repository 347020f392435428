#include "tests/modes/ModesFixture.h"

#include "modes/DisplayModesModule.h"
#include "modes/ResolutionModule.h"

#include "platform/morvane/DisplayControl.h"
#include "platform/morvane/XwDisplay.h"
#include "platform/sim/Machine.h"
#include "platform/windowserver/Jvs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace displays {
namespace {

using namespace std::chrono_literals;

// A mode of the monitor below, listed in kinds 0 and 5; the first mode is the default.
sim::ModeSpec monitorMode(std::int32_t number, std::int32_t width, std::int32_t height, bool native, float scale = 1.0f,
                          double rate = 60.0) {
    sim::ModeSpec mode;
    mode.number = number;
    mode.width = width;
    mode.height = height;
    mode.scale = scale;
    mode.refreshRate = rate;
    mode.isNative = native;
    mode.isDefault = number == 1;
    mode.kinds = {0, 5};
    return mode;
}

// One monitor "Office 24" with the menu bar, showing mode 1.
sim::Scenario monitorScenario(std::vector<sim::ModeSpec> modes) {
    sim::Scenario scenario;
    sim::DisplaySpec monitor;
    monitor.id = 1;
    monitor.name = "Office 24";
    monitor.modes = std::move(modes);
    monitor.currentMode = 1;
    scenario.displays.push_back(monitor);
    return scenario;
}

// One 1920 x 1080 monitor with the menu bar: mode 1 at its full size (the default and
// current mode), mode 2 at 1280 x 800 and mode 3 at 800 x 600, which is a low resolution.
sim::Scenario officeScenario() {
    return monitorScenario(
        {monitorMode(1, 1920, 1080, true), monitorMode(2, 1280, 800, false), monitorMode(3, 800, 600, false)});
}

class ResolutionModuleTest : public ModesTest {
protected:
    void SetUp() override {
        ModesTest::SetUp();
        startWith(officeScenario());
        resolution = module<ResolutionModule>(1, ModuleType::resolution);
        ASSERT_NE(resolution, nullptr);
        // As the resolution section does on every render.
        resolution->setModesModel(module<DisplayModesModule>(1, ModuleType::displayModes));
        ASSERT_EQ(resolution->currentResolutionString(), resolutionOf(1));
    }
    std::string resolutionOf(std::int32_t modeNumber) {
        return display(1)->representedDisplay()->modeWithNumber(modeNumber)->resolutionString();
    }
    std::shared_ptr<ResolutionModule> resolution;
};

TEST_F(ResolutionModuleTest, ALowResolutionWaitsForTheUsersConfirmationAndCancelKeepsTheMode) {
    const std::string low = resolutionOf(3);
    resolution->selectResolution(low);
    EXPECT_EQ(resolution->pendingSelectedResolutionString(), low);
    EXPECT_EQ(resolution->selectedResolution(), low);
    EXPECT_TRUE(resolution->userMustConfirmPendingResolution());
    EXPECT_EQ(resolution->modesModel()->currentModeNumber(), 1);

    // "Cancel": the alert clears the pending choice and closes.
    resolution->setPendingSelectedResolutionString(std::nullopt);
    resolution->setUserMustConfirmPendingResolution(false);
    advance(1s);
    EXPECT_EQ(resolution->selectedResolution(), resolutionOf(1));
    EXPECT_EQ(shownMode(1), 1);
    EXPECT_EQ(journalCount("setMode"), 0u);
}

TEST_F(ResolutionModuleTest, ChangeResolutionSwitchesToThePendingChoice) {
    resolution->selectResolution(resolutionOf(3));
    resolution->confirmPendingResolution();
    resolution->setUserMustConfirmPendingResolution(false);
    EXPECT_EQ(resolution->pendingSelectedResolutionString(), std::nullopt);
    EXPECT_EQ(resolution->modesModel()->currentModeNumber(), 3);
    advance(1s);
    EXPECT_EQ(shownMode(1), 3);
    EXPECT_EQ(resolution->selectedResolution(), resolutionOf(3));
}

TEST_F(ResolutionModuleTest, AnOrdinaryResolutionSwitchesAtOnceAndTheCurrentOneDoesNothing) {
    resolution->selectResolution(resolutionOf(1));
    EXPECT_EQ(countMessagesStartingWith("set currentMode to "), 0u);
    EXPECT_FALSE(resolution->userMustConfirmPendingResolution());

    resolution->selectResolution(resolutionOf(2));
    EXPECT_FALSE(resolution->userMustConfirmPendingResolution());
    EXPECT_EQ(resolution->modesModel()->currentModeNumber(), 2);
    advance(1s);
    EXPECT_EQ(shownMode(1), 2);
}

TEST_F(ResolutionModuleTest, ConfirmingWithNothingPendingOnlyShowsTheCurrentResolution) {
    resolution->setSelectedResolution("nothing like it");
    resolution->confirmPendingResolution();
    EXPECT_EQ(resolution->selectedResolution(), resolutionOf(1));
    EXPECT_EQ(journalCount("setMode"), 0u);
}

TEST_F(ResolutionModuleTest, AFailedRegistrationStillRegistersTheOtherTypeAndTeardownRemovesBoth) {
    sim::Machine::shared()->faults().inject(
        {"JvsRegisterNotifyProc", kJvsNotifyDynamicGeometryWillChange, sim::FaultAnswer::withStatus(1001)});
    clearJournal();
    auto made = std::make_shared<ResolutionModule>(display(1));
    EXPECT_EQ(countMessages("Failed to register for Dynamic Geometry Notifications for \u201COffice 24\u201D"), 1u);
    EXPECT_EQ(journalCount("JvsRegisterNotifyProc"), 2u);
    made.reset();
    const auto removed = journalArguments("JvsRemoveNotifyProc");
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0].rfind("type=128", 0), 0u);
    EXPECT_EQ(removed[1].rfind("type=129", 0), 0u);
}

// The performance note is for modes the panel scales: a size other than the native one. A
// native-size mode at another refresh rate, or a high-density mode drawing the panel's own
// pixels, is not scaled.
TEST_F(ResolutionModuleTest, OnlyAModeOfAnotherSizeThanTheNativeOneShowsThePerformanceNote) {
    startWith(monitorScenario({monitorMode(1, 1920, 1080, true), monitorMode(2, 1920, 1080, true, 1.0f, 120.0),
                               monitorMode(3, 1280, 800, false), monitorMode(4, 960, 540, false, 2.0f)}));
    const auto module = this->module<ResolutionModule>(1, ModuleType::resolution);
    module->setModesModel(this->module<DisplayModesModule>(1, ModuleType::displayModes));

    const struct {
        std::int32_t mode;
        bool shown;
    } cases[] = {{2, false}, {3, true}, {4, false}, {1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(sim::changeMode(1, c.mode));
        advance(1s);
        ASSERT_EQ(module->modesModel()->currentModeNumber(), c.mode);
        EXPECT_EQ(module->showsScaledPerformanceWarning(), c.shown);
    }
}

// The note is never shown at the display's default mode, nor while that default is not the
// panel's native mode, whatever the size of the mode shown.
TEST_F(ResolutionModuleTest, ADefaultModeOtherThanTheNativeOneKeepsThePerformanceNoteOff) {
    // Mode 1, the default and current mode, is smaller than the panel's native mode 2.
    startWith(monitorScenario(
        {monitorMode(1, 1600, 900, false), monitorMode(2, 1920, 1080, true), monitorMode(3, 1280, 800, false)}));
    const auto module = this->module<ResolutionModule>(1, ModuleType::resolution);
    module->setModesModel(this->module<DisplayModesModule>(1, ModuleType::displayModes));
    for (const std::int32_t mode : {1, 3, 2}) {
        SCOPED_TRACE(mode);
        if (mode != 1) {
            ASSERT_TRUE(sim::changeMode(1, mode));
            advance(1s);
        }
        ASSERT_EQ(module->modesModel()->currentModeNumber(), mode);
        EXPECT_FALSE(module->showsScaledPerformanceWarning());
    }
}

// The module starts with a modes model of its own, which no rebuild brings up to date: the
// section's first render hands over the display's own and the selection follows it.
class ResolutionFirstShowTest : public ModesTest {};

TEST_F(ResolutionFirstShowTest, TheFirstHandOverSelectsTheDisplaysCurrentResolution) {
    startWith(officeScenario());
    const auto module = this->module<ResolutionModule>(1, ModuleType::resolution);
    const auto panel = display(1)->representedDisplay();
    ASSERT_TRUE(sim::changeMode(1, 2));
    advance(1s);
    module->setModesModel(this->module<DisplayModesModule>(1, ModuleType::displayModes));
    EXPECT_EQ(module->selectedResolution(), panel->modeWithNumber(2)->resolutionString());
}

}  // namespace
}  // namespace displays
