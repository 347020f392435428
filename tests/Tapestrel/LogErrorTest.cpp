/*
 * Tests logError. Each call writes one error-level line in which the optional message, error
 * domain and code are public and the description stays private unless private data is enabled. The
 * error and message steps run even when the channel writes nothing.
 */
#include "Tapestrel/LogError.h"

#include "platform/UnifiedLog.h"

#include <gtest/gtest.h>

namespace {

using tapestrel::logError;
using tapestrel::TapestrelError;

TEST(LogError, WritesMessageDomainCodeAndPrivateDescription) {
    struct LogErrorCase {
        const char* name;
        tapestrel::Error error;
        std::optional<std::string> message;
        std::string expected;
    };
    // Without a message, the format drops its leading public string and colon. Tapestrel errors
    // show as Tapestrel.TapestrelError with their code: 1 for couldNotCreateThumbnail and 0 for
    // couldNotCreateImageSource.
    const LogErrorCase cases[] = {
        {"with a message", TapestrelError::couldNotCreateThumbnail, "Failed to load x",
         "Failed to load x: Tapestrel.TapestrelError (1) <private>"},
        {"without a message", TapestrelError::couldNotCreateImageSource, std::nullopt,
         "Tapestrel.TapestrelError (0) <private>"},
        {"a platform error", ZqError::make(ZqPOSIXErrorDomain, 2), "Failed to find user with uid 7",
         "Failed to find user with uid 7: ZqPOSIXErrorDomain (2) <private>"},
    };
    const ulog::LogObject log("com.tavrel.wallpaper", "access");
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The capture is scoped to each row, so each call's lines are counted alone.
        ulog::ScopedCapture capture;
        logError(log, row.error, [&] { return row.message; });
        const auto lines = capture.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, ulog::Level::error);
        EXPECT_EQ(lines[0].text, row.expected);
        EXPECT_EQ(lines[0].format,
                  row.message ? "%{public}s: %{public}s (%ld) %{private}s" : "%{public}s (%ld) %{private}s");
    }
}

TEST(LogError, RevealsTheDescriptionOnlyWhenPrivateDataIsShown) {
    ulog::ScopedCapture capture;
    // With private data shown, the line carries the platform error's localized description instead
    // of <private>.
    ulog::setPrivateDataEnabled(true);
    logError(ulog::LogObject("com.tavrel.wallpaper", "access"), ZqError::make(ZqPOSIXErrorDomain, 2),
             [] { return std::optional<std::string>("m"); });
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].text,
              "m: ZqPOSIXErrorDomain (2) The operation couldn’t be completed. No such file or directory");
}

TEST(LogError, AChannelBelowErrorLevelWritesNothingButStillRunsTheSteps) {
    ulog::ScopedCapture capture;
    ulog::setLevels("com.tavrel.wallpaper", "access", ulog::LevelSet::none());
    int errorSteps = 0;
    int messageSteps = 0;
    // This overload takes the error as a step too. Both steps run once although nothing is
    // written, so their side effects do not depend on the log level.
    logError(
        ulog::LogObject("com.tavrel.wallpaper", "access"),
        [&] {
            ++errorSteps;
            return tapestrel::Error(TapestrelError::couldNotCreateThumbnail);
        },
        [&] {
            ++messageSteps;
            return std::optional<std::string>("m");
        });
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_EQ(errorSteps, 1);
    EXPECT_EQ(messageSteps, 1);
}

}  // namespace
