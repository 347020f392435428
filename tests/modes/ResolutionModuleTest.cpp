#include "tests/modes/ModesFixture.h"

#include "modes/DisplayModesModule.h"
#include "modes/ResolutionModule.h"

#include "platform/morvane/XwDisplay.h"
#include "platform/sim/Machine.h"
#include "platform/windowserver/Jvs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace displays {
namespace {

using namespace std::chrono_literals;

// One 1920 x 1080 monitor with the menu bar: mode 1 at its full size (the default and
// current mode), mode 2 at 1280 x 800 and mode 3 at 800 x 600, which is a low resolution.
sim::Scenario officeScenario() {
    sim::Scenario scenario;
    sim::DisplaySpec monitor;
    monitor.id = 1;
    monitor.name = "Office 24";
    const struct {
        std::int32_t number, width, height;
    } sizes[] = {{1, 1920, 1080}, {2, 1280, 800}, {3, 800, 600}};
    for (const auto& size : sizes) {
        sim::ModeSpec mode;
        mode.number = size.number;
        mode.width = size.width;
        mode.height = size.height;
        mode.isNative = size.number == 1;
        mode.isDefault = size.number == 1;
        mode.kinds = {0, 5};
        monitor.modes.push_back(mode);
    }
    monitor.currentMode = 1;
    scenario.displays.push_back(monitor);
    return scenario;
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
    sim::Machine::shared()->faults().inject({"JvsRegisterNotifyProc", kJvsNotifyDynamicGeometryWillChange,
                                             sim::FaultAnswer::withStatus(1001)});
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

}  // namespace
}  // namespace displays
