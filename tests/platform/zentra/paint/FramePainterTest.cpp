#include "platform/zentra/paint/FramePainter.h"
#include "platform/Zentra.h"
#include "platform/zentra/paint/ScaledImages.h"
#include "platform/zentra/paint/Snapshot.h"

#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zentra::paint {
namespace {

class Board final : public notara::Observable {
public:
    notara::Observed<std::optional<ViewId>> _selection{*this, "selection", std::nullopt};
    notara::Observed<double> _tileX{*this, "tileX", 10};
    notara::Observed<bool> _dimmed{*this, "dimmed", false};
    notara::Observed<bool> _showSheet{*this, "showSheet", false};
    notara::Observed<bool> _showPopover{*this, "showPopover", false};
    notara::Observed<std::string> _caption{*this, "caption", "Caption"};
    // The names the menu and the rows show: the menu's hidden options, and the rows' identities.
    notara::Observed<std::vector<std::string>> _names{*this, "names", {"Left", "Right"}};
    notara::Observed<int> _rowGeneration{*this, "rowGeneration", 0};
    notara::Observed<int> _choice{*this, "choice", 0};
};

// A picture made of stripes, shrunk when drawn, so the scaled-image path is in the frame.
std::shared_ptr<const Bitmap> stripes() {
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = 120;
    bitmap->height = 68;
    for (int y = 0; y < bitmap->height; ++y)
        for (int x = 0; x < bitmap->width; ++x)
            bitmap->pixels.push_back(((x / 3 + y / 5) % 2) ? 0xff2060c0u : 0xfff0c040u);
    return bitmap;
}

struct BoardView {
    std::shared_ptr<Board> board;
    std::shared_ptr<const Bitmap> picture;
    View body() const {
        auto b = board;
        std::vector<View> rows;
        for (int i = 0; i < 4; ++i)
            rows.push_back(Text("Row " + std::to_string(i)).id(ViewId(b->_rowGeneration.get() * 10 + i)));
        std::vector<PickerEntry<int>> options{Option<int>("Off", 0)};
        for (const auto& name : b->_names.get()) options.push_back(Option<int>(name, int(options.size())));
        // A tile that moves over a gradient strip, with a picture and a faded label on it.
        View tile =
            ZStack({Fill(Shape::roundedRectangle(6), Paint(Color{0.3, 0.5, 0.9, 1})),
                    Image(picture).resizable().frame(50, 28.3), Text(b->_caption.get()).opacity(0.6).offset(0, 14)})
                .frame(60, 34)
                .offset(b->_tileX.get(), 7.5);
        View strip = ZStack(Alignment::topLeading(),
                            {Fill(Shape::rectangle(),
                                  Paint(LinearGradient{{{Color{1, 1, 1, 1}, 1, 0}, {Color{0.7, 0.8, 0.9, 1}, 1, 1}}})),
                             tile})
                         .frame(300, 60)
                         .clipped();
        return VStack({List(rows, notara::bind(b, b->_selection)).frame(200, 110),
                       Picker("Mirror", notara::bind(b, b->_choice), std::move(options)), strip,
                       Button("Apply", [] {}).disabled(b->_dimmed.get()),
                       Button("More", [] {})
                           .popover(notara::bind(b, b->_showPopover), [] { return Text("Popover text").padding(); })})
            .padding()
            .sheet(notara::bind(b, b->_showSheet), {}, [] {
                return VStack({Text("Sheet title"), Button("Done", [] {})}).padding();
            });
    }
};

// Expects the painter's raster to hold what a full render of `graph` shows.
void expectTheFullPicture(const FramePainter& painter, ViewGraph& graph, double scale) {
    auto full = renderGraph(graph, scale);
    const Raster& kept = *painter.raster();
    EXPECT_EQ(kept.pixelWidth(), full->pixelWidth());
    EXPECT_EQ(kept.pixelHeight(), full->pixelHeight());
    if (kept.pixelWidth() != full->pixelWidth() || kept.pixelHeight() != full->pixelHeight()) return;
    const int stride = cairo_image_surface_get_stride(kept.surface());
    const unsigned char* a = cairo_image_surface_get_data(kept.surface());
    const unsigned char* b = cairo_image_surface_get_data(full->surface());
    int differing = 0;
    for (int y = 0; y < kept.pixelHeight(); ++y)
        differing += std::memcmp(a + y * stride, b + y * stride, std::size_t(kept.pixelWidth()) * 4) != 0;
    EXPECT_EQ(differing, 0) << "rows differing from a full picture";
}

class KeptFrame : public RuntimeTest, public testing::WithParamInterface<double> {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        graph = ViewGraph::make(View(BoardView{board, stripes()}), {360, 340});
        painter.paint(*graph, GetParam());
    }
    void TearDown() override {
        graph.reset();
        RuntimeTest::TearDown();
    }

    // Paints the change and compares with a full picture; answers the damage.
    std::vector<PixelRect> repaintAndCompare() {
        runUntilIdle();
        auto damage = painter.paint(*graph, GetParam());
        expectTheFullPicture(painter, *graph, GetParam());
        return damage;
    }

    std::shared_ptr<Board> board = std::make_shared<Board>();
    std::shared_ptr<ViewGraph> graph;
    FramePainter painter;
};

double area(const std::vector<PixelRect>& rects) {
    double sum = 0;
    for (const auto& r : rects) sum += double(r.width) * r.height;
    return sum;
}

TEST_P(KeptFrame, EachChangeRepaintsPartOfTheFrameAndMatchesAFullPicture) {
    struct Step {
        const char* what;
        std::function<void(Board&)> change;
        bool partial;  // whether only part of the frame may be painted
    };
    const std::vector<Step> steps = {
        {"a row selected", [](Board& b) { b._selection.set(ViewId(1)); }, true},
        {"another row selected", [](Board& b) { b._selection.set(ViewId(3)); }, true},
        {"the tile moved by a fraction", [](Board& b) { b._tileX.set(17.3); }, true},
        {"the tile moved again", [](Board& b) { b._tileX.set(31.85); }, true},
        {"the tile's caption changed", [](Board& b) { b._caption.set("Other"); }, true},
        {"a button disabled", [](Board& b) { b._dimmed.set(true); }, true},
        {"a popover shown", [](Board& b) { b._showPopover.set(true); }, true},
        {"the popover gone", [](Board& b) { b._showPopover.set(false); }, true},
        {"a sheet opened", [](Board& b) { b._showSheet.set(true); }, false},
        {"the tile moved under the sheet", [](Board& b) { b._tileX.set(120.5); }, true},
        {"a popover shown over the sheet", [](Board& b) { b._showPopover.set(true); }, true},
        {"the popover gone from over the sheet", [](Board& b) { b._showPopover.set(false); }, true},
        {"the sheet closed", [](Board& b) { b._showSheet.set(false); }, false},
        {"the button enabled", [](Board& b) { b._dimmed.set(false); }, true},
    };
    const double whole = double(painter.raster()->pixelWidth()) * painter.raster()->pixelHeight();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(*board);
        auto damage = repaintAndCompare();
        EXPECT_FALSE(damage.empty());
        if (step.partial) {
            EXPECT_LT(area(damage), whole / 2);
        }
    }
    // Nothing changed: nothing painted, nothing to copy.
    EXPECT_TRUE(painter.paint(*graph, GetParam()).empty());
}

TEST_P(KeptFrame, ANewSizeOrScaleRepaintsTheWholeFrame) {
    graph->setSize({400, 320});
    runUntilIdle();
    auto damage = repaintAndCompare();
    EXPECT_TRUE(painter.lastPaintWasWhole());
    ASSERT_EQ(damage.size(), 1u);
    EXPECT_EQ(damage[0], (PixelRect{0, 0, painter.raster()->pixelWidth(), painter.raster()->pixelHeight()}));

    painter.paint(*graph, GetParam() * 2);
    EXPECT_TRUE(painter.lastPaintWasWhole());
    EXPECT_EQ(painter.raster()->pixelWidth(), int(400 * GetParam() * 2));
    painter.invalidate();
    painter.paint(*graph, GetParam() * 2);
    EXPECT_TRUE(painter.lastPaintWasWhole());
}

TEST_P(KeptFrame, OnlyTheDamageIsCopiedToTheWindow) {
    const Raster& kept = *painter.raster();
    const int width = kept.pixelWidth(), height = kept.pixelHeight();
    std::vector<unsigned char> window(std::size_t(width) * height * 4, 0);
    painter.copyDamage(window.data(), width * 4, width, height);  // the first frame, whole
    board->_tileX.set(44.25);
    auto damage = repaintAndCompare();
    std::vector<unsigned char> before = window;
    std::fill(window.begin(), window.end(), 0x5a);
    painter.copyDamage(window.data(), width * 4, width, height);
    const unsigned char* pixels = cairo_image_surface_get_data(kept.surface());
    const int stride = cairo_image_surface_get_stride(kept.surface());
    int copied = 0, untouched = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool inside = false;
            for (const auto& r : damage) inside |= x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
            const unsigned char* got = window.data() + (std::size_t(y) * width + x) * 4;
            if (inside)
                copied += std::memcmp(got, pixels + y * stride + x * 4, 4) == 0;
            else
                untouched += got[0] == 0x5a && got[1] == 0x5a && got[2] == 0x5a && got[3] == 0x5a;
        }
    }
    EXPECT_EQ(copied, int(area(damage)));
    EXPECT_EQ(untouched, width * height - int(area(damage)));
}

// A frame painted straight into outside pixels (a window's framebuffer, rows longer than
// the frame, stale pixels in it) holds the same pixels as the painter's own raster, change
// after change, and through a new target of another size.
TEST_P(KeptFrame, PaintedIntoOutsidePixelsItEqualsTheOwnRaster) {
    const double scale = GetParam();
    struct Target {
        int width = 0, height = 0, stride = 0;
        std::vector<unsigned char> pixels;
    };
    auto makeTarget = [](Size size, double scale) {
        Target t;
        t.width = int(std::ceil(size.width * scale));
        t.height = int(std::ceil(size.height * scale));
        t.stride = t.width * 4 + 40;  // a pitch past the row, as display servers pad it
        t.pixels.assign(std::size_t(t.stride) * t.height, 0x5a);
        return t;
    };
    Target target = makeTarget(graph->size(), scale);
    FramePainter outside;
    outside.setTarget(target.pixels.data(), target.stride, target.width, target.height);
    auto compare = [&] {
        const Raster& own = *painter.raster();
        ASSERT_EQ(own.pixelWidth(), target.width);
        ASSERT_EQ(own.pixelHeight(), target.height);
        ASSERT_NE(outside.raster(), nullptr);
        EXPECT_EQ(cairo_image_surface_get_data(outside.raster()->surface()), target.pixels.data());
        const int stride = cairo_image_surface_get_stride(own.surface());
        const unsigned char* a = cairo_image_surface_get_data(own.surface());
        int differing = 0;
        for (int y = 0; y < target.height; ++y)
            differing += std::memcmp(a + y * stride, target.pixels.data() + std::size_t(y) * target.stride,
                                     std::size_t(target.width) * 4) != 0;
        EXPECT_EQ(differing, 0) << "rows differing from the painter's own raster";
        // The padding past each row is not painted.
        int padding = 0;
        for (int y = 0; y < target.height; ++y)
            for (int x = target.width * 4; x < target.stride; ++x)
                padding += target.pixels[std::size_t(y) * target.stride + std::size_t(x)] == 0x5a;
        EXPECT_EQ(padding, target.height * (target.stride - target.width * 4));
    };
    auto paintBoth = [&] {
        runUntilIdle();
        auto ownDamage = painter.paint(*graph, scale);
        auto outsideDamage = outside.paint(*graph, scale);
        compare();
        return std::make_pair(ownDamage, outsideDamage);
    };
    paintBoth();
    EXPECT_TRUE(outside.lastPaintWasWhole());

    struct Step {
        const char* what;
        std::function<void(Board&)> change;
    };
    const std::vector<Step> steps = {
        {"a row selected", [](Board& b) { b._selection.set(ViewId(2)); }},
        {"a popover shown", [](Board& b) { b._showPopover.set(true); }},
        {"the tile moved", [](Board& b) { b._tileX.set(23.6); }},
        {"the popover gone", [](Board& b) { b._showPopover.set(false); }},
        {"another row selected", [](Board& b) { b._selection.set(ViewId(0)); }},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].what);
        steps[i].change(*board);
        auto [ownDamage, outsideDamage] = paintBoth();
        EXPECT_FALSE(outsideDamage.empty());
        EXPECT_EQ(outsideDamage, ownDamage);
    }

    // A resized window hands out new pixels: the frame is painted whole into them.
    graph->setSize({410, 300});
    target = makeTarget({410, 300}, scale);
    outside.setTarget(target.pixels.data(), target.stride, target.width, target.height);
    {
        SCOPED_TRACE("resized");
        paintBoth();
        EXPECT_TRUE(outside.lastPaintWasWhole());
    }
    board->_selection.set(ViewId(3));
    {
        SCOPED_TRACE("a row selected after the resize");
        auto [ownDamage, outsideDamage] = paintBoth();
        EXPECT_FALSE(outside.lastPaintWasWhole());
        EXPECT_EQ(outsideDamage, ownDamage);
    }

    // Setting the same target again keeps the kept frame; nothing changed, nothing painted.
    outside.setTarget(target.pixels.data(), target.stride, target.width, target.height);
    EXPECT_TRUE(outside.paint(*graph, scale).empty());
}

// A partial paint is drawn where the damage lies, in the target itself: every pixel outside
// the damage keeps what it held (what a window drew over the frame, here a marker), however
// near the damage it lies and however many rectangles the damage has; inside, the pixels are
// a full picture's.
TEST_P(KeptFrame, APartialPaintLeavesEveryPixelOutsideItsDamage) {
    const double scale = GetParam();
    const int width = painter.raster()->pixelWidth(), height = painter.raster()->pixelHeight();
    const int stride = width * 4;
    std::vector<unsigned char> target(std::size_t(stride) * height, 0);
    FramePainter outside;
    outside.setTarget(target.data(), stride, width, height);
    outside.paint(*graph, scale);
    const std::vector<std::pair<const char*, std::function<void(Board&)>>> steps = {
        {"a row selected", [](Board& b) { b._selection.set(ViewId(1)); }},
        {"the tile moved by a fraction", [](Board& b) { b._tileX.set(17.3); }},
        {"a row selected and the tile moved",
         [](Board& b) {
             b._selection.set(ViewId(3));
             b._tileX.set(140.6);
         }},
        {"a popover shown", [](Board& b) { b._showPopover.set(true); }},
    };
    for (const auto& [what, change] : steps) {
        SCOPED_TRACE(what);
        std::fill(target.begin(), target.end(), 0x5a);
        change(*board);
        runUntilIdle();
        const auto damage = outside.paint(*graph, scale);
        ASSERT_FALSE(outside.lastPaintWasWhole());
        ASSERT_FALSE(damage.empty());
        auto full = renderGraph(*graph, scale);
        const unsigned char* fullPixels = cairo_image_surface_get_data(full->surface());
        const int fullStride = cairo_image_surface_get_stride(full->surface());
        int painted = 0, left = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                bool inside = false;
                for (const auto& r : damage) inside |= x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
                const unsigned char* got = target.data() + std::size_t(y) * stride + std::size_t(x) * 4;
                if (inside)
                    painted += std::memcmp(got, fullPixels + std::size_t(y) * fullStride + std::size_t(x) * 4, 4) == 0;
                else
                    left += got[0] == 0x5a && got[1] == 0x5a && got[2] == 0x5a && got[3] == 0x5a;
            }
        }
        EXPECT_EQ(painted, int(area(damage)));
        EXPECT_EQ(left, width * height - int(area(damage)));
    }
}

// A moving picture leaves a scaled copy at each placement within a pixel; the next whole
// frame keeps only the one it draws.
TEST_P(KeptFrame, AWholeFrameLetsGoOfTheScaledPicturesItDoesNotDraw) {
    ScaledImages::shared().clear();
    for (double x : {12.2, 13.5, 14.9}) {
        board->_tileX.set(x);
        runUntilIdle();
        painter.paint(*graph, GetParam());
        ASSERT_FALSE(painter.lastPaintWasWhole());
    }
    EXPECT_GE(ScaledImages::shared().count(), 3u);
    board->_showSheet.set(true);
    repaintAndCompare();
    EXPECT_TRUE(painter.lastPaintWasWhole());
    EXPECT_EQ(ScaledImages::shared().count(), 1u);
    // The picture kept is the one shown: the next partial paint over it makes nothing.
    const auto misses = ScaledImages::shared().misses();
    board->_caption.set("Under the sheet");
    repaintAndCompare();
    EXPECT_EQ(ScaledImages::shared().misses(), misses);
}

// What does not show is not damage: the options of a closed pop-up menu, and rows that take
// the place of others and look the same under other identities.
TEST_P(KeptFrame, ChangesThatDoNotShowRepaintNothing) {
    const std::vector<std::pair<const char*, std::function<void(Board&)>>> steps = {
        {"the closed menu's options reordered",
         [](Board& b) {
             b._names.set({"Right", "Left"});
         }},
        {"the rows made anew under other identities", [](Board& b) { b._rowGeneration.set(1); }},
    };
    for (const auto& [what, change] : steps) {
        SCOPED_TRACE(what);
        change(*board);
        EXPECT_TRUE(repaintAndCompare().empty());
    }
    // What the menu shows is still damage.
    board->_choice.set(2);
    EXPECT_FALSE(repaintAndCompare().empty());
}

class Rows final : public notara::Observable {
public:
    notara::Observed<std::string> _last{*this, "last", "Last row"};
};

// Twelve rows in a scroll view that shows three: most lie out of view.
struct ScrolledRows {
    std::shared_ptr<Rows> rows;
    View body() const {
        std::vector<View> items;
        for (int i = 0; i < 11; ++i)
            items.push_back(Fill(Shape::roundedRectangle(4), Paint(Color{0.2, 0.1 * i, 0.6, 1})).frame(120, 20));
        items.push_back(Text(rows->_last.get()).frame(120, 20));
        return ScrollView(VStack(items)).frame(140, 70).padding();
    }
};

// Rows out of view are not damage while they change, and paint where they land when they
// scroll into view; those that leave are cleared.
TEST_P(KeptFrame, RowsOutOfViewRepaintNothingUntilTheyScrollIn) {
    auto rows = std::make_shared<Rows>();
    graph = ViewGraph::make(View(ScrolledRows{rows}), {200, 120});
    painter.paint(*graph, GetParam());

    rows->_last.set("Changed out of view");
    EXPECT_TRUE(repaintAndCompare().empty());

    const std::vector<std::pair<const char*, double>> scrolls = {
        {"to the end", 400}, {"part way back", -130}, {"to the top", -400}};
    for (const auto& [what, delta] : scrolls) {
        SCOPED_TRACE(what);
        graph->scrollWheel(ScrollEvent{{60, 50}, 0, delta});
        EXPECT_FALSE(repaintAndCompare().empty());
    }
    // In view, a change is damage again.
    graph->scrollWheel(ScrollEvent{{60, 50}, 0, 400});
    repaintAndCompare();
    rows->_last.set("Changed in view");
    EXPECT_FALSE(repaintAndCompare().empty());
}

class Form final : public notara::Observable {
public:
    notara::Observed<std::string> _name{*this, "name", "Ann"};
};

// A field that keeps its edit until Return, and a button.
struct FieldAndButton {
    std::shared_ptr<Form> form;
    View body() const {
        auto f = form;
        TextFormatter keepsEdits{[](const std::string& text) { return std::optional(text); },
                                 [](const std::string&) { return true; }};
        return VStack({TextField("Name", notara::bind(f, f->_name), keepsEdits).frame(160, 22), Button("Go", [] {})})
            .padding();
    }
};

// The pointer, the focus and typing change nodes the graph keeps, in place, without
// evaluating a view again: each change still repaints and matches a full picture, and a
// frame after them with nothing new repaints nothing.
TEST_P(KeptFrame, ChangesMadeInPlaceOnKeptNodesRepaint) {
    auto form = std::make_shared<Form>();
    graph = ViewGraph::make(View(FieldAndButton{form}), {220, 100});
    painter.paint(*graph, GetParam());
    const std::function<const Node*(const Node&, NodeKind)> find = [&](const Node& node, NodeKind kind) {
        if (node.kind == kind) return &node;
        for (const auto& child : node.children) {
            if (const Node* found = find(*child, kind)) return found;
        }
        return static_cast<const Node*>(nullptr);
    };
    ASSERT_NE(find(graph->root(), NodeKind::button), nullptr);
    ASSERT_NE(find(graph->root(), NodeKind::textField), nullptr);
    const Point button = find(graph->root(), NodeKind::button)->frame.center();
    const Point field = find(graph->root(), NodeKind::textField)->frame.center();
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"the button pressed",
         [&] {
             graph->mouseDown(MouseEvent{button, MouseButton::left, Modifiers::none, 1});
         }},
        {"the button let go",
         [&] {
             graph->mouseUp(MouseEvent{button, MouseButton::left, Modifiers::none, 1});
         }},
        {"the field clicked into",
         [&] {
             graph->mouseDown(MouseEvent{field, MouseButton::left, Modifiers::none, 1});
             graph->mouseUp(MouseEvent{field, MouseButton::left, Modifiers::none, 1});
         }},
        {"a letter typed", [&] { graph->textInput("x"); }},
        {"another letter typed", [&] { graph->textInput("y"); }},
    };
    for (const auto& [what, change] : steps) {
        SCOPED_TRACE(what);
        change();
        EXPECT_FALSE(repaintAndCompare().empty());
        EXPECT_TRUE(painter.paint(*graph, GetParam()).empty());
    }
    EXPECT_EQ(form->_name.get(), "Ann") << "the edit is kept in the field until Return";
}

INSTANTIATE_TEST_SUITE_P(Scales, KeptFrame, testing::Values(1.0, 2.0));

// A sheet of many rows over a short page: once it has closed, the painter keeps room for
// the page's marks only, as it did before the sheet came, and paints the page right.
class LongSheet final : public notara::Observable {
public:
    notara::Observed<bool> _shown{*this, "shown", false};
    notara::Observed<std::string> _caption{*this, "caption", "Caption"};
};

struct LongSheetView {
    std::shared_ptr<LongSheet> model;
    View body() const {
        auto m = model;
        return VStack({Text(m->_caption.get()), Button("Show", [] {})})
            .padding()
            .sheet(notara::bind(m, m->_shown), {}, [] {
                std::vector<View> rows;
                for (int i = 0; i < 300; ++i) rows.push_back(HStack({Text("Row " + std::to_string(i)), Spacer()}));
                return VStack(std::move(rows));
            });
    }
};

class ClosedSheetMarks : public RuntimeTest {};

TEST_F(ClosedSheetMarks, TheRoomOfAClosedSheetsMarksGoesWithIt) {
    auto model = std::make_shared<LongSheet>();
    // A window tall enough for the whole sheet: every row is in sight, none scrolled away.
    auto graph = ViewGraph::make(View(LongSheetView{model}), {300, 8000});
    FramePainter painter;
    painter.paint(*graph, 1);
    model->_caption.set("Before");
    runUntilIdle();
    painter.paint(*graph, 1);
    const std::size_t pageRoom = painter.markRoom();
    model->_shown.set(true);
    runUntilIdle();
    painter.paint(*graph, 1);
    EXPECT_GT(painter.markRoom(), pageRoom + 3 * 300) << "each row's text and stack are marked";
    model->_shown.set(false);
    runUntilIdle();
    painter.paint(*graph, 1);
    EXPECT_LE(painter.markRoom(), pageRoom);
    // The frames after it still repaint only what changed, and right.
    model->_caption.set("After");
    runUntilIdle();
    const auto damage = painter.paint(*graph, 1);
    EXPECT_FALSE(painter.lastPaintWasWhole());
    EXPECT_FALSE(damage.empty());
    expectTheFullPicture(painter, *graph, 1);
    graph.reset();
}

}  // namespace
}  // namespace zentra::paint
