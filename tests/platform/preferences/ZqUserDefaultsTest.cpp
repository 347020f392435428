/*
 * Tests the user-defaults wrapper against the preference store. A table fixes how
 * kernova::booleanReading turns each plist value kind into a bool. The PreferencesTest fixture
 * tests check several behaviours: standard defaults and named suites write through the store;
 * standard defaults follow the current application domain; a suite sees writes made directly
 * through the shared store; managed values win over user values; and a domain the store rejects
 * neither reads nor writes. Reading back through a PreferenceStore built anew over `_root` checks
 * what a later run would see, not just what the wrapper holds.
 */
#include "PreferencesFixture.h"

#include "platform/preferences/BooleanReading.h"
#include "platform/preferences/PreferenceStore.h"
#include "platform/preferences/ZqUserDefaults.h"

#include "platform/Kernova.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using plist::Value;

// One table row: the name shown by SCOPED_TRACE on failure, the stored value (nullopt stands for a
// missing key) and the bool it must read as.
struct BooleanReadingCase {
    std::string_view name;
    std::optional<Value> value;
    bool expected;
};

// Numbers read true when nonzero, so -7 and the largest uint64 are true while 0, 0.0 and NaN are
// false. Text is true only for the tested spellings of yes and true, in either case, and for
// exactly "1". The digit 2, a leading space, "on" and empty text are false. Data, arrays and dates
// are false even when they hold a true element.
TEST(UserDefaultsBooleanReading, ReadsEveryKindByOneFixedRule) {
    const BooleanReadingCase cases[] = {
        {"absent", std::nullopt, false},
        {"true", Value(true), true},
        {"false", Value(false), false},
        {"integer one", Value(1), true},
        {"integer zero", Value(0), false},
        {"negative integer", Value(-7), true},
        {"unsigned above int64", Value(std::numeric_limits<std::uint64_t>::max()), true},
        {"fractional real", Value(0.5), true},
        {"zero real", Value(0.0), false},
        {"NaN", Value(std::numeric_limits<double>::quiet_NaN()), false},
        {"YES", Value("YES"), true},
        {"yes", Value("yes"), true},
        {"True", Value("True"), true},
        {"1", Value("1"), true},
        {"2", Value("2"), false},
        {"no", Value("NO"), false},
        {"on", Value("on"), false},
        {"yes with a space", Value(" yes"), false},
        {"empty text", Value(""), false},
        {"data", Value(plist::Data{1}), false},
        {"array holding true", Value(plist::Array{true}), false},
        {"date", Value(plist::Date{1}), false},
    };
    for (const auto& c : cases) {
        // Tags every failure with the row's name, since all rows share one EXPECT_EQ.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kernova::booleanReading(c.value), c.expected);
    }
}

TEST_F(PreferencesTest, StandardDefaultsPersistBothBooleans) {
    auto& defaults = ZqUserDefaults::standardUserDefaults();
    // A key never written reads as false and as no object at all.
    EXPECT_FALSE(defaults.boolForKey("showListByDefault"));
    EXPECT_EQ(defaults.objectForKey("showListByDefault"), std::nullopt);

    defaults.setBool(false, "showListByDefault");
    // Stored even though false reads the same as absent.
    kernova::PreferenceStore nextRun(_root);
    // The explicit false must be found by a store over the same root, in the current-user,
    // any-host scope that setBool writes to.
    EXPECT_EQ(nextRun.copyValue("showListByDefault", kernova::kDefaultApplicationDomain, kernova::UserScope::current,
                                kernova::HostScope::any),
              Value(false));

    defaults.setBool(true, "showListByDefault");
    kernova::setPreferencesRoot(_root);  // a restart
    // The true written before the root is re-pointed must still be read, so it has to be in the
    // store under `_root`.
    EXPECT_TRUE(defaults.boolForKey("showListByDefault"));
}

TEST_F(PreferencesTest, StandardDefaultsFollowTheApplicationDomain) {
    // standardUserDefaults writes to whatever application domain is current when it is used.
    kernova::setApplicationDomain("com.tavrel.settings");
    ZqUserDefaults::standardUserDefaults().setObject(Value("internal"), "ProductType");
    EXPECT_EQ(ZqUserDefaults("com.tavrel.settings").valueForKey("ProductType"), Value("internal"));
    // The default domain stays empty, so the write went only to the domain set above.
    EXPECT_EQ(ZqUserDefaults(std::string(kernova::kDefaultApplicationDomain)).valueForKey("ProductType"), std::nullopt);
}

TEST_F(PreferencesTest, SuitesAreSeparateAndSeeOtherWriters) {
    ZqUserDefaults tablet("com.tavrel.tandel.display");
    // An explicit false is stored as a value, so objectForKey returns false rather than nullopt.
    tablet.setBool(false, "sidebarShown");
    tablet.setObject(Value(1), "doubleTapEnabled");
    EXPECT_EQ(tablet.objectForKey("sidebarShown"), Value(false));
    EXPECT_TRUE(tablet.boolForKey("doubleTapEnabled"));
    // A suite's keys do not leak into the standard defaults.
    EXPECT_EQ(ZqUserDefaults::standardUserDefaults().objectForKey("sidebarShown"), std::nullopt);

    // Another writer of the suite (the tablet agent) changes it through the store.
    auto& store = *kernova::sharedPreferenceStore();
    // The string "YES" is written straight into the store, bypassing the suite object.
    store.setValue("sidebarRight", Value("YES"), "com.tavrel.tandel.display", kernova::UserScope::current,
                   kernova::HostScope::any);
    // The suite sees the outside write, and the boolean rule reads "YES" as true.
    EXPECT_TRUE(tablet.boolForKey("sidebarRight"));

    tablet.removeObjectForKey("sidebarShown");
    // Setting a null object removes the key, just as removeObjectForKey does.
    tablet.setObject(std::nullopt, "doubleTapEnabled");
    EXPECT_EQ(tablet.objectForKey("sidebarShown"), std::nullopt);
    kernova::PreferenceStore nextRun(_root);
    // The removal is visible to a fresh store, not just to this suite object.
    EXPECT_EQ(nextRun.copyValue("doubleTapEnabled", "com.tavrel.tandel.display", kernova::UserScope::current,
                                kernova::HostScope::any),
              std::nullopt);
}

TEST_F(PreferencesTest, ManagedValuesOverrideUserDefaults) {
    ZqUserDefaults suite("com.tavrel.crossdeck");
    suite.setBool(false, "Disable");
    // The user value stays false while a managed true is set for the same key and domain.
    kernova::setManagedPreference("Disable", Value(true), "com.tavrel.crossdeck");
    EXPECT_TRUE(suite.boolForKey("Disable"));
    // The managed value also reports as forced for that key and domain.
    EXPECT_TRUE(JqPreferencesAppValueIsForced("Disable", "com.tavrel.crossdeck"));
}

TEST_F(PreferencesTest, ASuiteTheStoreRefusesReadsEmptyAndWritesNothing) {
    // The domain contains a path step upward, which the store refuses.
    ZqUserDefaults suite("../outside");
    suite.setBool(true, "k");
    // The write was dropped, so the read falls back to false.
    EXPECT_FALSE(suite.boolForKey("k"));
    EXPECT_TRUE(wasReported("invalid preference domain"));
    // No file was created next to the preferences root.
    EXPECT_FALSE(std::filesystem::exists(_root.parent_path() / "outside.plist"));
}

}  // namespace
