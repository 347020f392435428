// After an update, lifecycle, preferences, decorations and focus look only at what changed
// and what holds it: a view that runs again deep in the tree must still reach the handlers
// above it, appear in tree order beside another change, and leave the controls around it
// (not made again) showing the pointer and focus as they now stand.
#include "platform/Zentra.h"
#include "platform/zentra/core/Driver.h"

#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zentra {
namespace {

using Log = std::vector<std::string>;

class Parts final : public notara::Observable {
public:
    notara::Observed<bool> _show{*this, "show", false};
    notara::Observed<int> _count{*this, "count", 0};
    notara::Observed<bool> _wantsFirst{*this, "wantsFirst", false};
    notara::Observed<bool> _wantsSecond{*this, "wantsSecond", true};
};

struct ShownSumKey {
    using Value = int;
    static Value defaultValue() { return 0; }
    static void reduce(Value& value, const std::function<Value()>& next) { value += next(); }
};

// Shows a line, reporting 5 and logging its appearance, while the model says so.
struct PartShower {
    std::shared_ptr<Parts> parts;
    std::string name;
    std::shared_ptr<Log> log;
    View body() const {
        auto l = log;
        const std::string n = name;
        return VStack(
            {Text("shower " + n), when(parts->_show.get(), Text(n)
                                                               .preference<ShownSumKey>(5)
                                                               .onAppear([l, n] { l->push_back(n + " appears"); })
                                                               .onDisappear([l, n] { l->push_back(n + " goes"); }))});
    }
};

// One custom view deeper than the PartShower beside it.
struct PartNest {
    std::shared_ptr<Parts> parts;
    std::shared_ptr<Log> log;
    View body() const { return VStack({View(PartShower{parts, "first", log})}); }
};

struct PartCounter {
    std::shared_ptr<Parts> parts;
    View body() const { return Text("count " + std::to_string(parts->_count.get())); }
};

struct PartField {
    std::shared_ptr<Parts> parts;
    bool second = false;
    View body() const {
        auto p = parts;
        const bool s = second;
        auto& wants = second ? parts->_wantsSecond : parts->_wantsFirst;
        const bool wanted = wants.get();
        return TextField(second ? "second" : "first",
                         Binding<std::string>([] { return std::string(); }, [](std::string) {}))
            .focused(Binding<bool>([wanted] { return wanted; },
                                   [p, s](bool value) { (s ? p->_wantsSecond : p->_wantsFirst).set(value); }));
    }
};

// Two fields bound to focus states, the second shown while the model says so.
struct PartFields {
    std::shared_ptr<Parts> parts;
    View body() const {
        return VStack({View(PartField{parts, false}), View(PartCounter{parts}),
                       when(parts->_show.get(), View(PartField{parts, true}))});
    }
};

class ChangedParts : public RuntimeTest {
protected:
    std::shared_ptr<Parts> parts = std::make_shared<Parts>();
    std::shared_ptr<Log> log = std::make_shared<Log>();
};

TEST_F(ChangedParts, AViewRunAgainReachesTheHandlersAboveItAndAppearsInTreeOrder) {
    auto sums = std::make_shared<std::vector<int>>();
    // The first shower lies deeper (evaluated after the second) but comes first in the tree.
    Driver driver(VStack({View(PartNest{parts, log}), View(PartShower{parts, "second", log}), View(PartCounter{parts})})
                      .onPreferenceChange<ShownSumKey>([sums](const int& sum) { sums->push_back(sum); }));
    EXPECT_TRUE(log->empty());

    parts->_show.set(true);
    driver.settle();
    EXPECT_EQ(*log, (Log{"first appears", "second appears"}));
    EXPECT_EQ(*sums, std::vector<int>{10});

    // A change elsewhere leaves them be.
    parts->_count.set(1);
    driver.settle();
    EXPECT_EQ(log->size(), 2u);
    EXPECT_EQ(*sums, std::vector<int>{10});

    parts->_show.set(false);
    driver.settle();
    ASSERT_EQ(log->size(), 4u);
    Log gone{(*log)[2], (*log)[3]};
    std::sort(gone.begin(), gone.end());
    EXPECT_EQ(gone, (Log{"first goes", "second goes"}));
    EXPECT_EQ(*sums, (std::vector<int>{10, 0}));
}

TEST_F(ChangedParts, ControlsNotMadeAgainFollowThePointer) {
    Driver driver(HStack({Button("One", [] {}), Button("Two", [] {}), View(PartCounter{parts})}));
    driver.hover(Query::text("One"));
    EXPECT_TRUE(driver.require(Query::text("One")).state.isHovered);

    parts->_count.set(1);
    driver.settle();
    EXPECT_TRUE(driver.require(Query::text("One")).state.isHovered);

    driver.hover(Query::text("Two"));
    EXPECT_FALSE(driver.require(Query::text("One")).state.isHovered);
    EXPECT_TRUE(driver.require(Query::text("Two")).state.isHovered);
    driver.unhover();
    EXPECT_FALSE(driver.require(Query::text("Two")).state.isHovered);
}

TEST_F(ChangedParts, AFieldThatAppearsAskingForFocusTakesItAndTheFirstOfTwoWins) {
    Driver driver(View(PartFields{parts}));
    EXPECT_EQ(driver.graph().focusedIdentity(), std::nullopt);

    parts->_show.set(true);
    driver.settle();
    EXPECT_EQ(driver.graph().focusedIdentity(), driver.find(Query::kind(NodeKind::textField).nth(1)));

    // Both ask: the one first in the tree takes it, the other's state is let go.
    parts->_wantsFirst.set(true);
    driver.settle();
    EXPECT_EQ(driver.graph().focusedIdentity(), driver.find(Query::kind(NodeKind::textField).nth(0)));
    EXPECT_FALSE(parts->_wantsSecond.get());

    // The focused field's state lets go: no focus.
    parts->_wantsFirst.set(false);
    driver.settle();
    EXPECT_EQ(driver.graph().focusedIdentity(), std::nullopt);
}

}  // namespace
}  // namespace zentra
