#include "host/RunFolder.h"
#include "host/ScenarioLookup.h"
#include "host/Sequences.h"

#include "platform/Runtime.h"
#include "platform/log/LogConfiguration.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

// pane-sequences: the sequence checker. Runs seeded random scripts over the checker's
// scenarios (seed S runs on scenario S modulo their count) and reports each that breaks a
// rule, cut down to its shortest failing script.
//
//   pane-sequences [--first SEED] [--seeds COUNT] [--stride N] [--scenario NAME]
//                  [--steps FEWEST-MOST] [--skip-rule RULE]... [--out FOLDER] [--no-shrink] [--show]
//
// runs COUNT seeds: FIRST, FIRST + N, FIRST + 2N, ... (N is 1 unless given), so that runs with
// the same stride and first seeds 1 to N share the seeds out without overlap.
// --replay FILE checks the rules over a script file's steps instead.
// --skip-rule leaves a rule unchecked ("no errors", "menus", ...), to look past a fault already
// known. --show prints every script made, marking the steps that did not run.
// PANE_SEQUENCE_SEEDS, when set, takes the place of --seeds (for longer runs of the same
// command). Exits with 1 when a script broke a rule, 2 on a usage error.
namespace {

int usage(const std::string& problem) {
    std::fprintf(
        stderr,
        "pane-sequences: %s\nusage: pane-sequences [--first SEED] [--seeds COUNT] [--stride N] [--scenario NAME] "
        "[--steps FEWEST-MOST] [--skip-rule RULE]... [--out FOLDER] [--no-shrink] [--show] "
        "[--replay FILE]\n",
        problem.c_str());
    return 2;
}

std::optional<std::uint64_t> number(const std::string& text) {
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoull(text);
}

struct Options {
    std::uint64_t first = 1;
    std::uint64_t count = 12;
    std::uint64_t stride = 1;
    std::optional<std::string> scenario;
    host::SequenceOptions steps;
    std::optional<std::filesystem::path> out;
    bool shrink = true;
    bool show = false;
    std::optional<std::filesystem::path> replay;
};

std::optional<std::string> parse(int argc, char** argv, Options& options) {
    for (int index = 1; index < argc; ++index) {
        const std::string flag = argv[index];
        if (flag == "--no-shrink" || flag == "--show") {
            (flag == "--show" ? options.show : options.shrink) = flag == "--show";
            continue;
        }
        if (index + 1 >= argc) return flag + " needs a value";
        const std::string value = argv[++index];
        if (flag == "--first" || flag == "--seeds" || flag == "--stride") {
            auto parsed = number(value);
            if (!parsed || (flag == "--stride" && *parsed == 0)) return flag + " takes a number, not \"" + value + "\"";
            (flag == "--first" ? options.first : flag == "--seeds" ? options.count : options.stride) = *parsed;
        } else if (flag == "--scenario") {
            options.scenario = value;
        } else if (flag == "--steps") {
            const auto dash = value.find('-');
            auto fewest = number(value.substr(0, dash));
            auto most = dash == std::string::npos ? fewest : number(value.substr(dash + 1));
            if (!fewest || !most || *fewest == 0 || *fewest > *most || *most > 1000)
                return "--steps takes FEWEST-MOST (1 to 1000), not \"" + value + "\"";
            options.steps.fewestSteps = *fewest;
            options.steps.mostSteps = *most;
        } else if (flag == "--replay") {
            options.replay = value;
        } else if (flag == "--skip-rule") {
            options.steps.skippedRules.insert(value);
        } else if (flag == "--out") {
            options.out = value;
        } else {
            return "unknown option " + flag;
        }
    }
    if (const char* seeds = std::getenv("PANE_SEQUENCE_SEEDS"); seeds && *seeds) {
        auto parsed = number(seeds);
        if (!parsed) return std::string("PANE_SEQUENCE_SEEDS takes a number, not \"") + seeds + "\"";
        options.count = *parsed;
    }
    return std::nullopt;
}

// Whether two findings tell of one fault: the same rule, and the same message but for its
// numbers (display IDs, modes, places).
bool sameFault(const host::SequenceFinding& a, const host::SequenceFinding& b) {
    auto withoutNumbers = [](std::string text) {
        std::erase_if(text, [](char c) { return c >= '0' && c <= '9'; });
        return text;
    };
    return a.rule == b.rule && withoutNumbers(a.message) == withoutNumbers(b.message);
}

// Checks the rules over a script file's steps (its `expect` steps left out), on the scenario
// its header names (`# scenario: NAME`) unless --scenario names one.
int replay(const std::filesystem::path& path, const Options& options,
           const std::vector<std::filesystem::path>& folders) {
    std::ifstream file(path);
    if (!file) return usage("cannot read " + path.string());
    std::string scenarioName = options.scenario.value_or("");
    std::vector<std::string> steps;
    for (std::string line; std::getline(file, line);) {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos) continue;
        line = line.substr(start);
        const std::string header = "# scenario:";
        if (line.starts_with(header) && scenarioName.empty() && steps.empty()) {
            scenarioName = line.substr(line.find_first_not_of(" \t", header.size()) == std::string::npos
                                           ? line.size()
                                           : line.find_first_not_of(" \t", header.size()));
            continue;
        }
        if (line.starts_with("#") || line.starts_with("expect ")) continue;
        steps.push_back(line);
    }
    if (scenarioName.empty()) scenarioName = "default";
    auto scenario = host::findScenario(scenarioName, folders);
    if (!scenario) return usage(scenario.error());
    auto folder = host::RunFolder::make("pane-sequences");
    if (!folder) return usage(folder.error());
    const auto run = host::replaySequence({scenarioName, *scenario}, steps, (*folder)->path() / "preferences",
                                          options.steps.skippedRules);
    for (std::size_t index = 0; index < run.steps.size(); ++index) {
        if (!run.ran[index]) std::printf("step %zu did not run: %s\n", index + 1, run.steps[index].c_str());
    }
    if (!run.finding) {
        std::printf("pane-sequences: %s keeps every rule\n", path.c_str());
        return 0;
    }
    std::printf("pane-sequences: %s: rule \"%s\" broke %s: %s\n", path.c_str(), run.finding->rule.c_str(),
                run.finding->step < run.steps.size() ? ("after step " + std::to_string(run.finding->step + 1)).c_str()
                                                     : "at the end",
                run.finding->message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (auto problem = parse(argc, argv, options)) return usage(*problem);
    runtime::reset(runtime::Mode::deterministic);
    runtime::adoptMainThread();
    // The pane's log is read by the rules only.
    ulog::setSinks({});

    if (options.replay) return replay(*options.replay, options, host::scenarioFolders(argv[0]));
    auto scenarios = host::sequenceScenarios(host::scenarioFolders(argv[0]));
    if (!scenarios) return usage(scenarios.error());
    if (options.scenario) {
        std::vector<host::SequenceScenario> chosen;
        for (auto& scenario : *scenarios) {
            if (scenario.name == *options.scenario) chosen.push_back(scenario);
        }
        if (chosen.empty()) return usage("the checker has no scenario \"" + *options.scenario + "\"");
        *scenarios = std::move(chosen);
    }
    auto folder = host::RunFolder::make("pane-sequences");
    if (!folder) return usage(folder.error());
    (*folder)->removeWhenStopped();
    const auto preferences = (*folder)->path() / "preferences";

    std::size_t broken = 0;
    for (std::uint64_t index = 0; index < options.count; ++index) {
        const std::uint64_t seed = options.first + index * options.stride;
        const auto& scenario = (*scenarios)[seed % scenarios->size()];
        auto run = host::generateSequence(scenario, seed, options.steps, preferences);
        if (options.show) {
            std::printf("seed %llu (%s):\n", (unsigned long long)seed, scenario.name.c_str());
            for (std::size_t index = 0; index < run.steps.size(); ++index) {
                std::printf("  %s%s\n", run.steps[index].c_str(), run.ran[index] ? "" : "   # did not run");
            }
        }
        if (!run.finding) continue;
        ++broken;
        const auto finding = *run.finding;
        const std::string when =
            finding.step < run.steps.size() ? "after step " + std::to_string(finding.step + 1) : "at the end";
        std::printf("seed %llu (%s): rule \"%s\" broke %s of %zu: %s\n", (unsigned long long)seed,
                    scenario.name.c_str(), finding.rule.c_str(), when.c_str(), run.steps.size(),
                    finding.message.c_str());
        std::fflush(stdout);
        std::vector<std::string> steps = run.steps;
        if (options.shrink) {
            auto fails = [&](const std::vector<std::string>& candidate) {
                auto replayed = host::replaySequence(scenario, candidate, preferences, options.steps.skippedRules);
                return replayed.finding && sameFault(*replayed.finding, finding);
            };
            steps = host::shortestFailing(steps, fails);
            // Steps that did not run in the shortest script say nothing; leave them out when
            // the script still fails without them.
            auto last = host::replaySequence(scenario, steps, preferences, options.steps.skippedRules);
            std::vector<std::string> ran;
            for (std::size_t index = 0; index < last.steps.size(); ++index) {
                if (last.ran[index]) ran.push_back(last.steps[index]);
            }
            if (ran.size() < steps.size() && !ran.empty() && fails(ran)) steps = ran;
            if (auto confirmed = host::replaySequence(scenario, steps, preferences, options.steps.skippedRules);
                confirmed.finding) {
                run.finding = confirmed.finding;
            }
        }
        const std::string text = host::sequenceScriptText(scenario.name, steps, *run.finding);
        std::printf("%s\n", text.c_str());
        if (options.out) {
            std::error_code ignored;
            std::filesystem::create_directories(*options.out, ignored);
            std::ofstream file(*options.out / ("sequence-" + std::to_string(seed) + ".txt"));
            file << text;
        }
        std::fflush(stdout);
    }
    std::printf("pane-sequences: %llu scripts from seed %llu by %llu, %zu broke a rule\n",
                (unsigned long long)options.count, (unsigned long long)options.first,
                (unsigned long long)options.stride, broken);
    return broken == 0 ? 0 : 1;
}
