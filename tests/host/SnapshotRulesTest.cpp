/*
 * Tests the rules that decide whether a snapshot may be written. snapshotSizeProblem multiplies
 * the point size by the scale and refuses a picture with a side past 16384 pixels.
 * snapshotNameProblem accepts only names whose last part ends in a PNG extension.
 */
#include "host/SnapshotRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace host {
namespace {

TEST(SnapshotRules, APictureThatWouldPassTheLargestSideIsRefusedAndTheMessageSaysBy) {
    struct Case {
        const char* what;
        zentra::Size points;
        double scale;
        // A null problem means the picture is drawn; otherwise it is text that the returned
        // message must contain.
        const char* problem;  // nullptr: drawn
    };
    // The limit is inclusive: 16384 × 100 at scale 1 and 8192 × 8192 at scale 2 (16384 pixels a
    // side) pass, while 8192.5 at scale 2 gives 16385 and is refused.
    const Case cases[] = {
        {"the default window", {720, 900}, 1, nullptr},
        {"exactly the largest side", {16384, 100}, 1, nullptr},
        {"the largest side at scale 2", {8192, 8192}, 2, nullptr},
        {"a point past it at scale 2", {8192.5, 100}, 2, "the picture would be 16385 × 200 pixels"},
        {"a tall grown picture", {720, 16400}, 1, "the picture would be 720 × 16400 pixels"},
        {"the largest size at scale 2", {16384, 16384}, 2, "32768 × 32768 pixels (16384 × 16384 points at scale 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every refusal must carry both its own size text and the shared limit sentence, so both
        // are searched for separately.
        const auto problem = snapshotSizeProblem(c.points, c.scale);
        if (!c.problem) {
            EXPECT_EQ(problem, std::nullopt);
            continue;
        }
        ASSERT_TRUE(problem.has_value());
        EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
        EXPECT_NE(problem->find("over the limit of 16384 pixels a side; nothing was written"), std::string::npos)
            << *problem;
    }
}

// The extension check ignores case. A name that is only the extension, even after a folder, is
// refused, as are a trailing slash, a further extension and an empty name.
TEST(SnapshotRules, OnlyNamesEndingInPngAreSnapshots) {
    for (const char* good : {"p.png", "dir/pane.png", "PANE.PNG", "a.b.Png"})
        EXPECT_EQ(snapshotNameProblem(good), std::nullopt) << good;
    for (const char* bad : {"p.jpg", "pane", ".png", "dir/.png", "pane.png/", "pane.png.txt", ""}) {
        EXPECT_TRUE(snapshotNameProblem(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace host
