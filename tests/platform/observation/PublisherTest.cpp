/*
 * Specifies confluxa's objectWillChange publisher. Every Published set or mutate sends the signal
 * before it stores, whether or not the value changes. A sink subscription receives each signal
 * either at once or, with Delivery::mainRunLoop, as work on the main executor behind what is
 * already queued. The returned Cancellable, or a CancellableSet holding it, ends the subscription
 * and drops deliveries that have not run yet, and assigning a new subscription over an old one
 * cancels the old. Pending deliveries do not keep the object alive.
 */
#include "platform/Confluxa.h"
#include "platform/runtime/Executor.h"
#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A chooser-like state: two published heights and a published counter.
class StripState : public confluxa::ObservableObject {
public:
    confluxa::Published<double> displayHeight{*this, 0.0};
    confluxa::Published<double> titleHeight{*this, 0.0};
    confluxa::Published<unsigned long long> update{*this, 0};
};

class PublisherTest : public RuntimeTest {};

TEST_F(PublisherTest, PublishedWriteSignalsBeforeTheStoreEvenWhenUnchanged) {
    auto state = std::make_shared<StripState>();
    std::vector<double> heightsAtSignal;
    // This immediate sink reads displayHeight while the signal is being sent, which shows the
    // value from before the store.
    auto subscription = state->objectWillChange().sink([&] { heightsAtSignal.push_back(state->displayHeight.get()); });

    state->displayHeight.set(120.0);
    state->displayHeight.set(120.0);
    state->titleHeight.set(0.0);
    state->update.mutate([](auto& counter) { ++counter; });

    // Traced: the first set signals with 0 still stored, and the equal second set signals too,
    // seeing 120. Setting titleHeight to its current 0 signals, and mutate signals once; both see
    // 120. update ends at 1.
    EXPECT_EQ(heightsAtSignal, (std::vector<double>{0.0, 120.0, 120.0, 120.0}));
    EXPECT_EQ(state->update.get(), 1u);
}

TEST_F(PublisherTest, MainRunLoopSinkGetsEachSignalOnALaterPass) {
    auto state = std::make_shared<StripState>();
    std::vector<std::string> order;
    auto subscription = state->objectWillChange().sink(
        [&] { order.push_back("delivery sees " + std::to_string(int(state->displayHeight.get()))); },
        confluxa::Delivery::mainRunLoop);

    // Queued before the sender, so it runs first.
    runtime::mainExecutor().enqueue([&] { order.push_back("work queued earlier"); });
    runtime::mainExecutor().enqueue([&] {
        state->displayHeight.set(10.0);
        state->displayHeight.set(20.0);
        // Three signals in total: two sets and the explicit send. Each delivery queues behind the
        // sender's task, so all three run after it finishes and all see 20.
        state->objectWillChange().send();
        order.push_back("sender finished");
    });
    runUntilIdle();

    EXPECT_EQ(order, (std::vector<std::string>{"work queued earlier", "sender finished", "delivery sees 20",
                                               "delivery sees 20", "delivery sees 20"}));
}

TEST_F(PublisherTest, SignalSentOffMainIsDeliveredOnMain) {
    // A notification handler running on the posting thread sends the signal by hand.
    auto state = std::make_shared<StripState>();
    std::vector<bool> deliveredOnMain;
    auto subscription = state->objectWillChange().sink([&] { deliveredOnMain.push_back(runtime::isOnMain()); },
                                                       confluxa::Delivery::mainRunLoop);

    // The send happens on the concurrent executor, but the delivery is made on main, which the
    // handler records as true.
    runtime::concurrentExecutor().enqueue([&] { state->objectWillChange().send(); });
    runUntilIdle();

    EXPECT_EQ(deliveredOnMain, (std::vector<bool>{true}));
}

TEST_F(PublisherTest, CancellingDropsDeliveriesStillWaitingForTheirPass) {
    auto state = std::make_shared<StripState>();
    int delivered = 0;
    confluxa::CancellableSet cancellables;
    cancellables.push_back(state->objectWillChange().sink([&] { ++delivered; }, confluxa::Delivery::mainRunLoop));
    auto replaced = state->objectWillChange().sink([&] { ++delivered; }, confluxa::Delivery::mainRunLoop);
    EXPECT_EQ(state->objectWillChange().subscriberCount(), 2u);

    // The send queues two deliveries. Clearing the set and assigning over replaced cancel both
    // before runUntilIdle, and the immediate sink subscribed after the send receives nothing. Only
    // that new subscription remains.
    state->objectWillChange().send();
    cancellables.clear();
    replaced = state->objectWillChange().sink([&] { delivered += 100; });  // cancels the one it replaces
    runUntilIdle();

    EXPECT_EQ(delivered, 0);
    EXPECT_EQ(state->objectWillChange().subscriberCount(), 1u);
}

TEST_F(PublisherTest, HandlerMayCancelItsOwnSubscription) {
    auto state = std::make_shared<StripState>();
    std::vector<std::string> order;
    confluxa::Cancellable first;
    // Assigning the sink's result to first makes the reference the handler captured the live
    // subscription. Its cancel inside the handler ends first after one call, while second still
    // receives both signals.
    first = state->objectWillChange().sink([&] {
        order.push_back("first");
        first.cancel();
    });
    auto second = state->objectWillChange().sink([&] { order.push_back("second"); });

    state->objectWillChange().send();
    state->objectWillChange().send();

    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "second"}));
}

TEST_F(PublisherTest, PendingDeliveryNeitherKeepsTheObjectAliveNorDanglesAfterIt) {
    auto state = std::make_shared<StripState>();
    std::weak_ptr<StripState> weakState = state;
    int delivered = 0;
    auto subscription = state->objectWillChange().sink(
        [&delivered, weakState] {
            // Locking the weak pointer guards the count: with the object gone before the main
            // pass, delivered stays 0, and the handler never holds a strong reference.
            if (weakState.lock()) ++delivered;
        },
        confluxa::Delivery::mainRunLoop);

    state->objectWillChange().send();
    state.reset();  // the object goes before its signal is delivered
    runUntilIdle();
    subscription.cancel();  // cancelling after the publisher went is harmless

    EXPECT_EQ(delivered, 0);
    EXPECT_TRUE(weakState.expired());
}

}  // namespace
