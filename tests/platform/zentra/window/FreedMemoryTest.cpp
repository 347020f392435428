// When the window returns freed memory: after start-up's garbage and after a sheet's, never
// while clicks free and use again what the last return left.
#include "platform/zentra/window/FreedMemory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

constexpr std::size_t MiB = 1 << 20;

struct Case {
    const char* what;
    std::vector<std::size_t> freeAfterFrames;  // the free total after each frame
    std::vector<bool> returns;                 // whether each frame returns
};

TEST(FreedMemoryRuleTest, ReturnsOnlyWhatWasFreedSinceTheLastReturn) {
    const std::vector<Case> cases{
        {"little garbage", {1 * MiB, 3 * MiB, 2 * MiB}, {false, false, false}},
        {"start-up's garbage goes back once", {20 * MiB, 20 * MiB, 21 * MiB}, {true, false, false}},
        // Returned pages stay counted as free: clicks that use them again and free them
        // once more must not return them again.
        {"steady clicks after a return",
         {20 * MiB, 18 * MiB, 20 * MiB, 19 * MiB, 21 * MiB},
         {true, false, false, false, false}},
        {"a sheet's garbage after the return", {20 * MiB, 20 * MiB, 25 * MiB}, {true, false, true}},
        // Memory used again lowers the mark: what is freed later counts from there.
        {"freed after reuse", {20 * MiB, 10 * MiB, 15 * MiB}, {true, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zentra::window::FreedMemoryRule rule(4 * MiB);
        for (std::size_t frame = 0; frame < c.freeAfterFrames.size(); ++frame) {
            const bool returns = rule.shouldReturn(c.freeAfterFrames[frame]);
            EXPECT_EQ(returns, c.returns[frame]) << "frame " << frame;
            // A return leaves the free total as it was: the pages are handed back, not the chunks.
            if (returns) rule.returned(c.freeAfterFrames[frame]);
        }
    }
}

// Once the frames stop after a modal layer closed, what it held goes back, however little:
// once per closing, never for clicks or for a layer opening.
TEST(FreedMemoryRuleTest, ReturnsOnceSettledAfterAModalLayerCloses) {
    struct Settling {
        const char* what;
        std::vector<std::size_t> modalLayersAfterFrames;
        bool returns;  // when the frames have stopped
    };
    const std::vector<Settling> cases{
        {"clicks", {0, 0, 0}, false},
        {"a sheet opened", {0, 1, 1}, false},
        {"a sheet closed", {0, 1, 0}, true},
        {"an alert over a sheet closed, the sheet stays", {1, 2, 1}, true},
        {"closed and opened again before settling", {1, 0, 1}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zentra::window::FreedMemoryRule rule(4 * MiB);
        for (std::size_t layers : c.modalLayersAfterFrames) {
            rule.shown(layers);
            EXPECT_FALSE(rule.shouldReturn(1 * MiB));
        }
        EXPECT_EQ(rule.shouldReturnSettled(), c.returns);
        if (!rule.shouldReturnSettled()) continue;
        rule.returned(1 * MiB);
        EXPECT_FALSE(rule.shouldReturnSettled()) << "returned once";
        rule.shown(c.modalLayersAfterFrames.back());
        EXPECT_FALSE(rule.shouldReturnSettled()) << "the next frames show the same layers";
    }
}

}  // namespace
