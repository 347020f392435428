/*
 * Checks the layout engine by building view trees, running them through a Driver and comparing the
 * frames of nodes found by accessibility identifier against numbers worked out by hand. A table of
 * stack, frame, padding, inset and toolbar cases runs in one loop, with frames made relative to
 * the node marked "stack". Later tests cover text wrapping, baselines and button sizing, then
 * incremental layout. Those tests change an observed model, settle the driver, dump the tree,
 * force a layout of everything and expect the same dump, while reading the GraphState counters of
 * measured, placed and kept nodes.
 */
#include "platform/Zentra.h"
#include "platform/zentra/core/Driver.h"
#include "platform/zentra/core/GraphState.h"

#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zentra {

// GoogleTest calls these overloads to print a Size or Rect in failure messages, so a mismatched
// frame shows as "(x,y wxh)" and not as raw bytes.
void PrintTo(const Size& s, std::ostream* out) { *out << s.width << "x" << s.height; }
void PrintTo(const Rect& r, std::ostream* out) {
    *out << "(" << r.x << "," << r.y << " " << r.width << "x" << r.height << ")";
}

namespace {

// A fixed-size grey rectangle with an identifier, so a test can find it and knows its exact size
// without measuring.
View block(double width, double height, const char* identifier) {
    return ColorView(Color::gray(0.5)).frame(width, height).accessibilityIdentifier(identifier);
}

// Frames are relative to the view marked "stack"; the window is 800 x 600.
struct Expected {
    const char* identifier;
    Rect frame;
};

// One row of the table: a name for the trace, a builder and the frames to check. Only the listed
// identifiers are checked, so a case may leave out nodes it does not care about.
struct LayoutCase {
    std::string_view name;
    // A plain function pointer, so each builder is a lambda with no captures that makes a fresh
    // tree for each Driver.
    View (*make)();
    std::vector<Expected> expected;
};

const LayoutCase kLayoutCases[] = {
    {"negative spacing overlaps the next child",
     [] {
         // Spacing -11 pulls b up into a: height 50 - 11 + 30 = 69, b at y 50 - 11 = 39, and
         // centred at x (100 - 60) / 2 = 20.
         return VStack(HorizontalAlignment::center, -11, {block(100, 50, "a"), block(60, 30, "b")})
             .accessibilityIdentifier("stack");
     },
     {{"stack", {0, 0, 100, 69}}, {"a", {0, 0, 100, 50}}, {"b", {20, 39, 60, 30}}}},
    {"default spacing and leading alignment",
     [] {
         // With no spacing given the stack is 88 high, 50 + 30 plus a default of 8, so b starts at
         // y 58; leading alignment puts it at x 0.
         return VStack(HorizontalAlignment::leading, std::nullopt, {block(100, 50, "a"), block(60, 30, "b")})
             .accessibilityIdentifier("stack");
     },
     {{"stack", {0, 0, 100, 88}}, {"b", {0, 58, 60, 30}}}},
    {"trailing alignment",
     [] {
         // Zero spacing puts b right under a at y 50, and trailing alignment puts it at x 100 - 60
         // = 40.
         return VStack(HorizontalAlignment::trailing, 0, {block(100, 50, "a"), block(60, 30, "b")})
             .accessibilityIdentifier("stack");
     },
     {{"b", {40, 50, 60, 30}}}},
    {"a spacer takes the free length and keeps no spacing",
     [] {
         // The 200-wide frame leaves 100 after the two blocks; the spacer takes it, so b ends
         // flush at 150..200.
         return HStack({block(50, 20, "a"), Spacer(), block(50, 20, "b")})
             .frame(200, 20)
             .accessibilityIdentifier("stack");
     },
     {{"a", {0, 0, 50, 20}}, {"b", {150, 0, 50, 20}}}},
    {"a spacer keeps its minimum length when room runs out, and the row overflows both edges",
     [] {
         // The content needs 50 + 30 + 50 = 130 but the frame offers 100. The row stays centred,
         // so it spills 15 on each side: a at -15, b at -15 + 50 + 30 = 65.
         return HStack({block(50, 20, "a"), Spacer(30), block(50, 20, "b")})
             .frame(100, 20)
             .accessibilityIdentifier("stack");
     },
     {{"a", {-15, 0, 50, 20}}, {"b", {65, 0, 50, 20}}}},
    {"bottom alignment in a row",
     [] {
         // Width 40 + 10 + 40 = 90, height that of the taller block; b sits at x 50 and at y 40 -
         // 10 = 30 to share a's bottom edge.
         return HStack(VerticalAlignment::bottom, 10, {block(40, 40, "a"), block(40, 10, "b")})
             .accessibilityIdentifier("stack");
     },
     {{"stack", {0, 0, 90, 40}}, {"b", {50, 30, 40, 10}}}},
    {"a layered stack aligns to its bottom trailing corner",
     [] {
         // The stack takes the larger child's 100 x 80, and b's corner meets it at (100 - 20, 80 -
         // 10).
         return ZStack(Alignment::bottomTrailing(), {block(100, 80, "a"), block(20, 10, "b")})
             .accessibilityIdentifier("stack");
     },
     {{"stack", {0, 0, 100, 80}}, {"b", {80, 70, 20, 10}}}},
    {"padding per edge",
     [] {
         // The insets are applied as top 1, leading 2, bottom 3, trailing 4: width 2 + 40 + 4 =
         // 46, height 1 + 20 + 3 = 24, and a starts at (2, 1).
         return block(40, 20, "a").padding(EdgeInsets{1, 2, 3, 4}).accessibilityIdentifier("stack");
     },
     {{"stack", {0, 0, 46, 24}}, {"a", {2, 1, 40, 20}}}},
    {"a frame flexible to infinity fills the width offered",
     [] {
         // An infinite maximum width lets the frame take all 300 the outer frame offers, while its
         // leading alignment keeps the 40-wide block at x 0.
         return VStack(HorizontalAlignment::center, 0,
                       {block(40, 20, "a")
                            .frame(FrameSpec{.maxWidth = kInfinity, .alignment = Alignment::leading()})
                            .accessibilityIdentifier("wide")})
             .frame(300, 20)
             .accessibilityIdentifier("stack");
     },
     {{"wide", {0, 0, 300, 20}}, {"a", {0, 0, 40, 20}}}},
    {"a minimum width grows a narrow child",
     [] { return block(40, 20, "a").frame(FrameSpec{.minWidth = 120}).accessibilityIdentifier("stack"); },
     {{"stack", {0, 0, 120, 20}}, {"a", {40, 0, 40, 20}}}},
    {"offsets move the drawing, not the layout",
     [] {
         // a's reported frame is moved by (5, 7), yet b still starts at y 20, directly below a's
         // unmoved place.
         return VStack(HorizontalAlignment::leading, 0, {block(40, 20, "a").offset(5, 7), block(40, 20, "b")})
             .accessibilityIdentifier("stack");
     },
     {{"a", {5, 7, 40, 20}}, {"b", {0, 20, 40, 20}}}},
    {"equal flexible children share a row",
     [] {
         // Colours take whatever they are offered, so with zero spacing the two split 300 evenly,
         // 150 each.
         return HStack(VerticalAlignment::center, 0,
                       {ColorView(Color::black()).accessibilityIdentifier("a"),
                        ColorView(Color::white()).accessibilityIdentifier("b")})
             .frame(300, 10)
             .accessibilityIdentifier("stack");
     },
     {{"a", {0, 0, 150, 10}}, {"b", {150, 0, 150, 10}}}},
    {"a bar inset at the top, its spacing above the content",
     [] {
         // The bar stacks above the content: 10 for the bar, 5 of spacing, 50 of content, giving
         // 65, with content at y 15.
         return block(100, 50, "content")
             .safeAreaInset(Edge::top, block(60, 10, "bar"), 5, HorizontalAlignment::leading)
             .accessibilityIdentifier("stack");
     },
     {{"stack", {0, 0, 100, 65}}, {"bar", {0, 0, 60, 10}}, {"content", {0, 15, 100, 50}}}},
    {"a bar inset at the bottom, at the trailing edge",
     [] {
         // At the bottom the content keeps y 0, and the bar goes below the spacing at y 55, at x
         // 100 - 60 = 40 for trailing alignment.
         return block(100, 50, "content")
             .safeAreaInset(Edge::bottom, block(60, 10, "bar"), 5, HorizontalAlignment::trailing)
             .accessibilityIdentifier("stack");
     },
     {{"stack", {0, 0, 100, 65}}, {"content", {0, 0, 100, 50}}, {"bar", {40, 55, 60, 10}}}},
    {"toolbar items: automatic ones leading, the confirmation outermost at the trailing edge",
     [] {
         // The toolbar adds a band 30 high below the 100-high content, with items centred in it at
         // y 110. The automatic item starts 20 in from the leading edge. The confirmation item
         // ends at 180, 20 from the trailing edge, and the cancellation item ends at 118, 12
         // before it.
         return block(200, 100, "content")
             .toolbar(ToolbarPlacement::automatic, block(30, 10, "auto"))
             .toolbar(ToolbarPlacement::confirmationAction, block(50, 10, "ok"))
             .toolbar(ToolbarPlacement::cancellationAction, block(40, 10, "cancel"))
             .accessibilityIdentifier("stack");
     },
     {{"stack", {0, 0, 200, 130}},
      {"content", {0, 0, 200, 100}},
      {"auto", {20, 110, 30, 10}},
      {"ok", {130, 110, 50, 10}},
      {"cancel", {78, 110, 40, 10}}}},
};

// Empty fixture; the setup these tests need comes from RuntimeTest.
class Layout : public RuntimeTest {};

TEST_F(Layout, StacksFramesAndPaddingPlaceTheirChildren) {
    for (const auto& c : kLayoutCases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own Driver, so no state is carried from one case to the next.
        Driver driver(c.make());
        const Rect stack = driver.require(Query::identifier("stack")).frame;
        for (const auto& e : c.expected) {
            SCOPED_TRACE(e.identifier);
            const Rect frame = driver.require(Query::identifier(e.identifier)).frame;
            // Subtracting the stack's origin removes where the window places it, so the expected
            // numbers stay small. The dump is printed only on failure.
            EXPECT_EQ(frame.offsetBy(-stack.x, -stack.y), e.frame) << driver.dump();
        }
    }
}

// The sentence is long enough that one line of it is wider than 120, so the framed copies must
// wrap.
TEST_F(Layout, TextWrapsToTheWidthOfferedAndKeepsItsLineLimit) {
    const std::string sentence = "Automatically adjust brightness as ambient light changes";
    Driver driver(VStack(HorizontalAlignment::leading, 0,
                         {Text(sentence).accessibilityIdentifier("one"),
                          Text(sentence).frame(120, std::nullopt).accessibilityIdentifier("wrapped"),
                          Text(sentence).lineLimit(1).frame(120, std::nullopt).accessibilityIdentifier("limited")}));
    const Node& one = driver.require(Query::identifier("one"));
    // The frame is the identified node, so the text it wraps is its first child.
    const Node& wrapped = *driver.require(Query::identifier("wrapped")).children[0];
    const Node& limited = *driver.require(Query::identifier("limited")).children[0];
    EXPECT_GT(one.frame.width, 120);
    EXPECT_LE(wrapped.frame.width, 120);
    // More than two single-line heights less one, so the wrapped text has at least two lines while
    // rounding still passes.
    EXPECT_GT(wrapped.frame.height, 2 * one.frame.height - 1);
    // A limit of one line keeps the height of a single line even in 120 of width.
    EXPECT_EQ(limited.frame.height, one.frame.height);
}

TEST_F(Layout, AControlsTitleNeverBreaksInsideAWordWhereAPlainTextDoes) {
    // Each offered 30 points, less than the word "Advanced…" needs.
    const std::string word = "Advanced\u2026";
    // Unframed, the first text gives the natural one-line size of the word for the controls to be
    // compared with.
    Driver driver(VStack(
        HorizontalAlignment::leading, 0,
        {Text(word).accessibilityIdentifier("one"), Text(word).frame(30, std::nullopt).accessibilityIdentifier("text"),
         Button(word, [] {}).frame(30, std::nullopt).accessibilityIdentifier("button"),
         Picker<int>(word, Binding<int>([] { return 1; }, [](int) {}), {Option<int>("One", 1)})
             .frame(60, std::nullopt)
             .accessibilityIdentifier("picker")}));
    const Node& one = driver.require(Query::identifier("one"));
    const Node& text = *driver.require(Query::identifier("text")).children[0];
    // The plain text, too narrow for the word, breaks it and grows taller than one line.
    EXPECT_GT(text.frame.height, one.frame.height);
    for (const char* control : {"button", "picker"}) {
        SCOPED_TRACE(control);
        // In a control the text sits two levels below the identified node, under the control and
        // its label.
        const Node& title = *driver.require(Query::identifier(control)).children[0]->children[0];
        ASSERT_EQ(title.kind, NodeKind::text) << driver.dump();
        EXPECT_EQ(title.frame.height, one.frame.height) << driver.dump();
        // The title keeps at least the full word's width, less half a point for rounding, even
        // though its frame offers only 30 or 60.
        EXPECT_GE(title.frame.width, one.frame.width - 0.5) << driver.dump();
    }
}

TEST_F(Layout, ARowOnTheFirstTextBaselineLinesUpTextsOfDifferentSizes) {
    Driver driver(HStack(VerticalAlignment::firstTextBaseline, 8,
                         {Text("Resolution").font(Font::title).accessibilityIdentifier("large"),
                          Text("Default for display").font(Font::footnote).accessibilityIdentifier("small")}));
    const Node& large = driver.require(Query::identifier("large"));
    const Node& small = driver.require(Query::identifier("small"));
    // The baseline is measured again here so the test reads it from the same measurement layout
    // uses.
    const double largeBaseline = measureText(*large.as<TextContent>(), large.style->font, -1).firstBaseline;
    const double smallBaseline = measureText(*small.as<TextContent>(), small.style->font, -1).firstBaseline;
    EXPECT_GT(largeBaseline, smallBaseline);
    // With firstTextBaseline, each text's top plus its first baseline gives the same y. Because
    // the fonts differ, the larger text must start higher.
    EXPECT_DOUBLE_EQ(large.frame.y + largeBaseline, small.frame.y + smallBaseline);
}

TEST_F(Layout, FlexibleButtonsShareTheirRowWhilePlainOnesKeepTheirLabelsWidth) {
    auto row = [](bool flexible) {
        View buttons = HStack(VerticalAlignment::center, 8,
                              {Button("Revert", [] {}).accessibilityIdentifier("short"),
                               Button("Confirm the change", [] {}).accessibilityIdentifier("long")});
        // The same buttons are built both ways; only the flexible row may change their widths.
        return (flexible ? buttons.buttonSizingFlexible() : buttons).frame(408, std::nullopt);
    };
    Driver plain(row(false));
    Driver flexible(row(true));
    const double plainShort = plain.require(Query::identifier("short")).frame.width;
    const double plainLong = plain.require(Query::identifier("long")).frame.width;
    EXPECT_LT(plainShort, plainLong);

    const double flexibleShort = flexible.require(Query::identifier("short")).frame.width;
    const double flexibleLong = flexible.require(Query::identifier("long")).frame.width;
    EXPECT_DOUBLE_EQ(flexibleShort, flexibleLong) << flexible.dump();
    // In the flexible row the two equal buttons plus the 8 of spacing take the full 408.
    EXPECT_DOUBLE_EQ(flexibleShort + flexibleLong + 8, 408);
}

// Counts a node and all its descendants, so a test can compare layout counters to the size of a
// tree.
std::size_t nodeCount(const Node& node) {
    std::size_t nodes = 1;
    for (const auto& child : node.children) nodes += nodeCount(*child);
    return nodes;
}

// An observable model shared by several tests. Setting either field is the change that makes views
// reading it update.
class Rows final : public notara::Observable {
public:
    // Each field names itself to the model and starts with a value; "Second" is set back at the
    // end of the incremental test to make one more change.
    notara::Observed<std::string> _second{*this, "second", "Second"};
    notara::Observed<double> _tall{*this, "tall", 20};
};

struct Row {
    std::string title;
    // A title pushed to the leading edge by a spacer that fills the rest of the row.
    View body() const { return HStack({Text(title), Spacer()}); }
    friend bool operator==(const Row&, const Row&) = default;
};

// A canvas whose drawing reads a length no view observes.
struct Drawing {
    // Shared with the test, which changes the pointed-to length directly without notifying any
    // view.
    std::shared_ptr<double> stroke;
    View body() const {
        // The closure copies the pointer and reads the length only when drawing, so a new value
        // shows up only when the canvas draws again.
        return Canvas([stroke = stroke](GraphicsContext& context, Size) {
                   Path line;
                   line.move({0, 0});
                   line.line({*stroke, 0});
                   context.stroke(line, Color::black());
               })
            .frame(40, 40);
    }
    // The defaulted comparison compares the pointer, not the length, so a Drawing with a changed
    // stroke still equals the old one.
    friend bool operator==(const Drawing&, const Drawing&) = default;
};

// A list of rows (each framed wider than its content, as a band) with a row whose height
// changes, under a bar that floats over the list's bottom, beside a drawing.
struct ListUnderBar {
    std::shared_ptr<Rows> rows;
    std::shared_ptr<double> stroke;
    View body() const {
        std::vector<View> items;
        // Thirty fixed rows, enough that a change in one row can be compared with the many that
        // did not change.
        for (int i = 0; i < 30; ++i) items.push_back(View(Row{"Row " + std::to_string(i)}));
        // Row 2 reads the model's text, and row 4 becomes a box whose height the model sets, so
        // changing it moves the rows below.
        items[2] = View(Row{rows->_second.get()});
        items[4] = ColorView(Color::gray(0.5)).frame(80, rows->_tall.get());
        return HStack({List(items).accessibilityIdentifier("list"), View(Drawing{stroke})})
            .safeAreaBar(Edge::bottom, Button("Bar", [] {}), 8);
    }
};

// Layout keeps the placement of what did not change and places the rest: what it leaves
// is what a layout of everything gives, and a canvas draws anew at every layout.
TEST_F(Layout, KeptPlacementsMatchALayoutOfEverything) {
    auto rows = std::make_shared<Rows>();
    auto stroke = std::make_shared<double>(1);
    // A 400 x 300 window, smaller than the list's rows, so the list can scroll.
    Driver driver(View(ListUnderBar{rows, stroke}), {400, 300});
    GraphState& state = driver.graph().state();
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"a row's text changed", [&] { rows->_second.set("The second row, longer"); }},
        {"a row made taller, moving those below", [&] { rows->_tall.set(44); }},
        {"the list scrolled", [&] { driver.scroll(Query::identifier("list"), 0, 120); }},
        {"the window resized",
         [&] {
             driver.graph().setSize({420, 280});
         }},
    };
    // After each change the incremental result is saved, then a full layout is forced and must
    // give the same dump.
    for (const auto& [what, change] : steps) {
        SCOPED_TRACE(what);
        change();
        driver.settle();
        const std::string kept = driver.dump();
        // The test expects no kept nodes after this bump and a layout request, so this pair forces
        // a layout of everything.
        ++state.scrollGeneration;
        state.requestLayout();
        driver.settle();
        EXPECT_EQ(state.layoutWork.kept, 0u);
        EXPECT_EQ(driver.dump(), kept);
    }
    // Nothing changed: nothing measured, and nothing placed but the canvas and what holds it.
    driver.graph().update();
    EXPECT_EQ(state.layoutWork.measured, 0u);
    EXPECT_LT(state.layoutWork.placed, 10u);
    // A change in one row places that row and what holds it, not the other rows; the
    // canvas draws again all the same.
    *stroke = 30;
    // Step one changed the text, so setting it back to "Second" is a real change to one row.
    rows->_second.set("Second");
    driver.settle();
    EXPECT_GT(state.layoutWork.kept, 20u);
    // A quarter of the nodes is the budget for placing one changed row and its containers in a
    // tree of thirty rows.
    EXPECT_LT(state.layoutWork.placed, nodeCount(driver.graph().root()) / 4);
    const auto* canvas = driver.require(Query::kind(NodeKind::canvas)).as<CanvasContent>();
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(canvas->commands.size(), 1u);
    // The line runs from x 0 to the new stroke length of 30, so a paint box 30 wide shows the
    // canvas drew with the value read at this layout.
    EXPECT_EQ(std::get<StrokeCommand>(canvas->commands[0]).paintBox.width, 30);
}

// A strip of cells built by a geometry reader, each cell measured by a reader of its own
// (built later in the same pass), beside a line that changes.
struct ReaderStrip {
    View body() const {
        // The outer reader builds its cells during layout, using the width it is offered for the
        // strip's frame.
        return GeometryReader([](const GeometryProxy& proxy) {
            std::vector<View> cells;
            for (int i = 0; i < 8; ++i) {
                cells.push_back(
                    Text("Cell " + std::to_string(i)).padding(4).overlay(GeometryReader([](const GeometryProxy&) {
                        return ColorView(Color::clear());
                    })));
            }
            return HStack(std::move(cells)).frame(proxy.size().width, 40);
        });
    }
    friend bool operator==(const ReaderStrip&, const ReaderStrip&) = default;
};

struct Line {
    std::shared_ptr<Rows> rows;
    View body() const { return Text(rows->_second.get()); }
};

// What a geometry reader builds during layout is kept by the next layout as it stands when
// nothing in it changed, and the frames left are those of a layout of everything.
TEST_F(Layout, WhatAGeometryReaderBuiltIsKeptByTheNextLayout) {
    auto rows = std::make_shared<Rows>();
    Driver driver(VStack({View(ReaderStrip{}).frame(std::nullopt, 60), View(Line{rows})}), {400, 300});
    GraphState& state = driver.graph().state();
    // Eight cells of text, padding, overlay and reader give more than 40 nodes, so the limits
    // below are far smaller than a rebuild of the strip.
    ASSERT_GT(nodeCount(driver.require(Query::kind(NodeKind::hstack))), 40u);

    // Only the line below the strip reads this field.
    rows->_second.set("Another line");
    driver.settle();
    // The line and what holds it, measured for the offers its stack makes; no cell.
    EXPECT_LT(state.layoutWork.measured, 30u);
    EXPECT_LT(state.layoutWork.placed, 12u);
    const std::string kept = driver.dump();
    ++state.scrollGeneration;
    state.requestLayout();
    driver.settle();
    // The forced full layout must place the reader-built cells exactly as the kept ones were.
    EXPECT_EQ(driver.dump(), kept);
}

// Two readers of one size, views of their own kept as they are, below a block whose height a
// model sets: the first one's content asks only for its size, the second one's for where it
// stands.
struct SizeReader {
    // The pointer is shared with the test, which reads each proxy the reader received; the count
    // of entries is the count of builds.
    std::shared_ptr<std::vector<GeometryProxy>> proxies;  // the proxy of each build
    View body() const {
        auto kept = proxies;
        return GeometryReader([kept](const GeometryProxy& proxy) {
            // Pushes the proxy without asking where the reader stands, so this content depends
            // only on the size.
            kept->push_back(proxy);
            return ColorView(Color::clear());
        });
    }
    friend bool operator==(const SizeReader&, const SizeReader&) = default;
};

struct PlaceReader {
    std::shared_ptr<int> builds;
    View body() const {
        auto counted = builds;
        return GeometryReader([counted](const GeometryProxy& proxy) {
            ++*counted;
            // Asking for the global frame is what ties this content to the reader's position.
            return Text("at " + std::to_string(int(proxy.frame(CoordinateSpace::global()).minY())));
        });
    }
    friend bool operator==(const PlaceReader&, const PlaceReader&) = default;
};

struct MovedReaders {
    std::shared_ptr<Rows> rows;
    std::shared_ptr<std::vector<GeometryProxy>> sizeOnly;
    std::shared_ptr<int> placedBuilds;
    View body() const {
        return VStack(HorizontalAlignment::leading, 0,
                      {ColorView(Color::clear()).frame(10, rows->_tall.get()),
                       View(SizeReader{sizeOnly}).frame(100, 50).accessibilityIdentifier("size-reader"),
                       View(PlaceReader{placedBuilds}).frame(100, 50)});
    }
};

// A reader moved without a change of size keeps content that asked only for the size, whose
// proxy then answers where the reader stands now; content that asked where it stood is made
// again.
TEST_F(Layout, AMovedReaderMakesAgainOnlyContentThatAskedWhereItStood) {
    auto rows = std::make_shared<Rows>();
    auto proxies = std::make_shared<std::vector<GeometryProxy>>();
    auto builds = std::make_shared<int>(0);
    Driver driver(View(MovedReaders{rows, proxies, builds}), {400, 300});
    // The first layout builds each reader's content exactly once.
    ASSERT_EQ(proxies->size(), 1u);
    ASSERT_EQ(*builds, 1);
    const double top = driver.require(Query::identifier("size-reader")).frame.minY();

    // From 20 to 45, the readers move down by 25 and keep their 100 x 50 size.
    rows->_tall.set(45);
    driver.settle();
    EXPECT_EQ(proxies->size(), 1u);
    const Rect moved = driver.require(Query::identifier("size-reader")).frame;
    EXPECT_GT(moved.minY(), top);
    // The kept proxy answers with the reader's new frame, since its content was not built again.
    // This call also asks for a position, which the next move depends on.
    EXPECT_EQ(proxies->front().frame(CoordinateSpace::global()), moved);
    EXPECT_EQ(*builds, 2);
    // The place reader sits just below the size reader, so its top, printed in its text, equals
    // the size reader's bottom.
    EXPECT_TRUE(driver.exists(Query::text("at " + std::to_string(int(moved.maxY())))));

    // Asked once where it stood, the first one's content is made again at the next move.
    rows->_tall.set(30);
    driver.settle();
    // Because the proxy was asked for a frame at the earlier check, this move builds the size
    // reader's content again.
    EXPECT_EQ(proxies->size(), 2u);
    EXPECT_EQ(proxies->back().frame(CoordinateSpace::global()), driver.require(Query::identifier("size-reader")).frame);
}

// A view measured inside a frame whose size a model sets: kept, with what it measured, when
// the frame changes.
struct Measured {
    int which = 0;
    View body() const {
        // Each case adds parts around this 40 x 20 box; the table below gives the size expected
        // for each part's rules.
        const auto box = [] { return ColorView(Color::gray(0.5)).frame(40, 20); };
        switch (which) {
            case 0: return box();
            case 1: return box().frame(FrameSpec{.maxHeight = kInfinity});
            case 2: return HStack(VerticalAlignment::center, 0, {box(), Divider()});
            case 3: return VStack(HorizontalAlignment::center, 0, {box(), Spacer()});
            case 4: return VStack(HorizontalAlignment::center, 0, {box(), Divider()});
            case 5: return box().padding(4).background(ColorView(Color::clear()));
            case 6: return ZStack({box(), ColorView(Color::clear())});
            case 7: return ColorView(Color::clear()).frame(50, 30);
            case 8: return box().frame(FrameSpec{.minWidth = 20});
            // A clear colour at its ideal size, which the table gives as 10 x 10.
            case 9: return ColorView(Color::clear()).fixedSize();
            case 10: return HStack(VerticalAlignment::center, 0, {box(), Spacer()}).frame(std::nullopt, 24);
            default: return Text("A label of a few words");
        }
    }
    friend bool operator==(const Measured&, const Measured&) = default;
};

struct FramedMeasured {
    std::shared_ptr<Rows> rows;
    int which = 0;
    View body() const {
        const double length = rows->_tall.get();
        // The outer frame offers twice the model's length across and the length down, so changing
        // the model changes the offer while the Measured view stays equal.
        return View(Measured{which}).accessibilityIdentifier("measured").frame(length * 2, length);
    }
};

struct MeasuredCase {
    const char* name;
    // Gives the size expected for an offer, so one entry covers all the offers of the loop.
    Size (*expected)(Size offer);
};

// Each case's size for an offer, from the rules of its parts: a 40 x 20 box, clear colours
// that take what they are offered (10 x 10 when offered nothing), a spacer at least 8 long.
const MeasuredCase kMeasuredCases[] = {
    {"a box",
     [](Size) {
         return Size{40, 20};
     }},
    {"a box in a frame filling the height",
     [](Size o) {
         return Size{40, std::max(20.0, o.height)};
     }},
    {"a box beside a divider",
     [](Size o) {
         // A divider in a row adds 1 across and fills the height: 41 wide.
         return Size{41, std::max(20.0, o.height)};
     }},
    {"a box over a spacer",
     [](Size o) {
         // The spacer keeps its minimum of 8, so the height is at least 20 + 8 = 28.
         return Size{40, std::max(o.height, 28.0)};
     }},
    {"a box over a divider",
     [](Size o) {
         // A divider in a column fills the width and adds 1 down: 21 high.
         return Size{std::max(40.0, o.width), 21};
     }},
    {"a padded box on a colour",
     [](Size) {
         // Padding of 4 on each side gives 48 x 28; a background does not change the size.
         return Size{48, 28};
     }},
    {"a box on a colour",
     [](Size o) {
         return Size{std::max(40.0, o.width), std::max(20.0, o.height)};
     }},
    {"a colour in a fixed frame",
     [](Size) {
         return Size{50, 30};
     }},
    {"a box in a frame with a least width",
     [](Size o) {
         // With the smallest offer, 16 x 8, the least width of 20 wins; with 300 or 120 the box's
         // 40 does.
         return Size{std::clamp(o.width, 20.0, 40.0), 20};
     }},
    {"a colour at its ideal size",
     [](Size) {
         return Size{10, 10};
     }},
    {"a box before a spacer, 24 high",
     [](Size o) {
         // The box plus the spacer's minimum gives at least 48, so the offer of 16 still yields
         // 48.
         return Size{std::max(o.width, 48.0), 24};
     }},
};

// A view kept while the offer it is measured for changes takes the size its parts give it
// for that offer, whether they follow the offer or not.
TEST_F(Layout, AKeptViewMeasuredForAnotherOfferTakesItsSizeForThatOffer) {
    // The table's index matches the switch in Measured, which builds that case for the same
    // number.
    for (int which = 0; which < int(std::size(kMeasuredCases)); ++which) {
        SCOPED_TRACE(kMeasuredCases[which].name);
        auto rows = std::make_shared<Rows>();
        rows->_tall.set(40);
        Driver driver(View(FramedMeasured{rows, which}), {800, 600});
        // Offers of 300 x 150, 120 x 60 and 16 x 8, then 300 x 150 again, to check a kept view
        // returns to its first size.
        for (const double length : {150.0, 60.0, 8.0, 150.0}) {
            SCOPED_TRACE(length);
            rows->_tall.set(length);
            driver.settle();
            EXPECT_EQ(driver.require(Query::identifier("measured")).frame.size(),
                      kMeasuredCases[which].expected({length * 2, length}));
        }
    }
    // A text wraps to the width it is offered, whatever the height.
    auto rows = std::make_shared<Rows>();
    // The index one past the table reaches the switch's default case, the text label.
    Driver driver(View(FramedMeasured{rows, int(std::size(kMeasuredCases))}), {800, 600});
    std::vector<Size> sizes;
    for (const double length : {150.0, 30.0, 150.0}) {
        rows->_tall.set(length);
        driver.settle();
        sizes.push_back(driver.require(Query::identifier("measured")).frame.size());
    }
    EXPECT_LE(sizes[1].width, 60);
    EXPECT_GT(sizes[1].height, 2 * sizes[0].height);
    // Back at the first offer, the text must unwrap to the size it had at first.
    EXPECT_EQ(sizes[2], sizes[0]);
}

}  // namespace
}  // namespace zentra
