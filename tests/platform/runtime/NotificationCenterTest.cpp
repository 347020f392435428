/*
 * Tests of the notification center's observers and sequences. Observers run synchronously on
 * whichever executor posts, in the order they were added, before post returns. A sender filter,
 * removal by name or in whole (even during a delivery) and an owner that no longer exists each
 * keep a post from reaching an observer. notifications() gives a sequence that a main task reads
 * with co_await next(); it keeps posts made before the task runs, and it ends with no value when
 * the reading task is cancelled or the runtime is reset. The last test checks the text that
 * description() builds.
 */
#include "platform/Basilon.h"
#include "platform/runtime/Task.h"
#include "tests/support/RuntimeTest.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// An observer object in the style of the pane's models: registers a member function.
class Recorder {
public:
    // A Recorder keeps a reference to the fixture's log, so it must not be called after the
    // fixture is gone; each one here is owned by a shared_ptr local to its test.
    explicit Recorder(std::string name, std::vector<std::string>& log) : _name(std::move(name)), _log(log) {}
    void handle(const ZqNotification& notification) {
        // currentExecutor can be null, and the line then reads "no executor"; the expected logs
        // show that posts made straight from a test body count as "main".
        const auto* executor = runtime::currentExecutor();
        _log.push_back(_name + " got " + notification.name() + " on " + (executor ? executor->name() : "no executor"));
    }

private:
    std::string _name;
    std::vector<std::string>& _log;
};

class NotificationCenterTest : public RuntimeTest {
protected:
    // A shared_ptr is returned because the center takes owners as shared pointers;
    // AnObserverThatIsGoneIsSkipped shows that the center does not keep them alive.
    std::shared_ptr<Recorder> recorder(std::string name) { return std::make_shared<Recorder>(std::move(name), log); }

    // All tests share one default center, so an observer stays registered until it is removed or a
    // reset clears it, as ResetForgetsObserversAndEndsSequences shows.
    ZqNotificationCenter& center = ZqNotificationCenter::defaultCenter();
    std::vector<std::string> log;
};

// Delivery is synchronous: both observers write, in the order they were added, before "post
// returned", and the serial executor's post runs the same observers again, this time on
// tablet.queue.
TEST_F(NotificationCenterTest, ObserversRunOnThePostingExecutorBeforePostReturns) {
    auto first = recorder("first");
    auto second = recorder("second");
    center.addObserver(first, &Recorder::handle, "DisplaysManager_DisplaysWillReconfigure");
    center.addObserver(second, &Recorder::handle, "DisplaysManager_DisplaysWillReconfigure");
    // The executor's name appears in each log line, which is how the expectation tells the serial
    // deliveries apart from the ones on main.
    auto serial = runtime::makeSerialExecutor("tablet.queue");
    runtime::mainExecutor().enqueue([&] {
        center.post("DisplaysManager_DisplaysWillReconfigure");
        log.push_back("post returned");
    });
    serial->enqueue([&] { center.post("DisplaysManager_DisplaysWillReconfigure"); });
    runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{
                       "first got DisplaysManager_DisplaysWillReconfigure on main",
                       "second got DisplaysManager_DisplaysWillReconfigure on main",
                       "post returned",
                       "first got DisplaysManager_DisplaysWillReconfigure on tablet.queue",
                       "second got DisplaysManager_DisplaysWillReconfigure on tablet.queue",
                   }));
}

// Each row is one combination of filter and sender, and delivered is its expected outcome.
struct SenderCase {
    std::string_view name;
    bool filterBySender;
    bool postFromSender;
    bool delivered;
};

TEST_F(NotificationCenterTest, SenderFilterPassesOnlyThatSender) {
    const SenderCase cases[] = {
        {"no filter, from the sender", false, true, true},
        {"no filter, from another object", false, false, true},
        {"filter, from the sender", true, true, true},
        {"filter, from another object", true, false, false},
    };
    // The two objects are distinct, so a filter set to window's address matches only posts whose
    // sender is window.
    auto window = std::make_shared<int>(1);
    auto otherWindow = std::make_shared<int>(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        auto observer = recorder("observer");
        // A null sender means no filter, so the first two rows expect delivery from either object.
        center.addObserver(observer, &Recorder::handle, "occlusion", c.filterBySender ? window.get() : nullptr);
        center.post("occlusion", c.postFromSender ? window : otherWindow);
        EXPECT_EQ(log.size(), c.delivered ? 1u : 0u);
        // Each row removes its own registration so that later rows start with none left behind,
        // since every row shares one center and one log.
        center.removeObserver(observer.get());
    }
}

// While it is being called, the remover removes both itself and the observer added after it. The
// single expected line shows the removed observer is not called later in the same post, and the
// second post reaches neither.
TEST_F(NotificationCenterTest, RemovalDuringDeliveryIsSafeAndTakesEffectAtOnce) {
    // This int serves only as the owner of the lambda observer, so that it can be removed by
    // address.
    auto remover = std::make_shared<int>(0);
    auto removed = recorder("removed");
    center.addObserver(
        remover,
        [&](const ZqNotification&) {
            log.push_back("remover ran");
            center.removeObserver(remover.get());
            center.removeObserver(removed.get());
        },
        "reconfigured");
    center.addObserver(removed, &Recorder::handle, "reconfigured");
    center.post("reconfigured");
    center.post("reconfigured");
    EXPECT_EQ(log, (std::vector<std::string>{"remover ran"}));
}

// Removing by name drops only that name's registration. Removing without a name then drops the
// rest, so the last post adds nothing.
TEST_F(NotificationCenterTest, RemovalByNameKeepsTheOtherNames) {
    auto observer = recorder("borders");
    center.addObserver(observer, &Recorder::handle, "hardwareChanged");
    center.addObserver(observer, &Recorder::handle, "reconfigured");
    center.removeObserver(observer.get(), "hardwareChanged");
    center.post("hardwareChanged");
    center.post("reconfigured");
    EXPECT_EQ(log, (std::vector<std::string>{"borders got reconfigured on main"}));
    center.removeObserver(observer.get());
    center.post("reconfigured");
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(NotificationCenterTest, AnObserverThatIsGoneIsSkipped) {
    auto observer = recorder("short-lived");
    center.addObserver(observer, &Recorder::handle, "reconfigured");
    // This drops the only shared_ptr, so the post below finds the owner gone and skips it instead
    // of calling handle.
    observer.reset();
    center.post("reconfigured");
    EXPECT_TRUE(log.empty());
}

// All four posts happen before runUntilIdle lets the task start, yet the three from window arrive
// in order and on main, while the one from otherWindow is filtered out.
TEST_F(NotificationCenterTest, SequenceBuffersEveryNotificationOfItsSenderForAMainTask) {
    auto window = std::make_shared<int>(1);
    auto otherWindow = std::make_shared<int>(2);
    runtime::Task<void>::onMain(
        [this, sequence = center.notifications("occlusion", window.get())]() -> runtime::Async<void> {
            // next() gives an empty optional only when the sequence ends; here it never ends, so
            // the loop stays suspended after the third element.
            while (auto notification = co_await sequence.next()) {
                log.push_back(std::get<std::string>(notification->userInfo()->at("state")) +
                              (runtime::isOnMain() ? " on main" : " off main"));
            }
        });
    auto post = [&](std::shared_ptr<int> sender, std::string state) {
        // The reader takes "state" back out of the user info with std::get<std::string>, so the
        // value must be stored as a string.
        center.post("occlusion", std::move(sender), ZqUserInfo{{"state", state}});
    };
    post(window, "hidden");
    post(otherWindow, "other window");
    post(window, "visible");
    post(window, "hidden again");
    runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"hidden on main", "visible on main", "hidden again on main"}));
}

// The logged "loop ended" shows that cancelling makes the waiting next() finish with no value
// rather than throw. Later posts are not handled, because the loop has already returned.
TEST_F(NotificationCenterTest, CancellingTheReadingTaskEndsItsSequence) {
    auto task =
        runtime::Task<void>::onMain([this, sequence = center.notifications("activated")]() -> runtime::Async<void> {
            while (co_await sequence.next()) log.push_back("handled");
            log.push_back("loop ended");
        });
    center.post("activated");
    runUntilIdle();
    // At this point the task is suspended in next(), waiting for a second post; cancel wakes it.
    task.cancel();
    center.post("activated");
    runUntilIdle();
    center.post("activated");
    runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"handled", "loop ended"}));
    EXPECT_TRUE(task.isFinished());
}

TEST_F(NotificationCenterTest, ResetForgetsObserversAndEndsSequences) {
    auto observer = recorder("observer");
    center.addObserver(observer, &Recorder::handle, "reconfigured");
    auto sequence = center.notifications("reconfigured");
    // The reset cuts off both the observer and the sequence made before it.
    runtime::reset(runtime::Mode::deterministic);
    center.post("reconfigured");
    EXPECT_TRUE(log.empty());
    std::optional<ZqNotification> read;
    bool ended = false;
    // The sequence captured here is already ended, so next() completes at once with no value and
    // the task finishes within runUntilIdle.
    runtime::Task<void>::onMain([&, sequence]() -> runtime::Async<void> {
        read = co_await sequence.next();
        ended = true;
    });
    runUntilIdle();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(read.has_value());
}

struct DescriptionCase {
    std::string_view name;
    ZqNotification notification;
    std::string expected;
};

// Keys are printed in sorted order whatever order they were given in, booleans print as true, and
// an empty user info still prints as {}; the rows are checked one by one under SCOPED_TRACE.
TEST(ZqNotification, DescriptionNamesTheNotificationAndItsUserInfo) {
    const DescriptionCase cases[] = {
        {"name only", ZqNotification("DisplaysManager_DisplaysWillReconfigure"),
         "ZqNotification {name = DisplaysManager_DisplaysWillReconfigure}"},
        {"boolean user info",
         ZqNotification("DisplaysManager_DisplaysDidReconfigure", {}, ZqUserInfo{{"success", true}}),
         "ZqNotification {name = DisplaysManager_DisplaysDidReconfigure; userInfo = {success = true}}"},
        {"keys in order, every kind",
         ZqNotification("n", {}, ZqUserInfo{{"b", std::int64_t{-3}}, {"a", 0.25}, {"c", std::string("text")}}),
         "ZqNotification {name = n; userInfo = {a = 0.25; b = -3; c = text}}"},
        {"empty user info", ZqNotification("n", {}, ZqUserInfo{}), "ZqNotification {name = n; userInfo = {}}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.notification.description(), c.expected);
    }
    auto sender = std::make_shared<int>(0);
    // The sender's address differs from run to run, so only the "; object = 0x" prefix is checked.
    EXPECT_NE(ZqNotification("n", sender).description().find("; object = 0x"), std::string::npos);
}

}  // namespace
