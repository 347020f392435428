/*
 * Drives the preference store through the JqPreferences calls, ZqUserDefaults and PreferenceStore
 * objects, and reads the results back the way the next run of the program would. Values set
 * through the JqPreferences calls or a PreferenceStore stay buffered until synchronised, and a
 * second PreferenceStore on the same root reads only what reached the disk. Helpers build binary
 * property lists byte by byte to plant files another program could write, among them damaged ones
 * and ones whose shared objects expand far past their size. The cases cover damage, size limits,
 * injected write faults, scope order under managed values, merging, key order, refused names,
 * concurrent writers and where the root lies.
 */
#include "PreferencesFixture.h"

#include "platform/Kernova.h"
#include "platform/preferences/PreferenceStore.h"
#include "platform/preferences/ZqUserDefaults.h"

#include "platform/plist/Coding.h"

#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <thread>

namespace {

using kernova::HostScope;
using kernova::UserScope;
using plist::Array;
using plist::Dictionary;
using plist::Value;

constexpr std::string_view kDisplaysDomain = "com.tavrel.preference.displays2";

// Every entry, hidden temporary files and folders included; only the count or emptiness is used,
// as the order is the directory's own.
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
    // A fresh store has nothing buffered, so it answers only from the files on disk.
    return kernova::PreferenceStore(root).copyValue(key, domain, user, host);
}

TEST_F(PreferencesTest, SynchronisedValuesAreReadBackByANewStore) {
    // A nested value with an empty array in it, to show the whole structure comes back.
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
    // Puts the key on disk first, so the removal below has to take it out of the file, not only
    // out of the buffer.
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
    // The Jq calls below act on this same shared store: the "new" set here is what
    // JqPreferencesSynchronize writes once the fault is cleared.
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
    // The new store still reads the old value, since the rename that would have replaced the file
    // never happened.
    EXPECT_EQ(valueInNewStore(_root, "displayPresets"), Value("old"));
    EXPECT_TRUE(wasReported("interrupted before the rename"));
    // The change stays buffered and readable, and the next synchronisation writes it.
    EXPECT_EQ(store.copyValue("displayPresets", kDisplaysDomain, UserScope::current, HostScope::current), Value("new"));

    // Cleared so the retry and later tests write normally.
    kernova::setSynchronizeFault(kernova::WriteFault::none);
    EXPECT_TRUE(JqPreferencesSynchronize(kDisplaysDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost));
    EXPECT_EQ(valueInNewStore(_root, "displayPresets"), Value("new"));
}

TEST_F(PreferencesTest, FailedSynchroniseLeavesTheDiskUntouched) {
    kernova::setSynchronizeFault(kernova::WriteFault::failBeforeWriting);
    JqPreferencesSetValue("k", Value(1), kDisplaysDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost);
    EXPECT_FALSE(JqPreferencesSynchronize(kDisplaysDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost));
    // Not even the scope's folder under the root was made.
    EXPECT_FALSE(std::filesystem::exists(_root / "current-user-current-host"));
    EXPECT_TRUE(wasReported("injected fault"));
}

// Appends the low `size` bytes of value, highest first: value 0x0102 with size 4 gives 00 00 01
// 02, and bytes above `size` are dropped.
void appendBigEndian(std::string& out, std::uint64_t value, int size) {
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) {
        out += static_cast<char>(value >> shift);
    }
}

// A binary property list as another program may write it: `objects` given as their bytes,
// object 0 the top, references and offsets four bytes wide.
std::string binaryList(const std::vector<std::string>& objects) {
    // Objects follow the eight-byte header, each offset taken as the output's length just before
    // the object is added.
    std::string out = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (const auto& object : objects) {
        offsets.push_back(out.size());
        out += object;
    }
    // The offset table comes right after the last object; its start goes in the trailer.
    const auto tableStart = out.size();
    for (auto offset : offsets) {
        appendBigEndian(out, offset, 4);
    }
    // Trailer: six zero bytes, offset width 4, reference width 4, then object count, top object 0
    // and table start, eight bytes each. Example: objects of 3 and 1 bytes sit at offsets 8 and
    // 11, and the table starts at 12.
    out.append(6, '\0');
    out += '\4';
    out += '\4';
    appendBigEndian(out, objects.size(), 8);
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, tableStart, 8);
    return out;
}

// Arrays that each hold the next one twice, `levels` deep: small on disk, 2^levels
// references once read.
std::string doublingArrays(int levels) {
    // Worked: levels 2 gives object 0 referring to 1 twice and 1 to 2 twice, so 4 references reach
    // object 2 once read; levels 30 gives 31 objects on disk but 2^30, 1,073,741,824, references.
    std::vector<std::string> objects;
    for (int i = 0; i < levels; ++i) {
        // Object i refers twice to object i + 1, four bytes per reference as binaryList sets.
        std::string twice = "\xA2";
        appendBigEndian(twice, i + 1, 4);
        appendBigEndian(twice, i + 1, 4);
        objects.push_back(twice);
    }
    // The last object, which every chain of references ends at; nothing is appended after it.
    objects.push_back("\xA0");
    return binaryList(objects);
}

// A dictionary whose one key holds an array of `count` references to one 4 KB text.
std::string referencesToOneText(std::uint32_t count) {
    // Object 0 is the dictionary, its one key object 1 and its value object 2, the array; every
    // one of the array's count references goes to object 3, the 4,096-byte text.
    std::string dictionary = "\xD1";
    appendBigEndian(dictionary, 1, 4);
    appendBigEndian(dictionary, 2, 4);
    std::string array = "\xAF\x12";
    appendBigEndian(array, count, 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        appendBigEndian(array, 3, 4);
    }
    // Worked: 200,000 references take 800,000 bytes on disk but reach 200,000 × 4,096 =
    // 819,200,000 bytes of text once read.
    return binaryList({dictionary, "\x53key", array, std::string("\x5F\x11\x10\x00", 4) + std::string(4096, 'x')});
}

struct DamagedFileCase {
    std::string_view name;
    std::string contents;
    std::string_view reason;
};

TEST_F(PreferencesTest, DamagedFileIsReportedReadAsEmptyAndKeptAside) {
    // Encoded in the default format; the truncated case drops its last 10 bytes.
    auto binary = *plist::encode(Value(Dictionary{{"key", "value"}}));
    const DamagedFileCase cases[] = {
        {"empty file", "", "is not a property list"},
        {"text", "showListByDefault = YES", "is not a property list"},
        {"truncated binary", std::string(binary.begin(), binary.end() - 10), "is not a property list"},
        {"array at the top", "<plist><array><true/></array></plist>", "holds a top-level array, not a dictionary"},
        {"unclosed XML", "<plist><dict><key>key</key><string>value", "is not a property list"},
        {"arrays sharing the next twice, 30 levels", doublingArrays(30), "through its shared objects"},
        {"200,000 references to one 4 KB text", referencesToOneText(200000), "through its shared objects"},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A domain of its own per case, so each case's file and ".damaged" copy stand apart.
        std::string domain = "com.tavrel.damaged" + std::to_string(round++);
        // The current-user, any-host file; ZqUserDefaults reads and writes this scope here, as the
        // new store's read with HostScope::any shows.
        auto path = userFile(domain);
        writeFile(path, c.contents);
        // Cleared after the file is planted, so the checks see only this case's reports.
        _reports.clear();

        ZqUserDefaults defaults(domain);
        EXPECT_EQ(defaults.objectForKey("key"), std::nullopt);
        EXPECT_TRUE(wasReported(path.string())) << (_reports.empty() ? "no report" : _reports.front());
        EXPECT_TRUE(wasReported(std::string(c.reason))) << _reports.front();

        // The next write replaces the file but keeps the damaged one for the user.
        defaults.setBool(true, "key");
        // The copy holds the exact bytes, down to an empty ".damaged" for the empty file.
        EXPECT_EQ(readFile(path.string() + ".damaged"), c.contents);
        // No synchronise is called: setBool reaches the disk by itself, as the new store finds it.
        EXPECT_EQ(valueInNewStore(_root, "key", domain, UserScope::current, HostScope::any), Value(true));
    }
}

// A file as large as the reader takes reads whole; a change that would make it larger than
// that fails with the reason, and the file stays as it was, whole for the next start.
TEST_F(PreferencesTest, AWriteTheNextStartCouldNotReadFailsAndKeepsTheFile) {
    // Two objects per entry plus the top dictionary: with a limit of 1000, kKeys is 499 and the
    // file holds 999 objects, so the new key and value make 1001.
    constexpr int kKeys = (plist::kMaxObjects - 2) / 2;
    std::vector<Dictionary::Entry> entries;
    for (int i = 0; i < kKeys; ++i) {
        entries.push_back({"key" + std::to_string(i), Value(i)});
    }
    const auto full = *plist::encode(Value(Dictionary::fromEntries(std::move(entries))));
    const auto path = userFile(std::string(kDisplaysDomain));
    // Planted directly, not through the store.
    writeFile(path, std::string(full.begin(), full.end()));

    // A file at the limit still reads, key0 included.
    EXPECT_EQ(valueInNewStore(_root, "key0", kDisplaysDomain, UserScope::current, HostScope::any), Value(0));
    JqPreferencesSetValue("showListByDefault", Value(true), kDisplaysDomain, kJqPreferencesCurrentUser,
                          kJqPreferencesAnyHost);
    EXPECT_FALSE(JqPreferencesSynchronize(kDisplaysDomain, kJqPreferencesCurrentUser, kJqPreferencesAnyHost));
    EXPECT_TRUE(wasReported("more than the limit")) << (_reports.empty() ? "no report" : _reports.back());
    EXPECT_EQ(readFile(path), std::string(full.begin(), full.end()));
    // Too large is not damage, so no ".damaged" copy is made.
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".damaged"));
    const std::string last = "key" + std::to_string(kKeys - 1);
    // The last key still there shows the file was kept whole.
    EXPECT_EQ(valueInNewStore(_root, last, kDisplaysDomain, UserScope::current, HostScope::any), Value(kKeys - 1));
}

// Another program's values the pane does not touch: a date far beyond 2069, texts holding
// NUL in either of the format's text forms, keys that differ only in a surrogate without
// its pair. A change to the domain is saved, and every one of them is written back as read.
TEST_F(PreferencesTest, AnotherProgramsValuesDoNotBlockAWriteAndAreKept) {
    // A date object: one marker byte, then the double's exact bits, most significant first;
    // bit_cast keeps the value with no rounding.
    auto date = [](double seconds) {
        std::string object = "\x33";
        appendBigEndian(object, std::bit_cast<std::uint64_t>(seconds), 8);
        return object;
    };
    std::string dictionary = "\xD5";
    // References 1 to 10: the first five are keys and the next five their values, in the order of
    // the objects below, so key i goes with object i + 5.
    for (std::uint32_t i = 1; i <= 10; ++i) {
        appendBigEndian(dictionary, i, 4);
    }
    const double distantFuture = 63113904000;  // 4001-01-01
    const auto path = userFile(std::string(kDisplaysDomain));
    writeFile(path, binaryList({
                        dictionary,
                        "\x5D"
                        "distantFuture",
                        "\x57withNul",
                        "\x5BwideWithNul",
                        std::string("\x62\x00k\xD8\x00", 5),
                        std::string("\x62\x00k\xDC\x00", 5),
                        date(distantFuture),
                        std::string("\x53x\x00y", 4),
                        std::string("\x63\x00\xE9\x00\x00\x00z", 7),
                        "\x10\x01",
                        "\x10\x02",
                    }));
    // What a new store must read back for each key; the two surrogate keys stay two keys.
    const Dictionary theirs{
        {"distantFuture", plist::Date{distantFuture}},
        {"withNul", std::string("x\0y", 3)},
        {"wideWithNul", std::string("\xC3\xA9\0z", 4)},
        {"k\xED\xA0\x80", 1},
        {"k\xED\xB0\x80", 2},
    };

    JqPreferencesSetValue("showListByDefault", Value(true), kDisplaysDomain, kJqPreferencesCurrentUser,
                          kJqPreferencesAnyHost);
    EXPECT_TRUE(JqPreferencesSynchronize(kDisplaysDomain, kJqPreferencesCurrentUser, kJqPreferencesAnyHost));
    // No report at all: none of these values blocked the write or was refused.
    EXPECT_TRUE(_reports.empty()) << _reports.front();
    EXPECT_EQ(valueInNewStore(_root, "showListByDefault", kDisplaysDomain, UserScope::current, HostScope::any),
              Value(true));
    for (const auto& entry : theirs) {
        SCOPED_TRACE(entry.key);
        EXPECT_EQ(valueInNewStore(_root, entry.key, kDisplaysDomain, UserScope::current, HostScope::any), entry.value);
    }
}

TEST_F(PreferencesTest, AppValuesSearchTheScopesInOrderUnderTheManagedLayer) {
    constexpr std::string_view kDomain = "com.tavrel.servira.orluned";
    // Every set below stays buffered; the app value is read without synchronising.
    auto set = [&](std::string_view user, std::string_view host, std::string_view text) {
        JqPreferencesSetValue("ActivityAdvertisingAllowed", Value(std::string(text)), kDomain, user, host);
    };
    auto appValue = [&] { return JqPreferencesCopyAppValue("ActivityAdvertisingAllowed", kDomain); };

    // Nothing set yet; each set after this is in a higher scope than the last, so each answer
    // replaces the one before, from any user and any host lowest to this user and this host
    // highest.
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
    // The managed value outranks all four scopes.
    EXPECT_EQ(appValue(), Value("managed"));
    // A scoped read still answers the user's own value.
    EXPECT_EQ(JqPreferencesCopyValue("ActivityAdvertisingAllowed", kDomain, kJqPreferencesCurrentUser,
                                     kJqPreferencesCurrentHost),
              Value("this user, this host"));
    // Forced only for that key in that domain: another key or domain is not.
    EXPECT_FALSE(JqPreferencesAppValueIsForced("ActivityReceivingAllowed", kDomain));
    EXPECT_FALSE(JqPreferencesAppValueIsForced("ActivityAdvertisingAllowed", "com.tavrel.crossdeck"));

    // Setting nullopt removes the managed value, and the user's highest scope answers again.
    kernova::setManagedPreference("ActivityAdvertisingAllowed", std::nullopt, kDomain);
    EXPECT_FALSE(JqPreferencesAppValueIsForced("ActivityAdvertisingAllowed", kDomain));
    EXPECT_EQ(appValue(), Value("this user, this host"));
}

TEST_F(PreferencesTest, EachScopeIsItsOwnFile) {
    JqPreferencesSetValue("k", Value(1), kDisplaysDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost);
    JqPreferencesSetValue("k", Value(2), kDisplaysDomain, kJqPreferencesCurrentUser, kJqPreferencesAnyHost);
    ASSERT_TRUE(JqPreferencesSynchronize(kDisplaysDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost));
    ASSERT_TRUE(JqPreferencesSynchronize(kDisplaysDomain, kJqPreferencesCurrentUser, kJqPreferencesAnyHost));
    // Each scope reads back only its own value; the any-user, any-host file was never written, so
    // nothing is found there.
    EXPECT_EQ(valueInNewStore(_root, "k", kDisplaysDomain, UserScope::current, HostScope::current), Value(1));
    EXPECT_EQ(valueInNewStore(_root, "k", kDisplaysDomain, UserScope::current, HostScope::any), Value(2));
    EXPECT_EQ(valueInNewStore(_root, "k", kDisplaysDomain, UserScope::any, HostScope::any), std::nullopt);
}

TEST_F(PreferencesTest, SynchroniseMergesWithAnotherWritersChanges) {
    kernova::PreferenceStore other(_root);
    auto& mine = *kernova::sharedPreferenceStore();
    // Mine reads the domain before the other writer saves, so the synchronise below has to take in
    // a file that changed after that read.
    EXPECT_EQ(mine.copyValue("theirs", kDisplaysDomain, UserScope::current, HostScope::current), std::nullopt);

    other.setValue("theirs", Value(1), kDisplaysDomain, UserScope::current, HostScope::current);
    other.setValue("shared", Value("theirs"), kDisplaysDomain, UserScope::current, HostScope::current);
    ASSERT_TRUE(other.synchronize(kDisplaysDomain, UserScope::current, HostScope::current));

    mine.setValue("mine", Value(2), kDisplaysDomain, UserScope::current, HostScope::current);
    mine.setValue("shared", Value("mine"), kDisplaysDomain, UserScope::current, HostScope::current);
    // Mine's synchronise merges: the other's "theirs" is kept, and for "shared", set by both,
    // mine's change wins.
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
    // Net changes: "new" is added, "c" changed, "b" removed, "a" removed then set again, which
    // counts as a change to 3, and "gone" set then removed, which leaves nothing.
    mine.setValue("new", Value(1), kDisplaysDomain, UserScope::current, HostScope::current);
    mine.setValue("c", Value(2), kDisplaysDomain, UserScope::current, HostScope::current);
    mine.setValue("b", std::nullopt, kDisplaysDomain, UserScope::current, HostScope::current);
    mine.setValue("a", std::nullopt, kDisplaysDomain, UserScope::current, HostScope::current);
    mine.setValue("a", Value(3), kDisplaysDomain, UserScope::current, HostScope::current);
    mine.setValue("gone", Value(4), kDisplaysDomain, UserScope::current, HostScope::current);
    mine.setValue("gone", std::nullopt, kDisplaysDomain, UserScope::current, HostScope::current);
    ASSERT_TRUE(mine.synchronize(kDisplaysDomain, UserScope::current, HostScope::current));

    // Read straight from the file, so the order checked is the file's, not the store's.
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
    // Each name breaks one rule, such as 201 characters, one over 200; the NUL case gives its
    // length 12 so the NUL and "x" stay in the string.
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
        // Each call is refused: the set buffers nothing, the synchronise fails and the read finds
        // nothing.
        JqPreferencesSetValue("k", Value(1), c.domain, c.user, c.host);
        EXPECT_FALSE(JqPreferencesSynchronize(c.domain, c.user, c.host));
        EXPECT_EQ(JqPreferencesCopyValue("k", c.domain, c.user, c.host), std::nullopt);
        EXPECT_TRUE(wasReported(std::string(c.report))) << (_reports.empty() ? "no report" : _reports.front());
    }
    // No refused call left any file or folder in the root.
    EXPECT_TRUE(filesIn(_root).empty());
}

TEST_F(PreferencesTest, RefusesAValueTheFileCannotCarryWithoutBlockingTheDomain) {
    // The set is refused and reported at once, yet the domain still synchronises its other key.
    JqPreferencesSetValue("bad", Value(std::string("\xFF")), kDisplaysDomain, kJqPreferencesCurrentUser,
                          kJqPreferencesCurrentHost);
    JqPreferencesSetValue("good", Value(1), kDisplaysDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost);
    EXPECT_TRUE(wasReported("not valid UTF-8"));
    EXPECT_TRUE(JqPreferencesSynchronize(kDisplaysDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost));
    EXPECT_EQ(valueInNewStore(_root, "good"), Value(1));
    EXPECT_EQ(valueInNewStore(_root, "bad"), std::nullopt);
}

TEST_F(PreferencesTest, ConcurrentWritersLoseNoChange) {
    // 4 threads times 25 keys make 100 distinct keys; each thread synchronises at i = 0, 5, 10, 15
    // and 20, so writes from different threads overlap.
    constexpr int kThreads = 4;
    constexpr int kKeysPerThread = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kKeysPerThread; ++i) {
                JqPreferencesSetValue("key-" + std::to_string(t) + "-" + std::to_string(i), Value(i), kDisplaysDomain,
                                      kJqPreferencesCurrentUser, kJqPreferencesCurrentHost);
                if (i % 5 == 0) {
                    // Result not checked; only the final count matters.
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
    // All 100 keys in the file means no write dropped another thread's change.
    EXPECT_EQ(contents.values.size(), static_cast<std::size_t>(kThreads * kKeysPerThread));
}

struct RootCase {
    std::string_view name;
    std::optional<std::string_view> xdgDataHome;
    std::optional<std::string_view> home;
    std::optional<std::filesystem::path> expected;
};

TEST(PreferencesRoot, FollowsTheXdgDataHomeThenTheHomeFolder) {
    // An absolute XDG_DATA_HOME wins; a relative or empty one is passed over for HOME with
    // ".local/share" added, and with neither there is no root.
    const RootCase cases[] = {
        {"XDG data home", "/data", "/home/ann", "/data/displays-pane/preferences"},
        {"relative XDG data home is ignored", "data", "/home/ann", "/home/ann/.local/share/displays-pane/preferences"},
        {"empty XDG data home is ignored", "", "/home/ann", "/home/ann/.local/share/displays-pane/preferences"},
        {"home only", std::nullopt, "/home/ann", "/home/ann/.local/share/displays-pane/preferences"},
        {"neither", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // defaultPreferencesRoot takes the two values as arguments, so the environment is not
        // touched here.
        EXPECT_EQ(kernova::defaultPreferencesRoot(c.xdgDataHome, c.home), c.expected);
    }
}

}  // namespace
