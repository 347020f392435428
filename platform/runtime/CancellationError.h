#pragma once

#include <exception>
#include <string>

namespace runtime {

// Thrown by sleeps (and by checkCancellation()) in a task that has been cancelled. Its text
// never changes, because callers log it after their own message ("Could not wait for
// 1 second: " + description()). Thread-neutral value type.
class CancellationError : public std::exception {
public:
    static constexpr const char* kDescription = "The operation couldn\u2019t be completed. (CancellationError)";

    const char* what() const noexcept override { return kDescription; }
    std::string description() const { return kDescription; }
    std::string localizedDescription() const { return kDescription; }
};

// Whether a failed wait failed only because its task was cancelled: a task that stops as
// asked, which is no error.
inline bool isCancellation(const std::exception& error) {
    return dynamic_cast<const CancellationError*>(&error) != nullptr;
}

}  // namespace runtime
