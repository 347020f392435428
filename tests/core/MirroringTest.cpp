/*
 * Drives the whole manager on simulated displays to check mirroring: the request sent to the
 * platform, how sets and sources are reported, the call that changes a set's source, and the probe
 * cap of display detection. Each test builds a row of displays, marks some as mirroring another by
 * ID, then starts the manager.
 */
#include "tests/support/ManagerTest.h"

#include "core/DetectDisplays.h"
#include "core/Display.h"

#include "platform/sim/JournalText.h"

#include <gtest/gtest.h>

namespace displays {
namespace {

using IDs = std::vector<std::int32_t>;

// Formats IDs as the journal records the createMirrorSet argument, so expected and recorded text
// compare as plain strings.
std::string setArgument(const IDs& ids) { return "displays=" + sim::journalText(ids); }

struct MirrorCase {
    std::string_view name;
    std::vector<std::pair<std::int32_t, std::int32_t>> mirrors;  // display, source
    DisplayID display;
    DisplayID target;
    IDs requested;
};

TEST_F(ManagerTest, MirrorRequestsPutTheTargetFirstAndEachDisplayOnce) {
    const MirrorCase cases[] = {
        {"two lone displays", {}, 2, 1, {1, 2}},
        {"the target already mirrors to 3", {{3, 1}}, 2, 1, {1, 2, 3}},
        {"the display is the source of a set with 3", {{3, 2}}, 2, 1, {1, 2, 3}},
        {"the display is already in the target's set", {{2, 1}, {3, 1}}, 2, 1, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the runtime before each case so every startWith begins from the same
        // deterministic state.
        runtime::reset(runtime::Mode::deterministic);
        sim::Scenario scenario = rowOfDisplays(4);
        // Scenario displays are indexed from zero while IDs start at 1, so display 3 is
        // displays[2].
        for (const auto& [display, source] : c.mirrors) scenario.displays[display - 1].mirrors = source;
        startWith(scenario);
        const auto& map = manager().allDisplaysMap();
        // Example: with 3 mirroring 1, display 2 asked to mirror target 1 gives {1, 2, 3}: the
        // target, the display, then the rest of the target's set.
        manager().mirror(map.at(c.display), map.at(c.target), true);
        EXPECT_EQ(journalArguments("createMirrorSet"), (std::vector<std::string>{setArgument(c.requested)}));
    }
}

TEST_F(ManagerTest, MirrorSetListsTheDisplaysOfTheMapInThePlatformsOrder) {
    sim::Scenario scenario = rowOfDisplays(3);
    scenario.displays[2].mirrors = 1;
    startWith(scenario);
    const auto& map = manager().allDisplaysMap();
    // Display 3 mirrors 1, so the set lists [1, 3] with the source first; display 2 is in no set
    // and gets an empty list.
    const auto members = manager().mirrorSet(map.at(3));
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0], map.at(1));
    EXPECT_EQ(members[1], map.at(3));
    EXPECT_TRUE(manager().mirrorSet(map.at(2)).empty());
}

TEST_F(ManagerTest, MirrorMasterOfADisplayInAMirrorSetIsItsSourceInTheMap) {
    sim::Scenario scenario = rowOfDisplays(3);
    scenario.displays[2].mirrors = 1;
    startWith(scenario);
    const auto& map = manager().allDisplaysMap();
    EXPECT_EQ(map.at(3)->mirrorMaster(), map.at(1));
    EXPECT_EQ(map.at(3)->mirrorMasterDisplayID(), 1);
    // The source and a display outside any set answer themselves.
    EXPECT_EQ(map.at(1)->mirrorMaster(), map.at(1));
    // The source's ID accessor gives 0 rather than its own ID, although mirrorMaster returns the
    // display itself.
    EXPECT_EQ(map.at(1)->mirrorMasterDisplayID(), 0);
    EXPECT_EQ(map.at(2)->mirrorMaster(), map.at(2));
}

TEST_F(ManagerTest, SetMirrorSourceAsksMorvane) {
    sim::Scenario scenario = rowOfDisplays(3);
    scenario.displays[2].mirrors = 1;
    startWith(scenario);
    manager().setMirrorSource(manager().allDisplaysMap().at(3), false);
    EXPECT_EQ(journalArguments("setMirrorMaster"), (std::vector<std::string>{"display=3, useBestMode=false"}));
    EXPECT_EQ(countMessages("setMirrorSource Display 3 useBestMode false"), 1u);
}

TEST_F(ManagerTest, DetectDisplaysProbesAtMostFifteenDisplays) {
    startWith(rowOfDisplays(16));
    DetectDisplays();
    // Sixteen displays exist, yet only fifteen probe requests are recorded.
    EXPECT_EQ(journalCount("YrServiceRequestProbe"), 15u);
    bool logged = false;
    for (const auto& line : capturedLines()) logged = logged || line.text == "DetectDisplays";
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace displays
