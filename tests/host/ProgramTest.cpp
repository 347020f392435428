#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// displays-pane as a person runs it: its exit status, what it prints and the files it writes.
namespace host {
namespace {

struct Outcome {
    int status = -1;     // the exit status; -1 when it did not exit normally
    std::string output;  // standard output and standard error, interleaved
};

// A display number no server listens on: its socket cannot exist in this test's folder.
constexpr const char* kUnreachableDisplay = ":4093";

class Program : public ::testing::Test {
protected:
    // Runs displays-pane in the test's folder. `environment` sets (or, with none, removes)
    // variables; DISPLAY and WAYLAND_DISPLAY are removed unless set there.
    Outcome run(const std::vector<std::string>& arguments,
                std::map<std::string, std::optional<std::string>> environment = {}) {
        // Font libraries keep caches to the end of the process: the leak checker of a
        // sanitized build is told to pass over those (and only those) by name.
        environment.try_emplace("LSAN_OPTIONS", "suppressions=" LSAN_SUPPRESSIONS ":print_suppressions=0");
        environment.try_emplace("DISPLAY", std::nullopt);
        environment.try_emplace("WAYLAND_DISPLAY", std::nullopt);
        const std::string outputPath = (folder / "output.txt").string();
        std::vector<std::string> words{DISPLAYS_PANE};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);

        const pid_t child = ::fork();
        if (child == 0) {
            const int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out < 0 || ::chdir(folder.path().c_str()) != 0) ::_exit(127);
            ::dup2(out, 1);
            ::dup2(out, 2);
            if (fileSizeLimit) {
                const rlimit limit{*fileSizeLimit, *fileSizeLimit};
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
            }
            for (const auto& [name, value] : environment) {
                if (value)
                    ::setenv(name.c_str(), value->c_str(), 1);
                else
                    ::unsetenv(name.c_str());
            }
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        Outcome outcome;
        int status = 0;
        if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
            outcome.status = WEXITSTATUS(status);
        std::ifstream in(outputPath);
        std::stringstream text;
        text << in.rdbuf();
        outcome.output = text.str();
        return outcome;
    }

    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(folder / name) << text;
        return (folder / name).string();
    }

    bool isPng(const std::filesystem::path& name) {
        std::ifstream file(folder / name, std::ios::binary);
        char signature[4] = {};
        file.read(signature, sizeof signature);
        return file && std::string(signature + 1, 3) == "PNG";
    }

    // The names in a folder, sorted.
    static std::vector<std::string> entries(const std::filesystem::path& place) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(place)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The stand-in picture of a window that could not be opened: a new file in the
    // temporary folder the run was given, named in its output.
    std::filesystem::path standInPicture(const Outcome& outcome) const {
        const std::string prefix = "displays-pane: wrote " + (temporary / "displays-pane-snapshot-").string();
        const auto start = outcome.output.find(prefix);
        if (start == std::string::npos) {
            ADD_FAILURE() << "no stand-in picture is named:\n" << outcome.output;
            return {};
        }
        const auto begin = start + std::string("displays-pane: wrote ").size();
        const auto end = outcome.output.find(".png", begin);
        return outcome.output.substr(begin, end + 4 - begin);
    }

    // The largest file the run may write (ulimit -f), in bytes; none: no limit.
    std::optional<rlim_t> fileSizeLimit;
    TemporaryFolder folder{"displays-pane-program"};
    // The temporary folder of the runs that are given one (TMPDIR).
    std::filesystem::path temporary = [this] {
        std::filesystem::create_directory(folder / "tmp");
        return folder / "tmp";
    }();
};

TEST_F(Program, BadFlagsScenariosAndScriptsExitWithTwoAndSayWhy) {
    const std::string script = write("broken.txt", "click\n");
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {"an unknown flag", {"--frobnicate"}, "unknown argument \"--frobnicate\""},
        {"a flag without its value", {"--scale"}, "--scale needs 1 or 2"},
        {"a snapshot that is no PNG", {"--snapshot", "pane.jpg"}, "must end in .png"},
        {"an unknown scenario", {"--scenario", "no-such-machine"}, "no-such-machine"},
        {"a missing script", {"--script", "missing.txt"}, "missing.txt"},
        {"a script that does not parse", {"--script", script}, "broken.txt:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.status, 2) << outcome.output;
        EXPECT_NE(outcome.output.find(c.message), std::string::npos) << outcome.output;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "pane.jpg"));
}

TEST_F(Program, AFailingScriptStepExitsWithOneAndNamesItsTargetOnOneLine) {
    const std::string script = write("fails.txt", "expect \"Built-in Display\"\nclick \"Nothing shows this\"\n");
    const Outcome outcome = run({"--script", script});
    EXPECT_EQ(outcome.status, 1) << outcome.output;
    EXPECT_NE(outcome.output.find("fails.txt:2: no view shows “Nothing shows this”"), std::string::npos)
        << outcome.output;
    EXPECT_EQ(outcome.output.find("root ("), std::string::npos) << "no view tree in the message";
}

TEST_F(Program, AScriptClicksTheLastDisplayOfEightAfterScrollingToIt) {
    const std::string script = write("last.txt", "click \"Wall Panel 8\"\nexpect \"Wall Panel 8\"\n");
    const Outcome outcome = run({"--scenario", "eight-displays", "--script", script, "--snapshot", "wall.png"});
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_TRUE(isPng("wall.png"));
}

TEST_F(Program, WithoutADisplayServerThePaneIsPrintedAndPicturedInTheTemporaryFolder) {
    const Outcome outcome = run({"--scenario", "one-display"}, {{"TMPDIR", temporary.string()}});
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("cannot open a window: no display server"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("root ("), std::string::npos) << outcome.output;
    EXPECT_TRUE(isPng(standInPicture(outcome)));
    EXPECT_EQ(entries(folder.path()), (std::vector<std::string>{"output.txt", "tmp"})) << "nothing unasked";
}

TEST_F(Program, AnUnreachableDisplayServerIsSaidAndThePaneIsPicturedInstead) {
    for (const auto& arguments : {std::vector<std::string>{}, std::vector<std::string>{"--gallery"}}) {
        SCOPED_TRACE(arguments.empty() ? "the pane" : "the gallery");
        const Outcome outcome = run(arguments, {{"DISPLAY", kUnreachableDisplay}, {"TMPDIR", temporary.string()}});
        EXPECT_EQ(outcome.status, 0) << outcome.output;
        EXPECT_NE(outcome.output.find("cannot open a window: the display server cannot be reached (DISPLAY=" +
                                      std::string(kUnreachableDisplay)),
                  std::string::npos)
            << outcome.output;
        EXPECT_TRUE(isPng(standInPicture(outcome)));
    }
}

TEST_F(Program, APictureOverTheSizeLimitIsRefusedAndNothingIsWritten) {
    const Outcome outcome = run({"--snapshot", "huge.png", "--size", "16384x900", "--scale", "2"});
    EXPECT_EQ(outcome.status, 1) << outcome.output;
    EXPECT_NE(outcome.output.find("the picture would be 32768 × 1800 pixels"), std::string::npos) << outcome.output;
    EXPECT_FALSE(std::filesystem::exists(folder / "huge.png"));
}

// A headless run is an experiment on a simulated machine: it keeps its preferences in a
// folder of its own, so the user's store (here one that asks for the resolution list) is
// neither read nor changed, and the working folder gets only the pictures named.
TEST_F(Program, HeadlessRunsLeaveTheUsersStoreAndTheWorkingFolderAlone) {
    const auto home = folder / "tmp" / "home";
    const auto store = home / ".local/share/displays-pane/preferences/current-user";
    std::filesystem::create_directories(store);
    const std::string listView = write("list.txt",
                                       "expect no \"1512 x 982 (Default)\"\n"
                                       "click \"Advanced…\"\n"
                                       "wait 1s\n"
                                       "click #ShowResolutionsAsListToggle\n"
                                       "click \"Done\"\n"
                                       "wait 1s\n"
                                       "expect \"1512 x 982 (Default)\"\n"
                                       "snapshot list.png\n");
    // What a window once stored: the list, in the user's store.
    const std::string stored = write("stored.txt", "expect \"1512 x 982 (Default)\"\n");
    const Outcome toStore = run({"--script", listView, "--preferences", store.parent_path().string()});
    ASSERT_EQ(toStore.status, 0) << toStore.output;
    ASSERT_EQ(run({"--script", stored, "--preferences", store.parent_path().string()}).status, 0);
    const auto before = entries(store);
    ASSERT_FALSE(before.empty());
    std::filesystem::remove(folder / "list.png");

    const std::map<std::string, std::optional<std::string>> environment{
        {"HOME", home.string()}, {"XDG_DATA_HOME", std::nullopt}, {"TMPDIR", temporary.string()}};
    const Outcome outcome = run({"--script", listView}, environment);
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_EQ(entries(store), before);
    EXPECT_EQ(entries(folder.path()),
              (std::vector<std::string>{"list.png", "list.txt", "output.txt", "stored.txt", "tmp"}));
    EXPECT_EQ(entries(temporary), (std::vector<std::string>{"home"})) << "the run's own folder is gone";
}

// A run killed outright cannot remove its folder: the next headless run removes it once it
// has stood unchanged for an hour, but not the folder of a run still at work (which holds a
// lock on it), nor anything else.
TEST_F(Program, AFolderLeftByAKilledRunIsRemovedByTheNextHeadlessRun) {
    const auto killed = temporary / "displays-pane-run-K1lled";
    std::filesystem::create_directories(killed / "preferences" / "current-user");
    std::ofstream(killed / "preferences" / "current-user" / "com.tavrel.preference.displays2.plist") << "left";
    const timespec longAgo[2] = {{0, 0}, {0, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, killed.c_str(), longAgo, 0), 0);
    const auto live = temporary / "displays-pane-run-L1ving";
    std::filesystem::create_directory(live);
    const int held = ::open(live.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    std::filesystem::create_directory(temporary / "displays-pane-run-kept-notes");
    const Outcome outcome = run({"--tree"}, {{"TMPDIR", temporary.string()}});
    ::close(held);
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_EQ(entries(temporary),
              (std::vector<std::string>{"displays-pane-run-L1ving", "displays-pane-run-kept-notes"}));
}

// Under a file-size limit smaller than a preset file, an export's write fails: the pane says
// so in the export alert and goes on, and neither the temporary nor the run's folder is left.
TEST_F(Program, AnExportPastTheFileSizeLimitIsAFailedExportNotAnEnd) {
    const std::string script = write("export.txt",
                                     "choose \"Customize Presets…\" in \"Preset\"\n"
                                     "click \"Warm Review\"\n"
                                     "choose \"Export…\" in #presetActions\n"
                                     "answer-file \"Warm Review.plist\"\n"
                                     "expect \"The preset file could not be exported.\"\n"
                                     "expect \"Failed to save the file “Warm Review.plist”. Error “Could not write "
                                     "to “Warm Review.plist”: File too large”\"\n"
                                     "click \"OK\"\n"
                                     "expect \"Checked presets will appear as options in the Display Menu of "
                                     "Hubpanel.\"\n");
    fileSizeLimit = 200;
    const Outcome outcome =
        run({"--scenario", "reference-display", "--script", script}, {{"TMPDIR", temporary.string()}});
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_EQ(entries(folder.path()), (std::vector<std::string>{"export.txt", "output.txt", "tmp"}));
    EXPECT_TRUE(entries(temporary).empty()) << "the run's own folder is gone";
}

TEST_F(Program, AnOrdinaryStartOfTheDefaultScenarioLogsNoError) {
    const std::string revert = write("revert.txt",
                                     "click \"Lumen 27 4K\"\n"
                                     "choose \"90°\" in \"Rotation\"\n"
                                     "wait 1s\n"
                                     "click \"Revert\"\n"
                                     "wait 1s\n"
                                     "wait 12s\n"
                                     "expect \"Rotation\" is \"Standard\"\n");
    for (const auto& arguments : {std::vector<std::string>{"--snapshot", "pane.png"},
                                  std::vector<std::string>{"--scenario", "reference-display", "--tree"},
                                  std::vector<std::string>{"--script", revert}}) {
        SCOPED_TRACE(arguments.back());
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.status, 0) << outcome.output;
        EXPECT_EQ(outcome.output.find("Error ["), std::string::npos) << outcome.output;
    }
}

}  // namespace
}  // namespace host
