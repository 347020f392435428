/*
 * Checks shortestFailing, which cuts a failing list of steps down to a short one that still fails
 * under a given predicate, and the sequence checker that generates and replays step scripts
 * against the pane's scenarios. The shrink cases count predicate calls and compare the result with
 * the expected shortest list. The checker tests load scenarios from PANE_SCENARIO_FOLDER and pass
 * a preferences folder under the test home. replaySequence reports, for each step, whether it ran,
 * plus an optional finding naming a rule and a message.
 */
#include "host/Sequences.h"
#include "host/ScenarioLookup.h"

#include "tests/support/MachineTest.h"
#include "tests/support/TestDataHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace host {
namespace {

// The cut-down keeps the order of what remains and leaves only steps the failure needs.
struct ShrinkCase {
    const char* name;
    // The failing input handed to the shrinker.
    std::vector<std::string> steps;
    // The failure: every one of these steps is present, in this order.
    std::vector<std::string> needed;
    // The exact result expected, in the input's order.
    std::vector<std::string> shortest;
};

// Tells whether needed occurs in steps as a subsequence, each search starting just after the
// previous match. For x u x u x and needed u x, u is found second and x third, so it holds; for x
// u it does not.
bool holdsInOrder(const std::vector<std::string>& steps, const std::vector<std::string>& needed) {
    auto at = steps.begin();
    for (const auto& step : needed) {
        at = std::find(at, steps.end(), step);
        if (at == steps.end()) return false;
        ++at;
    }
    return true;
}

class ShortestFailing : public testing::TestWithParam<ShrinkCase> {};

TEST_P(ShortestFailing, KeepsOnlyTheStepsTheFailureNeedsInTheirOrder) {
    const auto& example = GetParam();
    // Counts predicate calls; staying within 400 means the shrinker does not try every subset,
    // which for nine steps is already 512.
    std::size_t asked = 0;
    auto shortest = shortestFailing(example.steps, [&](const std::vector<std::string>& candidate) {
        ++asked;
        return holdsInOrder(candidate, example.needed);
    });
    EXPECT_EQ(shortest, example.shortest);
    EXPECT_LE(asked, 400u);
}

// Each instance is named by its case name, so names must be unique and valid in a gtest test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortestFailing,
    testing::Values(ShrinkCase{"one", {"a", "b", "c", "d", "e"}, {"d"}, {"d"}},
                    ShrinkCase{"firstAndLast", {"a", "b", "c", "d", "e", "f", "g"}, {"a", "g"}, {"a", "g"}},
                    ShrinkCase{
                        "spreadOut", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, {"2", "5", "8"}, {"2", "5", "8"}},
                    // Of a repeated step, one is enough.
                    ShrinkCase{"repeated", {"x", "u", "x", "u", "x"}, {"u", "x"}, {"u", "x"}},
                    ShrinkCase{"allNeeded", {"p", "q"}, {"p", "q"}, {"p", "q"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShortestFailing, StopsAskingAtItsLimit) {
    // The predicate never reports a failure, so only the third argument, 10, ends the search;
    // exactly 10 calls shows the limit is reached and not passed.
    std::vector<std::string> steps(64, "s");
    std::size_t asked = 0;
    shortestFailing(
        steps,
        [&](const std::vector<std::string>&) {
            ++asked;
            return false;
        },
        10);
    EXPECT_EQ(asked, 10u);
}

// The checker on the pane itself.
class SequenceCheck : public MachineTest {
protected:
    SequenceScenario scenario(const std::string& name) {
        // Scenarios are read afresh from the pane's folder on each call.
        auto scenarios = sequenceScenarios({PANE_SCENARIO_FOLDER});
        EXPECT_TRUE(scenarios.hasValue());
        for (const auto& scenario : *scenarios) {
            if (scenario.name == name) return scenario;
        }
        // An unknown name records a failure and yields a default-built scenario, so the test still
        // runs to its end.
        ADD_FAILURE() << "no scenario " << name;
        return {};
    }
    std::filesystem::path preferences() const { return testsupport::testHome() / "preferences"; }
};

TEST_F(SequenceCheck, TheSameSeedMakesTheSameScriptAndItReplaysAlike) {
    const auto chosen = scenario("two-unsafe-monitors");
    // Fewest and most steps are both 12, fixing the length; with seed 7 twice the steps must
    // match, and replaying them must run the same steps and agree on whether there is a finding.
    SequenceOptions options{.fewestSteps = 12, .mostSteps = 12};
    const auto first = generateSequence(chosen, 7, options, preferences());
    const auto second = generateSequence(chosen, 7, options, preferences());
    ASSERT_EQ(first.steps.size(), 12u);
    EXPECT_EQ(first.steps, second.steps);
    const auto replayed = replaySequence(chosen, first.steps, preferences());
    EXPECT_EQ(replayed.ran, first.ran);
    EXPECT_EQ(replayed.finding.has_value(), first.finding.has_value());
}

TEST_F(SequenceCheck, AConfirmedOrRevertedUnsafeModeKeepsTheModeRule) {
    // A mode changed from outside is the machine's: no rule asks for its confirmation.
    const auto chosen = scenario("two-unsafe-monitors");
    // Choosing 144 Hertz, pressing OK and confirming after one second keeps the new mode; no rule
    // may fire.
    auto clean = replaySequence(
        chosen, {"choose \"144 Hertz\" in \"Refresh rate\"", "click \"OK\"", "wait 1s", "click \"Confirm\"", "wait 2s"},
        preferences());
    // The streamed message is evaluated only when the expectation fails, so finding is
    // dereferenced only when it holds a value.
    EXPECT_FALSE(clean.finding) << clean.finding->rule << ": " << clean.finding->message;
    // Waiting 16s without confirming lets the unsafe mode revert; that path must raise no finding
    // either.
    auto reverted =
        replaySequence(chosen, {"choose \"144 Hertz\" in \"Refresh rate\"", "click \"OK\"", "wait 16s"}, preferences());
    EXPECT_FALSE(reverted.finding) << reverted.finding->rule << ": " << reverted.finding->message;
}

TEST_F(SequenceCheck, AMenuNamingADisplayWhoseNameHoldsAGoneOnesIsNoFinding) {
    // "Display 1" has gone; "Mirror for Display 10" names another display.
    const auto run =
        replaySequence(scenario("sixteen-displays"),
                       {"unplug 1", "reveal arrangementSection", "wait 1s", "right-click #display-3"}, preferences());
    // All four steps ran, so the menu was opened on display 3 after display 1 went.
    EXPECT_EQ(run.ran, (std::vector<bool>{true, true, true, true}));
    EXPECT_FALSE(run.finding) << run.finding->rule << ": " << run.finding->message;
}

TEST_F(SequenceCheck, AStepWhoseViewIsGoneIsPassedOver) {
    const auto run = replaySequence(scenario("default"), {"click \"No Such Button\"", "wait 1s"}, preferences());
    // The click finds no view and is passed over, marked false, while the wait still runs and no
    // finding follows.
    EXPECT_EQ(run.ran, (std::vector<bool>{false, true}));
    EXPECT_FALSE(run.finding);
}

}  // namespace
}  // namespace host
