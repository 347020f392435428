#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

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
            for (const auto& [name, value] : environment) {
                if (value) ::setenv(name.c_str(), value->c_str(), 1);
                else ::unsetenv(name.c_str());
            }
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        Outcome outcome;
        int status = 0;
        if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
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

    bool isPng(const std::string& name) {
        std::ifstream file(folder / name, std::ios::binary);
        char signature[4] = {};
        file.read(signature, sizeof signature);
        return file && std::string(signature + 1, 3) == "PNG";
    }

    TemporaryFolder folder{"displays-pane-program"};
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

TEST_F(Program, WithoutADisplayServerThePaneIsPrintedAndPictured) {
    const Outcome outcome = run({"--scenario", "one-display"});
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("cannot open a window: no display server"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("root ("), std::string::npos) << outcome.output;
    EXPECT_TRUE(isPng("displays-pane-snapshot.png"));
}

TEST_F(Program, AnUnreachableDisplayServerIsSaidAndThePaneIsPicturedInstead) {
    for (const auto& arguments : {std::vector<std::string>{}, std::vector<std::string>{"--gallery"}}) {
        SCOPED_TRACE(arguments.empty() ? "the pane" : "the gallery");
        std::filesystem::remove(folder / "displays-pane-snapshot.png");
        const Outcome outcome = run(arguments, {{"DISPLAY", kUnreachableDisplay}});
        EXPECT_EQ(outcome.status, 0) << outcome.output;
        EXPECT_NE(outcome.output.find("cannot open a window: the display server cannot be reached (DISPLAY=" +
                                      std::string(kUnreachableDisplay)),
                  std::string::npos)
            << outcome.output;
        EXPECT_TRUE(isPng("displays-pane-snapshot.png"));
    }
}

TEST_F(Program, APictureOverTheSizeLimitIsRefusedAndNothingIsWritten) {
    const Outcome outcome = run({"--snapshot", "huge.png", "--size", "16384x900", "--scale", "2"});
    EXPECT_EQ(outcome.status, 1) << outcome.output;
    EXPECT_NE(outcome.output.find("the picture would be 32768 × 1800 pixels"), std::string::npos) << outcome.output;
    EXPECT_FALSE(std::filesystem::exists(folder / "huge.png"));
}

}  // namespace
}  // namespace host
