// A picture drawn by the pane and written later, once the pane and its runtime are gone (as
// a headless run writes its last picture), against one written at once.
#include "host/PaneSession.h"

#include "platform/Runtime.h"
#include "platform/sim/Machine.h"
#include "tests/support/MachineTest.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host {
namespace {

std::vector<char> pictureFileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class DrawnSnapshotTest : public MachineTest {};

TEST_F(DrawnSnapshotTest, APictureWrittenAfterThePaneIsGoneIsThePictureOfThatMoment) {
    TemporaryFolder folder("drawn-snapshot");
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        runtime::reset(runtime::Mode::deterministic);
        auto machine = installMachine(sim::defaultScenario());
        ASSERT_TRUE(machine.hasValue()) << machine.error().text();
        const auto atOnce = folder / "at-once.png";
        const auto later = folder / "later.png";
        std::optional<DrawnSnapshot> drawn;
        {
            auto session = std::make_unique<PaneSession>();
            ASSERT_EQ(session->settle(), std::nullopt);
            const auto written = session->writeSnapshot(atOnce.string(), scale, true);
            ASSERT_TRUE(written.hasValue()) << written.error();
            auto made = session->drawSnapshot(later.string(), scale, true);
            ASSERT_TRUE(made.hasValue()) << made.error();
            drawn = std::move(*made);
        }
        // The pane's models, pictures and tasks go with the runtime.
        runtime::reset(runtime::Mode::deterministic);
        const auto written = drawn->write();
        ASSERT_TRUE(written.hasValue()) << written.error();
        EXPECT_EQ(*written, "wrote " + later.string() +
                                (scale == 1 ? " (720 × 900 points at scale 1)" : " (720 × 900 points at scale 2)"));
        const auto expected = pictureFileBytes(atOnce);
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(pictureFileBytes(later) == expected);
    }
}

}  // namespace
}  // namespace host
