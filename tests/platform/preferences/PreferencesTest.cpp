#include "PreferencesFixture.h"

#include "platform/Kernova.h"
#include "platform/preferences/PreferenceStore.h"
#include "platform/preferences/ZqUserDefaults.h"

#include "platform/plist/Coding.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace {

using kernova::HostScope;
using kernova::UserScope;
using plist::Array;
using plist::Dictionary;
using plist::Value;

constexpr std::string_view kDisplaysDomain = "com.tavrel.preference.displays2";

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files.push_back(entry.path());
    }
    return files;
}

// A second store on the same root: what the next run of the program would read.
std::optional<Value> valueInNewStore(const std::filesystem::path& root, std::string_view key,
                                     std::string_view domain = kDisplaysDomain, UserScope user = UserScope::current,
                                     HostScope host = HostScope::current) {
    return kernova::PreferenceStore(root).copyValue(key, domain, user, host);
}

TEST_F(PreferencesTest, SynchronisedValuesAreReadBackByANewStore) {
    Value presets(Dictionary{{"displayID-0000002A", Array{0, 3}}, {"displayID-00000001", Array{}}});
    JqPreferencesSetValue("displayPresets", presets, kDisplaysDomain, kJqPreferencesCurrentUser,
                          kJqPreferencesCurrentHost);
    JqPreferencesSetValue("zero", Value(0), kDisplaysDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost);
    JqPreferencesSetValue("off", kJqBooleanFalse, kDisplaysDomain, kJqPreferencesCurrentUser,
                          kJqPreferencesCurrentHost);

    // Buffered: the writing store sees the change, the disk does not yet.
    EXPECT_EQ(
        JqPreferencesCopyValue("displayPresets", kDisplaysDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost),
        presets);
    EXPECT_EQ(valueInNewStore(_root, "displayPresets"), std::nullopt);

    EXPECT_TRUE(JqPreferencesSynchronize(kDisplaysDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost));
    EXPECT_EQ(valueInNewStore(_root, "displayPresets"), presets);
    // Stored values keep their type: 0 stays an integer and false a Boolean.
    EXPECT_EQ(valueInNewStore(_root, "zero"), Value(0));
    EXPECT_EQ(valueInNewStore(_root, "off"), Value(false));
    EXPECT_TRUE(_reports.empty());
}

TEST_F(PreferencesTest, SettingNoValueRemovesTheKey) {
    JqPreferencesSetValue("displayPresets", Value(Array{1}), kDisplaysDomain, kJqPreferencesCurrentUser,
                          kJqPreferencesCurrentHost);
    JqPreferencesSynchronize(kDisplaysDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost);
    JqPreferencesSetValue("displayPresets", std::nullopt, kDisplaysDomain, kJqPreferencesCurrentUser,
                          kJqPreferencesCurrentHost);
    EXPECT_EQ(
        JqPreferencesCopyValue("displayPresets", kDisplaysDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost),
        std::nullopt);
    EXPECT_TRUE(JqPreferencesSynchronize(kDisplaysDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost));
    EXPECT_EQ(valueInNewStore(_root, "displayPresets"), std::nullopt);
}

TEST_F(PreferencesTest, InterruptedWriteLeavesTheOldValue) {
    auto& store = *kernova::sharedPreferenceStore();
    store.setValue("displayPresets", Value("old"), kDisplaysDomain, UserScope::current, HostScope::current);
    ASSERT_TRUE(store.synchronize(kDisplaysDomain, UserScope::current, HostScope::current));

    store.setValue("displayPresets", Value("new"), kDisplaysDomain, UserScope::current, HostScope::current);
    kernova::setSynchronizeFault(kernova::WriteFault::interruptBeforeRename);
    EXPECT_FALSE(JqPreferencesSynchronize(kDisplaysDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost));

    // The temporary file was written in full next to the old file, but never renamed.
    auto folder =
        kernova::preferenceFilePath(_root, kDisplaysDomain, UserScope::current, HostScope::current).parent_path();
    EXPECT_EQ(filesIn(folder).size(), 2u);
    EXPECT_EQ(valueInNewStore(_root, "displayPresets"), Value("old"));
    EXPECT_TRUE(wasReported("interrupted before the rename"));
    // The change stays buffered and readable, and the next synchronisation writes it.
    EXPECT_EQ(store.copyValue("displayPresets", kDisplaysDomain, UserScope::current, HostScope::current), Value("new"));

    kernova::setSynchronizeFault(kernova::WriteFault::none);
    EXPECT_TRUE(JqPreferencesSynchronize(kDisplaysDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost));
    EXPECT_EQ(valueInNewStore(_root, "displayPresets"), Value("new"));
}

TEST_F(PreferencesTest, FailedSynchroniseLeavesTheDiskUntouched) {
    kernova::setSynchronizeFault(kernova::WriteFault::failBeforeWriting);
    JqPreferencesSetValue("k", Value(1), kDisplaysDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost);
    EXPECT_FALSE(JqPreferencesSynchronize(kDisplaysDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost));
    EXPECT_FALSE(std::filesystem::exists(_root / "current-user-current-host"));
    EXPECT_TRUE(wasReported("injected fault"));
}

struct DamagedFileCase {
    std::string_view name;
    std::string contents;
    std::string_view reason;
};

TEST_F(PreferencesTest, DamagedFileIsReportedReadAsEmptyAndKeptAside) {
    auto binary = *plist::encode(Value(Dictionary{{"key", "value"}}));
    const DamagedFileCase cases[] = {
        {"empty file", "", "is not a property list"},
        {"text", "showListByDefault = YES", "is not a property list"},
        {"truncated binary", std::string(binary.begin(), binary.end() - 10), "is not a property list"},
        {"array at the top", "<plist><array><true/></array></plist>", "holds a top-level array, not a dictionary"},
        {"unclosed XML", "<plist><dict><key>key</key><string>value", "is not a property list"},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string domain = "com.tavrel.damaged" + std::to_string(round++);
        auto path = userFile(domain);
        writeFile(path, c.contents);
        _reports.clear();

        ZqUserDefaults defaults(domain);
        EXPECT_EQ(defaults.objectForKey("key"), std::nullopt);
        EXPECT_TRUE(wasReported(path.string())) << (_reports.empty() ? "no report" : _reports.front());
        EXPECT_TRUE(wasReported(std::string(c.reason)));

        // The next write replaces the file but keeps the damaged one for the user.
        defaults.setBool(true, "key");
        EXPECT_EQ(readFile(path.string() + ".damaged"), c.contents);
        EXPECT_EQ(valueInNewStore(_root, "key", domain, UserScope::current, HostScope::any), Value(true));
    }
}

TEST_F(PreferencesTest, AppValuesSearchTheScopesInOrderUnderTheManagedLayer) {
    constexpr std::string_view kDomain = "com.tavrel.servira.orluned";
    auto set = [&](std::string_view user, std::string_view host, std::string_view text) {
        JqPreferencesSetValue("ActivityAdvertisingAllowed", Value(std::string(text)), kDomain, user, host);
    };
    auto appValue = [&] { return JqPreferencesCopyAppValue("ActivityAdvertisingAllowed", kDomain); };

    EXPECT_EQ(appValue(), std::nullopt);
    set(kJqPreferencesAnyUser, kJqPreferencesAnyHost, "any user, any host");
    EXPECT_EQ(appValue(), Value("any user, any host"));
    set(kJqPreferencesAnyUser, kJqPreferencesCurrentHost, "any user, this host");
    EXPECT_EQ(appValue(), Value("any user, this host"));
    set(kJqPreferencesCurrentUser, kJqPreferencesAnyHost, "this user, any host");
    EXPECT_EQ(appValue(), Value("this user, any host"));
    set(kJqPreferencesCurrentUser, kJqPreferencesCurrentHost, "this user, this host");
    EXPECT_EQ(appValue(), Value("this user, this host"));

    EXPECT_FALSE(JqPreferencesAppValueIsForced("ActivityAdvertisingAllowed", kDomain));
    kernova::setManagedPreference("ActivityAdvertisingAllowed", Value("managed"), kDomain);
    EXPECT_TRUE(JqPreferencesAppValueIsForced("ActivityAdvertisingAllowed", kDomain));
    EXPECT_EQ(appValue(), Value("managed"));
    // A scoped read still answers the user's own value.
    EXPECT_EQ(JqPreferencesCopyValue("ActivityAdvertisingAllowed", kDomain, kJqPreferencesCurrentUser,
                                     kJqPreferencesCurrentHost),
              Value("this user, this host"));
    EXPECT_FALSE(JqPreferencesAppValueIsForced("ActivityReceivingAllowed", kDomain));
    EXPECT_FALSE(JqPreferencesAppValueIsForced("ActivityAdvertisingAllowed", "com.tavrel.crossdeck"));

    kernova::setManagedPreference("ActivityAdvertisingAllowed", std::nullopt, kDomain);
    EXPECT_FALSE(JqPreferencesAppValueIsForced("ActivityAdvertisingAllowed", kDomain));
    EXPECT_EQ(appValue(), Value("this user, this host"));
}

TEST_F(PreferencesTest, EachScopeIsItsOwnFile) {
    JqPreferencesSetValue("k", Value(1), kDisplaysDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost);
    JqPreferencesSetValue("k", Value(2), kDisplaysDomain, kJqPreferencesCurrentUser, kJqPreferencesAnyHost);
    ASSERT_TRUE(JqPreferencesSynchronize(kDisplaysDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost));
    ASSERT_TRUE(JqPreferencesSynchronize(kDisplaysDomain, kJqPreferencesCurrentUser, kJqPreferencesAnyHost));
    EXPECT_EQ(valueInNewStore(_root, "k", kDisplaysDomain, UserScope::current, HostScope::current), Value(1));
    EXPECT_EQ(valueInNewStore(_root, "k", kDisplaysDomain, UserScope::current, HostScope::any), Value(2));
    EXPECT_EQ(valueInNewStore(_root, "k", kDisplaysDomain, UserScope::any, HostScope::any), std::nullopt);
}

TEST_F(PreferencesTest, SynchroniseMergesWithAnotherWritersChanges) {
    kernova::PreferenceStore other(_root);
    auto& mine = *kernova::sharedPreferenceStore();
    EXPECT_EQ(mine.copyValue("theirs", kDisplaysDomain, UserScope::current, HostScope::current), std::nullopt);

    other.setValue("theirs", Value(1), kDisplaysDomain, UserScope::current, HostScope::current);
    other.setValue("shared", Value("theirs"), kDisplaysDomain, UserScope::current, HostScope::current);
    ASSERT_TRUE(other.synchronize(kDisplaysDomain, UserScope::current, HostScope::current));

    mine.setValue("mine", Value(2), kDisplaysDomain, UserScope::current, HostScope::current);
    mine.setValue("shared", Value("mine"), kDisplaysDomain, UserScope::current, HostScope::current);
    ASSERT_TRUE(mine.synchronize(kDisplaysDomain, UserScope::current, HostScope::current));

    EXPECT_EQ(valueInNewStore(_root, "theirs"), Value(1));
    EXPECT_EQ(valueInNewStore(_root, "mine"), Value(2));
    EXPECT_EQ(valueInNewStore(_root, "shared"), Value("mine"));
    // With nothing to write, synchronising only picks up the other writer's changes.
    other.setValue("theirs", Value(3), kDisplaysDomain, UserScope::current, HostScope::current);
    ASSERT_TRUE(other.synchronize(kDisplaysDomain, UserScope::current, HostScope::current));
    ASSERT_TRUE(mine.synchronize(kDisplaysDomain, UserScope::current, HostScope::current));
    EXPECT_EQ(mine.copyValue("theirs", kDisplaysDomain, UserScope::current, HostScope::current), Value(3));
}

// A write keeps the file's keys where they were: changed values in place, removed keys
// gone, new keys after the others in the order they were set.
TEST_F(PreferencesTest, SynchroniseKeepsTheFilesKeyOrder) {
    kernova::PreferenceStore other(_root);
    for (const auto* key : {"a", "b", "c", "d"}) {
        other.setValue(key, Value(key), kDisplaysDomain, UserScope::current, HostScope::current);
    }
    ASSERT_TRUE(other.synchronize(kDisplaysDomain, UserScope::current, HostScope::current));

    auto& mine = *kernova::sharedPreferenceStore();
    mine.setValue("new", Value(1), kDisplaysDomain, UserScope::current, HostScope::current);
    mine.setValue("c", Value(2), kDisplaysDomain, UserScope::current, HostScope::current);
    mine.setValue("b", std::nullopt, kDisplaysDomain, UserScope::current, HostScope::current);
    mine.setValue("a", std::nullopt, kDisplaysDomain, UserScope::current, HostScope::current);
    mine.setValue("a", Value(3), kDisplaysDomain, UserScope::current, HostScope::current);
    mine.setValue("gone", Value(4), kDisplaysDomain, UserScope::current, HostScope::current);
    mine.setValue("gone", std::nullopt, kDisplaysDomain, UserScope::current, HostScope::current);
    ASSERT_TRUE(mine.synchronize(kDisplaysDomain, UserScope::current, HostScope::current));

    auto file = kernova::readPreferenceFile(
        kernova::preferenceFilePath(_root, kDisplaysDomain, UserScope::current, HostScope::current));
    ASSERT_EQ(file.problem, std::nullopt);
    // Changes to one key before a write are one change, its last: "a" keeps its place.
    EXPECT_EQ(Value(file.values).description(), R"({"a" = 3; "c" = 2; "d" = "d"; "new" = 1})");
}

struct RefusedCallCase {
    std::string_view name;
    std::string domain;
    std::string_view user;
    std::string_view host;
    std::string_view report;
};

TEST_F(PreferencesTest, RefusesDomainsAndScopesThatCouldEscapeTheRoot) {
    const RefusedCallCase cases[] = {
        {"empty domain", "", kJqPreferencesCurrentUser, kJqPreferencesAnyHost, "the name is empty"},
        {"parent folder", "..", kJqPreferencesCurrentUser, kJqPreferencesAnyHost, "must start with"},
        {"path separator", "com.tavrel/../../escape", kJqPreferencesCurrentUser, kJqPreferencesAnyHost, "'/'"},
        {"double dot inside", "com..tavrel", kJqPreferencesCurrentUser, kJqPreferencesAnyHost, "\"..\""},
        {"NUL byte", std::string("com.tavrel\0x", 12), kJqPreferencesCurrentUser, kJqPreferencesAnyHost, "NUL"},
        {"hidden file", ".hidden", kJqPreferencesCurrentUser, kJqPreferencesAnyHost, "must start with"},
        {"absolute path", "/etc/passwd", kJqPreferencesCurrentUser, kJqPreferencesAnyHost, "must start with"},
        {"overlong name", std::string(201, 'a'), kJqPreferencesCurrentUser, kJqPreferencesAnyHost, "longer than 200"},
        {"unknown user scope", "com.tavrel.ok", "root", kJqPreferencesAnyHost, "unknown preference scope"},
        {"unknown host scope", "com.tavrel.ok", kJqPreferencesCurrentUser, "localhost", "unknown preference scope"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        _reports.clear();
        JqPreferencesSetValue("k", Value(1), c.domain, c.user, c.host);
        EXPECT_FALSE(JqPreferencesSynchronize(c.domain, c.user, c.host));
        EXPECT_EQ(JqPreferencesCopyValue("k", c.domain, c.user, c.host), std::nullopt);
        EXPECT_TRUE(wasReported(std::string(c.report))) << (_reports.empty() ? "no report" : _reports.front());
    }
    EXPECT_TRUE(filesIn(_root).empty());
}

TEST_F(PreferencesTest, RefusesAValueTheFileCannotCarryWithoutBlockingTheDomain) {
    JqPreferencesSetValue("bad", Value(std::string("\xFF")), kDisplaysDomain, kJqPreferencesCurrentUser,
                          kJqPreferencesCurrentHost);
    JqPreferencesSetValue("good", Value(1), kDisplaysDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost);
    EXPECT_TRUE(wasReported("not valid UTF-8"));
    EXPECT_TRUE(JqPreferencesSynchronize(kDisplaysDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost));
    EXPECT_EQ(valueInNewStore(_root, "good"), Value(1));
    EXPECT_EQ(valueInNewStore(_root, "bad"), std::nullopt);
}

TEST_F(PreferencesTest, ConcurrentWritersLoseNoChange) {
    constexpr int kThreads = 4;
    constexpr int kKeysPerThread = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kKeysPerThread; ++i) {
                JqPreferencesSetValue("key-" + std::to_string(t) + "-" + std::to_string(i), Value(i), kDisplaysDomain,
                                      kJqPreferencesCurrentUser, kJqPreferencesCurrentHost);
                if (i % 5 == 0) {
                    JqPreferencesSynchronize(kDisplaysDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost);
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    ASSERT_TRUE(JqPreferencesSynchronize(kDisplaysDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost));
    auto contents = kernova::readPreferenceFile(
        kernova::preferenceFilePath(_root, kDisplaysDomain, UserScope::current, HostScope::current));
    EXPECT_EQ(contents.values.size(), static_cast<std::size_t>(kThreads * kKeysPerThread));
}

struct RootCase {
    std::string_view name;
    std::optional<std::string_view> xdgDataHome;
    std::optional<std::string_view> home;
    std::optional<std::filesystem::path> expected;
};

TEST(PreferencesRoot, FollowsTheXdgDataHomeThenTheHomeFolder) {
    const RootCase cases[] = {
        {"XDG data home", "/data", "/home/ann", "/data/displays-pane/preferences"},
        {"relative XDG data home is ignored", "data", "/home/ann", "/home/ann/.local/share/displays-pane/preferences"},
        {"empty XDG data home is ignored", "", "/home/ann", "/home/ann/.local/share/displays-pane/preferences"},
        {"home only", std::nullopt, "/home/ann", "/home/ann/.local/share/displays-pane/preferences"},
        {"neither", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kernova::defaultPreferencesRoot(c.xdgDataHome, c.home), c.expected);
    }
}

}  // namespace
