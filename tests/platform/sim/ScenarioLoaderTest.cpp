/*
 * Exercises the scenario loader end to end. Each broken fixture file must be refused with one
 * exact message, and each bundled scenario must load into a machine with the expected displays,
 * menu bar, safe-boot state and mirroring. A test-only framework part shows a framework
 * registering its own section and fault points and getting a fresh part each time a machine is
 * built. Further tests cover workspace applications, preference presets, a scenario built in code,
 * and the computer identity and file root a machine hands to its services.
 */
#include "platform/sim/ScenarioLoader.h"
#include "platform/identity/SystemIdentity.h"
#include "platform/machine/FileRoot.h"
#include "platform/morvane/XwDisplayMgr.h"
#include "platform/preferences/Preferences.h"
#include "platform/preferences/PreferencesControl.h"
#include "platform/sim/FrameworkPart.h"
#include "platform/tinsmere/Tinsmere.h"
#include "platform/windowserver/Jvs.h"
#include "tests/platform/sim/SimFixture.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Both folders come from build definitions, so the tests read the fixture and bundled scenario
// files where they lie.
const std::filesystem::path kFixtures = SIM_FIXTURES_DIR;
const std::filesystem::path kScenarios = SIM_SCENARIOS_DIR;

struct BrokenCase {
    std::string_view file;
    std::string_view error;
};

// One fixture per refusal, each paired with the full message: file name, JSON path, then the
// reason. no-such-file.json has no fixture, so it gives the unreadable case.
constexpr BrokenCase kBrokenCases[] = {
    {"not-json.json", "not-json.json: $: not valid JSON at line 1, column 17"},
    {"unknown-top-level-key.json", "unknown-top-level-key.json: $.display: unknown key \"display\""},
    {"misspelt-display-key.json", "misspelt-display-key.json: $.displays[0].nmae: unknown key \"nmae\""},
    {"display-without-id.json", "display-without-id.json: $.displays[0]: missing key \"id\""},
    {"name-not-a-string.json", "name-not-a-string.json: $.displays[0].name: expected a string, found an integer"},
    {"mode-without-width.json", "mode-without-width.json: $.displays[0].modes[0]: missing key \"width\""},
    {"fractional-mode-number.json",
     "fractional-mode-number.json: $.displays[0].modes[0].number: expected an integer, found a fractional number"},
    {"duplicate-display-id.json", "duplicate-display-id.json: $.displays[1].id: display ID 1 is used twice"},
    {"negative-display-id.json", "negative-display-id.json: $.displays[0].id: a display ID must be positive"},
    {"unknown-current-mode.json", "unknown-current-mode.json: $.displays[0].currentMode: no mode numbered 9"},
    {"mirror-of-unknown-display.json", "mirror-of-unknown-display.json: $.displays[1].mirrors: no display with ID 7"},
    {"menu-bar-not-at-origin.json", "menu-bar-not-at-origin.json: $.menuBar: display 2 is not at (0, 0)"},
    {"fault-of-unknown-call.json",
     "fault-of-unknown-call.json: $.faults[0].call: no fault point \"JvsGetDisplayBonds\""},
    {"fault-with-wrong-answer.json",
     "fault-with-wrong-answer.json: $.faults[0]: JvsGetDisplayBounds cannot answer throw (it answers status)"},
    {"unknown-modifier-key.json",
     "unknown-modifier-key.json: $.input.modifiers[0]: expected one of \"capsLock\", \"shift\", \"control\", "
     "\"option\", \"command\", found \"hyper\""},
    {"vendor-out-of-range.json",
     "vendor-out-of-range.json: $.displays[0].vendorID: out of range for an unsigned 32-bit integer"},
    {"panel-and-modes.json",
     "panel-and-modes.json: $.displays[0].modes: a display lists modes or describes a panel, not both"},
    {"no-such-file.json", "no-such-file.json: $: cannot be read"},
};

TEST(ScenarioLoader, RefusesEachBrokenFileNamingTheFileAndThePlace) {
    for (const auto& c : kBrokenCases) {
        SCOPED_TRACE(c.file);
        auto loaded = sim::loadScenarioFile(kFixtures / c.file);
        ASSERT_FALSE(loaded.hasValue());
        EXPECT_EQ(loaded.error().text(), c.error);
    }
}

// displays is the count the display manager lists, menuBar the ID of its main display, safeBoot
// whether the window server reports the safe-boot operation state, and mirrored whether any
// display is mirrored.
struct BundledCase {
    std::string_view file;
    std::size_t displays;
    std::int32_t menuBar;
    bool safeBoot;
    bool mirrored;
};

constexpr BundledCase kBundledCases[] = {
    {"default.json", 3, 1, false, false},         {"one-display.json", 1, 1, false, false},
    {"eight-displays.json", 8, 1, false, false},  {"mirrored-pair.json", 2, 1, false, true},
    {"safe-boot.json", 2, 1, true, false},        {"small-builtin.json", 1, 1, false, false},
    {"four-k-monitors.json", 3, 1, false, false}, {"variable-refresh.json", 2, 1, false, false},
    {"tv-underscan.json", 3, 1, false, false},
};

class BundledScenarios : public SimTest {};

// useScenario installs each file's machine in turn before the checks, so the checks read that
// file's displays.
TEST_F(BundledScenarios, EachLoadsIntoAMachine) {
    for (const auto& c : kBundledCases) {
        SCOPED_TRACE(c.file);
        auto scenario = sim::loadScenarioFile(kScenarios / c.file);
        ASSERT_TRUE(scenario.hasValue()) << scenario.error();
        useScenario(*scenario);
        auto manager = XwDisplayMgr::sharedMgr();
        EXPECT_EQ(manager->displays().size(), c.displays);
        // ASSERT returns from the whole test, not just this file's case, before a null main
        // display could be dereferenced.
        ASSERT_NE(manager->mainDisplay(), nullptr);
        EXPECT_EQ(manager->mainDisplay()->displayID(), c.menuBar);
        EXPECT_EQ(JvsServerOperationState(kJvsServerOperationStateSafeBoot) != 0, c.safeBoot);
        EXPECT_EQ(manager->isAnyDisplayMirrored(), c.mirrored);
    }
}

class DefaultScenario : public SimTest {};

TEST_F(DefaultScenario, ListsItsDisplaysInOrderWithNamesPlacesAndTheMenuBar) {
    struct Expected {
        std::int32_t id;
        std::string name;
        JvRect bounds;
        bool hasMenuBar;
    };
    // Listed in order. Display 2 starts at x 1512, the built-in's right edge, with y -98, and
    // display 3 ends at x 0, to the built-in's left.
    const Expected expected[] = {
        {1, "Built-in Crisplane Panel", JvRectMake(0, 0, 1512, 982), true},
        {2, "Lumen 27 4K", JvRectMake(1512, -98, 1920, 1080), false},
        {3, "Livingroom TV", JvRectMake(-1920, 0, 1920, 1080), false},
    };
    auto displays = XwDisplayMgr::sharedMgr()->displays();
    ASSERT_EQ(displays.size(), std::size(expected));
    for (std::size_t i = 0; i < displays.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(displays[i]->displayID(), expected[i].id);
        EXPECT_EQ(displays[i]->displayName(), expected[i].name);
        EXPECT_EQ(displays[i]->displayBounds(), expected[i].bounds);
        // The window server's bounds must agree with the display model's, not only the model with
        // the scenario.
        EXPECT_EQ(boundsOf(expected[i].id), expected[i].bounds);
        EXPECT_EQ(displays[i]->hasMenuBar(), expected[i].hasMenuBar);
    }
    EXPECT_EQ(XwDisplayMgr::sharedMgr()->mainDisplay()->displayID(), 1);
}

TEST_F(DefaultScenario, DescribesABuiltInPanelA4KMonitorATVAndALinkedDevice) {
    auto builtIn = XwDisplay::initWithJvsDisplayID(1);
    auto monitor = XwDisplay::initWithJvsDisplayID(2);
    auto tv = XwDisplay::initWithJvsDisplayID(3);
    EXPECT_TRUE(builtIn->isBuiltIn());
    EXPECT_TRUE(builtIn->isBuiltInCrisplane());
    EXPECT_EQ(builtIn->currentMode()->scale(), 2.0f);
    EXPECT_TRUE(monitor->is4K());
    EXPECT_EQ(monitor->modesOfType(0).size(), 5u);
    EXPECT_TRUE(tv->isTV());
    EXPECT_TRUE(tv->supportsUnderscan());
    EXPECT_EQ(tv->underscan(), 10);
    // The default scenario carries a crossdeck section, which the machine keeps among its scenario
    // sections.
    EXPECT_TRUE(machine()->scenario().sections.contains("crossdeck"));
}

// A framework section, as a device framework plugs one in.
struct GadgetPart : sim::FrameworkPart {
    // The top-level scenario key this part reads.
    static constexpr std::string_view kSection = "testGadgets";
    // An absent section yields a part with count 0. Otherwise a missing count also defaults to 0,
    // and finish() refuses keys that were not read, which is how "cuont" in a later test becomes
    // an unknown-key error.
    static std::unique_ptr<GadgetPart> fromScenario(const sim::JsonNode& section, sim::Machine&) {
        auto part = std::make_unique<GadgetPart>();
        if (!section.isPresent()) return part;
        auto reader = section.object();
        part->count = reader.get("count", 0);
        reader.finish();
        return part;
    }
    // One fault point, gadgetConnect, that can answer only with an error.
    static std::vector<sim::FaultPoint> faultPoints() {
        return {{"gadgetConnect", "Gadgets", {sim::FaultKind::error}}};
    }
    std::int32_t count = 0;
};

TEST(ScenarioLoader, AMachineHasTheSystemsCalibratorUnlessItsWorkspaceListsItsOwnApplications) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::string> installed;
    };
    // Without a workspace section the machine gets the calibrator. Any workspace section, even one
    // listing no applications, replaces it with its own list.
    const Case cases[] = {
        {"no workspace section", R"({})", {"com.tavrel.displaycalibrator"}},
        {"a workspace with no applications", R"({ "workspace": { "applications": [] } })", {}},
        {"a workspace of its own",
         R"({ "workspace": { "applications": [ { "bundleIdentifier": "com.example.viewer", "url": "file:///v.app" } ] } })",
         {"com.example.viewer"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto scenario = sim::parseScenario(c.text, "workspace.json");
        ASSERT_TRUE(scenario.hasValue()) << scenario.error();
        std::vector<std::string> installed;
        // Every application the scenario installs starts out not running.
        for (const auto& application : scenario->workspace.applications) {
            installed.push_back(application.bundleIdentifier);
            EXPECT_FALSE(application.isRunning);
        }
        EXPECT_EQ(installed, c.installed);
    }
}

class FrameworkSections : public SimTest {
protected:
    // The section is registered first, so it is in place before any machine the base fixture sets
    // up.
    void SetUp() override {
        sim::registerSection<GadgetPart>();
        SimTest::SetUp();
    }
};

TEST_F(FrameworkSections, AFrameworkReadsItsOwnSectionIntoAFreshPartPerMachine) {
    auto scenario = sim::parseScenario(
        R"({ "testGadgets": { "count": 3 }, "faults": [ { "call": "gadgetConnect", "throw": {} } ] })", "gadgets.json");
    ASSERT_TRUE(scenario.hasValue()) << scenario.error();
    useScenario(*scenario);
    EXPECT_EQ(machine()->part<GadgetPart>().count, 3);
    // The changed count must not carry into the next machine: installing the same scenario again
    // reads the section into a new part, giving 3 again.
    machine()->part<GadgetPart>().count = 5;

    useScenario(*scenario);
    EXPECT_EQ(machine()->part<GadgetPart>().count, 3);
    // The scenario's "throw" answer is read as the error kind that gadgetConnect declares.
    EXPECT_EQ(machine()->faults().take("gadgetConnect")->kind, sim::FaultKind::error);
}

TEST_F(FrameworkSections, ARefusedSectionLeavesTheInstalledMachine) {
    auto before = machine();
    auto scenario = sim::parseScenario(R"({ "testGadgets": { "cuont": 3 } })", "gadgets.json");
    // Parsing accepts the misspelt key. A framework section is read, and refused, only when a
    // machine is built from it.
    ASSERT_TRUE(scenario.hasValue());
    // reset returns the refusal as a value, and the machine() check below shows the installed
    // machine is still the same object.
    auto made = sim::Machine::reset(*scenario);
    ASSERT_FALSE(made.hasValue());
    EXPECT_EQ(made.error().text(), "gadgets.json: $.testGadgets.cuont: unknown key \"cuont\"");
    EXPECT_EQ(machine(), before);
}

// A scenario presets preference keys, so that no test or script needs a prepared preference
// folder: they answer until a value is stored, are never written, and go with the machine.
TEST_F(FrameworkSections, AScenarioPresetsPreferencesThatAStoredValueOverrides) {
    const TemporaryFolder folder("sim-preference-presets");
    // Preference writes go under this temporary folder, so the file check below looks at a folder
    // no other test shares.
    kernova::setPreferencesRoot(folder.path());
    auto scenario = sim::parseScenario(R"({ "preferences": {
        "com.tavrel.servira.orluned": { "ActivityAdvertisingAllowed": false },
        "com.tavrel.displays-pane": { "showListByDefault": true, "sizes": [1, 2.5, "three"],
                                      "window": { "width": 720 } } } })",
                                       "presets.json");
    ASSERT_TRUE(scenario.hasValue()) << scenario.error();
    useScenario(*scenario);
    // A preset answers through the app-value call and also through the full current-user, any-host
    // lookup below.
    EXPECT_EQ(JqPreferencesCopyAppValue("ActivityAdvertisingAllowed", "com.tavrel.servira.orluned"),
              plist::Value(false));
    EXPECT_EQ(JqPreferencesCopyValue("showListByDefault", "com.tavrel.displays-pane", kJqPreferencesCurrentUser,
                                     kJqPreferencesAnyHost),
              plist::Value(true));
    // Mixed arrays keep each element's type: 1 stays an integer, 2.5 a real and "three" a string.
    EXPECT_EQ(JqPreferencesCopyAppValue("sizes", "com.tavrel.displays-pane"),
              plist::Value(plist::Array{plist::Value(1), plist::Value(2.5), plist::Value("three")}));
    EXPECT_EQ(JqPreferencesCopyAppValue("missing", "com.tavrel.displays-pane"), std::nullopt);

    // A stored and synchronised value overrides the preset, yet no plist file appears for the
    // other preset domain.
    JqPreferencesSetValue("showListByDefault", plist::Value(false), "com.tavrel.displays-pane",
                          kJqPreferencesCurrentUser, kJqPreferencesAnyHost);
    ASSERT_TRUE(JqPreferencesSynchronize("com.tavrel.displays-pane", kJqPreferencesCurrentUser, kJqPreferencesAnyHost));
    EXPECT_EQ(JqPreferencesCopyAppValue("showListByDefault", "com.tavrel.displays-pane"), plist::Value(false));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "current-user" / "com.tavrel.servira.orluned.plist"));

    // Resetting to a machine without presets drops them, so the key answers nothing again.
    sim::Machine::reset();
    EXPECT_EQ(JqPreferencesCopyAppValue("ActivityAdvertisingAllowed", "com.tavrel.servira.orluned"), std::nullopt);
    kernova::resetPreferences();
}

TEST_F(FrameworkSections, APreferencePresetThatCannotBeKeptIsRefused) {
    struct Case {
        const char* section;
        const char* error;
    };
    // Each message is matched as a substring: a section that is not an object, a null value, a
    // domain that is not an object, and a domain name holding ".." and a slash.
    const Case cases[] = {
        {R"([1])", "$.preferences: expected an object"},
        {R"({ "com.tavrel.x": { "key": null } })", "$.preferences.com.tavrel.x.key: a preference value is"},
        {R"({ "com.tavrel.x": true })", "$.preferences.com.tavrel.x: a domain holds an object"},
        {R"({ "../escape": { "key": 1 } })", "$.preferences.../escape: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        // The preferences section parses; the refusal comes only from Machine::reset.
        auto scenario = sim::parseScenario(std::string(R"({ "preferences": )") + c.section + " }", "presets.json");
        ASSERT_TRUE(scenario.hasValue()) << scenario.error();
        auto made = sim::Machine::reset(*scenario);
        ASSERT_FALSE(made.hasValue());
        EXPECT_NE(made.error().text().find(c.error), std::string::npos) << made.error().text();
    }
}

TEST_F(FrameworkSections, AScenarioBuiltInCodeIsCheckedLikeAFile) {
    auto scenario = rowOfDisplays(2);
    scenario.name = "side-by-side";
    // Display 2 is made to mirror itself. A scenario built in code goes through the same checks at
    // reset, with its name in place of a file name in the message.
    scenario.displays[1].mirrors = 2;
    auto made = sim::Machine::reset(scenario);
    ASSERT_FALSE(made.hasValue());
    EXPECT_EQ(made.error().text(), "side-by-side: $.displays[1].mirrors: a display cannot mirror itself");
}

}  // namespace

namespace {

class MachineSettings : public SimTest {};

TEST_F(MachineSettings, AnInstalledMachineHandsItsIdentityAndFileRootToTheirServices) {
    const TemporaryFolder folder("sim-machine-settings");
    const auto root = folder.path();
    // The temporary folder's path is spliced into the JSON text as the fileRoot value.
    auto scenario = sim::parseScenario(R"({
        "computer": { "modelName": "Unitrex9,1", "productType": "Unitrex9,1", "enclosureColor": 3,
                      "internalBuild": true },
        "fileRoot": ")" + root.string() + R"(" })",
                                       "identity.json");
    ASSERT_TRUE(scenario.hasValue()) << scenario.error();
    useScenario(*scenario);
    EXPECT_EQ(Tsi_CopyComputerModelName(true), "Unitrex9,1");
    EXPECT_TRUE(IsTavrelInternalBuild());
    EXPECT_EQ(machine::fileRoot(), root);
    auto answers = TmCopyMultipleAnswers({kTmQuestionProductType}, std::nullopt);
    ASSERT_TRUE(answers.has_value());
    EXPECT_EQ(*answers->asDictionary()->find(kTmQuestionProductType), plist::Value("Unitrex9,1"));

    // After a reset to a plain machine, the file root returns to the default and the
    // internal-build flag is off again.
    sim::Machine::reset();
    EXPECT_EQ(machine::fileRoot(), machine::defaultFileRoot());
    EXPECT_FALSE(IsTavrelInternalBuild());
}

}  // namespace
