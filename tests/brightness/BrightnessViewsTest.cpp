/*
 * Tests the brightness pane's views by rendering them through a zentra Driver of fixed size over
 * the simulated machine. The views covered are the ambience group with its slider,
 * automatic-brightness toggle and Ambitint toggle, and the Dusklume module view with its button,
 * sheet and alerts. Each test changes platform properties or presses modifier keys, runs the event
 * loop, then settles the driver before querying the rendered tree by identifier, role or text. The
 * shared pane extension supplies the active state and the sheet binding that the Dusklume view
 * reads.
 */
#include "tests/brightness/BrightnessFixture.h"
#include "tests/support/ChangeCounter.h"

#include "brightness/AmbienceGroupView.h"
#include "brightness/DusklumeModuleView.h"

#include "core/DisplaysManager.h"
#include "shell/PanorelExtension.h"

#include "platform/Zentra.h"
#include "platform/halcyra/HalcyraControl.h"
#include "platform/zentra/core/Driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace displays {
namespace {

using zentra::Driver;
using zentra::Query;

// The note is matched as part of a longer text, so it must be found together with its leading
// space.
const std::string kEnergyNote =
    " Energy usage may be higher when your display does not automatically adjust. Display and battery performance "
    "may also be reduced over time when this is turned off.";

// Whether some text of the tree contains `part` (a text with an inline symbol holds more than its words).
bool showsTextContaining(Driver& driver, const std::string& part) {
    // std::function lets the lambda call itself. The search is depth first and stops at the first
    // text node containing `part`.
    std::function<bool(const zentra::Node&)> search = [&](const zentra::Node& node) {
        if (const auto* text = node.as<zentra::TextContent>(); text && text->text.find(part) != std::string::npos)
            return true;
        for (const auto& child : node.children)
            if (search(*child)) return true;
        return false;
    };
    return search(driver.graph().root());
}

class AmbienceViewTest : public BrightnessTest {
protected:
    // Each call builds a new driver of 700 by 400 over the shared manager, so it reflects the
    // state at that moment.
    Driver show() { return Driver(zentra::View(AmbienceGroupView{DisplaysManager::shared()}), {700, 400}); }
    void selectAndSettle(DisplayID displayID) {
        select(displayID);
        // Lets the activation's reads and reports finish before a view is built over them.
        runUntilIdle();
    }
};

TEST_F(AmbienceViewTest, TheSectionIsThereOnlyForADisplayWithOneOfItsModules) {
    selectAndSettle(3);
    auto driver = show();
    EXPECT_TRUE(driver.exists(Query::identifier("ambienceSection")));
    EXPECT_FALSE(driver.exists(Query::role(zentra::Role::slider))) << "the projector has no brightness controls";
    // An empty module map leaves the display with none of the section's modules, so the section
    // goes once the driver settles.
    display(3)->setTypeToModule({});
    driver.settle();
    EXPECT_FALSE(driver.exists(Query::identifier("ambienceSection")));
}

TEST_F(AmbienceViewTest, TheSliderAndTheToggleFollowTheModule) {
    selectAndSettle(2);
    auto driver = show();
    ASSERT_TRUE(driver.exists(Query::role(zentra::Role::slider)));
    EXPECT_TRUE(driver.exists(Query::text("Automatically adjust brightness")));
    EXPECT_TRUE(showsTextContaining(driver, kEnergyNote)) << "automatic brightness is off";

    // Automatic brightness turned on hides the energy note.
    changeProperty(2, kLucernyAutoBrightnessEnabledKey, plist::Value(true));
    driver.settle();
    EXPECT_FALSE(showsTextContaining(driver, kEnergyNote));

    // Locking brightness updates disables the slider.
    changeProperty(2, kLucernyDisplayPresetLockBrightnessUpdatesKey, plist::Value(true));
    driver.settle();
    EXPECT_FALSE(driver.isEnabled(Query::role(zentra::Role::slider)));

    // Unlocking with a raw brightness of 0 enables the slider again but disables the toggle,
    // matching the module's own rule.
    changeProperty(2, kLucernyDisplayPresetLockBrightnessUpdatesKey, plist::Value(false));
    changeProperty(2, kLumentisBrightnessKey, plist::Value(0.0));
    driver.settle();
    EXPECT_TRUE(driver.isEnabled(Query::role(zentra::Role::slider)));
    EXPECT_FALSE(driver.isEnabled(Query::role(zentra::Role::toggle))) << "a brightness of 0 disables the toggle";

    // With automatic brightness unavailable the toggle's label leaves the tree.
    changeProperty(2, kLucernyAutoBrightnessAvailableKey, plist::Value(false));
    driver.settle();
    EXPECT_FALSE(driver.exists(Query::text("Automatically adjust brightness")));
}

// A display whose brightness could not be read has no value for the slider: it stands as it
// does for a display whose brightness cannot be read, and comes with the first reading.
TEST_F(AmbienceViewTest, NoSliderUntilTheBrightnessIsRead) {
    // The failed read leaves -1, so the module has no known brightness, no slider is built, and
    // the toggle still shows.
    lumentis().setValueAfterFailedRead(-1.0f);
    inject("LumentisGetBrightness", 2, sim::FaultAnswer::withStatus(7));
    selectAndSettle(2);
    auto driver = show();
    EXPECT_FALSE(driver.exists(Query::role(zentra::Role::slider)));
    EXPECT_TRUE(driver.exists(Query::text("Automatically adjust brightness")));
    // The framework's brightness report of 0.3 is the first known value and brings the slider in.
    changeProperty(2, kLumentisBrightnessKey, plist::Value(0.3));
    driver.settle();
    EXPECT_TRUE(driver.exists(Query::role(zentra::Role::slider)));
}

TEST_F(AmbienceViewTest, MovingTheSliderWritesTheBrightness) {
    selectAndSettle(2);
    auto driver = show();
    clearJournal();
    // A single slider set gives exactly one brightness write.
    driver.setSlider(Query::role(zentra::Role::slider), 0.7);
    runUntilIdle();
    EXPECT_FLOAT_EQ(static_cast<float>(brightness(2)->currentBrightness()), 0.7f);
    EXPECT_EQ(journalCount("LumentisSetBrightnessWithType"), 1u);
}

TEST_F(AmbienceViewTest, ADragMarksEditingForItsLengthAndWritesEveryValueOnTheWay) {
    selectAndSettle(2);
    auto driver = show();
    const auto studio = brightness(2);
    const auto& slider = driver.require(Query::role(zentra::Role::slider));
    // Uses the control's own frame when the driver gives one, and the whole slider frame
    // otherwise, so the drag runs along the track's centre line.
    const auto track = slider.controlFrame.isEmpty() ? slider.frame : slider.controlFrame;
    const double y = track.y + track.height / 2;
    ChangeCounter changes([&] { (void)studio->brightnessIsEditing(); });
    clearJournal();
    // Four points 20 apart from the track's middle make three moves, so at least three writes are
    // expected.
    driver.drag({{track.midX(), y}, {track.midX() + 20, y}, {track.midX() + 40, y}, {track.midX() + 60, y}});
    runUntilIdle();
    EXPECT_GE(journalCount("LumentisSetBrightnessWithType"), 3u);
    EXPECT_GE(changes.count(), 1) << "on at the start of the drag";
    // Once the drag ends, editing reads false again.
    EXPECT_FALSE(studio->brightnessIsEditing());
}

TEST_F(AmbienceViewTest, TheWhitePointToggleShowsWhileVisible) {
    // Merging adds the ambitint entry into the existing lucerny object and keeps its properties.
    startWith(scenario(R"("lucerny": { "ambitint": { "supported": true, "available": true, "enabled": true } })"));
    selectAndSettle(1);
    auto driver = show();
    EXPECT_TRUE(driver.exists(Query::text("Ambitint")));
    // Availability off removes the Ambitint toggle even though it is still enabled.
    lucerny().changeAmbitint({.supported = true, .available = false, .enabled = true});
    runUntilIdle();
    driver.settle();
    EXPECT_FALSE(driver.exists(Query::text("Ambitint")));
}

class DusklumeViewTest : public BrightnessTest {
protected:
    void SetUp() override {
        BrightnessTest::SetUp();
        // A fresh list per test collects the URLs given to the view's open action. The action
        // holds a shared pointer to it, so the list outlives show.
        opened = std::make_shared<std::vector<std::string>>();
    }
    Driver show(std::shared_ptr<DusklumeModule> model) {
        const auto pane = PanorelExtension::shared();
        zentra::OpenURLAction open{[urls = opened](const std::string& url) { urls->push_back(url); }};
        // The active-state closure asks the shared pane on each call, so setIsActive takes effect
        // at the next render.
        return Driver(zentra::View(DusklumeModuleView{open, pane->showDusklumeSheetBinding(),
                                                      [pane] { return pane->isActive(); }, std::move(model)}),
                      {700, 500});
    }
    std::shared_ptr<std::vector<std::string>> opened;
};

TEST_F(DusklumeViewTest, TheButtonReadsDetectDisplaysOnlyWithOptionAloneWhileActiveAndClosed) {
    struct Case {
        const char* name;
        ZqEventModifierFlags keys;
        bool active;
        bool sheetOpen;
        bool detects;
    };
    // Option alone, or with shift or caps lock, makes the button read Detect Displays. This
    // happens only while the pane is active and the sheet closed. Command, control or the flag of
    // the "option and function" row keep the normal label.
    const Case cases[] = {
        {"option", ZqEventModifierFlagOption, true, false, true},
        {"option and shift", ZqEventModifierFlagOption | ZqEventModifierFlagShift, true, false, true},
        {"option and caps lock", ZqEventModifierFlagOption | ZqEventModifierFlagCapsLock, true, false, true},
        {"option and command", ZqEventModifierFlagOption | ZqEventModifierFlagCommand, true, false, false},
        {"option and control", ZqEventModifierFlagOption | ZqEventModifierFlagControl, true, false, false},
        {"option and function", ZqEventModifierFlagOption | 0x800000, true, false, false},
        {"option while not active", ZqEventModifierFlagOption, false, false, false},
        {"option while the sheet is open", ZqEventModifierFlagOption, true, true, false},
        {"no keys", 0, true, false, false},
    };
    const auto model = DusklumeModule::make();
    auto driver = show(model);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PanorelExtension::shared()->setIsActive(c.active);
        PanorelExtension::shared()->setShowDusklumeSheet(c.sheetOpen);
        // All modifier keys are released first, so each row starts from only its own keys.
        sim::releaseModifierKeys(~ZqEventModifierFlags{0});
        if (c.keys) sim::pressModifierKeys(c.keys);
        runUntilIdle();
        driver.settle();
        EXPECT_EQ(driver.exists(Query::text("Detect Displays")), c.detects);
        EXPECT_EQ(driver.exists(Query::text("Dusklume\u2026").nth(0)), !c.detects);
    }
}

TEST_F(DusklumeViewTest, OptionHeldBeforeTheMonitorIsMadeDoesNotCountUntilTheKeysChange) {
    restart(scenario());
    sim::pressModifierKeys(ZqEventModifierFlagOption);
    runUntilIdle();
    startManager();  // which makes the shared monitor
    PanorelExtension::shared()->setIsActive(true);
    auto driver = show(DusklumeModule::make());
    // Option was pressed before the monitor existed, so the button keeps its normal label.
    // Pressing shift is a key change after which the held option counts.
    EXPECT_TRUE(driver.exists(Query::text("Dusklume\u2026")));
    sim::pressModifierKeys(ZqEventModifierFlagShift);
    runUntilIdle();
    driver.settle();
    EXPECT_TRUE(driver.exists(Query::text("Detect Displays")));
}

TEST_F(DusklumeViewTest, DetectDisplaysProbesAtMostFifteenDisplaysAndIsNeverDisabled) {
    // Sixteen displays are set up so the probe's limit of fifteen shows in the count.
    startWith(sim::rowOfDisplays(16));
    {
        auto guard = machine()->lock();
        // Marking the evening shift unavailable disables the normal button, while Detect Displays
        // stays enabled.
        lucerny().eveningShift().status.available = false;
    }
    auto driver = show(DusklumeModule::make());
    EXPECT_FALSE(driver.isEnabled(Query::text("Dusklume\u2026")));
    PanorelExtension::shared()->setIsActive(true);
    sim::pressModifierKeys(ZqEventModifierFlagOption);
    runUntilIdle();
    driver.settle();
    ASSERT_TRUE(driver.isEnabled(Query::text("Detect Displays")));
    clearJournal();
    driver.click(Query::text("Detect Displays"));
    // One click probes fifteen of the sixteen displays and leaves the sheet closed.
    EXPECT_EQ(journalCount("YrServiceRequestProbe"), 15u);
    EXPECT_FALSE(PanorelExtension::shared()->showDusklumeSheet());
}

TEST_F(DusklumeViewTest, TheSheetFollowsTheScheduleInItsRows) {
    const auto model = DusklumeModule::make();
    auto driver = show(model);
    driver.click(Query::text("Dusklume\u2026"));
    runUntilIdle();
    driver.settle();
    ASSERT_TRUE(PanorelExtension::shared()->showDusklumeSheet());
    EXPECT_TRUE(driver.exists(Query::text("Turn on until tomorrow")));
    EXPECT_FALSE(driver.exists(Query::text("From")));
    EXPECT_TRUE(driver.exists(Query::text("Dusklume does not apply to connected televisions or projectors.")));
    EXPECT_FALSE(driver.exists(Query::text("Warmer settings may affect the appearance of some onscreen motion.")))
        << "warmth 0.5 is below the warning warmth 0.8";

    // A custom schedule brings the From row in. Sunset to Sunrise removes it and changes the
    // toggle's label to refer to sunrise.
    driver.pick(Query::text("Schedule"), "Custom");
    driver.settle();
    EXPECT_EQ(model->scheduleSetting(), ScheduleSetting::custom);
    EXPECT_TRUE(driver.exists(Query::text("From")));
    driver.pick(Query::text("Schedule"), "Sunset to Sunrise");
    driver.settle();
    EXPECT_TRUE(driver.exists(Query::text("Turn on until sunrise")));
    EXPECT_FALSE(driver.exists(Query::text("From")));

    // 0.8 itself shows the warning, so the warning starts at the warning warmth and not only above
    // it.
    model->setEveglowStrength(0.8f);
    driver.settle();
    EXPECT_TRUE(driver.exists(Query::text("Warmer settings may affect the appearance of some onscreen motion.")))
        << "shown from the warning warmth on";
}

TEST_F(DusklumeViewTest, PrivacySettingsOpensThePageOnceAfterTheSheetCloses) {
    // Sun schedules are not permitted here, so picking Sunset to Sunrise brings up the location
    // notice.
    startWith(scenario(R"("lucerny": { "eveningShift": { "mode": 2, "sunSchedulePermitted": false } })"));
    const auto model = DusklumeModule::make();
    auto driver = show(model);
    driver.click(Query::text("Dusklume\u2026"));
    driver.settle();
    driver.pick(Query::text("Schedule"), "Sunset to Sunrise");
    driver.settle();
    ASSERT_TRUE(
        driver.exists(Query::text("Dusklume from sunset to sunrise requires location for time zone to be enabled.")));
    // The click closes the sheet, and the URL opens once afterwards. switchToSecurityPrefs is
    // cleared, so a later close with Done opens nothing.
    driver.click(Query::text("Privacy Settings\u2026"));
    runUntilIdle();
    driver.settle();
    EXPECT_FALSE(PanorelExtension::shared()->showDusklumeSheet());
    EXPECT_EQ(*opened, std::vector<std::string>{kPrivacyLocationURL});
    EXPECT_FALSE(model->switchToSecurityPrefs());

    driver.click(Query::text("Dusklume\u2026"));
    driver.settle();
    driver.click(Query::text("Done"));
    driver.settle();
    EXPECT_EQ(opened->size(), 1u) << "closing again opens nothing";
}

TEST_F(DusklumeViewTest, CancelInTheLocationAlertKeepsTheUsersSchedule) {
    startWith(scenario(R"("lucerny": { "eveningShift": { "mode": 2, "sunSchedulePermitted": false } })"));
    const auto model = DusklumeModule::make();
    auto driver = show(model);
    driver.click(Query::text("Dusklume\u2026"));
    driver.settle();
    driver.pick(Query::text("Schedule"), "Sunset to Sunrise");
    driver.settle();
    clearJournal();
    // Cancel dismisses the alert, the schedule stays custom, and no mode is written.
    driver.click(Query::text("Cancel"));
    driver.settle();
    EXPECT_FALSE(model->isShowingLocationServicesAlert());
    EXPECT_EQ(model->scheduleSetting(), ScheduleSetting::custom);
    EXPECT_EQ(journalCount("setMode:"), 0u);
}

TEST_F(DusklumeViewTest, CancelInTheInvertedColoursAlertUndoesOnlyTheToggle) {
    startWith(scenario(R"("lucerny": { "eveningShift": { "mode": 2 } }, "quennet": { "invertColors": true })"));
    const auto model = DusklumeModule::make();
    auto driver = show(model);
    driver.click(Query::text("Dusklume\u2026"));
    driver.settle();
    clearJournal();
    // With inverted colours on, turning Dusklume on first asks for confirmation, and nothing is
    // written before the answer.
    driver.toggle(Query::text("Turn on until tomorrow"));
    driver.settle();
    ASSERT_TRUE(driver.exists(Query::text("Enable Dusklume")));
    driver.click(Query::text("Cancel"));
    driver.settle();
    EXPECT_FALSE(model->enabled());
    EXPECT_EQ(model->scheduleSetting(), ScheduleSetting::custom) << "the user's schedule stays";
    EXPECT_EQ(journalCount("setMode:"), 0u);
    EXPECT_EQ(journalCount("setEnabled:"), 0u);

    driver.toggle(Query::text("Turn on until tomorrow"));
    driver.settle();
    // Enable writes both the enabled flag and the mode, each once.
    driver.click(Query::text("Enable"));
    driver.settle();
    EXPECT_EQ(journalArguments("setEnabled:"), std::vector<std::string>{"true"});
    EXPECT_EQ(journalArguments("setMode:"), std::vector<std::string>{"2"});
}

}  // namespace
}  // namespace displays
