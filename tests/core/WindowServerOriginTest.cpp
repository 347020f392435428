/*
 * Checks windowServerOrigin, which turns a point of doubles into an optional pair of integers.
 * Each row of the case table gives an input point and either the expected coordinates or nullopt.
 * The one test walks the table, first comparing whether a value came back and then, only when it
 * did, each coordinate.
 */
#include "core/WindowServerOrigin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace displays {
namespace {

struct WindowServerOriginCase {
    std::string_view name;
    JvPoint origin;
    std::optional<WindowServerOrigin> expected;
};

// Fractions truncate toward zero, so -1919.6 gives -1919 rather than -1920, and 2147483647.9 still
// fits while 2147483648.0 does not.
const WindowServerOriginCase kOriginCases[] = {
    {"whole numbers pass unchanged", {1920, -1080}, WindowServerOrigin{1920, -1080}},
    {"fractions truncate toward zero on both sides", {-1919.6, 0.4}, WindowServerOrigin{-1919, 0}},
    {"a negative fraction above -1 becomes 0", {-0.9, 2.999}, WindowServerOrigin{0, 2}},
    {"the largest 32-bit value fits", {2147483647.9, -2147483648.5}, WindowServerOrigin{2147483647, -2147483648}},
    {"one past the largest value is refused", {2147483648.0, 0}, std::nullopt},
    {"one below the smallest value is refused", {0, -2147483649.0}, std::nullopt},
    {"not a number is refused", {std::nan(""), 0}, std::nullopt},
    {"infinity is refused", {0, std::numeric_limits<double>::infinity()}, std::nullopt},
};

TEST(WindowServerOrigin, TruncatesOrRefusesEachCoordinate) {
    for (const auto& c : kOriginCases) {
        SCOPED_TRACE(c.name);
        const auto origin = windowServerOrigin(c.origin);
        // ASSERT ends the test here, before the expected optional is read empty.
        ASSERT_EQ(origin.has_value(), c.expected.has_value());
        if (origin) {
            EXPECT_EQ(origin->x, c.expected->x);
            EXPECT_EQ(origin->y, c.expected->y);
        }
    }
}

}  // namespace
}  // namespace displays
