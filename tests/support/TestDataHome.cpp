#include "tests/support/TestDataHome.h"

#include "platform/preferences/PreferencesControl.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace testsupport {

namespace {

std::filesystem::path gProcessFolder;
std::filesystem::path gHome;
int gTestsStarted = 0;

// Points HOME and XDG_DATA_HOME at a fresh, empty `home` and restarts the preference
// service there.
void enterHome(const std::filesystem::path& home) {
    std::filesystem::create_directories(home / "data");
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    gHome = home;
    kernova::resetPreferences();
}

class DataHomes : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        enterHome(gProcessFolder / ("test-" + std::to_string(++gTestsStarted)));
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        const auto finished = gHome;
        // Until the next test starts, the process's own (empty) home.
        enterHome(gProcessFolder / "between-tests");
        std::error_code ignored;
        std::filesystem::remove_all(finished, ignored);
    }
};

pid_t gOwner = 0;

// At exit (also after listing the tests, when no test runs), by the process that made the
// folder only: a forked child that exits leaves its parent's folder alone.
void removeProcessFolder() {
    if (::getpid() != gOwner) return;
    std::error_code ignored;
    std::filesystem::remove_all(gProcessFolder, ignored);
}

}  // namespace

void installTestDataHomes() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pane-test-home-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a test home from " + pattern);
    gProcessFolder = pattern;
    gOwner = ::getpid();
    std::atexit(removeProcessFolder);
    enterHome(gProcessFolder / "between-tests");
    // Appended after the default printer, so it runs before the fixture's SetUp.
    ::testing::UnitTest::GetInstance()->listeners().Append(new DataHomes);
}

std::filesystem::path testHome() { return gHome; }

}  // namespace testsupport
