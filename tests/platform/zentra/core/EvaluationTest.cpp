#include "platform/Zentra.h"
#include "platform/runtime/Executor.h"
#include "platform/zentra/core/Driver.h"
#include "platform/zentra/core/GraphState.h"

#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace zentra {
namespace {

class CounterModel final : public notara::Observable {
public:
    notara::Observed<int> _left{*this, "left", 0};
    notara::Observed<int> _right{*this, "right", 0};
};

// How often each named body ran.
using Evaluations = std::map<std::string, int>;

struct ReadsLeft {
    std::shared_ptr<CounterModel> model;
    std::shared_ptr<Evaluations> evaluations;
    View body() const {
        ++(*evaluations)["left"];
        return Text("left " + std::to_string(model->_left.get()));
    }
};

struct ReadsRight {
    std::shared_ptr<CounterModel> model;
    std::shared_ptr<Evaluations> evaluations;
    View body() const {
        ++(*evaluations)["right"];
        return Text("right " + std::to_string(model->_right.get()));
    }
    friend bool operator==(const ReadsRight&, const ReadsRight&) = default;
};

struct ReadsNothing {
    std::shared_ptr<CounterModel> model;
    std::shared_ptr<Evaluations> evaluations;
    View body() const {
        ++(*evaluations)["parent"];
        return VStack({View(ReadsLeft{model, evaluations}), View(ReadsRight{model, evaluations})});
    }
};

class Evaluation : public RuntimeTest {};

TEST_F(Evaluation, AModelWriteReevaluatesOnlyTheViewsThatReadIt) {
    auto model = std::make_shared<CounterModel>();
    auto evaluations = std::make_shared<Evaluations>();
    Driver driver(View(ReadsNothing{model, evaluations}));
    EXPECT_EQ(*evaluations, (Evaluations{{"parent", 1}, {"left", 1}, {"right", 1}}));

    model->_left.set(1);
    driver.settle();
    EXPECT_EQ(*evaluations, (Evaluations{{"parent", 1}, {"left", 2}, {"right", 1}}));
    EXPECT_TRUE(driver.exists(Query::text("left 1")));

    // Three writes in one turn make one evaluation; an equal write makes none.
    model->_right.set(1);
    model->_right.set(2);
    model->_right.set(3);
    model->_left.set(1);
    driver.settle();
    EXPECT_EQ(*evaluations, (Evaluations{{"parent", 1}, {"left", 2}, {"right", 2}}));
    EXPECT_TRUE(driver.exists(Query::text("right 3")));
}

// Shows a number and the model's left counter, counting its evaluations; equal to another
// that would show the same number.
struct Shown {
    std::shared_ptr<CounterModel> model;
    std::shared_ptr<Evaluations> evaluations;
    std::string name;
    int value = 0;
    View body() const {
        ++(*evaluations)[name];
        return Text(name + " " + std::to_string(value) + " " + std::to_string(model->_left.get()));
    }
    friend bool operator==(const Shown& a, const Shown& b) {
        return a.model == b.model && a.evaluations == b.evaluations && a.name == b.name && a.value == b.value;
    }
};

// Runs again when the right counter changes, and shows a tenth of it in a geometry reader's
// content and in a sheet it presents.
struct ShowsInReaderAndSheet {
    std::shared_ptr<CounterModel> model;
    std::shared_ptr<Evaluations> evaluations;
    View body() const {
        ++(*evaluations)["parent"];
        const int value = model->_right.get() / 10;
        auto m = model;
        auto e = evaluations;
        // A note shown only at the first tenth: its node goes when the tenth changes.
        return GeometryReader([m, e, value](const GeometryProxy&) {
                   return VStack({View(Shown{m, e, "reader", value}), value == 0 ? Text("first") : EmptyView()});
               })
            .sheet(Binding<bool>::constant(true), nullptr, [m, e, value] {
                return View(Shown{m, e, "sheet", value});
            });
    }
};

// Every node of the tree and of the layers is found by its identity under its parent, and
// the index holds nothing else.
void expectIndexMatchesTheTrees(ViewGraph& graph) {
    GraphState& state = graph.state();
    std::size_t nodes = 0;
    auto check = [&](auto& self, const Node& node, const Node* parent) -> void {
        ++nodes;
        EXPECT_EQ(state.find(node.identity), &node) << node.typeName;
        EXPECT_EQ(node.parent, parent) << node.typeName;
        for (const auto& child : node.children) self(self, *child, &node);
    };
    check(check, *state.root, nullptr);
    for (const auto& layer : state.layers) check(check, *layer->layer.root, nullptr);
    EXPECT_EQ(state.index.size(), nodes);
}

// Content made again (a geometry reader's when the reader is made again, a sheet's when its
// presenter runs again) keeps the views in it that show the same, and they go on following
// what they read; the identity index follows what was kept and what was made.
TEST_F(Evaluation, ContentMadeAgainKeepsTheViewsThatShowTheSame) {
    auto model = std::make_shared<CounterModel>();
    auto evaluations = std::make_shared<Evaluations>();
    Driver driver(View(ShowsInReaderAndSheet{model, evaluations}), {400, 300});
    ASSERT_EQ(driver.graph().layers().size(), 1u);
    EXPECT_EQ(*evaluations, (Evaluations{{"parent", 1}, {"reader", 1}, {"sheet", 1}}));

    model->_right.set(1);  // the same tenth
    driver.settle();
    EXPECT_EQ(*evaluations, (Evaluations{{"parent", 2}, {"reader", 1}, {"sheet", 1}}));
    expectIndexMatchesTheTrees(driver.graph());
    model->_left.set(5);
    driver.settle();
    EXPECT_EQ(*evaluations, (Evaluations{{"parent", 2}, {"reader", 2}, {"sheet", 2}}));
    EXPECT_TRUE(driver.exists(Query::text("reader 0 5")));
    EXPECT_TRUE(driver.exists(Query::text("sheet 0 5")));

    model->_right.set(10);  // another tenth
    driver.settle();
    EXPECT_EQ(*evaluations, (Evaluations{{"parent", 3}, {"reader", 3}, {"sheet", 3}}));
    EXPECT_TRUE(driver.exists(Query::text("reader 1 5")));
    EXPECT_TRUE(driver.exists(Query::text("sheet 1 5")));
    expectIndexMatchesTheTrees(driver.graph());
}

// Reads the left counter and shows what `make` makes of it, under an identifier of its own.
struct MadeFromLeft {
    std::shared_ptr<CounterModel> model;
    std::function<View(int)> make;
    View body() const { return make(model->_left.get()).accessibilityIdentifier("made"); }
};

// A view evaluated again in place keeps the nodes it showed, with what layout measured of
// them, when its body describes the same; a changed text, font or child, or a handler that
// cannot be compared, makes them anew.
TEST_F(Evaluation, ABodyThatDescribesTheSameKeepsItsNodes) {
    auto evaluations = std::make_shared<Evaluations>();
    auto tapped = std::make_shared<int>(-1);
    auto other = std::make_shared<CounterModel>();
    const struct {
        const char* name;
        std::function<View(int)> make;
        bool kept;
    } cases[] = {
        {"the same text, padded and framed", [](int) { return Text("same").padding(4).frame(80, 30); }, true},
        {"an equal custom view",
         [=](int) {
             return View(Shown{other, evaluations, "shown", 7});
         },
         true},
        {"the same shape", [](int) { return Fill(Shape::roundedRectangle(4), Color::black()).frame(20, 20); }, true},
        {"a text that changed", [](int left) { return Text("left " + std::to_string(left)); }, false},
        {"another font", [](int left) { return Text("same").font(left == 0 ? Font::body : Font::title); }, false},
        {"a tap handler", [tapped](int left) { return Text("same").onTapGesture([tapped, left] { *tapped = left; }); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = std::make_shared<CounterModel>();
        Driver driver(View(MadeFromLeft{model, c.make}), {200, 100});
        const std::uint64_t before = driver.require(Query::identifier("made")).serial;
        model->_left.set(1);
        driver.settle();
        EXPECT_EQ(driver.require(Query::identifier("made")).serial == before, c.kept);
        if (c.kept) {
            EXPECT_EQ(driver.graph().state().layoutWork.measured, 0u);
        }
        expectIndexMatchesTheTrees(driver.graph());
    }
    // The handler made anew is the one that runs.
    EXPECT_EQ(*tapped, -1);
    auto model = std::make_shared<CounterModel>();
    Driver driver(View(MadeFromLeft{model, cases[5].make}), {200, 100});
    model->_left.set(3);
    driver.settle();
    driver.click(Query::identifier("made"));
    EXPECT_EQ(*tapped, 3);
}

// Reads the left counter without showing it; the right one is shown by a view inside.
struct KeepsAroundRight {
    std::shared_ptr<CounterModel> model;
    std::shared_ptr<Evaluations> evaluations;
    View body() const {
        ++(*evaluations)["parent"];
        (void)model->_left.get();
        return VStack({Text("title"), View(ReadsRight{model, evaluations})});
    }
};

// A body kept as it was still lets the views inside it that changed in the same turn be
// evaluated again, and goes on following what it reads.
TEST_F(Evaluation, AKeptBodyStillEvaluatesTheViewsInsideThatChanged) {
    auto model = std::make_shared<CounterModel>();
    auto evaluations = std::make_shared<Evaluations>();
    Driver driver(View(KeepsAroundRight{model, evaluations}));
    model->_left.set(1);
    model->_right.set(1);
    driver.settle();
    EXPECT_EQ(*evaluations, (Evaluations{{"parent", 2}, {"right", 2}}));
    EXPECT_TRUE(driver.exists(Query::text("right 1")));
    expectIndexMatchesTheTrees(driver.graph());

    model->_left.set(2);
    driver.settle();
    EXPECT_EQ(*evaluations, (Evaluations{{"parent", 3}, {"right", 2}}));
    model->_right.set(2);
    driver.settle();
    EXPECT_EQ(*evaluations, (Evaluations{{"parent", 3}, {"right", 3}}));
    EXPECT_TRUE(driver.exists(Query::text("right 2")));
    expectIndexMatchesTheTrees(driver.graph());
}

// Every modifier copies the view it is laid on, sharing what the copy has not changed: a
// modifier on the copy must leave the first view as it was. Nodes that look alike share one
// style; a clipped one keeps its own.
TEST_F(Evaluation, AModifierLeavesTheViewItWasLaidOnAsItWas) {
    const View half = Text("half").opacity(0.5).accessibilityIdentifier("half");
    const View quarter = half.opacity(0.5).accessibilityIdentifier("quarter");
    const View clipped = Text("clipped").clipShape(Shape::capsule()).accessibilityIdentifier("clipped");
    Driver driver(VStack({half, quarter, Text("plain").accessibilityIdentifier("plain"),
                          Text("same").accessibilityIdentifier("same"), clipped}));

    const Node& halfNode = driver.require(Query::identifier("half"));
    const Node& quarterNode = driver.require(Query::identifier("quarter"));
    EXPECT_EQ(halfNode.style->opacity, 0.5);
    EXPECT_EQ(quarterNode.style->opacity, 0.25);

    const Node& plain = driver.require(Query::identifier("plain"));
    const Node& same = driver.require(Query::identifier("same"));
    const Node& clippedNode = driver.require(Query::identifier("clipped"));
    EXPECT_EQ(&*plain.style, &*same.style);
    EXPECT_NE(&*plain.style, &*halfNode.style);
    ASSERT_TRUE(clippedNode.style->clipShape);
    EXPECT_EQ(clippedNode.style->clipShape->kind, Shape::Kind::capsule);
    EXPECT_FALSE(plain.style->clipShape);
}

// Three texts, the middle one in an environment of its own, all in a scheme the model picks.
struct SchemeByModel {
    std::shared_ptr<CounterModel> model;
    View body() const {
        const ColorScheme scheme = model->_left.get() == 1 ? ColorScheme::dark : ColorScheme::light;
        return VStack(
                   {Text("a").accessibilityIdentifier("a"),
                    Text("b").font(Font::title).colorScheme(ColorScheme::dark).disabled().accessibilityIdentifier("b"),
                    Text("c").accessibilityIdentifier("c")})
            .colorScheme(scheme);
    }
};

// A node's style comes from its own environment: a sibling's environment does not carry over
// to the views after it, and an environment made anew at the next evaluation is read anew.
TEST_F(Evaluation, EachNodesStyleComesFromItsOwnEnvironment) {
    auto model = std::make_shared<CounterModel>();
    Driver driver(View(SchemeByModel{model}));
    const auto styleOf = [&](const char* id) { return *driver.require(Query::identifier(id)).style; };
    const auto enabled = [&](const char* id) { return driver.require(Query::identifier(id)).state.isEnabled; };
    for (const char* id : {"a", "c"}) {
        EXPECT_EQ(styleOf(id).font, Font::body) << id;
        EXPECT_EQ(styleOf(id).colorScheme, ColorScheme::light) << id;
        EXPECT_TRUE(enabled(id)) << id;
    }
    EXPECT_EQ(styleOf("b").font, Font::title);
    EXPECT_EQ(styleOf("b").colorScheme, ColorScheme::dark);
    EXPECT_FALSE(enabled("b"));
    EXPECT_NE(styleOf("a").foreground, styleOf("b").foreground);

    model->_left.set(1);
    driver.settle();
    for (const char* id : {"a", "c"}) {
        EXPECT_EQ(styleOf(id).colorScheme, ColorScheme::dark) << id;
        EXPECT_EQ(styleOf(id).foreground, styleOf("b").foreground) << id;
    }
}

// A node's style is shared with the nodes that look alike: changing one node's style makes
// that node's own copy and leaves the others as they were.
TEST(SharedNodeStyle, AChangeStaysWithTheNodeItWasMadeOn) {
    Node first;
    Node second;
    second.style = first.style;
    second.style.edit().opacity = 0.5;
    EXPECT_EQ(first.style->opacity, 1);
    EXPECT_EQ(second.style->opacity, 0.5);
    Node third;
    EXPECT_EQ(third.style->opacity, 1);
}

// A write whose consequences come in work queued on main after it (a task it starts, as
// models do) is taken in by one update with them, not one before and one after.
TEST_F(Evaluation, AWriteAndTheWorkItQueuesMakeOneUpdate) {
    auto model = std::make_shared<CounterModel>();
    auto evaluations = std::make_shared<Evaluations>();
    Driver driver(View(ReadsNothing{model, evaluations}));
    const auto before = driver.graph().generation();
    model->_left.set(1);
    runtime::mainExecutor().enqueue([model] { model->_right.set(1); });
    driver.settle();
    EXPECT_EQ(driver.graph().generation() - before, 1u);
    EXPECT_EQ(*evaluations, (Evaluations{{"parent", 1}, {"left", 2}, {"right", 2}}));
    EXPECT_TRUE(driver.exists(Query::text("right 1")));
}

// Holds a token of the size its reader's content was made for.
struct HoldsToken {
    std::shared_ptr<int> token;
    View body() const { return Text("width " + std::to_string(*token)); }
};

// Content made over lets its old nodes go; they are freed in the host loop's next turn, once
// the frame made without them is shown, not while the pass that made the new content runs.
TEST_F(Evaluation, WhatAPassLetsGoIsFreedInTheNextTurn) {
    auto tokens = std::make_shared<std::vector<std::weak_ptr<int>>>();
    auto graph = ViewGraph::make(GeometryReader([tokens](const GeometryProxy& geometry) {
                                     auto token = std::make_shared<int>(int(geometry.size().width));
                                     tokens->push_back(token);
                                     return View(HoldsToken{token});
                                 }),
                                 {400, 300});
    runUntilIdle();
    ASSERT_EQ(tokens->size(), 1u);

    graph->setSize({500, 300});
    runtime::runTurn();
    ASSERT_EQ(tokens->size(), 2u);
    EXPECT_FALSE((*tokens)[0].expired()) << "freed in the turn that let it go";
    EXPECT_TRUE(runtime::nextTurnQueued());

    runtime::runTurn();
    EXPECT_TRUE((*tokens)[0].expired());
    EXPECT_FALSE((*tokens)[1].expired());
}

}  // namespace
}  // namespace zentra
