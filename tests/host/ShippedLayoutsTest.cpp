/*
 * Loads every shipped scenario file and checks the display layout it starts with, using the
 * simulator's rule checks. Each JSON file in the scenario folder becomes a machine, and the
 * displays of its world, together with the neighbour displays reported by its CrossdeckPart, form
 * one arrangement that must have no overlaps and no strays. Mirrors are checked against the
 * world's displays alone.
 */
#include "platform/crossdeck/CrossdeckPart.h"
#include "platform/sim/DisplayRules.h"
#include "platform/sim/DisplayWorld.h"
#include "platform/sim/Machine.h"
#include "platform/sim/ScenarioLoader.h"
#include "platform/simsections/FrameworkSections.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Every shipped scenario starts with no two displays overlapping, linked devices' included,
// every mirror on its source and every display sharing an edge with the rest.
TEST(ShippedLayouts, EveryScenarioStartsInOnePieceWithoutOverlaps) {
    sim::registerFrameworkSections();
    std::size_t checked = 0;
    // Directory order is unspecified, so the test depends on no particular file order; files
    // without the .json extension are skipped and not counted.
    for (const auto& entry : std::filesystem::directory_iterator(PANE_SCENARIO_FOLDER)) {
        if (entry.path().extension() != ".json") continue;
        // The file name is attached to every failure raised in this iteration, so a report names
        // the scenario it came from.
        SCOPED_TRACE(entry.path().filename().string());
        auto scenario = sim::loadScenarioFile(entry.path());
        // ASSERT ends the whole test, so a scenario that fails to load leaves the files after it
        // unchecked.
        ASSERT_TRUE(scenario) << scenario.error().text();
        auto machine = sim::Machine::load(*scenario);
        ASSERT_TRUE(machine) << machine.error().text();
        auto guard = (*machine)->lock();
        auto& world = (*machine)->world();
        // Neighbours start empty and are filled on the next line, so linked devices' displays take
        // part in the overlap and edge checks.
        sim::Arrangement arrangement{world.displays(), {}};
        arrangement.neighbours = (*machine)->part<sim::CrossdeckPart>().neighbourDisplays();
        // ADD_FAILURE does not stop the test, so every overlap, stray and off-source mirror in a
        // scenario is reported.
        for (const auto& [a, b] : sim::overlaps(arrangement)) ADD_FAILURE() << a << " overlaps " << b;
        for (const auto& stray : sim::strays(arrangement)) ADD_FAILURE() << stray << " shares no edge with the rest";
        for (const auto& mirror : sim::mirrorsOffSource(world.displays()))
            ADD_FAILURE() << mirror << " is off its source";
        ++checked;
    }
    // Guards against a wrong or nearly empty folder letting the loop pass with nothing checked.
    EXPECT_GT(checked, 10u);
}

}  // namespace
