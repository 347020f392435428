/*
 * Finds the scenario a name or path means and loads it. scenarioFolders builds the search list:
 * the compile-time folder when PANE_SCENARIO_DIR is defined, then scenarios/ in the program's
 * folder and up to three folders above it, each searched once. findScenario tries the argument as
 * a file first, then as a bare name in each folder, then gives the loader anything that exists.
 * Failing all of those, it builds an error that lists the .json names the folders hold.
 */
#include "host/ScenarioLookup.h"

#include "platform/sim/ScenarioLoader.h"
#include "platform/simsections/FrameworkSections.h"

#include <algorithm>
#include <set>

namespace host {
namespace fs = std::filesystem;

namespace {

// A path that cannot be checked counts as no file, so errors never throw here.
bool isFile(const fs::path& path) {
    std::error_code ignored;
    return fs::is_regular_file(path, ignored);
}

plist::Expected<sim::Scenario, std::string> load(const fs::path& path) {
    // Registered before every load, so the loader accepts each framework's section whatever loaded
    // before.
    sim::registerFrameworkSections();
    auto scenario = sim::loadScenarioFile(path);
    if (!scenario) return plist::unexpected("the scenario is refused: " + scenario.error().text());
    return *scenario;
}

}  // namespace

std::vector<fs::path> scenarioFolders(const fs::path& executable) {
    std::vector<fs::path> folders;
#ifdef PANE_SCENARIO_DIR
    folders.emplace_back(PANE_SCENARIO_DIR);
#endif
    std::error_code ignored;
    fs::path place = fs::absolute(executable, ignored).parent_path();
    // For a program at /a/b/c/d/e/prog this adds /a/b/c/d/e/scenarios, then d, c and b's; at the
    // root the loop stops, since the root's parent is itself.
    for (int up = 0; up < 4 && !place.empty(); ++up, place = place.parent_path()) {
        folders.push_back(place / "scenarios");
        if (place == place.parent_path()) break;
    }
    // The same folder reached twice is searched once.
    std::vector<fs::path> unique;
    for (const auto& folder : folders) {
        // weakly_canonical resolves links in the part that exists; when it fails and gives
        // nothing, the lexical form is compared instead.
        fs::path normal = fs::weakly_canonical(folder, ignored);
        if (normal.empty()) normal = folder.lexically_normal();
        if (std::find(unique.begin(), unique.end(), normal) == unique.end()) unique.push_back(normal);
    }
    return unique;
}

plist::Expected<sim::Scenario, std::string> findScenario(const std::string& nameOrPath,
                                                         const std::vector<fs::path>& folders) {
    if (nameOrPath.empty()) return plist::unexpected(std::string("an empty scenario name"));
    if (isFile(nameOrPath)) return load(nameOrPath);
    // A name with a slash is only ever a path: "x/y" is never looked up in the scenario folders.
    const bool isName = nameOrPath.find('/') == std::string::npos;
    if (isName) {
        for (const auto& folder : folders) {
            // NAME is tried before NAME.json, and the first folder that has either wins.
            for (const fs::path& candidate : {folder / nameOrPath, folder / (nameOrPath + ".json")}) {
                if (isFile(candidate)) return load(candidate);
            }
        }
    }
    // Something that is there but is not a file (a folder, a FIFO) is refused by the loader,
    // which names what it is.
    std::error_code ignored;
    // symlink_status counts a dangling link as existing too, so the loader reports it rather than
    // "no such file".
    if (fs::exists(fs::symlink_status(nameOrPath, ignored))) return load(nameOrPath);
    std::set<std::string> known;
    std::string searched;
    for (const auto& folder : folders) {
        std::error_code error;
        bool any = false;
        // A folder that is missing or unreadable ends its own listing quietly.
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            if (it->path().extension() == ".json" && isFile(it->path())) {
                known.insert(it->path().stem().string());
                any = true;
            }
        }
        // Only folders that held at least one .json file are named in the message.
        if (any) searched += (searched.empty() ? "" : ", ") + folder.string();
    }
    std::string message = "no scenario \"" + nameOrPath + "\": ";
    message += isName ? "no such file here, nor in the scenario folders" : "no such file";
    if (!known.empty()) {
        message += " (" + searched + " holds:";
        for (const auto& name : known) message += " " + name;
        message += ")";
    }
    return plist::unexpected(message);
}

}  // namespace host
