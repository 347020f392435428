/*
 * Tests the tablet-display preferences kept in one user-defaults suite: reads of absent keys,
 * writes that store only values that differ from the default, the module's sidebar and strip
 * selections mapped onto those keys, and the cached space mode. The fixture's store() resets the
 * five keys and seeds chosen values, and stored() reads back whichever of them are present. Each
 * case can therefore compare the whole suite against one expected map. Every test calls start() or
 * startWith() before it reaches TandelSettings::shared() or a module. The write cases also clear
 * the journal and the log, so only the write under test is counted.
 */
#include "tests/roles/RolesFixture.h"

#include "roles/TandelModule.h"
#include "roles/TandelSettings.h"
#include "tests/support/Scenarios.h"

#include "platform/preferences/ZqUserDefaults.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace displays {
namespace {

using ::testing::ElementsAre;
using Key = TandelPreferenceKey;

// The suite's stored keys and their Boolean values.
using Stored = std::map<std::string, bool>;

class TandelOptionsTest : public RolesTest {
protected:
    // The suite the tests seed and inspect; the write tests show that the settings write to this
    // same domain.
    ZqUserDefaults suite{"com.tavrel.tandel.display"};

    // All five keys are removed first, so a case starts from exactly `values` and nothing is left
    // over from the case before it; store({}) leaves no keys, which every setting reads as its
    // default.
    void store(const Stored& values) {
        for (const auto key : {"sidebarShown", "sidebarRight", "showFendrow", "fendrowTop", "doubleTapEnabled"})
            suite.removeObjectForKey(key);
        // setBool takes the value before the key.
        for (const auto& [key, value] : values) suite.setBool(value, key);
    }
    // Only keys present in the suite appear in the result, so a value that went back to its
    // default and was removed is missing from the map rather than mapped to false or true.
    Stored stored() const {
        Stored values;
        for (const auto key : {"sidebarShown", "sidebarRight", "showFendrow", "fendrowTop", "doubleTapEnabled"})
            if (const auto value = suite.objectForKey(key)) values[key] = *value->asBool();
        return values;
    }
};

// With no key stored, the settings read as: sidebar shown on the left, strip shown at the bottom,
// double tap off.
TEST_F(TandelOptionsTest, AbsentKeysReadAsTheirDefaults) {
    start();
    const auto settings = TandelSettings::shared();
    EXPECT_TRUE(settings->sidebarShown());
    EXPECT_FALSE(settings->sidebarRight());
    EXPECT_TRUE(settings->showFendrow());
    EXPECT_FALSE(settings->fendrowTop());
    EXPECT_FALSE(settings->doubleTapEnabled());
}

// A write equal to the default removes the key, and a write that differs from it stores the key. A
// write equal to the value already in effect leaves the suite as it was and reports nothing, even
// when that value is a stored default.
TEST_F(TandelOptionsTest, WritesStoreOnlyTheValueThatDiffersFromTheDefault) {
    struct Case {
        const char* name;
        Stored before;
        Key key;
        bool value;
        Stored after;
        bool reported;
    };
    // Each row gives the suite before the write, the key and value written, the suite after, and
    // whether a change is reported.
    const std::vector<Case> cases{
        {"hiding the sidebar stores false", {}, Key::sidebarShown, false, {{"sidebarShown", false}}, true},
        {"showing a shown sidebar writes nothing", {}, Key::sidebarShown, true, {}, false},
        {"showing a hidden sidebar removes the key", {{"sidebarShown", false}}, Key::sidebarShown, true, {}, true},
        {"a strip at the bottom removes the top key", {{"fendrowTop", true}}, Key::fendrowTop, false, {}, true},
        {"the bottom again writes nothing", {}, Key::fendrowTop, false, {}, false},
        {"double tap on stores true", {}, Key::doubleTapEnabled, true, {{"doubleTapEnabled", true}}, true},
        {"a stored default counts as the default",
         {{"sidebarRight", false}},
         Key::sidebarRight,
         false,
         {{"sidebarRight", false}},
         false},
    };
    start();
    const auto settings = TandelSettings::shared();
    // The settings object is shared across rows, so store() re-seeds the suite before every write.
    for (const auto& write : cases) {
        store(write.before);
        clearJournal();
        clearLog();
        // The value comes before the key.
        settings->setPreference(write.value, write.key);
        EXPECT_EQ(stored(), write.after) << write.name;
        // A reported change shows as one preferencesChanged journal entry, whose arguments are
        // "keys=" followed by the key's raw value, and as one log message naming the same key.
        const auto reports = journalArguments("preferencesChanged");
        EXPECT_EQ(reports.size(), write.reported ? 1u : 0u) << write.name;
        if (write.reported) {
            EXPECT_EQ(reports.front(), "keys=" + std::string(rawValue(write.key))) << write.name;
            EXPECT_EQ(countMessages("Tandel preference changed for key: " + std::string(rawValue(write.key))), 1u)
                << write.name;
        }
    }
}

// Display 20 gets the module in this scenario; with nothing stored, it starts with the sidebar on
// the left and the strip at the bottom.
TEST_F(TandelOptionsTest, SelectionsMapToTheStoredOptions) {
    startWith(tabletScenario(false, false));
    const auto module = this->module<TandelModule>(20, ModuleType::tandel);
    ASSERT_TRUE(module);
    EXPECT_EQ(module->sidebarState(), SidebarState::onLeft);
    EXPECT_EQ(module->fendrowState(), FendrowState::onBottom);

    // onRight stores sidebarRight as true and onTop stores fendrowTop as true; the defaults left
    // and bottom stay absent.
    module->setSidebarState(SidebarState::onRight);
    module->setFendrowState(FendrowState::onTop);
    EXPECT_EQ(stored(), (Stored{{"sidebarRight", true}, {"fendrowTop", true}}));
    // "Never" keeps the edge, so the sidebar comes back where it was.
    module->setSidebarState(SidebarState::off);
    // Turning the sidebar off stores sidebarShown as false but leaves sidebarRight in place.
    EXPECT_EQ(stored(), (Stored{{"sidebarShown", false}, {"sidebarRight", true}, {"fendrowTop", true}}));
    EXPECT_EQ(module->sidebarState(), SidebarState::off);
    // Choosing an edge again shows the sidebar and keeps that edge's stored value.
    module->setSidebarState(SidebarState::onRight);
    EXPECT_EQ(module->sidebarState(), SidebarState::onRight);
    module->setSidebarState(SidebarState::off);
    // Going off and then to the left brings both sidebar keys back to their defaults, so both are
    // removed and only the strip key remains.
    module->setSidebarState(SidebarState::onLeft);
    EXPECT_EQ(stored(), (Stored{{"fendrowTop", true}}));
    clearJournal();
    // The strip is already on top, so this write reports no change.
    module->setFendrowState(FendrowState::onTop);
    EXPECT_EQ(journalCount("preferencesChanged"), 0u);
}

// While spaces span displays, the strip reads as off whatever is stored, yet selections still
// reach the suite.
TEST_F(TandelOptionsTest, WhileSpacesSpanDisplaysTheStripReadsNeverButIsStillStored) {
    startWith(tabletScenario(false, true));
    const auto module = this->module<TandelModule>(20, ModuleType::tandel);
    ASSERT_TRUE(module);
    // This scenario's second argument makes spaces span displays.
    EXPECT_EQ(module->fendrowState(), FendrowState::off);
    module->setFendrowState(FendrowState::onTop);
    EXPECT_EQ(stored(), (Stored{{"fendrowTop", true}}));
    // The stored top edge does not change what the module reads.
    EXPECT_EQ(module->fendrowState(), FendrowState::off);
    // Off writes showFendrow as false even though the state already read as off, because what is
    // stored for showFendrow was still its default.
    module->setFendrowState(FendrowState::off);
    EXPECT_EQ(stored(), (Stored{{"showFendrow", false}, {"fendrowTop", true}}));
}

// Two reads of the space mode query the window server at most once.
TEST_F(TandelOptionsTest, TheSpaceModeIsAskedOnce) {
    startWith(tabletScenario(false, false));
    clearJournal();
    const auto settings = TandelSettings::shared();
    EXPECT_FALSE(settings->spacesSpanDisplays());
    EXPECT_FALSE(settings->spacesSpanDisplays());
    // "At most once" allows the answer to have been fetched before the journal was cleared.
    EXPECT_LE(journalCount("JvsGetSpaceManagementMode"), 1u);
}

// In this scenario display 20 has the module and display 2 has none.
TEST_F(TandelOptionsTest, OnlyADisplayWhoseTabletExtendsHasTheModule) {
    startWith(tabletScenario(false, false));
    EXPECT_TRUE((module<TandelModule>(20, ModuleType::tandel)));
    EXPECT_FALSE((module<TandelModule>(2, ModuleType::tandel)));
}

}  // namespace
}  // namespace displays
