#include "platform/Zentra.h"
#include "platform/zentra/core/Driver.h"

#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zentra {

void PrintTo(const Rect& r, std::ostream* out);

namespace {

// A rectangle a child reports to its ancestors; the first report wins.
struct FirstRectKey {
    using Value = Rect;
    static Value defaultValue() { return {}; }
    static void reduce(Value& value, const std::function<Value()>& next) { keepFirst(value, next); }
};

struct SumKey {
    using Value = int;
    static Value defaultValue() { return 0; }
    static void reduce(Value& value, const std::function<Value()>& next) { value += next(); }
};

class Preferences : public RuntimeTest {};

struct Counter final : confluxa::ObservableObject {
    confluxa::Published<int> value{*this, 0};
};

// Reports the counter's value, deep inside stacks, once it is above zero; nothing before.
struct LateReporter {
    std::shared_ptr<Counter> counter;
    View body() const {
        observeObject(*counter);
        const int value = counter->value.get();
        View deep = Text("count");
        if (value > 0) deep = deep.preference<SumKey>(value);
        return VStack({Text("above"), HStack({Text("beside"), VStack({deep})})});
    }
};

TEST_F(Preferences, AKeepFirstReduceKeepsTheFirstReportedValue) {
    auto seen = std::make_shared<std::vector<Rect>>();
    Driver driver(VStack({ColorView(Color::black()).frame(10, 10),
                          ColorView(Color::black()).frame(10, 10).preference<FirstRectKey>(Rect{1, 2, 3, 4}),
                          ColorView(Color::black()).frame(10, 10).preference<FirstRectKey>(Rect{5, 6, 7, 8})})
                      .onPreferenceChange<FirstRectKey>([seen](const Rect& r) { seen->push_back(r); }));
    EXPECT_EQ(*seen, (std::vector<Rect>{{1, 2, 3, 4}}));
}

TEST_F(Preferences, WhereNobodyReportsTheDefaultHoldsAndNothingIsDelivered) {
    auto seen = std::make_shared<std::vector<Rect>>();
    Driver driver(VStack({Text("nothing reported")}).onPreferenceChange<FirstRectKey>([seen](const Rect& r) {
        seen->push_back(r);
    }));
    EXPECT_TRUE(seen->empty());
}

TEST_F(Preferences, AViewsOwnValueReplacesTheValuesInsideIt) {
    auto sums = std::make_shared<std::vector<int>>();
    Driver driver(VStack({Text("a").preference<SumKey>(1), Text("b").preference<SumKey>(2),
                          VStack({Text("c").preference<SumKey>(40)}).preference<SumKey>(4)})
                      .onPreferenceChange<SumKey>([sums](const int& v) { sums->push_back(v); }));
    EXPECT_EQ(*sums, std::vector<int>{7});
}

// A value reported anew where nothing was reported, inside a view evaluated again while its
// siblings (one reporting, one not) are kept, reaches the handler with the siblings' values;
// as does the change when the view stops reporting.
TEST_F(Preferences, AValueFirstReportedInsideAChangedViewReachesTheHandler) {
    auto counter = std::make_shared<Counter>();
    auto sums = std::make_shared<std::vector<int>>();
    Driver driver(VStack({VStack({Text("kept").preference<SumKey>(100)}), VStack({Text("quiet")}),
                          VStack({View(LateReporter{counter})})})
                      .onPreferenceChange<SumKey>([sums](const int& v) { sums->push_back(v); }));
    counter->value.set(5);
    driver.settle();
    counter->value.set(7);
    driver.settle();
    counter->value.set(0);
    driver.settle();
    EXPECT_EQ(*sums, (std::vector<int>{100, 105, 107, 100}));
}

// A probe that reports its frame in the "strip" space through a geometry reader, as the
// navigation strip measures its scroll content.
TEST_F(Preferences, AGeometryReaderReportsItsFrameInANamedSpace) {
    auto seen = std::make_shared<std::vector<Rect>>();
    View probe = ColorView(Color::clear()).frame(120, 30).background(GeometryReader([](const GeometryProxy& proxy) {
        return ColorView(Color::clear()).preference<FirstRectKey>(proxy.frame(CoordinateSpace::named("strip")));
    }));
    Driver driver(VStack(HorizontalAlignment::leading, 0,
                         {ColorView(Color::black()).frame(300, 15), probe.padding(EdgeInsets{0, 25, 0, 0})})
                      .frame(300, 45, Alignment::topLeading())
                      .coordinateSpace("strip")
                      .onPreferenceChange<FirstRectKey>([seen](const Rect& r) { seen->push_back(r); }),
                  {300, 45});
    ASSERT_FALSE(seen->empty());
    EXPECT_EQ(seen->back(), (Rect{25, 15, 120, 30}));
}

}  // namespace
}  // namespace zentra
