// Every framework's scenario section is read and checked in a program that makes none of that
// framework's calls: registration is one explicit call, not something the linker may leave out.
#include "platform/simsections/FrameworkSections.h"
#include "platform/sim/FrameworkPart.h"
#include "platform/sim/Machine.h"
#include "platform/sim/ScenarioLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

// The section keys that the part types under platform/ declare.
std::set<std::string> declaredSectionKeys() {
    const std::regex declaration(R"re(kSection\s*=\s*"([A-Za-z]+)")re");
    std::set<std::string> keys;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(PANE_SOURCE_DIR "/platform")) {
        if (entry.path().extension() != ".h") continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        const std::string content = text.str();
        for (std::sregex_iterator match(content.begin(), content.end(), declaration), end; match != end; ++match)
            keys.insert((*match)[1].str());
    }
    return keys;
}

TEST(FrameworkSections, EveryDeclaredSectionIsKnownToTheLoaderAndRegistered) {
    sim::registerFrameworkSections();
    const auto declared = declaredSectionKeys();
    ASSERT_FALSE(declared.empty());
    const auto registered = sim::registeredSections();
    EXPECT_EQ(std::set<std::string>(registered.begin(), registered.end()), declared);
    // The loader's own list holds every framework's key; the preset preferences are the
    // machine's own section.
    std::set<std::string> listed(sim::kFrameworkSectionKeys.begin(), sim::kFrameworkSectionKeys.end());
    listed.insert("preferences");
    EXPECT_EQ(listed, declared);
}

TEST(FrameworkSections, EachSectionIsCheckedWhenAMachineIsMadeFromIt) {
    sim::registerFrameworkSections();
    for (const auto& key : sim::kFrameworkSectionKeys) {
        SCOPED_TRACE(key);
        // No section is a list: each part's reader refuses this one, naming its place.
        const auto scenario = sim::parseScenario("{ \"" + key + "\": [] }", "sections.json");
        ASSERT_TRUE(scenario.hasValue()) << scenario.error().text();
        const auto machine = sim::Machine::load(*scenario);
        ASSERT_FALSE(machine.hasValue());
        EXPECT_EQ(machine.error().text().rfind("sections.json: $." + key + ": ", 0), 0u) << machine.error().text();
    }
}

}  // namespace
