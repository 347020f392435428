// The window's kept frame, repainted only where the pane changed, against a fresh full
// picture of the same moment, pixel for pixel, through the changes a person makes most.
#include "host/PaneSession.h"

#include "core/DisplaysManager.h"

#include "platform/Runtime.h"
#include "platform/sim/Machine.h"
#include "platform/sim/ScenarioLoader.h"
#include "platform/zentra/core/Driver.h"
#include "platform/zentra/core/Events.h"
#include "platform/zentra/paint/FramePainter.h"
#include "platform/zentra/paint/Snapshot.h"
#include "tests/support/MachineTest.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace host {
namespace {

using zentra::Query;

// A pane on a simulated machine, painted into a kept frame as the window paints it.
class KeptFrameFixture : public MachineTest {
protected:
    // Installs the scenario as the simulated machine, opens a pane session and lets it settle,
    // then paints the whole first frame into the kept raster, so each later paint of _painter
    // starts from a frame already holding the full pane.
    void start(sim::Scenario scenario) {
        auto machine = installMachine(std::move(scenario));
        ASSERT_TRUE(machine.hasValue()) << machine.error().text();
        _session = std::make_unique<PaneSession>();
        ASSERT_EQ(_session->settle(), std::nullopt);
        _painter.paint(graph(), scale());
    }
    // The session is destroyed before MachineTest's own teardown runs.
    void TearDown() override {
        _session.reset();
        MachineTest::TearDown();
    }
    // Each suite takes its scale from its test parameter; the same value is used for the kept
    // frame and the full picture so their pixel sizes can match.
    virtual double scale() const = 0;
    zentra::ViewGraph& graph() { return _session->graph(); }
    zentra::Driver& driver() { return _session->driver(); }

    // Repaints the kept frame and compares it with a full picture; answers whether only
    // part of the frame was painted.
    bool repaintMatchesFullPicture(const std::string& step) {
        SCOPED_TRACE(step);
        // The returned damage rects are kept only for the debug output below.
        _lastDamage = _painter.paint(graph(), scale());
        // Read before the full render so the answer describes this repaint; callers count partial
        // repaints or expect one.
        const bool partial = !_painter.lastPaintWasWhole();
        auto full = zentra::paint::renderGraph(graph(), scale());
        const zentra::paint::Raster& kept = *_painter.raster();
        EXPECT_EQ(kept.pixelWidth(), full->pixelWidth());
        EXPECT_EQ(kept.pixelHeight(), full->pixelHeight());
        // With sizes that differ, the byte loop below would index one surface past its end, so the
        // comparison stops here after the size failures are reported.
        if (kept.pixelWidth() != full->pixelWidth() || kept.pixelHeight() != full->pixelHeight()) return partial;
        // cairo must finish pending drawing before the raw pixel data is read.
        cairo_surface_flush(kept.surface());
        cairo_surface_flush(full->surface());
        const unsigned char* a = cairo_image_surface_get_data(kept.surface());
        const unsigned char* b = cairo_image_surface_get_data(full->surface());
        // One stride serves both surfaces, which holds because their widths and format match; each
        // pixel is four bytes, so at scale 2 a 720-point-wide pane is 1440 pixels and at least
        // 5760 bytes a row.
        const int stride = cairo_image_surface_get_stride(kept.surface());
        int differing = 0, firstX = -1, firstY = -1, lastX = -1, lastY = -1;
        for (int y = 0; y < kept.pixelHeight(); ++y) {
            for (int x = 0; x < kept.pixelWidth(); ++x) {
                if (std::memcmp(a + y * stride + x * 4, b + y * stride + x * 4, 4) == 0) continue;
                // The first mismatch sets firstX and firstY and every mismatch moves the last
                // pair, so the message brackets the differing pixels in scan order, not as a
                // bounding box.
                if (differing++ == 0) firstX = x, firstY = y;
                lastX = x, lastY = y;
            }
        }
        EXPECT_EQ(differing, 0) << "first at " << firstX << "," << firstY << " last at " << lastX << "," << lastY;
        // With KEPT_DEBUG set, the damage rects are printed and each full picture is written under
        // /tmp, numbered by a counter shared by all calls in the process, plus the kept and full
        // pictures whenever pixels differ.
        if (getenv("KEPT_DEBUG")) {
            for (const auto& r : _lastDamage) std::fprintf(stderr, "damage %d,%d %dx%d\n", r.x, r.y, r.width, r.height);
            static int step = 0;
            full->writePng("/tmp/full-" + std::to_string(step++) + ".png");
            if (differing) {
                kept.writePng("/tmp/kept.png");
                full->writePng("/tmp/full.png");
            }
        }
        return partial;
    }

    // graph() and driver() dereference this, so they need start to have run.
    std::unique_ptr<PaneSession> _session;
    // Keeps its raster from one paint to the next, which is what lets a repaint cover only part of
    // the frame.
    zentra::paint::FramePainter _painter;
    // Only the latest repaint's damage, replaced on each call.
    std::vector<zentra::paint::PixelRect> _lastDamage;
};

// Run at scales 1 and 2, always on a row of three simulated displays.
class KeptFrameTest : public KeptFrameFixture, public testing::WithParamInterface<double> {
protected:
    void SetUp() override {
        KeptFrameFixture::SetUp();
        start(sim::rowOfDisplays(3));
    }
    double scale() const override { return GetParam(); }
    void expectEveryFrameAfterTheUnplugKeepsTheStrip(const Query& shown);
};

TEST_P(KeptFrameTest, SelectingAnotherDisplayRepaintsOnlyWhatChangedAndMatchesAFullPicture) {
    auto manager = displays::DisplaysManager::shared();
    std::vector<displays::DisplayRef> displays;
    for (const auto& [id, display] : manager->allDisplaysMap()) displays.push_back(display);
    ASSERT_GE(displays.size(), 2u);
    // Selects the second, first, then third display in map order, so the selected index changes at
    // each step.
    for (std::size_t i : {1u, 0u, 2u}) {
        manager->setSelectedDisplay(displays[i]);
        runtime::runUntilIdle();
        repaintMatchesFullPicture("selected display " + std::to_string(i));
    }
    // Nothing changed: nothing is painted.
    EXPECT_TRUE(_painter.paint(graph(), scale()).empty());
}

TEST_P(KeptFrameTest, TheArrangementSheetOpeningADragStepAndClosingMatchAFullPicture) {
    // The sheet's title is checked before the first comparison so the frame compared really shows
    // the sheet.
    driver().click(Query::text("Arrange…"));
    ASSERT_EQ(_session->settle(), std::nullopt);
    ASSERT_TRUE(driver().exists(Query::text("Arrange Displays")));
    repaintMatchesFullPicture("sheet opened");

    const auto& tile = driver().require(Query::identifier("display-2"));
    const zentra::Point from{tile.frame.midX(), tile.frame.midY()};
    graph().mouseDown(zentra::MouseEvent{from, zentra::MouseButton::left, zentra::Modifiers::none, 1});
    runtime::runUntilIdle();
    repaintMatchesFullPicture("tile picked up");
    // Fractional offsets put the tile between pixel boundaries, where a partial repaint must still
    // match the full picture exactly; each step must report a partial repaint.
    for (double dy : {1.7, 3.4, 9.1, 20.5}) {
        graph().mouseDragged(
            zentra::MouseEvent{{from.x + 3, from.y + dy}, zentra::MouseButton::left, zentra::Modifiers::none, 1});
        runtime::runUntilIdle();
        EXPECT_TRUE(repaintMatchesFullPicture("dragged by " + std::to_string(dy))) << "a drag step repaints a part";
    }
    graph().mouseUp(
        zentra::MouseEvent{{from.x + 3, from.y + 20.5}, zentra::MouseButton::left, zentra::Modifiers::none, 1});
    ASSERT_EQ(_session->settle(), std::nullopt);
    repaintMatchesFullPicture("tile dropped");

    // Escape dismisses the sheet, confirmed by its title no longer existing.
    driver().press(zentra::Key::escape);
    ASSERT_EQ(_session->settle(), std::nullopt);
    EXPECT_FALSE(driver().exists(Query::text("Arrange Displays")));
    repaintMatchesFullPicture("sheet closed");
}

// A tile under the pointer shows its popover over the sheet; once it is picked up the
// popover goes, and each move of the drag repaints only a part of the frame.
TEST_P(KeptFrameTest, AHoveredTileDraggedLosesItsPopoverAndRepaintsOnlyAPart) {
    // Counts popover layers afresh at each call, so the answer reflects the latest update.
    auto popovers = [&] {
        const auto layers = graph().layers();
        return std::count_if(layers.begin(), layers.end(),
                             [](const zentra::Layer* layer) { return layer->kind == zentra::LayerKind::popover; });
    };
    driver().click(Query::text("Arrange…"));
    ASSERT_EQ(_session->settle(), std::nullopt);
    repaintMatchesFullPicture("sheet opened");
    const auto& tile = driver().require(Query::identifier("display-2"));
    const zentra::Point from{tile.frame.midX(), tile.frame.midY()};
    // A move with no button down is a hover, which shows the tile's popover once the runtime runs
    // idle.
    graph().mouseMoved(from);
    runtime::runUntilIdle();
    ASSERT_EQ(popovers(), 1) << "the hovered tile shows its popover";
    EXPECT_TRUE(repaintMatchesFullPicture("popover shown")) << "a popover over the sheet repaints a part";

    graph().mouseDown(zentra::MouseEvent{from, zentra::MouseButton::left, zentra::Modifiers::none, 1});
    runtime::runUntilIdle();
    // Horizontal steps of 2.5, 6 and 14.5 points, each checked for no popover and for a partial
    // repaint.
    for (double dx : {2.5, 6.0, 14.5}) {
        graph().mouseDragged(
            zentra::MouseEvent{{from.x + dx, from.y + 1}, zentra::MouseButton::left, zentra::Modifiers::none, 1});
        runtime::runUntilIdle();
        EXPECT_EQ(popovers(), 0) << "no popover follows the dragged tile";
        EXPECT_TRUE(repaintMatchesFullPicture("dragged by " + std::to_string(dx))) << "a drag step repaints a part";
    }
    graph().mouseUp(
        zentra::MouseEvent{{from.x + 14.5, from.y + 1}, zentra::MouseButton::left, zentra::Modifiers::none, 1});
    ASSERT_EQ(_session->settle(), std::nullopt);
    repaintMatchesFullPicture("tile dropped");
}

// The frames the window shows after display 3 goes, each a turn of its loop (the clock run on
// to the next timer; a turn queued for the next one follows at once): the list without the
// display shows as soon as the pane rebuilds, and no frame shows the strip's rows at any other
// height while the strip measures them afresh. `shown` names what shows the display besides.
void KeptFrameTest::expectEveryFrameAfterTheUnplugKeepsTheStrip(const Query& shown) {
    // Item 1 stays throughout; its height is what must hold in every frame while the strip is
    // rebuilt.
    const Query first = Query::identifier("DisplayNavigationItem-1");
    const Query gone = Query::identifier("DisplayNavigationItem-3");
    ASSERT_TRUE(driver().exists(gone));
    ASSERT_TRUE(driver().exists(shown));
    const double height = driver().require(first).frame.height;
    ASSERT_GT(height, 0);

    // After the unplug the loop drives the runtime turn by turn itself, rather than settling, so
    // each intermediate frame can be compared.
    ASSERT_TRUE(_session->unplug(3));
    // Two simulated seconds bound how far timers are followed; a timer due later ends the loop.
    const runtime::Instant end = runtime::now() + std::chrono::seconds(2);
    int frames = 0;
    bool shownWithout = false;
    // At most 100 frames, so turns that keep queueing more turns still end the loop.
    while (frames < 100) {
        // A queued turn runs without moving the clock; only when none is queued is the clock
        // advanced by exactly the gap to the next timer, so a timer due 250 ms on advances 250 ms
        // and runs that turn.
        if (runtime::nextTurnQueued()) {
            runtime::runTurn();
        } else {
            const auto due = runtime::nextTimerDeadline();
            // No pending timer, or one past the two-second end, means nothing more happens in the
            // stretch watched here.
            if (!due || *due > end) break;
            runtime::advanceTurn(*due - runtime::now());
        }
        // Updating only when the graph asks, as a window turn would, so the kept frame is painted
        // from a current tree.
        if (graph().needsUpdate()) graph().update();
        const std::string step = "frame " + std::to_string(++frames);
        repaintMatchesFullPicture(step);
        EXPECT_EQ(driver().require(first).frame.height, height) << step;
        // Stays true once any frame lacks item 3; at least one frame before the final settle must
        // show the list without it.
        shownWithout = shownWithout || !driver().exists(gone);
    }
    EXPECT_TRUE(shownWithout);
    // Settling runs whatever is due after the two seconds before the last checks on the removed
    // display and the unchanged height.
    ASSERT_EQ(_session->settle(), std::nullopt);
    EXPECT_FALSE(driver().exists(gone));
    EXPECT_FALSE(driver().exists(shown));
    EXPECT_EQ(driver().require(first).frame.height, height);
}

TEST_P(KeptFrameTest, EveryFrameAfterAnUnplugShowsTheStripWholeAndMatchesAFullPicture) {
    expectEveryFrameAfterTheUnplugKeepsTheStrip(Query::text("Display 3"));
}

// With the sheet open the display also shows as the tile display-3, which must go as well.
TEST_P(KeptFrameTest, EveryFrameAfterAnUnplugUnderTheArrangementSheetMatchesAFullPicture) {
    driver().click(Query::text("Arrange…"));
    ASSERT_EQ(_session->settle(), std::nullopt);
    repaintMatchesFullPicture("sheet opened");
    expectEveryFrameAfterTheUnplugKeepsTheStrip(Query::identifier("display-3"));
}

INSTANTIATE_TEST_SUITE_P(Scales, KeptFrameTest, testing::Values(1.0, 2.0));

// Every display of a bundled scenario selected in turn, twice round: pages that differ
// throughout (the built-in scenario's television, panel, monitor and tablet) and pages that
// look the same for another display (eight alike).
class KeptFrameScenarioTest : public KeptFrameFixture,
                              public testing::WithParamInterface<std::tuple<const char*, double>> {
protected:
    // An empty name picks the built-in default scenario; any other name loads that name plus .json
    // from the PANE_SCENARIO_FOLDER folder.
    void SetUp() override {
        KeptFrameFixture::SetUp();
        const std::string name = std::get<0>(GetParam());
        // start returns void, so this both starts the pane and leaves SetUp.
        if (name.empty()) return start(sim::defaultScenario());
        auto loaded = sim::loadScenarioFile(std::filesystem::path(PANE_SCENARIO_FOLDER) / (name + ".json"));
        ASSERT_TRUE(loaded.hasValue()) << loaded.error().text();
        start(*loaded);
    }
    double scale() const override { return std::get<1>(GetParam()); }
};

TEST_P(KeptFrameScenarioTest, SelectingEachDisplayInTurnMatchesAFullPicture) {
    auto manager = displays::DisplaysManager::shared();
    std::vector<displays::DisplayRef> displays;
    for (const auto& [id, display] : manager->allDisplaysMap()) displays.push_back(display);
    ASSERT_GE(displays.size(), 2u);
    int partial = 0;
    // Steps run from 1 to twice the count and pick step % count, so with 8 displays the order is 1
    // to 7, 0, 1 to 7, 0: each display twice, beginning with the second.
    for (std::size_t step = 1; step <= 2 * displays.size(); ++step) {
        manager->setSelectedDisplay(displays[step % displays.size()]);
        runtime::runUntilIdle();
        // Each repaint adds 1 when only part of the frame was painted.
        partial += repaintMatchesFullPicture("step " + std::to_string(step));
    }
    // At least one selection must repaint partially, so the partial path of the kept frame is
    // actually compared.
    EXPECT_GT(partial, 0) << "some selection repaints only a part";
}

// Four runs: the default scenario and eight-displays, each at scales 1 and 2.
INSTANTIATE_TEST_SUITE_P(Scenarios, KeptFrameScenarioTest,
                         testing::Combine(testing::Values("", "eight-displays"), testing::Values(1.0, 2.0)));

}  // namespace
}  // namespace host
