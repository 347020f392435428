/*
 * Checks how a ZqError built from a domain, a code and user-info texts answers its description,
 * failure reason, recovery suggestion and help anchor. An empty text counts as absent. With no
 * description given, the description is built from the failure reason when there is one, from the
 * system's message for a POSIX code, and otherwise from the domain and code.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/basilon/ZqError.h"

namespace {

// One error to build and the four texts it must answer; absent ones are nullopt.
struct ErrorCase {
    std::string_view name;
    ZqErrorDomain domain;
    std::int64_t code;
    ZqErrorUserInfo userInfo;
    std::string description;
    std::optional<std::string> failureReason;
    std::optional<std::string> recoverySuggestion;
    std::optional<std::string> helpAnchor;
};

// A built description is the fixed opening sentence followed by the domain and code in
// parentheses. For example, code -7 ends in "error -7.)", keeping the sign.
const ErrorCase kErrorCases[] = {
    {"all texts given",
     "com.tavrel.crossdeck",
     3,
     {{ZqLocalizedDescriptionKey, "The device could not connect."},
      {ZqLocalizedFailureReasonErrorKey, "The device is asleep."},
      {ZqLocalizedRecoverySuggestionErrorKey, "Wake the device and try again."},
      {ZqHelpAnchorErrorKey, "crossdeck-connect"}},
     "The device could not connect.",
     "The device is asleep.",
     "Wake the device and try again.",
     "crossdeck-connect"},
    {"no texts: description from domain and code, the rest absent",
     "com.tavrel.tandel",
     -7,
     {},
     "The operation couldn’t be completed. (com.tavrel.tandel error -7.)",
     std::nullopt,
     std::nullopt,
     std::nullopt},
    {"empty texts read as absent",
     "com.tavrel.tandel",
     1,
     {{ZqLocalizedDescriptionKey, ""},
      {ZqLocalizedFailureReasonErrorKey, ""},
      {ZqLocalizedRecoverySuggestionErrorKey, ""},
      {ZqHelpAnchorErrorKey, ""}},
     "The operation couldn’t be completed. (com.tavrel.tandel error 1.)",
     std::nullopt,
     std::nullopt,
     std::nullopt},
    {"description from the failure reason",
     "com.tavrel.pigmentor",
     4,
     {{ZqLocalizedFailureReasonErrorKey, "The profile is locked."}},
     "The operation couldn’t be completed. The profile is locked.",
     "The profile is locked.",
     std::nullopt,
     std::nullopt},
    {"POSIX error speaks the system's text",
     ZqPOSIXErrorDomain,
     2,
     {},
     "The operation couldn’t be completed. No such file or directory",
     std::nullopt,
     std::nullopt,
     std::nullopt},
};

TEST(ZqError, AnswersItsTextsWithAbsentNeverEmpty) {
    for (const auto& c : kErrorCases) {
        SCOPED_TRACE(c.name);
        // The domain and code must come back exactly as given.
        const ZqErrorRef error = ZqError::make(c.domain, c.code, c.userInfo);
        EXPECT_EQ(error->domain(), c.domain);
        EXPECT_EQ(error->code(), c.code);
        EXPECT_EQ(error->localizedDescription(), c.description);
        EXPECT_EQ(error->localizedFailureReason(), c.failureReason);
        EXPECT_EQ(error->localizedRecoverySuggestion(), c.recoverySuggestion);
        EXPECT_EQ(error->helpAnchor(), c.helpAnchor);
    }
}

}  // namespace
