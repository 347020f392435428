/*
 * Tests the display options page: the Arrange and Advanced buttons in its bottom bar and their
 * sheets, the evening-shift footer, the order of sections, deep-link scrolling and the
 * confirm-or-revert dialog. ManagerTest starts the displays manager on a scenario. page() builds a
 * DisplayOptionsView from shared objects and an optional sections builder. customTypes collects
 * the type names of custom views in the main tree and then in each presented layer, and shows()
 * uses them to tell whether a given view is on screen. ConfirmationTest queues a pending change
 * before the page exists and then asks the manager to confirm it, so every test in it starts with
 * the dialog up and its countdown running.
 */
#include "shell/DisplayModulesView.h"
#include "shell/DisplayOptionsView.h"
#include "shell/PanorelExtension.h"

#include "core/Display.h"
#include "core/DisplaysManager.h"
#include "tests/support/ManagerTest.h"

#include "brightness/DusklumeModule.h"
#include "profiles/PresetsViewSlot.h"

#include "platform/Zentra.h"
#include "platform/zentra/core/Driver.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace displays {
namespace {

using namespace std::chrono_literals;
using zentra::Driver;
using zentra::Query;

// The dialog's title text; whether it is found tells if the dialog is showing.
constexpr const char* kConfirmTitle = "Confirm new display setting";

// The custom views of the tree in tree order (layers after the window), by type name.
void collectTypes(const zentra::Node& node, std::vector<std::string>& types) {
    // A pre-order, depth-first walk that skips nodes with no type name, so the list follows tree
    // order.
    if (!node.typeName.empty()) types.emplace_back(node.typeName);
    for (const auto& child : node.children) collectTypes(*child, types);
}
std::vector<std::string> customTypes(Driver& driver) {
    std::vector<std::string> types;
    collectTypes(driver.graph().root(), types);
    // Sheets and dialogs live in separate layers, and a layer without a root is skipped.
    for (const auto* layer : driver.graph().layers()) {
        if (layer->root) collectTypes(*layer->root, types);
    }
    return types;
}
bool shows(Driver& driver, const std::string& type) {
    const auto types = customTypes(driver);
    return std::find(types.begin(), types.end(), type) != types.end();
}

class DisplayPageTest : public ManagerTest {
protected:
    DisplayOptionsView page(std::function<zentra::View()> sections = {}) {
        return DisplayOptionsView{DusklumeModule::make(), DisplaysManager::shared(), PanorelExtension::shared(),
                                  std::move(sections)};
    }
    void startWithTwoDisplays() {
        startWith(scenarioOf({plainDisplay(1, "Alpha", JvRectMake(0, 0, 1920, 1080)),
                              plainDisplay(2, "Beta", JvRectMake(1920, 0, 1920, 1080))}));
    }
    // Counts exact matches among all logged messages, so a message logged twice gives 2.
    std::size_t countMessages(const std::string& message) const {
        const auto all = messages();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), message));
    }
};

// The pane's start-up fills the profile section's place for the preset store's rows.
TEST_F(DisplayPageTest, TheProfileSectionsPlaceForPresetRowsIsFilled) {
    startWithTwoDisplays();
    EXPECT_TRUE(PresetsViewSlot::isFilled());
}

TEST_F(DisplayPageTest, TheBottomBarOffersArrangeOnlyWithTwoOrMoreDisplaysLinkedOnesIncluded) {
    // One local display plus a connected device that carries a display in the "crossdeck" section.
    // Arrange is still expected, so linked displays count toward the two needed.
    sim::Scenario withLinked = scenarioOf({plainDisplay(1, "Alpha", JvRectMake(0, 0, 1920, 1080))});
    withLinked.sections["crossdeck"] = nlohmann::json::parse(R"({
      "devices": [{"id": "3C5A9E21-7B4D-4F0A-8E6C-2D1B9A8F7E60", "name": "Desk Korvo", "connected": true,
                   "displays": [{"id": 21, "name": "Reference Monitor", "origin": {"x": 1920, "y": 0}}]}]})");
    struct Case {
        const char* name;
        sim::Scenario scenario;
        bool arranges;
    };
    const Case cases[] = {
        {"one display", scenarioOf({plainDisplay(1, "Alpha", JvRectMake(0, 0, 1920, 1080))}), false},
        {"two displays",
         scenarioOf({plainDisplay(1, "Alpha", JvRectMake(0, 0, 1920, 1080)),
                     plainDisplay(2, "Beta", JvRectMake(1920, 0, 1920, 1080))}),
         true},
        {"one display and a linked device's display", withLinked, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startWith(c.scenario);
        Driver driver{zentra::View(page())};
        EXPECT_EQ(driver.exists(Query::text("Arrange…")), c.arranges) << driver.dump();
        // The add-display menu is expected in every case, even with a single display.
        EXPECT_TRUE(shows(driver, "AddDisplayMenuView"));
    }
}

TEST_F(DisplayPageTest, TheBottomBarFloatsOverTheFormWithTheDefaultSpacing) {
    startWithTwoDisplays();
    Driver driver{zentra::View(page())};
    const auto& inset = driver.require(Query::kind(zentra::NodeKind::safeAreaInset));
    // The inset is expected to hold exactly two children, the form first and the bar second.
    ASSERT_EQ(inset.children.size(), 2u);
    const zentra::Rect form = inset.children[0]->frame;
    const zentra::Rect bar = inset.children[1]->frame;
    // The form runs under the bar to the page's bottom edge; the bar spans the page's width.
    EXPECT_EQ(form, inset.frame) << driver.dump();
    EXPECT_EQ(bar.maxY(), inset.frame.maxY());
    EXPECT_EQ(bar.width, inset.frame.width);
    // The default spacing stands between the bar's top edge and its buttons.
    const double arrange = driver.require(Query::text("Arrange…")).frame.y;
    // At least 8 points separate the bar's top edge from its buttons.
    EXPECT_GE(arrange, bar.y + 8);
    // Clicks reach the bar's buttons over the form.
    driver.click(Query::text("Arrange…"));
    // The click must reach the bar even though the form runs underneath it, which shows as the
    // arrangement flag being set.
    EXPECT_TRUE(PanorelExtension::shared()->showArrangementSheet());
}

TEST_F(DisplayPageTest, ArrangeAndAdvancedOpenTheirSheetsThroughThePaneObjectsFlags) {
    startWithTwoDisplays();
    const auto pane = PanorelExtension::shared();
    Driver driver{zentra::View(page())};
    ASSERT_TRUE(driver.presented().empty());

    driver.click(Query::text("Arrange…"));
    EXPECT_TRUE(pane->showArrangementSheet());
    ASSERT_EQ(driver.presented().size(), 1u);
    EXPECT_TRUE(shows(driver, "ArrangementSheet"));
    // Escape both closes the sheet and clears the pane's flag, so each sheet can open again
    // afterwards.
    driver.dismissTopLayer(zentra::DismissPath::escapeKey);
    EXPECT_FALSE(pane->showArrangementSheet());

    driver.click(Query::text("Advanced…"));
    EXPECT_TRUE(pane->showAdvancedSettingsSheet());
    ASSERT_EQ(driver.presented().size(), 1u);
    EXPECT_TRUE(shows(driver, "AdvancedSettingsView"));
    driver.dismissTopLayer(zentra::DismissPath::escapeKey);
    EXPECT_FALSE(pane->showAdvancedSettingsSheet());
    EXPECT_TRUE(driver.presented().empty());
}

TEST_F(DisplayPageTest, TheFooterHoldsTheEveningShiftOnlyWhereTheComputerSupportsIt) {
    for (const bool supported : {true, false}) {
        SCOPED_TRACE(supported ? "supported" : "not supported");
        sim::Scenario scenario = scenarioOf({plainDisplay(1, "Alpha", JvRectMake(0, 0, 1920, 1080))});
        // The evening-shift support flag comes from the scenario's "lucerny" section and decides
        // whether the footer's module view is built.
        scenario.sections["lucerny"] = {{"eveningShift", {{"supported", supported}}}};
        startWith(scenario);
        Driver driver{zentra::View(page())};
        EXPECT_EQ(shows(driver, "DusklumeModuleView"), supported);
        EXPECT_TRUE(driver.exists(Query::text("Advanced…")));
        // Either node kind or role is accepted as proof that the footer holds a link.
        EXPECT_TRUE(driver.exists(Query::kind(zentra::NodeKind::link)) ||
                    driver.exists(Query::role(zentra::Role::link)))
            << driver.dump();
    }
}

TEST_F(DisplayPageTest, TheSectionsStandInPageOrder) {
    startWithTwoDisplays();
    // The modules view is rendered on its own, with no page around it, so only its sections are
    // collected.
    Driver driver(zentra::VStack({zentra::View(DisplayModulesView{})}));
    std::vector<std::string> sections;
    // The sections themselves, not the rows inside them.
    for (const auto& type : customTypes(driver)) {
        // A suffix filter picks out sections, and both suffixes are needed because the TV
        // section's type ends in "Group".
        if (type.ends_with("GroupView") || type.ends_with("Group")) sections.push_back(type);
    }
    EXPECT_EQ(sections, (std::vector<std::string>{"ResolutionGroupView", "TandelGroupView", "AmbienceGroupView",
                                                  "ProfileGroupView", "MiscellaneousGroupView",
                                                  "CharacteristicGroupView", "TVDisplayModesGroup"}));
}

// Tall sections carrying the deep-link marker, in the place of the stand-in sections.
zentra::View markedSections() {
    // Six rows per section make each one tall enough that, in a 600 × 400 window, scrolling
    // visibly brings the target to the form's top.
    std::vector<zentra::View> sections;
    for (const auto key :
         {DeepLinkAnchorKey::resolutionSection, DeepLinkAnchorKey::ambienceSection, DeepLinkAnchorKey::profileSection,
          DeepLinkAnchorKey::miscellaneousSection, DeepLinkAnchorKey::characteristicSection}) {
        std::vector<zentra::View> rows;
        for (int row = 0; row < 6; ++row)
            rows.push_back(zentra::Text(std::string(rawValue(key)) + " row " + std::to_string(row)));
        sections.push_back(DeepLinkModifier{key}.apply(zentra::Section(std::move(rows))));
    }
    return zentra::Group(std::move(sections));
}

TEST_F(DisplayPageTest, ScrollsToTheTargetSectionWhenShownAndWheneverTheTargetChanges) {
    startWithTwoDisplays();
    const auto pane = PanorelExtension::shared();
    // The target is set before the page exists, so the first show must already scroll to it and
    // log the request once.
    pane->setScrollTarget(DeepLinkAnchorKey::profileSection);
    Driver driver(zentra::View(page(markedSections)), {600, 400});
    const double top = driver.require(Query::kind(zentra::NodeKind::form)).frame.y;
    EXPECT_EQ(driver.require(Query::identifier("profileSection")).frame.y, top) << driver.dump();
    EXPECT_EQ(countMessages("Asked to reveal \u201cprofileSection\u201d"), 1u);

    pane->setScrollTarget(DeepLinkAnchorKey::ambienceSection);
    driver.settle();
    EXPECT_EQ(driver.require(Query::identifier("ambienceSection")).frame.y, top);
    EXPECT_EQ(countMessages("Asked to reveal \u201cambienceSection\u201d"), 1u);

    // The same key again is no change; a key without a section logs and leaves the form be.
    pane->setScrollTarget(DeepLinkAnchorKey::ambienceSection);
    driver.settle();
    EXPECT_EQ(countMessages("Asked to reveal \u201cambienceSection\u201d"), 1u);
    pane->setScrollTarget(DeepLinkAnchorKey::advancedSection);
    driver.settle();
    EXPECT_EQ(countMessages("Asked to reveal \u201cadvancedSection\u201d"), 1u);
    // advancedSection has no marked section here. It logs once and leaves the ambience section at
    // the top.
    EXPECT_EQ(driver.require(Query::identifier("ambienceSection")).frame.y, top);
}

// A page with a pending change of display 1 whose restore counts its runs.
class ConfirmationTest : public DisplayPageTest {
protected:
    void SetUp() override {
        DisplayPageTest::SetUp();
        startWithTwoDisplays();
        // The change is queued before the page is built. A null restored display is recorded as 0.
        manager().requestConfirmation(display(1), [this](const DisplayRef& restored) {
            reverted.push_back(restored ? restored->displayID() : 0);
        });
        driver = std::make_unique<Driver>(zentra::View(page()));
        // Asked only after the page exists, so the page is already observing when the dialog is
        // requested.
        manager().confirmIfNeeded();
        driver->settle();
    }
    bool dialogShown() const { return driver->exists(Query::text(kConfirmTitle)); }

    std::vector<DisplayID> reverted;
    std::unique_ptr<Driver> driver;
};

TEST_F(ConfirmationTest, TheDialogCountsDownOnceASecond) {
    ASSERT_TRUE(dialogShown());
    EXPECT_TRUE(driver->exists(Query::text(
        "Click Confirm to use the new display setting. Click Revert to revert to the previous display setting.")));
    // The countdown starts at 15 seconds and drops by one for each simulated second.
    EXPECT_TRUE(driver->exists(Query::text("Will automatically revert in 15 seconds."))) << driver->dump();

    advance(1s);
    driver->settle();
    EXPECT_TRUE(driver->exists(Query::text("Will automatically revert in 14 seconds.")));
    advance(1s);
    driver->settle();
    EXPECT_TRUE(driver->exists(Query::text("Will automatically revert in 13 seconds.")));
}

// Return acts as Revert: the restore runs once for display 1, and both the alert and the restore
// operation are cleared.
TEST_F(ConfirmationTest, ReturnPressesRevert) {
    driver->press(zentra::Key::returnKey);

    EXPECT_EQ(reverted, std::vector<DisplayID>{1});
    EXPECT_FALSE(manager().showConfirmationAlert());
    EXPECT_FALSE(manager().hasRestoreOperation());
    EXPECT_FALSE(dialogShown());
}

TEST_F(ConfirmationTest, ConfirmKeepsTheChangeAndTheDismissalFindsNothingToRevert) {
    advance(5s);
    driver->click(Query::text("Confirm"));

    EXPECT_TRUE(reverted.empty());
    EXPECT_FALSE(manager().showConfirmationAlert());
    EXPECT_FALSE(manager().hasRestoreOperation());
    EXPECT_FALSE(manager().countdownTask().has_value());
    // After Confirm at 5 seconds the countdown is stopped, and its seconds stay at 15 − 5 = 10
    // rather than being reset.
    EXPECT_DOUBLE_EQ(manager().countdownSeconds(), 10.0);
    EXPECT_FALSE(dialogShown());
}

TEST_F(ConfirmationTest, TheCountdownReachingZeroRevertsOnce) {
    // At 14 seconds the dialog is still up and nothing has been reverted. The restore runs exactly
    // when the count reaches zero.
    advance(14s);
    driver->settle();
    ASSERT_TRUE(dialogShown());
    EXPECT_TRUE(reverted.empty());

    advance(1s);
    driver->settle();
    EXPECT_EQ(reverted, std::vector<DisplayID>{1});
    EXPECT_FALSE(dialogShown());
    EXPECT_FALSE(manager().showConfirmationAlert());
}

TEST_F(ConfirmationTest, AnyOtherCloseOfTheDialogRevertsAtOnce) {
    // The flag path runs first and consumes the change from SetUp. The escape path then queues a
    // new change for display 2 and clears the record, so each path is expected to revert exactly
    // once.
    for (const auto path : {zentra::DismissPath::presentationFlag, zentra::DismissPath::escapeKey}) {
        SCOPED_TRACE(path == zentra::DismissPath::presentationFlag ? "flag written false" : "escape");
        if (path == zentra::DismissPath::presentationFlag) {
            manager().setShowConfirmationAlert(false);
            driver->settle();
        } else {
            reverted.clear();
            manager().requestConfirmation(
                display(2), [this](const DisplayRef& restored) { reverted.push_back(restored->displayID()); });
            manager().confirmIfNeeded();
            driver->settle();
            ASSERT_TRUE(dialogShown());
            driver->dismissTopLayer(path);
        }
        EXPECT_EQ(reverted.size(), 1u);
        EXPECT_FALSE(manager().hasRestoreOperation());
        EXPECT_FALSE(dialogShown());
    }
}

}  // namespace
}  // namespace displays
