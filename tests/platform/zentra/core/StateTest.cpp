/*
 * Drives whole views through a Driver to check how per-view State, change actions and lifecycle
 * hooks follow a view's identity. HostModel is an observable whose fields the test views read in
 * body(). Setting a field and then calling settle() lets the graph react before the next query.
 * CounterView shows its State in its button's label, so clicks and text queries reveal whether the
 * count survived, was reset, or left with the view.
 */
#include "platform/Zentra.h"
#include "platform/zentra/core/Driver.h"

#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zentra {
namespace {

class HostModel final : public notara::Observable {
public:
    notara::Observed<bool> _showCounter{*this, "showCounter", true};
    notara::Observed<std::string> _counterKey{*this, "counterKey", "first"};
    notara::Observed<std::string> _title{*this, "title", "Title"};
    notara::Observed<int> _value{*this, "value", 0};
};

struct CounterView {
    State<int> count{0};
    View body() const {
        // The tests expect a click to raise the shown count, so the captured copy of count writes
        // to the same stored value the view reads.
        return Button("count " + std::to_string(count.get()), [count = count] { count.set(count.get() + 1); });
    }
};

struct HostView {
    std::shared_ptr<HostModel> model;
    View body() const {
        // The counter gets an explicit identity from counterKey, and when() leaves it out while
        // showCounter is false; either lets a test make the counter leave the tree.
        return VStack({Text(model->_title.get()),
                       when(model->_showCounter.get(), View(CounterView{}).id(model->_counterKey.get())),
                       Text("after")});
    }
};

class StateTest : public RuntimeTest {
protected:
    std::shared_ptr<HostModel> model = std::make_shared<HostModel>();
};

TEST_F(StateTest, SurvivesReevaluationAndIsDroppedWhenTheViewLeaves) {
    Driver driver(View(HostView{model}));
    driver.click(Query::text("count 0"));
    driver.click(Query::text("count 1"));
    ASSERT_TRUE(driver.exists(Query::text("count 2")));

    // The parent runs again and makes a new counter value: the state stays with the identity.
    model->_title.set("Another title");
    driver.settle();
    EXPECT_TRUE(driver.exists(Query::text("Another title")));
    EXPECT_TRUE(driver.exists(Query::text("count 2")));

    // Hiding the counter drops its state, so showing it again starts from count 0 rather than 2.
    model->_showCounter.set(false);
    driver.settle();
    EXPECT_FALSE(driver.exists(Query::label("count 2")));
    model->_showCounter.set(true);
    driver.settle();
    EXPECT_TRUE(driver.exists(Query::text("count 0"))) << driver.dump();
}

TEST_F(StateTest, ANewExplicitIdentityStartsAfresh) {
    Driver driver(View(HostView{model}));
    driver.click(Query::text("count 0"));
    ASSERT_TRUE(driver.exists(Query::text("count 1")));
    model->_counterKey.set("second");
    driver.settle();
    EXPECT_TRUE(driver.exists(Query::text("count 0")));
    // Going back to the first key still shows 0: the state held under it was dropped when that
    // identity left.
    model->_counterKey.set("first");
    driver.settle();
    EXPECT_TRUE(driver.exists(Query::text("count 0"))) << "state of a view that left is gone for good";
}

struct ChangeWatcher {
    std::shared_ptr<HostModel> model;
    std::shared_ptr<std::vector<std::pair<int, int>>> changes;
    bool initial = false;
    View body() const {
        return Text("value " + std::to_string(model->_value.get()))
            .onChange<int>(
                model->_value.get(),
                [changes = changes](const int& old, const int& now) { changes->emplace_back(old, now); }, initial);
    }
};

TEST_F(StateTest, ChangeActionsSkipTheInitialValueUnlessAsked) {
    using Changes = std::vector<std::pair<int, int>>;
    for (const bool initial : {false, true}) {
        SCOPED_TRACE(initial ? "initial" : "not initial");
        auto changes = std::make_shared<Changes>();
        auto local = std::make_shared<HostModel>();
        Driver driver(View(ChangeWatcher{local, changes, initial}));
        // With initial set, the action also runs once at the first build, with the same value as
        // old and new, giving (0, 0).
        EXPECT_EQ(*changes, initial ? (Changes{{0, 0}}) : Changes{});
        // Setting 5 twice records one change: the second set leaves the value equal, so no (5, 5)
        // pair appears.
        local->_value.set(5);
        driver.settle();
        local->_value.set(5);
        driver.settle();
        local->_value.set(7);
        driver.settle();
        EXPECT_EQ(*changes, initial ? (Changes{{0, 0}, {0, 5}, {5, 7}}) : (Changes{{0, 5}, {5, 7}}));
    }
}

struct Lifecycle {
    std::shared_ptr<HostModel> model;
    std::shared_ptr<std::vector<std::string>> events;
    View body() const {
        return VStack(
            {when(model->_showCounter.get(), Text("child")
                                                 .onAppear([events = events] { events->push_back("appear"); })
                                                 .onDisappear([events = events] { events->push_back("disappear"); })
                                                 .task([events = events]() -> runtime::Async<void> {
                                                     events->push_back("task started");
                                                     co_return;
                                                 }))});
    }
};

TEST_F(StateTest, AppearDisappearAndTaskFollowTheViewsLife) {
    auto events = std::make_shared<std::vector<std::string>>();
    Driver driver(View(Lifecycle{model, events}));
    // The first build records the child's appearance and then its task's start, in that order.
    EXPECT_EQ(*events, (std::vector<std::string>{"appear", "task started"}));
    // The body reads only showCounter, so a title change must add no appear, task or disappear
    // event.
    model->_title.set("unrelated");
    driver.settle();
    model->_showCounter.set(false);
    driver.settle();
    EXPECT_EQ(*events, (std::vector<std::string>{"appear", "task started", "disappear"}));
}

}  // namespace
}  // namespace zentra
