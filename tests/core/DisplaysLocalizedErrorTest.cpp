/*
 * Checks that DisplaysLocalizedError reads its description, failure reason, recovery suggestion
 * and help anchor straight from the user-info texts of the ZqError it wraps. An entry that is
 * absent comes back as std::nullopt, not as an empty string. A null error is replaced by one that
 * still carries a generic description.
 */
#include <gtest/gtest.h>

#include "core/DisplaysLocalizedError.h"

namespace {

TEST(DisplaysLocalizedError, AnswersTheErrorObjectsTextsWithAbsentNotEmpty) {
    const displays::DisplaysLocalizedError withoutReason(
        ZqError::make("com.tavrel.tandel", 5, {{ZqLocalizedDescriptionKey, "The tablet could not connect."}}));
    EXPECT_EQ(withoutReason.errorDescription(), "The tablet could not connect.");
    EXPECT_EQ(withoutReason.failureReason(), std::nullopt);
    EXPECT_EQ(withoutReason.recoverySuggestion(), std::nullopt);
    EXPECT_EQ(withoutReason.helpAnchor(), std::nullopt);

    const displays::DisplaysLocalizedError complete(
        ZqError::make("com.tavrel.tandel", 5,
                      {{ZqLocalizedDescriptionKey, "The tablet could not connect."},
                       {ZqLocalizedFailureReasonErrorKey, "The tablet is locked."},
                       {ZqLocalizedRecoverySuggestionErrorKey, "Unlock the tablet."},
                       {ZqHelpAnchorErrorKey, "tandel-connect"}}));
    EXPECT_EQ(complete.failureReason(), "The tablet is locked.");
    EXPECT_EQ(complete.recoverySuggestion(), "Unlock the tablet.");
    EXPECT_EQ(complete.helpAnchor(), "tandel-connect");
    EXPECT_EQ(complete.nsError->code(), 5);
}

// A null pointer is not kept: the wrapper puts an error of its own in place, so nsError is
// asserted non-null before any text is read from it.
TEST(DisplaysLocalizedError, NullErrorStillDescribesAFailure) {
    const displays::DisplaysLocalizedError error(nullptr);
    ASSERT_NE(error.nsError, nullptr);
    EXPECT_EQ(error.errorDescription(), "The operation couldn’t be completed.");
    EXPECT_EQ(error.failureReason(), std::nullopt);
}

}  // namespace
