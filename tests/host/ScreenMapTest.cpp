/*
 * Checks the corner map of screens the pane draws: placeScreenMap's scale and box for a panel of a
 * given size, and, through scripts run on the default machine, that a held tile drag shows a red
 * frame in that corner until it is released. The placement tests use plain numbers. The script
 * tests read snapshot PNGs with cairo and count strongly red pixels inside the map's box. run
 * returns an empty string on success and the error text otherwise, and tree output gathers in _out
 * across runs.
 */
#include "host/ScreenMap.h"
#include "host/PaneSession.h"
#include "host/Script.h"
#include "host/ScriptRunner.h"

#include "platform/halcyra/HalcyraPart.h"
#include "tests/host/PaneScriptFixture.h"
#include "tests/support/MachineTest.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <memory>
#include <sstream>
#include <string>

namespace host {
namespace {

TEST(ScreenMapPlacement, TheScreensFitTheCornerPanelWithYDownward) {
    // The main screen and one above it, 1920 by 1080 each: 1920 by 2160 in all.
    const auto placement =
        placeScreenMap({JvRectMake(0, 0, 1920, 1080), JvRectMake(0, 1080, 1920, 1080)}, zentra::Size{720, 900});
    // The screens span 2160 points in height and the map 100, so the scale is 100/2160; the box
    // adds 10 points on each side, giving 120.
    EXPECT_DOUBLE_EQ(placement.scale, 100.0 / 2160);
    EXPECT_EQ(placement.box.maxX(), 708) << "12 points from the right edge";
    EXPECT_EQ(placement.box.y, 12);
    EXPECT_DOUBLE_EQ(placement.box.height, 120);
    // The upper screen is drawn on top; the main screen's lower edge is the panel's inner bottom.
    const auto upper = placement.place(JvRectMake(0, 1080, 1920, 1080));
    const auto main = placement.place(JvRectMake(0, 0, 1920, 1080));
    // With y downward the screen at y 1080 sits on top: upper.y is 12 + 10 = 22 and it is 50
    // points high, so main.y is 72 and main.maxY is 122, the box's 132 less 10.
    EXPECT_DOUBLE_EQ(upper.y, placement.box.y + 10);
    EXPECT_DOUBLE_EQ(main.y, upper.maxY());
    EXPECT_DOUBLE_EQ(main.maxY(), placement.box.maxY() - 10);
    EXPECT_DOUBLE_EQ(main.x, placement.box.x + 10);
}

TEST(ScreenMapPlacement, NoScreensGiveAnEmptyPanelNotANumberThatIsNone) {
    const auto placement = placeScreenMap({}, zentra::Size{720, 900});
    // With no screens there is no extent to divide by; the scale is 0 and the box coordinates stay
    // finite rather than NaN.
    EXPECT_EQ(placement.scale, 0);
    EXPECT_TRUE(std::isfinite(placement.box.x));
}

// The pane in the host on the default machine; scripts run in process.
class ScreenMapScriptTest : public PaneScriptFixture {
protected:
    // Red pixels of a snapshot within the map's corner of a 720-point window.
    static int redPixelsInTheCorner(const std::string& path) {
        cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
        EXPECT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
        cairo_surface_flush(picture);
        const int stride = cairo_image_surface_get_stride(picture);
        const unsigned char* data = cairo_image_surface_get_data(picture);
        int red = 0;
        // Rows 12 to 131 and columns 508 to 707 cover the box the placement test finds for a
        // 720-point window; the image must be at least 708 by 132 pixels. A null data pointer
        // skips the loop.
        for (int y = 12; y < 132 && data; ++y) {
            for (int x = 720 - 212; x < 708; ++x) {
                // Cairo image data holds each ARGB32 pixel as one native-endian 32-bit word, so
                // these shifts pick out red, green and blue whatever the byte order.
                const auto pixel = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
                const int r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
                // The frame colour #ff3b30 is red 255, green 59, blue 48, well inside these
                // bounds.
                if (r > 200 && g < 110 && b < 110) ++red;
            }
        }
        cairo_surface_destroy(picture);
        return red;
    }
};

TEST_F(ScreenMapScriptTest, AHeldTileDragShowsTheRedFrameOnTheMapOfScreensUntilReleased) {
    const TemporaryFolder folder("host-screen-map");
    const auto before = (folder / "before.png").string();
    const auto during = (folder / "during.png").string();
    const auto after = (folder / "after.png").string();
    // The held drag keeps the pointer down through tree and the second snapshot, so both see the
    // drag in progress.
    EXPECT_EQ(run("click \"Arrange…\"\nwait 200ms\nsnapshot " + before +
                  "\ndrag #display-3 by 40 30 hold\ntree\n"
                  "snapshot " +
                  during),
              "");
    EXPECT_EQ(sim::windowsOnScreen().size(), 4u);
    const std::string shown = _out.str();
    // The simulated screens and windows are listed only while the drag is held; the window
    // coloured #ff3b30 is what the red-pixel count looks for.
    EXPECT_NE(shown.find("Simulated screens (the window system shows 4 windows)\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("  Screen 3 (-1920, -98, 1920, 1080) visible (-1920, -98, 1920, 1080)\n"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("  Window 1 (-1920, -90, 8, 1080) level 23 colour #ff3b30 alpha 1\n"), std::string::npos)
        << shown;
    EXPECT_GT(redPixelsInTheCorner(during), 30);
    EXPECT_EQ(redPixelsInTheCorner(before), 0);

    // Clearing the captured output keeps the check below from seeing the tree printed during the
    // drag.
    _out.str("");
    EXPECT_EQ(run("release\nwait 500ms\ntree\nsnapshot " + after), "");
    EXPECT_TRUE(sim::windowsOnScreen().empty());
    EXPECT_EQ(_out.str().find("Simulated screens"), std::string::npos);
    EXPECT_EQ(redPixelsInTheCorner(after), 0);
}

TEST_F(ScreenMapScriptTest, AReleaseNeedsAHeldDragAndAHeldDragNeedsARelease) {
    EXPECT_EQ(run("release"), "test.txt:1: no drag is held to release");
    EXPECT_EQ(run("click \"Arrange…\"\nwait 200ms\ndrag #display-3 by 40 30 hold\ndrag #display-3 by 1 1"),
              "test.txt:4: a drag is held already; release it first");
    // The hold from the previous run is still in place, showing it lasts across run calls; this
    // release ends it.
    EXPECT_EQ(run("release"), "");
}

}  // namespace
}  // namespace host
