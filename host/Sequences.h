#pragma once

#include "platform/plist/Expected.h"
#include "platform/sim/Scenario.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The sequence checker: seeded random scripts made of the host script's steps, each chosen
// from what the pane shows at that moment (an open menu's items, the alert's buttons, the
// tiles of the arrangement sheet, the displays the machine has), run headless on the virtual
// clock through the script runner, with rules checked after every step and at the end. A
// script that breaks a rule is cut down to the fewest steps that still break it and printed
// as a script.
namespace host {

// A machine the checker runs scripts on: a scenario file's name and the scenario.
struct SequenceScenario {
    std::string name;
    sim::Scenario scenario;
};

// The scenarios the checker walks, read from the first of `folders` that has each:
// slow monitors, unsafe modes, a linked tablet, a mirrored pair, an L-shape, eight and
// sixteen displays, and the scenarios with fault points. Answers the first that cannot be read.
plist::Expected<std::vector<SequenceScenario>, std::string> sequenceScenarios(
    const std::vector<std::filesystem::path>& folders);

// A rule a run broke: which, what was seen, and after which step (0-based into the steps;
// the number of steps when the end check broke it).
struct SequenceFinding {
    std::string rule;
    std::string message;
    std::size_t step = 0;
};

struct SequenceRun {
    std::vector<std::string> steps;  // script lines
    // For each step, whether it ran: a step that names a view no longer shown, a display no
    // longer connected or a drag that is not held is passed over.
    std::vector<bool> ran;
    std::optional<SequenceFinding> finding;
};

struct SequenceOptions {
    std::size_t fewestSteps = 10;
    std::size_t mostSteps = 40;
    // Rules not checked ("no errors", "menus", ...): to look past a fault already known.
    std::set<std::string> skippedRules;
};

// Makes a script from `seed` step by step on a fresh pane over `scenario`, and checks the
// rules after each step and, once the pane has settled, at the end. The same seed and
// scenario make the same script. The pane keeps its preferences in `preferences`, emptied
// first.
SequenceRun generateSequence(const SequenceScenario& scenario, std::uint64_t seed, const SequenceOptions& options,
                             const std::filesystem::path& preferences);

// Runs `steps` the same way, as given.
SequenceRun replaySequence(const SequenceScenario& scenario, const std::vector<std::string>& steps,
                           const std::filesystem::path& preferences, const std::set<std::string>& skippedRules = {});

// The fewest of `steps`, in their order, for which `fails` still holds (`fails(steps)` must
// hold): delta debugging by chunks, then step by step. `fails` is asked at most `mostTries`
// times.
std::vector<std::string> shortestFailing(std::vector<std::string> steps,
                                         const std::function<bool(const std::vector<std::string>&)>& fails,
                                         std::size_t mostTries = 400);

// A script of `steps`: a header naming the scenario and what broke, the steps, and an
// `expect` that closes it (a script ends with one).
std::string sequenceScriptText(const std::string& scenario, const std::vector<std::string>& steps,
                               const SequenceFinding& finding);

}  // namespace host
