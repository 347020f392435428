/*
 * Table-driven tests for appendIfUnique, which adds a string to a vector only when no equal string
 * is already there and returns whether it did. Each case works on a copy of its list and checks
 * both the return value and the list afterwards.
 */
#include "shell/AppendIfUnique.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace displays {
namespace {

struct AppendCase {
    const char* name;
    std::vector<std::string> list;
    std::string element;
    bool appended;
    std::vector<std::string> after;
};

// Equality is exact: "A" does not match "a", and an empty string is appended like any other value.
// A new element always goes at the end.
const AppendCase kAppendCases[] = {
    {"an empty list takes the element", {}, "a", true, {"a"}},
    {"a new element goes at the end", {"a", "b"}, "c", true, {"a", "b", "c"}},
    {"an equal element leaves the list as it was", {"a", "b"}, "b", false, {"a", "b"}},
    {"an equal element at the front is found too", {"a", "b"}, "a", false, {"a", "b"}},
    {"equality is by value, not by case-folding", {"a"}, "A", true, {"a", "A"}},
    {"the empty text is a value like any other", {"a"}, "", true, {"a", ""}},
};

TEST(AppendIfUnique, AppendsOnlyWhatTheListDoesNotHold) {
    for (const auto& c : kAppendCases) {
        SCOPED_TRACE(c.name);
        // A copy per case keeps the const table unchanged between iterations.
        std::vector<std::string> list = c.list;
        EXPECT_EQ(appendIfUnique(list, c.element), c.appended);
        EXPECT_EQ(list, c.after);
    }
}

// Reassigning the caller's string after the call leaves the list as it was, so the list holds its
// own copy.
TEST(AppendIfUnique, AppendsACopyTheCallerCanChangeAfterwards) {
    std::vector<std::string> list;
    std::string element = "display";
    appendIfUnique(list, element);
    element = "changed";
    EXPECT_EQ(list, std::vector<std::string>{"display"});
}

}  // namespace
}  // namespace displays
