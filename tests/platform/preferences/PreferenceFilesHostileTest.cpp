/*
 * Checks how the preference files hold up against what else may be on disk: links out of the root,
 * a file that cannot be read or is a folder, damage again and again, temporary files left by
 * writers, changed permissions and no data home. Each test goes through the JqPreferences calls
 * for one domain in the current-user, current-host scope. It then checks the reports the fixture
 * gathers and the entries left in the folders. Write faults are injected with
 * kernova::setSynchronizeFault and set back to none before the next case or test.
 */
#include "PreferencesFixture.h"
#include "tests/support/TemporaryFolder.h"

#include "platform/Kernova.h"
#include "platform/preferences/PreferenceFiles.h"
#include "platform/preferences/PreferenceStore.h"

#include "platform/plist/Coding.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <functional>

namespace {

using kernova::HostScope;
using kernova::UserScope;
using plist::Dictionary;
using plist::Value;

constexpr std::string_view kDomain = "com.tavrel.preference.displays2";

// The default encoding as a string, so it can be planted with writeFile and compared with
// readFile.
std::string encoded(const Dictionary& values) {
    auto bytes = *plist::encode(Value(values));
    return std::string(bytes.begin(), bytes.end());
}

// Counts every entry, hidden temporary files and ".damaged" copies included.
std::size_t entriesIn(const std::filesystem::path& folder) {
    return std::size_t(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// Only the synchronise result is returned; the set's own outcome is not looked at here.
bool setAndSynchronize(std::string_view key, const Value& value) {
    JqPreferencesSetValue(std::string(key), value, kDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost);
    return JqPreferencesSynchronize(kDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost);
}

// Read through the shared store, so it answers changes still buffered as well as what is on disk.
std::optional<Value> copied(std::string_view key) {
    return JqPreferencesCopyValue(std::string(key), kDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost);
}

// A folder outside the preferences root, for links that point out of it.
class PreferencesOutsideTheRoot : public PreferencesTest {
protected:
    // Base SetUp runs first, as it makes _root; _file is the current-user, current-host file of
    // kDomain under it.
    void SetUp() override {
        PreferencesTest::SetUp();
        _outsideFolder.emplace("prefs-outside");
        _outside = _outsideFolder->path();
        _file = kernova::preferenceFilePath(_root, kDomain, UserScope::current, HostScope::current);
    }
    void TearDown() override {
        _outsideFolder.reset();
        PreferencesTest::TearDown();
    }
    std::optional<TemporaryFolder> _outsideFolder;
    std::filesystem::path _outside;
    std::filesystem::path _file;
};

struct LinkCase {
    const char* name;
    // Gets the preference file's path and the outside folder, and lays out the link before the
    // store looks.
    std::function<void(const std::filesystem::path& file, const std::filesystem::path& outside)> plant;
    const char* report;
};

// Values in a file reached through a link out of the root are not adopted, and no write
// goes through the link; the store says why.
TEST_F(PreferencesOutsideTheRoot, LinksOutOfTheRootAreNeitherReadNorWrittenThrough) {
    // The same bytes are compared after the write below, so any write through the link would show.
    const std::string planted = encoded(Dictionary{{"planted", Value(true)}});
    const LinkCase cases[] = {
        {"the scope folder is a link",
         [&](const auto& file, const auto& outside) {
             writeFile(outside / file.filename(), planted);
             // create_directory_symlink makes no parents, so the folder above the scope folder is
             // made first, leaving the scope folder itself to be the link.
             std::filesystem::create_directories(file.parent_path().parent_path());
             std::filesystem::create_directory_symlink(outside, file.parent_path());
         },
         "is a symbolic link"},
        {"the file is a link",
         [&](const auto& file, const auto& outside) {
             writeFile(outside / file.filename(), planted);
             std::filesystem::create_directories(file.parent_path());
             std::filesystem::create_symlink(outside / file.filename(), file);
         },
         "is a symbolic link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both folders are wiped and the root set again each round, so no case sees the files or
        // links of the one before.
        std::filesystem::remove_all(_root);
        std::filesystem::remove_all(_outside);
        std::filesystem::create_directories(_outside);
        kernova::setPreferencesRoot(_root);
        c.plant(_file, _outside);
        _reports.clear();

        EXPECT_EQ(copied("planted"), std::nullopt);
        EXPECT_FALSE(setAndSynchronize("written", Value(1)));
        EXPECT_TRUE(wasReported(c.report)) << (_reports.empty() ? "no report" : _reports.front());
        // The planted file is unchanged and still alone outside: no rewrite and no temporary file
        // went through the link.
        EXPECT_EQ(readFile(_outside / _file.filename()), planted);
        EXPECT_EQ(entriesIn(_outside), 1u);
    }
}

struct UnreadableCase {
    const char* name;
    std::function<void(const std::filesystem::path& file)> plant;
    // The fault injected for the case; the folder case needs none, as the folder alone makes the
    // read fail.
    kernova::WriteFault fault;
    const char* report;
};

// Only a file whose bytes do not parse is damage. One that cannot be read fails the write
// and stays as it is, with the values other writers put in it.
TEST_F(PreferencesOutsideTheRoot, AnUnreadableFileFailsTheWriteAndIsLeftAlone) {
    const std::string existing = encoded(Dictionary{{"other", Value("kept")}});
    const UnreadableCase cases[] = {
        {"an I/O error", [&](const auto& file) { writeFile(file, existing); }, kernova::WriteFault::unreadableFile,
         "Input/output error"},
        {"a folder in its place", [](const auto& file) { std::filesystem::create_directories(file); },
         kernova::WriteFault::none, "is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(_root);
        kernova::setPreferencesRoot(_root);
        c.plant(_file);
        // Set per case and reset to none at the round's end; a failing EXPECT does not leave the
        // loop, so the reset is reached even when a check fails.
        kernova::setSynchronizeFault(c.fault);
        _reports.clear();

        EXPECT_FALSE(setAndSynchronize("mine", Value(2)));
        EXPECT_TRUE(wasReported(c.report)) << (_reports.empty() ? "no report" : _reports.front());
        EXPECT_TRUE(wasReported("left as it is"));
        // One entry means the file or folder alone: no temporary file and no ".damaged" copy was
        // left beside it.
        EXPECT_EQ(entriesIn(_file.parent_path()), 1u);
        if (std::filesystem::is_regular_file(_file)) {
            EXPECT_EQ(readFile(_file), existing);
        }
        // The change stays buffered for a later write.
        EXPECT_EQ(copied("mine"), Value(2));
        kernova::setSynchronizeFault(kernova::WriteFault::none);
    }
}

TEST_F(PreferencesTest, EachDamagedFileIsKeptUnderANameOfItsOwn) {
    const auto file = kernova::preferenceFilePath(_root, kDomain, UserScope::current, HostScope::current);
    const std::string damage[] = {"first damage", "second damage", "third damage"};
    for (const auto& contents : damage) {
        // Each round's damage overwrites the file the previous round's write left, so three
        // damaged copies pile up under ".damaged", ".damaged-2" and ".damaged-3".
        writeFile(file, contents);
        kernova::setPreferencesRoot(_root);
        ASSERT_TRUE(setAndSynchronize("key", Value(true)));
    }
    EXPECT_EQ(readFile(file.string() + ".damaged"), "first damage");
    EXPECT_EQ(readFile(file.string() + ".damaged-2"), "second damage");
    EXPECT_EQ(readFile(file.string() + ".damaged-3"), "third damage");
    EXPECT_TRUE(wasReported(file.string() + ".damaged-3"));
}

TEST_F(PreferencesTest, AKilledWritersTemporaryFileIsRemovedAndALiveOnesIsKept) {
    ASSERT_TRUE(setAndSynchronize("key", Value(1)));
    const auto file = kernova::preferenceFilePath(_root, kDomain, UserScope::current, HostScope::current);
    const auto folder = file.parent_path();
    // A writer at work: its temporary file is locked while it writes.
    const auto live = folder / ("." + file.filename().string() + ".tmp-LIVE01");
    // O_EXCL makes the open fail if the name is taken; the exclusive flock is held until the close
    // at the end.
    const int liveFd = ::open(live.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(liveFd, 0);
    ASSERT_EQ(::flock(liveFd, LOCK_EX), 0);
    // A writer killed before its rename: the temporary file stays, its lock is gone.
    kernova::setSynchronizeFault(kernova::WriteFault::interruptBeforeRename);
    EXPECT_FALSE(setAndSynchronize("key", Value(2)));
    // The file, the live temporary file and the one the interrupted write left make three.
    EXPECT_EQ(entriesIn(folder), 3u);

    kernova::setSynchronizeFault(kernova::WriteFault::none);
    EXPECT_TRUE(setAndSynchronize("key", Value(3)));
    // Two left, the file and the locked one: the write removed only the leftover whose lock was
    // gone.
    EXPECT_EQ(entriesIn(folder), 2u);
    EXPECT_TRUE(std::filesystem::exists(live));
    ::close(liveFd);
}

TEST_F(PreferencesTest, ARewrittenFileKeepsItsPermissions) {
    ASSERT_TRUE(setAndSynchronize("key", Value(1)));
    const auto file = kernova::preferenceFilePath(_root, kDomain, UserScope::current, HostScope::current);
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0600));
    // Changed by hand to 0640; the rewrite below must keep it rather than go back to the 0600 a
    // new file gets.
    std::filesystem::permissions(file, std::filesystem::perms(0640));
    ASSERT_TRUE(setAndSynchronize("key", Value(2)));
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0640));
}

// Without a data home the preferences have no private place: nothing is written anywhere.
TEST_F(PreferencesTest, WithoutADataHomeNothingIsKeptAndTheReportSaysWhy) {
    std::optional<std::string> home, dataHome;
    if (const char* value = std::getenv("HOME")) home = value;
    if (const char* value = std::getenv("XDG_DATA_HOME")) dataHome = value;
    ::unsetenv("HOME");
    ::unsetenv("XDG_DATA_HOME");
    kernova::resetPreferences();

    // An empty path is the root when none can be made.
    EXPECT_EQ(kernova::preferencesRoot(), std::filesystem::path());
    EXPECT_FALSE(setAndSynchronize("key", Value(1)));
    EXPECT_EQ(copied("absent"), std::nullopt);
    EXPECT_TRUE(wasReported("neither XDG_DATA_HOME nor HOME is set"));

    if (home) ::setenv("HOME", home->c_str(), 1);
    if (dataHome) ::setenv("XDG_DATA_HOME", dataHome->c_str(), 1);
}

}  // namespace
