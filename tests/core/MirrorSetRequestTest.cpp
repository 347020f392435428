/*
 * Checks the pure function that builds a mirror-set request from a target, a display, the target's
 * current set and the display's own set, with name equality passed in as a lambda. Each row's
 * expected list puts the target first, then the display, then every other member once.
 */
#include "core/MirrorSetRequest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace displays {
namespace {

using Names = std::vector<std::string>;

struct RequestCase {
    std::string_view name;
    std::string target;
    std::string display;
    Names targetSet;
    std::optional<Names> displayOwnSet;
    Names expected;
};

// In the overlap case C sits in both sets yet appears once, in the target set's place before D; a
// nullopt own set means the display is the source of no set.
const RequestCase kRequestCases[] = {
    {"two lone displays", "B", "A", {}, std::nullopt, {"B", "A"}},
    {"the target already mirrors to C", "B", "A", {"B", "C"}, std::nullopt, {"B", "A", "C"}},
    {"the display is the source of a set with D", "B", "A", {}, Names{"A", "D"}, {"B", "A", "D"}},
    {"the display is already in the target's set", "B", "A", {"C", "A", "B", "E"}, std::nullopt, {"B", "A", "C", "E"}},
    {"both sets, overlapping", "B", "A", {"B", "C"}, Names{"A", "C", "D"}, {"B", "A", "C", "D"}},
};

TEST(MirrorSetRequest, PutsTheTargetFirstAndEachDisplayOnce) {
    for (const auto& c : kRequestCases) {
        SCOPED_TRACE(c.name);
        const auto request = mirrorSetRequest(c.target, c.display, c.targetSet, c.displayOwnSet,
                                              [](const std::string& a, const std::string& b) { return a == b; });
        EXPECT_EQ(request, c.expected);
    }
}

}  // namespace
}  // namespace displays
