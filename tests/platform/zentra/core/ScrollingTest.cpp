#include "platform/Zentra.h"
#include "platform/zentra/core/Driver.h"
#include "platform/zentra/core/TreeDump.h"

#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zentra {
namespace {

class TargetModel final : public notara::Observable {
public:
    notara::Observed<std::string> _target{*this, "target", "section0"};
};

// A form of ten headed sections, scrolled to the target section when it appears and when
// the target changes.
struct LongForm {
    std::shared_ptr<TargetModel> model;
    View body() const {
        auto m = model;
        return ScrollViewReader([m](ScrollViewProxy proxy) {
            std::vector<View> sections;
            for (int i = 0; i < 10; ++i) {
                const std::string id = "section" + std::to_string(i);
                sections.push_back(Section({Text("Row A of " + id), Text("Row B of " + id), Text("Row C of " + id)},
                                           Text("Header " + std::to_string(i)))
                                       .id(id)
                                       .accessibilityIdentifier(id));
            }
            return Form(std::move(sections))
                .accessibilityIdentifier("form")
                .onAppear([proxy, m] { proxy.scrollTo(ViewId(m->_target.peek()), UnitPoint::top()); })
                .onChange<std::string>(m->_target.get(), [proxy](const std::string&, const std::string& now) {
                    proxy.scrollTo(ViewId(now), UnitPoint::top());
                });
        });
    }
};

class Scrolling : public RuntimeTest {
protected:
    std::shared_ptr<TargetModel> model = std::make_shared<TargetModel>();
};

TEST_F(Scrolling, ScrollingToAnIdWithTheTopAnchorBringsThatSectionToTheTop) {
    model->_target.set("section4");
    Driver driver(View(LongForm{model}), {400, 300});
    const Rect form = driver.require(Query::identifier("form")).frame;
    EXPECT_EQ(driver.require(Query::identifier("section4")).frame.y, form.y) << driver.dump();

    model->_target.set("section6");
    driver.settle();
    EXPECT_EQ(driver.require(Query::identifier("section6")).frame.y, form.y);
    EXPECT_LT(driver.require(Query::identifier("section4")).frame.maxY(), form.y);
}

TEST_F(Scrolling, ScrollingNearTheEndStopsAtTheContentsEnd) {
    model->_target.set("section9");
    Driver driver(View(LongForm{model}), {400, 300});
    const Rect form = driver.require(Query::identifier("form")).frame;
    const Rect last = driver.require(Query::identifier("section9")).frame;
    EXPECT_GT(last.y, form.y);
    // The form's bottom margin of 20 points stays under the last section.
    EXPECT_EQ(last.maxY() + 20, form.maxY());
}

// The long form under a bar of one button that floats over its bottom edge.
struct FormUnderBar {
    std::shared_ptr<TargetModel> model;
    std::shared_ptr<int> clicks;
    View body() const {
        auto count = clicks;
        return View(LongForm{model})
            .safeAreaBar(Edge::bottom, Button("Arrange", [count] { ++*count; }).accessibilityIdentifier("bar-button"),
                         8, HorizontalAlignment::trailing);
    }
};

TEST_F(Scrolling, ABarFloatsOverTheFormWhoseEndScrollsClearOfIt) {
    model->_target.set("section9");
    auto clicks = std::make_shared<int>(0);
    Driver driver(View(FormUnderBar{model, clicks}), {400, 300});
    const auto& bar = driver.require(Query::kind(NodeKind::safeAreaInset));
    ASSERT_EQ(bar.children.size(), 2u);
    const Rect form = driver.require(Query::identifier("form")).frame;
    const Rect band = bar.children[1]->frame;
    const Rect button = driver.require(Query::identifier("bar-button")).frame;
    // The form takes the whole window and runs under the band along its bottom edge.
    EXPECT_EQ(form, (Rect{0, 0, 400, 300})) << driver.dump();
    EXPECT_EQ(band.maxY(), 300);
    EXPECT_EQ(band.width, 400);
    EXPECT_GT(band.y, 200);
    // The band holds the bar's spacing above the button, which stands at the trailing edge.
    EXPECT_EQ(button.y, band.y + 8);
    EXPECT_GT(button.x, 200);
    // Scrolled to the end, the last section and the form's margin end where the band begins.
    const Rect last = driver.require(Query::identifier("section9")).frame;
    EXPECT_EQ(last.maxY() + 20, band.y) << dumpGraph(driver.graph());
    // The bar is over the form: it is drawn after it and takes the click.
    driver.click(Query::identifier("bar-button"));
    EXPECT_EQ(*clicks, 1);
}

TEST_F(Scrolling, AnUnknownIdLeavesTheFormWhereItIs) {
    model->_target.set("section3");
    Driver driver(View(LongForm{model}), {400, 300});
    const double before = driver.require(Query::identifier("section3")).frame.y;
    model->_target.set("noSuchSection");
    driver.settle();
    EXPECT_EQ(driver.require(Query::identifier("section3")).frame.y, before);
}

struct Strip {
    std::shared_ptr<ScrollViewProxy> reader;
    View body() const {
        auto keep = reader;
        return ScrollViewReader([keep](ScrollViewProxy proxy) {
            *keep = proxy;
            std::vector<View> items;
            for (int i = 0; i < 10; ++i) {
                items.push_back(ColorView(Color::gray(0.1 * i))
                                    .frame(100, 50)
                                    .id(i)
                                    .accessibilityIdentifier("item" + std::to_string(i)));
            }
            return ScrollView(HStack(VerticalAlignment::top, 0, std::move(items)), ScrollAxes::horizontalOnly(), false)
                .frame(300, 50)
                .accessibilityIdentifier("strip");
        });
    }
};

TEST_F(Scrolling, ARectangleIsBroughtIntoViewWithTheLeastMovement) {
    auto reader = std::make_shared<ScrollViewProxy>();
    Driver driver(View(Strip{reader}), {400, 100});
    const double left = driver.require(Query::identifier("strip")).frame.x;
    // One visible width to the right of the start: the content moves by exactly that much.
    reader->scrollRectToVisible({300, 0, 300, 0});
    driver.settle();
    EXPECT_EQ(driver.require(Query::identifier("item3")).frame.x, left);
    // Past the end, it stops at the content's end.
    reader->scrollRectToVisible({900, 0, 300, 0});
    driver.settle();
    EXPECT_EQ(driver.require(Query::identifier("item9")).frame.maxX(), left + 300);
    // Centring an item.
    reader->scrollTo(ViewId(5), UnitPoint::center());
    driver.settle();
    EXPECT_EQ(driver.require(Query::identifier("item5")).frame.midX(), left + 150);
}

TEST_F(Scrolling, TheWheelScrollsTheViewUnderThePointer) {
    auto reader = std::make_shared<ScrollViewProxy>();
    Driver driver(View(Strip{reader}), {400, 100});
    const double start = driver.require(Query::identifier("item0")).frame.x;
    driver.scroll(Query::identifier("strip"), 120, 0);
    EXPECT_EQ(driver.require(Query::identifier("item0")).frame.x, start - 120);
    driver.scroll(Query::identifier("strip"), -500, 0);
    EXPECT_EQ(driver.require(Query::identifier("item0")).frame.x, start);
    // A wheel that turns only vertically moves a strip that scrolls only sideways.
    driver.scroll(Query::identifier("strip"), 0, 80);
    EXPECT_EQ(driver.require(Query::identifier("item0")).frame.x, start - 80);
    driver.scroll(Query::identifier("strip"), 0, -80);
    EXPECT_EQ(driver.require(Query::identifier("item0")).frame.x, start);
}

TEST_F(Scrolling, TheDriverScrollsAViewIntoSightWithTheLeastMovement) {
    auto reader = std::make_shared<ScrollViewProxy>();
    Driver driver(View(Strip{reader}), {400, 100});
    const Rect strip = driver.require(Query::identifier("strip")).frame;
    const Node& last = driver.require(Query::identifier("item9"));
    ASSERT_TRUE(last.clip.has_value());
    EXPECT_TRUE(last.frame.intersection(*last.clip).isEmpty());
    driver.scrollIntoView(last.identity);
    EXPECT_EQ(driver.require(Query::identifier("item9")).frame.maxX(), strip.maxX());
    // Already in sight: nothing moves.
    driver.scrollIntoView(driver.require(Query::identifier("item8")).identity);
    EXPECT_EQ(driver.require(Query::identifier("item9")).frame.maxX(), strip.maxX());
}

// A button with a sheet that holds a button of its own.
struct SheetOverButton {
    State<bool> shown{false};
    View body() const {
        auto flag = shown;
        return VStack({Button("Under", [] {}), Button("Open", [flag] { flag.set(true); })})
            .sheet(flag.binding(), {}, [] { return View(Button("Inside", [] {})); });
    }
};

TEST_F(Scrolling, TheDriverNamesTheModalLayerThatCoversAView) {
    Driver driver(View(SheetOverButton{}), {400, 300});
    const Identity under = driver.require(Query::text("Under")).identity;
    EXPECT_EQ(driver.coveringLayer(under), std::nullopt);
    driver.click(Query::text("Open"));
    ASSERT_EQ(driver.presented().size(), 1u);
    EXPECT_EQ(driver.coveringLayer(under), std::optional<std::string>("a sheet"));
    EXPECT_EQ(driver.coveringLayer(driver.require(Query::text("Inside")).identity), std::nullopt);
}

TEST_F(Scrolling, TheDriverReachesARowOfAFormThatScrollsWithTheScrollViewAroundIt) {
    // The form is as tall as its rows: the scroll view around it does the scrolling.
    std::vector<View> rows;
    for (int i = 0; i < 12; ++i)
        rows.push_back(Text("Row " + std::to_string(i)).accessibilityIdentifier("row" + std::to_string(i)));
    Driver driver(ScrollView(Form({Section(std::move(rows))})), {300, 150});
    const Node& last = driver.require(Query::identifier("row11"));
    ASSERT_GT(last.frame.maxY(), 150);
    driver.scrollIntoView(last.identity);
    const Rect shown = driver.require(Query::identifier("row11")).frame;
    EXPECT_GE(shown.y, 0);
    EXPECT_LE(shown.maxY(), 150) << driver.dump();
}

}  // namespace
}  // namespace zentra
