#include "host/RunFolder.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace host {
namespace {

namespace fs = std::filesystem;

// Gives `path` the change time of the epoch, as a folder left long ago has.
void changedLongAgo(const fs::path& path) {
    const timespec times[2] = {{0, 0}, {0, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::vector<std::string> entries(const fs::path& place) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(place)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Folders of runs killed outright hold no lock: the next folder made removes them once they
// have stood unchanged for an hour. A run at work keeps its own, as does a run that holds no
// lock but changed its folder lately, and nothing of another form is touched.
TEST(RunFolder, MakingOneRemovesTheFoldersOfKilledRuns) {
    TemporaryFolder root("run-folder-test");
    fs::create_directories(root / "run-Dead01" / "preferences");
    std::ofstream(root / "run-Dead01" / "preferences" / "values.plist") << "left behind";
    fs::create_directory(root / "run-Dead02");
    fs::create_directory(root / "run-Fresh1");  // changed just now
    for (const auto* dead : {"run-Dead01", "run-Dead02"}) changedLongAgo(root / dead);
    fs::create_directory(root / "run-kept-notes");
    fs::create_directory(root / "runs-Dead03");
    fs::create_directory(root / "elsewhere");
    fs::create_directory_symlink(root / "elsewhere", root / "run-Link01");
    auto live = RunFolder::make("run", root.path());
    ASSERT_TRUE(live) << live.error();
    const auto liveName = (*live)->path().filename().string();
    std::vector<std::string> expected{"elsewhere",  liveName,         "run-Fresh1",
                                      "run-Link01", "run-kept-notes", "runs-Dead03"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(root.path()), expected);

    auto next = RunFolder::make("run", root.path());
    ASSERT_TRUE(next) << next.error();
    EXPECT_TRUE(fs::is_directory((*live)->path())) << "a live run's folder stays";
    EXPECT_TRUE(fs::is_directory((*next)->path()));
    live->reset();
    next->reset();
    EXPECT_EQ(entries(root.path()),
              (std::vector<std::string>{"elsewhere", "run-Fresh1", "run-Link01", "run-kept-notes", "runs-Dead03"}));
}

// A run stopped by SIGTERM or SIGHUP removes its folder before it ends as the signal says.
TEST(RunFolder, AStopSignalRemovesTheFolderFirst) {
    for (const int stop : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(stop);
        TemporaryFolder root("run-folder-test");
        EXPECT_EXIT(
            {
                auto folder = RunFolder::make("run", root.path());
                if (!folder) ::_exit(3);
                std::ofstream((*folder)->path() / "preferences") << "written during the run";
                (*folder)->removeWhenStopped();
                ::raise(stop);
                for (;;) ::pause();
            },
            ::testing::KilledBySignal(stop), "");
        EXPECT_TRUE(entries(root.path()).empty());
    }
}

}  // namespace
}  // namespace host
