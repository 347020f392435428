/*
 * Checks the displays logging helpers. log and logConstant write one line to the shared ulog
 * object under one subsystem and category, prefixed with the caller's source file, line and short
 * function name, while trace writes a debug line with an empty message. Each test installs a
 * ulog::ScopedCapture and compares the captured format, rendered text and structured SourceLine.
 * The two case tables at the end test the LogSite helpers on their own: one trims a compiler path
 * to the part below the source root, the other trims a compiler signature to name and parameters.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/DisplaysLogger.h"
#include "core/LogSite.h"

namespace {

using ulog::Level;

// Must equal the identifier the logger derives for this file, which the file check in the
// default-function test also relies on.
constexpr std::string_view kThisFile = "tests/core/DisplaysLoggerTest.cpp";

// Builds the expected rendered text as "file:line function message". With an empty message the
// text ends in a trailing space, which the trace test expects.
std::string lineText(std::int64_t line, std::string_view function, std::string_view message) {
    return std::string(kThisFile) + ":" + std::to_string(line) + " " + std::string(function) + " " +
           std::string(message);
}

TEST(DisplaysLogger, StandardLineCarriesFileLineFunctionAndMessage) {
    ulog::ScopedCapture capture;
    const std::string name = "Reference Monitor";
    displays::log(Level::info, "Display “" + name + "” is the main display", "init()");
    // The log call sits on the line just above, so __LINE__ - 1 is the line the logger must
    // record; putting anything between the two lines breaks every comparison below.
    const std::int64_t line = __LINE__ - 1;

    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].subsystem, "com.tavrel.displays");
    EXPECT_EQ(lines[0].category, "prefpane");
    EXPECT_EQ(lines[0].level, Level::info);
    // In the standard form every argument, including the file and function, is marked public.
    EXPECT_EQ(lines[0].format, "%{public}s:%ld %{public}s %{public}s");
    EXPECT_EQ(lines[0].text, lineText(line, "init()", "Display “Reference Monitor” is the main display"));
    EXPECT_EQ(lines[0].sourceLine, (ulog::SourceLine{std::string(kThisFile), line, "init()",
                                                     "Display “Reference Monitor” is the main display"}));
}

TEST(DisplaysLogger, ConstantFormShowsProgramTextsWithoutPrivateData) {
    ulog::ScopedCapture capture;
    ulog::setPrivateDataEnabled(false);
    const std::string trace = "-> update [Displays.ResolutionModule] for Built-in Display";
    displays::logConstant(Level::info, trace, "update()");
    const std::int64_t line = __LINE__ - 1;
    displays::logConstant(Level::error, "Could not wait for 500 mS: cancelled", "revealElement(forKey:)",
                          "shell/PanorelExtension.cpp", 88);

    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    // The constant form leaves file and function as plain %s and marks only the message public,
    // yet with private data disabled the captured text still shows all three in full.
    EXPECT_EQ(lines[0].format, "%s:%ld %s %{public}s");
    EXPECT_EQ(lines[0].text, lineText(line, "update()", "-> update [Displays.ResolutionModule] for Built-in Display"));
    EXPECT_EQ(lines[1].text,
              "shell/PanorelExtension.cpp:88 revealElement(forKey:) Could not wait for 500 mS: cancelled");
    EXPECT_EQ(lines[1].sourceLine->line, 88);
}

TEST(DisplaysLogger, LineAtADisabledLevelWritesNothing) {
    ulog::ScopedCapture capture;
    // The production level set turns debug off for this subsystem and category. The three debug
    // calls below are then dropped before capture, while the error line still gets through.
    ulog::setLevels("com.tavrel.displays", "prefpane", ulog::LevelSet::production());
    displays::log(Level::debug, "progress", "rebuildDisplaysList()");
    displays::logConstant(Level::debug, "progress", "rebuildDisplaysList()");
    displays::trace("rebuildDisplaysList()");
    EXPECT_TRUE(capture.lines().empty());

    displays::log(Level::error, "failed", "rebuildDisplaysList()");
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST(DisplaysLogger, TraceLineIsDebugWithAnEmptyMessage) {
    ulog::ScopedCapture capture;
    displays::trace("confirmIfNeeded()");
    const std::int64_t line = __LINE__ - 1;

    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Level::debug);
    EXPECT_EQ(lines[0].text, lineText(line, "confirmIfNeeded()", ""));
    EXPECT_EQ(lines[0].sourceLine->message, "");
}

// No function argument is given, so the name comes from the caller's source location and is
// shortened by shortFunctionName.
void reportWithoutAFunctionName(int attempt) { displays::log(Level::error, "attempt " + std::to_string(attempt)); }

TEST(DisplaysLogger, FunctionDefaultsToTheCallersShortName) {
    ulog::ScopedCapture capture;
    reportWithoutAFunctionName(2);
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 1u);
#if defined(__cpp_lib_source_location)
    EXPECT_EQ(lines[0].sourceLine->function, "reportWithoutAFunctionName(int)");
#else
    // Without std::source_location (clang before 15) the compiler names the function alone.
    EXPECT_EQ(lines[0].sourceLine->function, "reportWithoutAFunctionName");
#endif
    EXPECT_EQ(lines[0].sourceLine->file, kThisFile);
}

TEST(DisplaysLogger, OneLoggerServesEveryThread) {
    ulog::ScopedCapture capture;
    constexpr int kThreads = 4;
    // Each thread stores the address of the logger it receives. A single distinct address in the
    // set shows that one instance is shared, and 4 threads times 100 lines gives the 400 captured
    // lines that none may lose.
    std::vector<const ulog::LogObject*> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&seen, t] {
            seen[std::size_t(t)] = &displays::displaysLogger();
            for (int i = 0; i < 100; ++i) displays::log(Level::info, "line " + std::to_string(i), "worker()");
        });
    }
    for (auto& thread : threads) thread.join();

    EXPECT_EQ(std::set<const ulog::LogObject*>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_EQ(capture.lines().size(), std::size_t(kThreads * 100));
}

struct FileCase {
    std::string_view name;
    std::string_view path;
    std::string_view expected;
};

// The root is "/work/main/" in every case. A path below it loses the root, an absolute path
// outside it keeps only its last two components, and a relative path loses its leading ./ or ../
// parts, so "../../core/Display.cpp" becomes "core/Display.cpp".
constexpr FileCase kFileCases[] = {
    {"below the root", "/work/main/core/DisplaysManager.cpp", "core/DisplaysManager.cpp"},
    {"deeper below the root", "/work/main/Tapestrel/Sources/Wallpaper.cpp", "Tapestrel/Sources/Wallpaper.cpp"},
    {"outside the root keeps module and file", "/elsewhere/build/shell/DisplaysView.cpp", "shell/DisplaysView.cpp"},
    {"a bare file name", "Display.cpp", "Display.cpp"},
    {"relative to a build folder two below the root", "../../core/Display.cpp", "core/Display.cpp"},
    {"relative with a leading dot", "./tests/core/DisplayTest.cpp", "tests/core/DisplayTest.cpp"},
    {"already named from the root", "tests/core/DisplayTest.cpp", "tests/core/DisplayTest.cpp"},
};

TEST(LogSite, FileIdentifierIsThePathBelowTheRoot) {
    for (const auto& c : kFileCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(displays::sourceFileIdentifier(c.path, "/work/main/"), c.expected);
    }
}

struct FunctionCase {
    std::string_view name;
    std::string_view compilerName;
    std::string_view expected;
};

// Return type, namespace and class qualifiers, a trailing const and a [with ...] note are cut,
// leaving the name and its parameters. For example "bool displays::Display::isMirrorOf(const
// displays::Display&) const" becomes "isMirrorOf(const displays::Display&)". Lambdas and call
// operators, whose names carry extra parentheses, come back unchanged.
constexpr FunctionCase kFunctionCases[] = {
    {"member without parameters", "void displays::DisplaysManager::rebuildDisplaysList()", "rebuildDisplaysList()"},
    {"parameters and qualifiers", "bool displays::Display::isMirrorOf(const displays::Display&) const",
     "isMirrorOf(const displays::Display&)"},
    {"constructor", "displays::DisplaysManager::DisplaysManager()", "DisplaysManager()"},
    {"template", "void displays::apply(T) [with T = int]", "apply(T)"},
    {"returns a template type", "std::vector<int> displays::ids(int)", "ids(int)"},
    {"lambda stays whole", "displays::DisplaysManager::init()::<lambda()>",
     "displays::DisplaysManager::init()::<lambda()>"},
    {"call operator stays whole", "void displays::Step::operator()()", "void displays::Step::operator()()"},
};

TEST(LogSite, ShortFunctionNameKeepsNameAndParameters) {
    for (const auto& c : kFunctionCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(displays::shortFunctionName(c.compilerName), c.expected);
    }
}

}  // namespace
