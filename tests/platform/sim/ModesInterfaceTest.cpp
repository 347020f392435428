/*
 * Exercises the simulated display interface against scenario files. It covers mode grids and
 * resolution lists, refresh-rate entries and flags, the small built-in panel check, underscan
 * limits and the TV-connect policy. It also shows how injected faults change the answers of
 * setters, mode lists and window-server calls. Each test loads a scenario with load and then reads
 * displays through fresh objects made from IDs. Each fault is injected on the fixture's machine
 * with a call name, an optional display ID and an answer, and the tests rely on one injected fault
 * affecting only the next matching call.
 */
#include "platform/morvane/XwDisplay.h"
#include "platform/morvane/XwDisplayMgr.h"
#include "platform/sim/ScenarioLoader.h"
#include "platform/windowserver/Jvs.h"
#include "platform/windowserver/Wqs.h"
#include "tests/platform/sim/SimFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kScenarios = SIM_SCENARIOS_DIR;

class ModesInterface : public SimTest {
protected:
    // ASSERT_TRUE in this void helper only returns from load; the calling test keeps running, and
    // later checks run against whatever scenario was there before.
    void load(const std::string& file) {
        auto scenario = sim::loadScenarioFile(kScenarios / file);
        ASSERT_TRUE(scenario.hasValue()) << scenario.error();
        useScenario(*scenario);
    }
    static XwDisplayRef display(std::int32_t id) { return XwDisplay::initWithJvsDisplayID(id); }
    // Keeps the order of the modes, so tests can compare the listed order of rates.
    static std::vector<std::string> refreshTexts(const std::vector<XwDisplayModeRef>& modes) {
        std::vector<std::string> texts;
        for (const auto& mode : modes) texts.push_back(mode->refreshString());
        return texts;
    }
};

TEST_F(ModesInterface, FourKMonitorsGiveFiveAndFourGridSizesAndANonNativeFullSizeMode) {
    load("four-k-monitors.json");
    struct Case {
        std::int32_t id;
        std::size_t kindZero;
        bool fullSizeNative;
    };
    // Each case gives the display ID, the expected number of kind-0 modes, and whether every
    // scale-1.0 mode in that grid is native; display 3 has a full-size mode that is not native.
    for (const Case c : {Case{1, 5, true}, Case{2, 4, true}, Case{3, 4, false}}) {
        SCOPED_TRACE(c.id);
        auto monitor = display(c.id);
        EXPECT_TRUE(monitor->is4K());
        auto grid = monitor->modesOfType(0);
        ASSERT_EQ(grid.size(), c.kindZero);
        EXPECT_EQ(monitor->resolutionsOfType(0).size(), c.kindZero);
        // Starts true, so a grid with no scale-1.0 mode counts as native.
        bool fullSizeNative = true;
        for (const auto& mode : grid)
            if (mode->scale() == 1.0f) fullSizeNative = fullSizeNative && monitor->isModeNative(mode);
        EXPECT_EQ(fullSizeNative, c.fullSizeNative);
        // The list forms hold at least the grid's sizes.
        EXPECT_GE(monitor->resolutionsOfType(2).size(), monitor->resolutionsOfType(1).size());
    }
    EXPECT_EQ(display(2)->defaultMode()->resolutionString(), "1920 x 1080");
}

TEST_F(ModesInterface, EverySizeListRunsFromTheLargestSizeDown) {
    load("default.json");
    // Every list kind, the short ones and the one of all sizes, which holds the others'
    // sizes in among its own.
    for (std::int32_t id : {1, 2}) {
        for (std::int32_t kind : {0, 1, 2, 5}) {
            SCOPED_TRACE(std::to_string(id) + " kind " + std::to_string(kind));
            std::vector<std::int64_t> areas;
            // Each entry is parsed as "W x H" and its area is recorded in list order.
            for (const auto& text : display(id)->resolutionsOfType(kind)) {
                int width = 0, height = 0;
                // An entry that does not yield two numbers stops this display and kind, showing
                // the text that failed.
                ASSERT_EQ(std::sscanf(text.c_str(), "%d x %d", &width, &height), 2) << text;
                // Width is widened to 64 bits before the multiplication, so large sizes cannot
                // overflow int.
                areas.push_back(std::int64_t(width) * height);
            }
            // Sorted when read backwards means the areas never grow, e.g. 2560 x 1440 (3686400)
            // before 1920 x 1080 (2073600); equal areas are allowed.
            EXPECT_TRUE(std::is_sorted(areas.rbegin(), areas.rend()));
        }
    }
}

TEST_F(ModesInterface, VariableRefreshMonitorOffersFixedAndVariableRatesWithAnUnsafeRate) {
    load("variable-refresh.json");
    auto monitor = display(1);
    ASSERT_NE(monitor->currentMode(), nullptr);
    EXPECT_EQ(monitor->currentMode()->refreshString(), "60 Hertz");
    EXPECT_EQ(monitor->defaultMode()->modeNumber(), 3);
    EXPECT_TRUE(monitor->hasMultipleRates());
    auto same = monitor->modesMatchingResolutionOfMode(monitor->currentMode());
    // Fixed rates come fastest first, and the variable-rate entry comes last.
    EXPECT_EQ(refreshTexts(same),
              (std::vector<std::string>{"144 Hertz", "120 Hertz", "60 Hertz", "Variable (48 - 144 Hertz)"}));
    ASSERT_EQ(same.size(), 4u);
    EXPECT_FALSE(same[0]->isSafeMode());
    EXPECT_TRUE(same[1]->isSafeMode());
    EXPECT_FALSE(same[2]->isVRR());
    EXPECT_TRUE(same[3]->isVRR());
    EXPECT_FLOAT_EQ(static_cast<float>(same[3]->scanRate()), 144.0f);
    // The fixed-point rate keeps the same order as the rates, so 144 Hertz ranks above 120 Hertz.
    EXPECT_GT(same[0]->fixPtRefreshRate(), same[1]->fixPtRefreshRate());
}

TEST_F(ModesInterface, BuiltInPanelsAreSmallBelow3000Pixels) {
    load("small-builtin.json");
    EXPECT_TRUE(XwDisplayMgr::sharedMgr()->hasSmallBuiltinCrisplane());
    auto panel = display(1);
    auto grid = panel->modesOfType(0);
    ASSERT_EQ(grid.size(), 5u);
    EXPECT_TRUE(grid[2]->isDefaultMode());
    // A second load replaces the first scenario within the same test.
    load("default.json");
    EXPECT_FALSE(XwDisplayMgr::sharedMgr()->hasSmallBuiltinCrisplane());
}

TEST_F(ModesInterface, TVsAndProjectorsCarryTheirUnderscanLimitsAndThePolicy) {
    load("tv-underscan.json");
    struct Case {
        std::int32_t id;
        std::int32_t minimum, maximum, value;
    };
    // Each case gives the display ID, then the underscan minimum, maximum and current value;
    // display 3 has a range of one value, 5.
    for (const Case c : {Case{1, 0, 10, 10}, Case{2, 0, 12, 6}, Case{3, 5, 5, 5}}) {
        SCOPED_TRACE(c.id);
        auto scan = display(c.id);
        EXPECT_TRUE(scan->supportsUnderscan());
        EXPECT_EQ(scan->minUnderscan(), c.minimum);
        EXPECT_EQ(scan->maxUnderscan(), c.maximum);
        EXPECT_EQ(scan->underscan(), c.value);
    }
    EXPECT_TRUE(display(2)->isProjector());
    EXPECT_TRUE(display(2)->supportsOverscan());
    // The policy starts at 99, so the check shows that the call wrote it.
    WqsTVConnectDefaultPolicy policy = 99;
    EXPECT_EQ(WqsGetTVConnectDefaultPolicy(JvsMainConnectionID(), &policy), kJvsErrorSuccess);
    EXPECT_EQ(policy, kWqsTVConnectPolicyExtend);
}

TEST_F(ModesInterface, SettingWritesThatAFaultStopsChangeNothing) {
    load("tv-underscan.json");
    auto tv = display(1);
    tv->setUnderscan(4);
    EXPECT_EQ(tv->underscan(), 4);
    // Both setters on display 1 get a noEffect fault: each call returns, but the value stays as it
    // was.
    for (const char* call : {"setUnderscan", "setOverscanEnabled"})
        machine()->faults().inject({call, 1, sim::FaultAnswer::of(sim::FaultKind::noEffect)});
    tv->setUnderscan(7);
    tv->setOverscanEnabled(true);
    EXPECT_EQ(tv->underscan(), 4);
    EXPECT_FALSE(tv->overscanEnabled());
    // The faults were used up.
    tv->setOverscanEnabled(true);
    EXPECT_TRUE(tv->overscanEnabled());

    load("default.json");
    auto builtIn = display(1);
    // The fault is injected after the default scenario loads, on display 1 of that scenario.
    machine()->faults().inject({"setPreferHDRModes", 1, sim::FaultAnswer::of(sim::FaultKind::noEffect)});
    builtIn->setPreferHDRModes(true);
    EXPECT_FALSE(builtIn->preferHDRModes());
}

TEST_F(ModesInterface, ModeListsThatAFaultEmptiesAnswerEmpty) {
    // No scenario is loaded here, so display 2 comes from the scenario the fixture starts with.
    auto monitor = display(2);
    for (const char* call : {"modesOfType", "resolutionsOfType", "modesMatchingResolutionOfMode"})
        machine()->faults().inject({call, 2, sim::FaultAnswer::of(sim::FaultKind::empty)});
    EXPECT_TRUE(monitor->modesOfType(0).empty());
    EXPECT_TRUE(monitor->resolutionsOfType(0).empty());
    EXPECT_TRUE(monitor->modesMatchingResolutionOfMode(monitor->currentMode()).empty());
    // The three faults are spent, so the fourth call gets the full grid of 5 modes.
    EXPECT_EQ(monitor->modesOfType(0).size(), 5u);
}

TEST_F(ModesInterface, WindowServerCallsAnswerAnInjectedStatusAndLeaveTheirStateAlone) {
    // Starts at -1, so the check shows that a failed call leaves its out-parameter alone.
    std::int32_t mode = -1;
    machine()->faults().inject({"JvsGetCurrentDisplayMode", 2, sim::FaultAnswer::withStatus(kJvsErrorFailure)});
    EXPECT_EQ(JvsGetCurrentDisplayMode(2, &mode), kJvsErrorFailure);
    EXPECT_EQ(mode, -1);
    EXPECT_EQ(JvsGetCurrentDisplayMode(2, &mode), kJvsErrorSuccess);
    EXPECT_EQ(mode, display(2)->currentMode()->modeNumber());

    // No display ID is given for this call, since JvsEnableHDR takes none.
    machine()->faults().inject({"JvsEnableHDR", std::nullopt, sim::FaultAnswer::withStatus(kJvsErrorFailure)});
    EXPECT_EQ(JvsEnableHDR(true), kJvsErrorFailure);
    EXPECT_FALSE(JvsIsHDREnabled());

    machine()->faults().inject(
        {"WqsDisplaySetDynamicGeometryEnabled", 2, sim::FaultAnswer::withStatus(kJvsErrorFailure)});
    EXPECT_EQ(WqsDisplaySetDynamicGeometryEnabled(2, true), kJvsErrorFailure);
    EXPECT_FALSE(WqsDisplayIsDynamicGeometryEnabled(2));
    // The fault was spent on the first call, so the retry succeeds and the state changes.
    EXPECT_EQ(WqsDisplaySetDynamicGeometryEnabled(2, true), kJvsErrorSuccess);
    EXPECT_TRUE(WqsDisplayIsDynamicGeometryEnabled(2));
}

TEST_F(ModesInterface, SafeBootIsTheServerOperationStateFour) {
    EXPECT_EQ(JvsServerOperationState(kJvsServerOperationStateSafeBoot), 0);
    load("safe-boot.json");
    EXPECT_NE(JvsServerOperationState(kJvsServerOperationStateSafeBoot), 0);
    // State 3 stays at 0, so loading the scenario sets only the safe-boot state.
    EXPECT_EQ(JvsServerOperationState(3), 0);
}

}  // namespace
