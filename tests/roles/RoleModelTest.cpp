/*
 * Exercises DisplayModePicker on the simulated machine. Each test loads a scenario, starts the
 * manager and reads one display's picker module to check its derived role, its Optimize-for
 * members and source, and how setting Optimize for reaches the journal. RoleMenuFactsTest then
 * checks linkedDeviceID and roleMenuFacts for tablet, streamed and linked displays built from the
 * same scenarios.
 */
#include "tests/roles/RolesFixture.h"

#include "core/DisplaysManager.h"
#include "roles/DisplayModePickerView.h"
#include "tests/support/ChangeCounter.h"
#include "tests/support/Scenarios.h"

#include <gtest/gtest.h>

namespace displays {
namespace {

using enum DisplayModeType;

// Gives the role-model tests their own fixture name while sharing RolesTest's setup.
class RoleModelTest : public RolesTest {};

// Expected picker state for one display: members is the Optimize-for map and optimizeFor the
// display it points to.
struct RoleCase {
    const char* name;
    sim::Scenario scenario;
    DisplayID displayID;
    DisplayMode role;
    std::vector<DisplayID> members;
    DisplayID optimizeFor;
};

// The last plainDisplay argument makes 2 the source of 3, and 3 shares 2's frame.
sim::Scenario sourceWithoutMenuBar() {
    // 1 carries the menu bar; 3 mirrors 2.
    return scenarioOf({plainDisplay(1, "Built-in", JvRectMake(0, 0, 1440, 900)),
                       plainDisplay(2, "Desk", JvRectMake(1440, 0, 1920, 1080)),
                       plainDisplay(3, "Projector", JvRectMake(1440, 0, 1920, 1080), 2)});
}

TEST_F(RoleModelTest, RolesAreDerivedFromTheDisplay) {
    auto forced = scenarioOf({plainDisplay(1, "Built-in", JvRectMake(0, 0, 1440, 900)),
                              plainDisplay(2, "Kiosk", JvRectMake(1440, 0, 1920, 1080))});
    // Display 2 is forced to mirror but names no source, so its row expects a mirror without a
    // target.
    forced.displays[1].isForcedToMirror = true;
    // A source without the menu bar derives as extendDisplay, not mainDisplay, and still lists its
    // set, optimizing for itself.
    const std::vector<RoleCase> cases{
        {"a display that extends", sim::defaultScenario(), 2, {extendDisplay}, {}, 2},
        {"the display with the menu bar", sim::defaultScenario(), 1, {mainDisplay}, {}, 1},
        {"the main source of a pair", scenarioFile("mirrored-pair.json"), 1, {mainDisplay}, {1, 2}, 1},
        {"the mirror of a pair", scenarioFile("mirrored-pair.json"), 2, {mirrorDisplay, 1, std::nullopt}, {1, 2}, 1},
        {"a source without the menu bar", sourceWithoutMenuBar(), 2, {extendDisplay}, {2, 3}, 2},
        {"the mirror of that source", sourceWithoutMenuBar(), 3, {mirrorDisplay, 2, std::nullopt}, {2, 3}, 2},
        {"a display forced to mirror, not reported mirrored", forced, 2, {mirrorDisplay}, {}, 2},
    };
    for (const auto& roleCase : cases) {
        // Each row restarts with its own scenario and starts the manager again before reading the
        // picker.
        restart(roleCase.scenario);
        startManager();
        const auto model = picker(roleCase.displayID);
        ASSERT_TRUE(model) << roleCase.name;
        EXPECT_EQ(model->displayMode().type, roleCase.role.type) << roleCase.name;
        // A mirror row without a target compares only the type, so whatever target the model
        // derives is not checked.
        if (roleCase.role.type != mirrorDisplay || roleCase.role.targetDisplayID) {
            EXPECT_EQ(model->displayMode(), roleCase.role) << roleCase.name;
        }
        EXPECT_EQ(model->optimizeForDisplayMap(), roleCase.members) << roleCase.name;
        EXPECT_EQ(model->optimizeForDisplay(), roleCase.optimizeFor) << roleCase.name;
    }
}

// Two mirror sets among eight displays (2 to 4 show 2, 6 to 8 show 6; 1 and 5 stand alone):
// every display's picker lists the members of its own set and optimizes for that set's
// source, after the first rebuild and after a rebuild of the known displays alike.
TEST_F(RoleModelTest, EachOfManyDisplaysListsTheMembersOfItsOwnMirrorSet) {
    std::vector<sim::DisplaySpec> specs;
    for (int id = 1; id <= 8; ++id) {
        // Displays 3 and 4 take 2 as their source and 7 and 8 take 6. A mirror sits at its
        // source's x, so display 7 is placed at 1920 × (6 − 1) = 9600, like 6.
        const int source = id == 3 || id == 4 ? 2 : id == 7 || id == 8 ? 6 : 0;
        const int place = source ? source : id;
        specs.push_back(plainDisplay(id, "Display " + std::to_string(id),
                                     JvRectMake(1920.0 * (place - 1), 0, 1920, 1080),
                                     source ? std::optional<int>(source) : std::nullopt));
    }
    restart(scenarioOf(std::move(specs)));
    startManager();
    const std::vector<DisplayID> first{2, 3, 4}, second{6, 7, 8};
    // The second pass forces rebuildDisplaysList and settles, so the membership must also hold
    // after displays already known are rebuilt.
    for (const bool again : {false, true}) {
        if (again) {
            manager().rebuildDisplaysList();
            settle();
        }
        for (DisplayID id = 1; id <= 8; ++id) {
            const auto model = picker(id);
            ASSERT_TRUE(model) << id;
            // Lone displays 1 and 5 expect an empty map and optimize for themselves; inSecond can
            // start at 6 because 5 is excluded by the bound.
            const bool inFirst = id >= 2 && id <= 4, inSecond = id >= 6;
            EXPECT_EQ(model->optimizeForDisplayMap(), inFirst    ? first
                                                      : inSecond ? second
                                                                 : std::vector<DisplayID>{})
                << "display " << id << (again ? " after another rebuild" : "");
            EXPECT_EQ(model->optimizeForDisplay(), inFirst ? 2 : inSecond ? 6 : id) << "display " << id;
        }
    }
}

TEST_F(RoleModelTest, ALinkedDisplayIsLinkedWithItsOwnID) {
    start();
    const auto linked = firstLinkedDisplay();
    ASSERT_TRUE(linked);
    const auto model = picker(linked->displayID());
    ASSERT_TRUE(model);
    // A linked display's mode is tessary targeting its own display ID, not a device.
    EXPECT_EQ(model->displayMode(), (DisplayMode{tessary, linked->displayID(), std::nullopt}));
    // The number of picker init messages equals the number of displays in the manager's map.
    EXPECT_EQ(countMessagesStartingWith("DisplayModePicker init "), manager().allDisplaysMap().size());
}

TEST_F(RoleModelTest, ATabletDisplayNeverOptimizes) {
    startWith(tabletScenario(false, false));
    const auto model = picker(20);
    ASSERT_TRUE(model);
    // Optimize for is hidden on tablet display 20 but shown on display 2 of the same scenario.
    EXPECT_FALSE(model->showOptimize());
    EXPECT_TRUE(picker(2)->showOptimize());
}

TEST_F(RoleModelTest, OptimizeForAsksForTheSourceAndReadsTheSameUntilTheNextUpdate) {
    startWith(scenarioFile("mirrored-pair.json"));
    const auto model = picker(2);
    // The counter is expected at 1 after the set below, so reading optimizeForDisplay sees exactly
    // one change.
    ChangeCounter reads([&] { (void)model->optimizeForDisplay(); });
    clearJournal();
    // Setting 2 issues one setMirrorMaster call, yet the picker still reports source 1; only after
    // settle() does a fresh read give 2.
    model->setOptimizeForDisplay(2);
    EXPECT_EQ(journalArguments("setMirrorMaster").size(), 1u);
    EXPECT_EQ(model->optimizeForDisplay(), 1);
    EXPECT_EQ(reads.count(), 1);
    settle();
    EXPECT_EQ(picker(2)->optimizeForDisplay(), 2);
}

TEST_F(RoleModelTest, OptimizeForAnUnknownDisplayOnlyLogs) {
    startWith(scenarioFile("mirrored-pair.json"));
    clearJournal();
    // 77 is not in the pair's map, so no setMirrorMaster call is made, one message is logged and
    // the source stays 1.
    picker(2)->setOptimizeForDisplay(77);
    EXPECT_EQ(journalCount("setMirrorMaster"), 0u);
    EXPECT_EQ(countMessages("Could not find display in the map"), 1u);
    EXPECT_EQ(picker(2)->optimizeForDisplay(), 1);
}

}  // namespace
}  // namespace displays

namespace displays {
namespace {

class RoleMenuFactsTest : public RolesTest {
protected:
    // Returns the first display in the manager's map that passes the test, or nullptr when none
    // does; the map's order decides which one is first.
    DisplayRef firstWhere(const std::function<bool(const Display&)>& test) {
        for (const auto& [displayID, shown] : manager().allDisplaysMap())
            if (test(*shown)) return shown;
        return nullptr;
    }
};

// Identifier expected as the linked device of the scenario's tablet and streamed displays.
const ZqUUID kSketchDevice = *ZqUUID::fromString("5D1E7A43-2B9C-4E8F-9A6D-3C2B1A0F9E8D");

TEST_F(RoleMenuFactsTest, ATabletDisplayIsTheLinkedDeviceOfItsIdentifier) {
    auto scenario = scenarioFile("linkable-tablet.json");
    // Marking the tablet device connected makes a tablet display appear. Its facts then carry the
    // device as linkedDeviceID, while display 1 has none.
    scenario.sections["tandel"]["devices"][0]["connected"] = true;
    startWith(scenario);
    const auto tablet = firstWhere([](const Display& shown) { return shown.isTandelDisplay(); });
    ASSERT_TRUE(tablet);
    EXPECT_EQ(linkedDeviceID(*tablet), kSketchDevice);
    EXPECT_TRUE(isRemoteDisplay(*tablet));
    const auto facts = roleMenuFacts(*picker(tablet->displayID()), manager());
    EXPECT_EQ(facts.linkedDeviceID, kSketchDevice);
    EXPECT_EQ(facts.display.titleName, "Sketch Pellin");
    EXPECT_EQ(linkedDeviceID(*display(1)), std::nullopt);
}

TEST_F(RoleMenuFactsTest, AStreamedDisplayIsTheLinkedDeviceOfTheReceiversName) {
    auto scenario = linkedTabletScenario();
    // The linked device is disconnected and the output set to the receiver ID "sketch", which
    // linkedTabletScenario added, so the streamed display finds its device through that receiver's
    // name.
    scenario.sections["crossdeck"]["devices"][0]["connected"] = false;
    scenario.sections["sonvira"]["output"] = "sketch";
    startWith(scenario);
    const auto streamed = firstWhere([](const Display& shown) { return shown.isBeamoraDisplay(); });
    ASSERT_TRUE(streamed);
    EXPECT_EQ(linkedDeviceID(*streamed), kSketchDevice);
    // After restarting with the output on a receiver of another name, the streamed display has no
    // linked device.
    restart([&] {
        auto other = scenario;
        other.sections["sonvira"]["output"] = "living-room";
        return other;
    }());
    startManager();
    const auto elsewhere = firstWhere([](const Display& shown) { return shown.isBeamoraDisplay(); });
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(linkedDeviceID(*elsewhere), std::nullopt);
}

TEST_F(RoleMenuFactsTest, ALinkedDisplayOffersStreamingWhenItsDeviceIsATablet) {
    startWith(linkedTabletScenario());
    const auto linked = firstLinkedDisplay();
    ASSERT_TRUE(linked);
    const auto facts = roleMenuFacts(*picker(linked->displayID()), manager());
    EXPECT_TRUE(facts.display.isLinked);
    EXPECT_EQ(facts.deviceUUID, kSketchDevice);
    // offersStreaming follows from the linked device being a tablet in this scenario.
    EXPECT_TRUE(facts.offersStreaming);
}

}  // namespace
}  // namespace displays
