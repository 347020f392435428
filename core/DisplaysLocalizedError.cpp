/*
 * Forwards each of the four alert texts to the wrapped platform error object. A null error is
 * replaced first, so no accessor needs a null check.
 */
#include "core/DisplaysLocalizedError.h"

#include <utility>

namespace displays {

namespace {

// A null error is replaced by a freshly made one, so nsError is never null.
ZqErrorRef orUnknownError(ZqErrorRef error) { return error ? std::move(error) : ZqError::make("", 0); }

}  // namespace

DisplaysLocalizedError::DisplaysLocalizedError(ZqErrorRef error) : nsError(orUnknownError(std::move(error))) {}

std::optional<std::string> DisplaysLocalizedError::errorDescription() const { return nsError->localizedDescription(); }

std::optional<std::string> DisplaysLocalizedError::failureReason() const { return nsError->localizedFailureReason(); }

std::optional<std::string> DisplaysLocalizedError::recoverySuggestion() const {
    return nsError->localizedRecoverySuggestion();
}

std::optional<std::string> DisplaysLocalizedError::helpAnchor() const { return nsError->helpAnchor(); }

}  // namespace displays
