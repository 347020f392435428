// Chrome and text copied in from kept pixels against the same drawn afresh, pixel for pixel.
#include "platform/zentra/paint/KeptDrawing.h"
#include "platform/zentra/paint/ControlChrome.h"
#include "platform/zentra/paint/PanelChrome.h"
#include "platform/zentra/paint/Raster.h"
#include "platform/zentra/paint/Shapes.h"
#include "platform/zentra/paint/TextPainter.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zentra::paint {
namespace {

struct ChromeCase {
    const char* name;
    std::function<void(cairo_t*, const Rect&)> draw;
};

const std::vector<ChromeCase>& chromeCases() {
    static const std::vector<ChromeCase> cases = {
        {"switch on", [](cairo_t* cr, const Rect& f) { drawSwitch(cr, f, true, {}); }},
        {"switch off, focused", [](cairo_t* cr, const Rect& f) { drawSwitch(cr, f, false, {.isFocused = true}); }},
        {"check box", [](cairo_t* cr, const Rect& f) { drawCheckbox(cr, f, false, {}); }},
        {"radio button on", [](cairo_t* cr, const Rect& f) { drawRadioButton(cr, f, true, {}); }},
        {"push button, disabled",
         [](cairo_t* cr, const Rect& f) { drawPushButton(cr, f, BezelShape::rounded, false, {.isEnabled = false}); }},
        {"prominent capsule, pressed",
         [](cairo_t* cr, const Rect& f) { drawPushButton(cr, f, BezelShape::capsule, true, {.isPressed = true}); }},
        {"pop-up button", [](cairo_t* cr, const Rect& f) { drawPopUpButton(cr, f, {}); }},
        {"pull-down button, focused",
         [](cairo_t* cr, const Rect& f) { drawPullDownButton(cr, f, {.isFocused = true}); }},
        {"help button", [](cairo_t* cr, const Rect& f) { drawHelpButton(cr, f, {}); }},
        {"text with a symbol",
         [](cairo_t* cr, const Rect& f) {
             TextContent text;
             text.text = "Wall " + std::string(kInlineSymbolMark) + " Panel";
             text.symbols = {{5, "checkmark"}};
             drawText(cr, text, Font::system(13), f, palette::kLabel);
         }},
    };
    return cases;
}

// Draws the chrome at three places (whole points and fractions, the last two sharing where
// they start inside a pixel) on a plain ground, and optionally a stripe under the second.
std::unique_ptr<Raster> paintThree(const ChromeCase& c, double scale, bool stripe) {
    auto raster = std::make_unique<Raster>(160, 150, scale);
    raster->clear(palette::kWindowBackground);
    cairo_t* cr = raster->context();
    if (stripe) {
        cairo_rectangle(cr, 0, 70, 160, 1);
        setSource(cr, palette::kSeparator);
        cairo_fill(cr);
    }
    for (const Rect& frame : {Rect{10, 10, 96, 22}, Rect{20.25, 60.5, 96, 22}, Rect{31.25, 100.5, 96, 22}}) {
        c.draw(cr, frame);
    }
    cairo_surface_flush(raster->surface());
    return raster;
}

int differingPixels(const Raster& a, const Raster& b) {
    const int stride = cairo_image_surface_get_stride(a.surface());
    const unsigned char* pa = cairo_image_surface_get_data(a.surface());
    const unsigned char* pb = cairo_image_surface_get_data(b.surface());
    int differing = 0;
    for (int y = 0; y < a.pixelHeight(); ++y) {
        for (int x = 0; x < a.pixelWidth(); ++x) {
            differing += std::memcmp(pa + y * stride + x * 4, pb + y * stride + x * 4, 4) != 0;
        }
    }
    return differing;
}

// `paint` with nothing kept, then keeping from a start with nothing kept: the second's
// copies, and its pixels that differ from the first's.
struct KeptPaint {
    std::unique_ptr<Raster> afresh;
    std::uint64_t copied = 0;
    int differing = 0;
};
KeptPaint paintAfreshThenKept(const std::function<std::unique_ptr<Raster>()>& paint) {
    KeptPaint result;
    setKeepsDrawings(false);
    result.afresh = paint();
    setKeepsDrawings(true);
    const auto copiedBefore = keptDrawingsCopied();
    const auto kept = paint();
    result.copied = keptDrawingsCopied() - copiedBefore;
    result.differing = differingPixels(*result.afresh, *kept);
    return result;
}

class KeptDrawing : public testing::TestWithParam<double> {
protected:
    void TearDown() override { setKeepsDrawings(true); }
};

TEST_P(KeptDrawing, CopiedChromeIsTheChromeDrawnAfresh) {
    for (const auto& c : chromeCases()) {
        for (bool stripe : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (stripe ? ", one of them over a stripe" : ""));
            setKeepsDrawings(false);
            auto afresh = paintThree(c, GetParam(), stripe);
            setKeepsDrawings(true);
            paintThree(c, GetParam(), stripe);  // keeps what it draws
            const auto copiedBefore = keptDrawingsCopied();
            auto kept = paintThree(c, GetParam(), stripe);
            // All three come from kept pixels on the plain ground; over the stripe, the
            // second is drawn afresh.
            EXPECT_EQ(keptDrawingsCopied() - copiedBefore, stripe ? 2u : 3u);
            EXPECT_EQ(differingPixels(*afresh, *kept), 0);
        }
    }
}

TEST_P(KeptDrawing, ClipsThatCutTheReachCopyWhatTheyLetThroughOnWholePixelsAndDrawAfreshOtherwise) {
    // A pop-up button and a section box, each cut by the clip; the box's cut parts take in
    // a corner, the repeated middle and the far corner.
    const auto& popUp = chromeCases()[6];
    const Rect buttonFrame{20.25, 60.5, 96, 22};
    const Rect boxFrame{8.5, 100.25, 140, 40};
    struct ClipCase {
        const char* name;
        std::vector<Rect> rectangles;  // none: the rounded clip
        bool copied;
    };
    const std::vector<ClipCase> cases = {
        {"one rectangle through the middle, on whole pixels", {{0, 0, 60, 150}}, true},
        {"two rectangles leaving out the middle", {{0, 0, 40, 150}, {90, 0, 70, 150}}, true},
        {"rectangles cutting both across and down", {{0, 0, 160, 70}, {0, 110, 30, 40}, {120, 110, 40, 40}}, true},
        {"a rectangle whose edge falls inside a pixel", {{0, 0, 60.25, 150}}, false},
        {"a rounded clip", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto paintClipped = [&] {
            auto raster = std::make_unique<Raster>(160, 150, GetParam());
            raster->clear(palette::kWindowBackground);
            cairo_t* cr = raster->context();
            cairo_save(cr);
            const bool rounded = c.rectangles.empty();
            if (rounded) addRoundedRectPath(cr, {0, 0, 160, 150}, 30, CornerStyle::circular);
            for (const Rect& r : c.rectangles) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
            cairo_clip(cr);
            ShapedClip shaped(rounded);
            popUp.draw(cr, buttonFrame);
            drawSectionGroup(cr, boxFrame);
            cairo_restore(cr);
            cairo_surface_flush(raster->surface());
            return raster;
        };
        setKeepsDrawings(false);
        auto afresh = paintClipped();
        setKeepsDrawings(true);
        paintClipped();
        const auto copiedBefore = keptDrawingsCopied();
        auto kept = paintClipped();
        EXPECT_EQ(keptDrawingsCopied() - copiedBefore, c.copied ? 2u : 0u);
        EXPECT_EQ(differingPixels(*afresh, *kept), 0);
    }
}

TEST_P(KeptDrawing, AReachTheClipShutsOutEntirelyChangesNoPixel) {
    auto paint = [&](bool keeps) {
        setKeepsDrawings(keeps);
        auto raster = std::make_unique<Raster>(160, 150, GetParam());
        raster->clear(palette::kWindowBackground);
        cairo_t* cr = raster->context();
        cairo_rectangle(cr, 0, 0, 160, 40);
        cairo_clip(cr);
        drawSectionGroup(cr, {10, 60, 100, 50});
        cairo_surface_flush(raster->surface());
        return raster;
    };
    auto afresh = paint(false);
    EXPECT_EQ(differingPixels(*afresh, *paint(true)), 0);
    EXPECT_EQ(differingPixels(*afresh, *paint(true)), 0);
}

TEST_P(KeptDrawing, BoxesOfAnyLengthAreCopiedFromTheirCornersAndMiddleAsDrawnAfresh) {
    // Section boxes: long and short, at whole points and fractions; the fourth falls inside
    // its pixels as the third does at every edge but is shorter both ways; the last is too
    // short for its corners and is kept whole; one more lies over a stripe.
    const std::vector<Rect> boxes = {{10, 10, 300, 40},
                                     {10.5, 60.25, 150, 90},
                                     {20.25, 160.75, 400.5, 52},
                                     {60.25, 230.75, 250.5, 40},
                                     {330, 10, 100, 20}};
    auto paint = [&] {
        auto raster = std::make_unique<Raster>(460, 300, GetParam());
        raster->clear(palette::kWindowBackground);
        cairo_t* cr = raster->context();
        cairo_rectangle(cr, 440, 60, 1, 200);
        setSource(cr, palette::kSeparator);
        cairo_fill(cr);
        for (const Rect& box : boxes) drawSectionGroup(cr, box);
        drawSectionGroup(cr, {400, 60, 50, 60});  // over the stripe
        cairo_surface_flush(raster->surface());
        return raster;
    };
    const auto first = paintAfreshThenKept(paint);
    // The fourth box comes from the third's kept corners at once.
    EXPECT_EQ(first.copied, 1u);
    EXPECT_EQ(first.differing, 0);
    const auto copiedBefore = keptDrawingsCopied();
    auto again = paint();
    EXPECT_EQ(keptDrawingsCopied() - copiedBefore, boxes.size());
    EXPECT_EQ(differingPixels(*first.afresh, *again), 0);
}

// Pop-up buttons of other widths whose sides fall alike inside their pixels are copied
// from the ends kept for the first, plain or focused; each is the pop-up drawn afresh.
TEST_P(KeptDrawing, PopUpButtonsOfAnyWidthShareTheirKeptEnds) {
    const std::vector<std::pair<Rect, ControlLook>> buttons = {{{10, 10, 96, 22}, {}},
                                                               {{10, 40, 180, 22}, {}},
                                                               {{30, 70, 131, 22}, {}},
                                                               {{20.25, 100.5, 150, 22}, {}},
                                                               {{10, 130, 200, 22}, {.isFocused = true}},
                                                               {{40, 170, 120, 22}, {.isFocused = true}},
                                                               {{10, 210, 60, 22}, {}}};
    auto paint = [&] {
        auto raster = std::make_unique<Raster>(240, 240, GetParam());
        raster->clear(palette::kWindowBackground);
        for (const auto& [frame, look] : buttons) drawPopUpButton(raster->context(), frame, look);
        cairo_surface_flush(raster->surface());
        return raster;
    };
    const auto kept = paintAfreshThenKept(paint);
    // The second, third and last come from the first's ends, the sixth from the fifth's.
    EXPECT_EQ(kept.copied, 4u);
    EXPECT_EQ(kept.differing, 0);
}

// A kept box over a ground that stops being plain part of the way through (a line across
// its lower rows, or across the second of two clip rectangles): the rows copied before are
// put back and the box is drawn afresh.
TEST_P(KeptDrawing, AGroundThatIsNotPlainFurtherDownPutsBackWhatWasCopiedAndDrawsAfresh) {
    const Rect box{10.5, 20.25, 200, 90};
    struct GroundCase {
        const char* name;
        double lineY;
        std::vector<Rect> clip;
    };
    const std::vector<GroundCase> cases = {
        {"a line across its lower rows", 95, {}},
        {"a line across the second of two clip rectangles", 100, {{0, 0, 240, 60}, {5, 60, 230, 90}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto paint = [&](bool line) {
            auto raster = std::make_unique<Raster>(240, 150, GetParam());
            raster->clear(palette::kWindowBackground);
            cairo_t* cr = raster->context();
            if (line) {
                cairo_rectangle(cr, 0, c.lineY, 240, 1);
                setSource(cr, palette::kSeparator);
                cairo_fill(cr);
            }
            cairo_save(cr);
            for (const Rect& r : c.clip) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
            if (!c.clip.empty()) cairo_clip(cr);
            drawSectionGroup(cr, box);
            cairo_restore(cr);
            cairo_surface_flush(raster->surface());
            return raster;
        };
        setKeepsDrawings(false);
        const auto afresh = paint(true);
        setKeepsDrawings(true);
        paint(false);  // kept on the plain ground
        const auto copiedBefore = keptDrawingsCopied();
        const auto kept = paint(true);
        EXPECT_EQ(keptDrawingsCopied(), copiedBefore);
        EXPECT_EQ(differingPixels(*afresh, *kept), 0);
    }
}

// Pixels held as unseen (what a sheet's panel will cover) are neither compared nor copied
// to: a kept box across them is copied where they are not, whatever they hold.
TEST_P(KeptDrawing, UnseenPixelsAreLeftAsTheyAreAndDoNotStopACopy) {
    const double scale = GetParam();
    const Rect box{10.5, 20.25, 200, 90};
    const detail::PixelPart unseen{int(60 * scale), int(40 * scale), int(260 * scale), int(140 * scale)};
    const auto paint = [&](bool dirty) {
        auto raster = std::make_unique<Raster>(280, 150, scale);
        raster->clear(palette::kWindowBackground);
        cairo_t* cr = raster->context();
        if (dirty) {
            cairo_rectangle(cr, 60, 40, 200, 100);
            setSource(cr, palette::kAccent);
            cairo_fill(cr);
        }
        {
            detail::UnseenPixels hidden(raster->surface(), unseen);
            drawSectionGroup(cr, box);
        }
        cairo_surface_flush(raster->surface());
        return raster;
    };
    setKeepsDrawings(false);
    const auto afresh = paint(false);
    setKeepsDrawings(true);
    paint(false);
    const auto copiedBefore = keptDrawingsCopied();
    const auto kept = paint(true);
    EXPECT_EQ(keptDrawingsCopied() - copiedBefore, 1u);
    const int stride = cairo_image_surface_get_stride(kept->surface());
    int wrong = 0, untouched = 0;
    for (int y = 0; y < kept->pixelHeight(); ++y) {
        for (int x = 0; x < kept->pixelWidth(); ++x) {
            const auto at = [&](const Raster& r) {
                return *reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(r.surface()) + y * stride +
                                                               x * 4);
            };
            const bool hidden = x >= unseen.x0 && x < unseen.x1 && y >= unseen.y0 && y < unseen.y1;
            if (hidden) {
                untouched += at(*kept) != at(*afresh);
            } else {
                wrong += at(*kept) != at(*afresh);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    // Nothing was copied over the unseen pixels: they still hold the fill.
    EXPECT_EQ(untouched, (unseen.x1 - unseen.x0) * (unseen.y1 - unseen.y0));
}

INSTANTIATE_TEST_SUITE_P(Scales, KeptDrawing, testing::Values(1.0, 2.0));

}  // namespace
}  // namespace zentra::paint
