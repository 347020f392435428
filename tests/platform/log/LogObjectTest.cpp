/*
 * Tests ulog's per-channel logging. It checks which levels a LogObject writes, given default
 * levels and settings for a subsystem or a single category. It checks that ScopedCapture records
 * each line's channel, level, format and parsed source line, and that it gives back the sinks and
 * levels it replaced. It also checks that concurrent writers keep lines whole and in per-thread
 * order, and the one-line format StderrSink writes to a descriptor. Most tests install a
 * ScopedCapture first, so their lines and level changes do not outlive the test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/UnifiedLog.h"
#include "platform/log/StderrSink.h"

namespace {

using ulog::Level;
using ulog::LevelSet;

// The arguments of one setLevels call. An empty category applies the setting to the whole
// subsystem.
struct ChannelSetting {
    std::string subsystem;
    std::string category;
    LevelSet levels;
};

// A case applies the defaults, then its settings in order, then asks about the given level on the
// fixed "access" channel.
struct EnablementCase {
    std::string_view name;
    LevelSet defaults;
    std::vector<ChannelSetting> settings;
    Level level;
    bool expected;
};

// Example: in "category setting beats the subsystem setting", the subsystem is set to none and its
// access category to all, so debug is enabled on access.
const EnablementCase kEnablementCases[] = {
    {"production default leaves debug off", LevelSet::production(), {}, Level::debug, false},
    {"production default writes the default level", LevelSet::production(), {}, Level::defaultLevel, true},
    {"subsystem setting covers its categories",
     LevelSet::all(),
     {{"com.tavrel.wallpaper", "", LevelSet::none().with(Level::error)}},
     Level::info,
     false},
    {"category setting beats the subsystem setting",
     LevelSet::none(),
     {{"com.tavrel.wallpaper", "", LevelSet::none()}, {"com.tavrel.wallpaper", "access", LevelSet::all()}},
     Level::debug,
     true},
    {"another category's setting does not apply",
     LevelSet::all(),
     {{"com.tavrel.wallpaper", "model-info", LevelSet::none()}},
     Level::info,
     true},
    {"another subsystem's setting does not apply",
     LevelSet::production(),
     {{"com.tavrel.displays", "access", LevelSet::all()}},
     Level::debug,
     false},
};

TEST(LogObject, EnablementComesFromTheMostSpecificSetting) {
    const ulog::LogObject access("com.tavrel.wallpaper", "access");
    for (const auto& c : kEnablementCases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each row means the count checked below covers only this row's single
        // log call. The capture also undoes the row's settings when it ends.
        ulog::ScopedCapture capture;
        ulog::setDefaultLevels(c.defaults);
        for (const auto& s : c.settings) ulog::setLevels(s.subsystem, s.category, s.levels);
        // Whether isEnabled answers true and whether log actually writes a line must agree, so one
        // expected value drives both checks.
        EXPECT_EQ(access.isEnabled(c.level), c.expected);
        access.log(c.level, "Attempting to load default wallpaper image from %{public}s", "/System");
        EXPECT_EQ(capture.lines().size(), c.expected ? 1u : 0u);
    }
}

TEST(LogObject, DisabledLevelWritesNothingUntilEnabledAgain) {
    ulog::ScopedCapture capture;
    const ulog::LogObject log("com.tavrel.displays", "prefpane");
    log.info("one");
    // Every level except info is on, so the info line "two" is dropped while the error line
    // "three" still gets through.
    ulog::setLevels("com.tavrel.displays", "prefpane", LevelSet::all().without(Level::info));
    log.info("two");
    log.error("three");
    ulog::setLevels("com.tavrel.displays", "prefpane", LevelSet::all());
    log.info("four");

    std::vector<std::string> texts;
    for (const auto& line : capture.lines()) texts.push_back(line.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"one", "three", "four"}));
}

TEST(LogObject, CaptureKeepsChannelLevelFormatAndTheFourFieldsOfASourceLine) {
    ulog::ScopedCapture capture;
    const ulog::LogObject log("com.tavrel.displays", "prefpane");
    const std::string message = "Display “Studio” is the main display";
    // The constant source-line format with its four arguments is recognized, so the captured line
    // also carries them split into a SourceLine.
    log.error(ulog::kConstantSourceLineFormat, "core/Display.cpp", std::int64_t(40), "init()", message);
    // The default log has an empty subsystem, and its plain lines carry no SourceLine.
    ulog::defaultLog().info("DetectDisplays");

    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].subsystem, "com.tavrel.displays");
    EXPECT_EQ(lines[0].category, "prefpane");
    EXPECT_EQ(lines[0].level, Level::error);
    EXPECT_EQ(lines[0].format, ulog::kConstantSourceLineFormat);
    EXPECT_EQ(lines[0].text, "core/Display.cpp:40 init() Display “Studio” is the main display");
    EXPECT_EQ(lines[0].sourceLine, (ulog::SourceLine{"core/Display.cpp", 40, "init()", message}));

    EXPECT_EQ(lines[1].subsystem, "");
    EXPECT_EQ(lines[1].level, Level::info);
    EXPECT_EQ(lines[1].text, "DetectDisplays");
    EXPECT_FALSE(lines[1].sourceLine.has_value());
}

TEST(LogObject, ScopedCaptureGivesBackTheSinksAndLevelsItFound) {
    auto outer = std::make_shared<ulog::CaptureSink>();
    // Saves the whole configuration, so that the outer sink and production levels set here are
    // restored at the end.
    const auto saved = ulog::saveConfiguration();
    ulog::setSinks({outer});
    ulog::setDefaultLevels(LevelSet::production());
    const ulog::LogObject log("com.tavrel.displays", "prefpane");
    {
        ulog::ScopedCapture capture;
        // Debug reaches the capture even though production levels were set outside it.
        log.debug("inside");
        EXPECT_EQ(capture.lines().size(), 1u);
    }
    log.debug("after, debug is off again");
    log.info("after");
    ulog::restoreConfiguration(*saved);

    // The outer sink got only "after". Nothing logged inside the scope reached it, and the debug
    // line after the scope was filtered out.
    const auto lines = outer->lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "after");
}

TEST(LogObject, ManyThreadsLoggingAtOnceKeepEveryLineWholeAndInOrder) {
    ulog::ScopedCapture capture;
    const ulog::LogObject log("com.tavrel.displays", "prefpane");
    constexpr int kThreads = 4;
    constexpr int kLinesPerThread = 250;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&log, t] {
            for (int i = 0; i < kLinesPerThread; ++i)
                log.info("thread %ld line %ld of %{public}s", t, i, std::string("a fairly long dynamic text"));
        });
    }
    // Levels change while the threads log; every line still arrives because info stays on.
    for (int i = 0; i < 50; ++i) ulog::setLevels("com.tavrel.other", "", LevelSet::none());
    // The loop above keeps calling setLevels on an unrelated subsystem while the threads log, so
    // level changes and writes overlap.
    for (auto& thread : threads) thread.join();

    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), std::size_t(kThreads * kLinesPerThread));
    // Holds the next expected line number for each thread. Threads interleave, but each thread's
    // own lines must arrive numbered 0, 1, 2 and onward.
    std::array<int, kThreads> nextLine{};
    for (const auto& line : lines) {
        int thread = -1, number = -1;
        // The 64 bytes fit %63[^\n] plus its terminator, so sscanf stays within the buffer.
        char tail[64] = {};
        // Three matched fields show that the line was neither cut short nor mixed with another
        // thread's text.
        ASSERT_EQ(std::sscanf(line.text.c_str(), "thread %d line %d of %63[^\n]", &thread, &number, tail), 3)
            << line.text;
        ASSERT_TRUE(thread >= 0 && thread < kThreads);
        EXPECT_EQ(number, nextLine[thread]++) << "lines of one thread arrive in the order it wrote them";
        EXPECT_STREQ(tail, "a fairly long dynamic text");
    }
}

struct StderrCase {
    std::string_view name;
    std::string_view subsystem;
    std::string_view category;
    Level level;
    std::string_view expected;
};

// A named channel gets "[subsystem:category]" after the level name. The default log, whose names
// are empty, gets only the level name.
const StderrCase kStderrCases[] = {
    {"named channel", "com.tavrel.displays", "prefpane", Level::error,
     "Error [com.tavrel.displays:prefpane] one\\nline\n"},
    {"default log", "", "", Level::defaultLevel, "Default one\\nline\n"},
};

TEST(StderrSink, WritesOneLinePerRecordWithLevelAndChannel) {
    for (const auto& c : kStderrCases) {
        SCOPED_TRACE(c.name);
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        // The sink writes to the pipe's write end instead of the process's stderr, so the test can
        // read back exactly what it wrote.
        ulog::StderrSink sink(pipeEnds[1]);
        // The record's text already holds a backslash-n escape, which appears unchanged in the
        // output. The only real newline is the one the sink adds at the end.
        sink.write({c.subsystem, c.category, c.level, "%s", {}, "one\\nline"});
        ::close(pipeEnds[1]);
        std::string written(256, '\0');
        const auto count = ::read(pipeEnds[0], written.data(), written.size());
        ::close(pipeEnds[0]);
        ASSERT_GT(count, 0);
        written.resize(std::size_t(count));
        EXPECT_EQ(written, c.expected);
    }
}

}  // namespace
