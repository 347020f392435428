/*
 * Exercises the notify service through its C-style calls: polling registrations that read a name's
 * 64-bit state, dispatch registrations whose handlers run later on a chosen executor,
 * cancellation, argument checks and injected faults. SetUp resets the service after the runtime
 * fixture is ready, so each test starts with no tokens, states or registrations left from earlier
 * tests. Dispatch handlers run only when a test drives the executors with runUntilIdle.
 */
#include "platform/Notify.h"
#include "tests/support/RuntimeTest.h"

#include <string>
#include <vector>

namespace {

class NotifyServiceTest : public RuntimeTest {
protected:
    // The base fixture must be set up first; reset then clears whatever service state earlier
    // tests left behind.
    void SetUp() override {
        RuntimeTest::SetUp();
        notify_service::reset();
    }
};

TEST_F(NotifyServiceTest, PollingRegistrationReadsTheCurrentState) {
    // Starting at -1 lets the checks tell whether the call wrote the token.
    int token = -1;
    ASSERT_EQ(notify_register_check("com.example.state", &token), NOTIFY_STATUS_OK);
    EXPECT_GE(token, 0);
    // Seeding with 99 proves that get_state wrote the out-parameter, since a name that was never
    // set must read as 0.
    std::uint64_t state = 99;
    EXPECT_EQ(notify_get_state(token, &state), NOTIFY_STATUS_OK);
    EXPECT_EQ(state, 0u);

    // The all-ones value checks that the full 64 bits survive the round trip through setState and
    // get_state.
    notify_service::setState("com.example.state", 0xFFFF'FFFF'FFFF'FFFFull);
    EXPECT_EQ(notify_get_state(token, &state), NOTIFY_STATUS_OK);
    EXPECT_EQ(state, 0xFFFF'FFFF'FFFF'FFFFull);
}

TEST_F(NotifyServiceTest, DeliveryRunsOnTheGivenQueueOncePerPost) {
    int token = -1;
    std::vector<std::string> deliveries;
    // The handler records the name of the executor that runs it, so the test can check where each
    // delivery lands.
    ASSERT_EQ(notify_register_dispatch("com.example.ping", &token, runtime::concurrentExecutor(),
                                       [&](int) { deliveries.push_back(runtime::currentExecutor()->name()); }),
              NOTIFY_STATUS_OK);
    EXPECT_EQ(notify_post("com.example.ping"), NOTIFY_STATUS_OK);
    EXPECT_EQ(notify_post("com.example.ping"), NOTIFY_STATUS_OK);
    // A post to another name must not reach this registration.
    EXPECT_EQ(notify_post("com.example.other"), NOTIFY_STATUS_OK);
    EXPECT_TRUE(deliveries.empty()) << "delivery never runs inside post";
    // Two posts of the watched name give exactly two deliveries, both on the concurrent executor,
    // and the unrelated post adds none.
    runUntilIdle();
    EXPECT_EQ(deliveries, (std::vector<std::string>{"concurrent", "concurrent"}));
}

TEST_F(NotifyServiceTest, CancelDropsDeliveriesThatHaveNotRunYet) {
    int token = -1;
    int calls = 0;
    ASSERT_EQ(
        notify_register_dispatch("com.example.ping", &token, runtime::concurrentExecutor(), [&](int) { ++calls; }),
        NOTIFY_STATUS_OK);
    // As in the test above, the post only queues a delivery and does not run it.
    notify_post("com.example.ping");
    // Cancelling before runUntilIdle drops the queued delivery, so calls stays 0, and removes the
    // registration. A second cancel of the same token is then refused as invalid.
    EXPECT_EQ(notify_cancel(token), NOTIFY_STATUS_OK);
    runUntilIdle();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(notify_service::registrationCount("com.example.ping"), 0u);
    EXPECT_EQ(notify_cancel(token), NOTIFY_STATUS_INVALID_TOKEN);
}

// One refused call: a label for SCOPED_TRACE, a captureless lambda converted to a function pointer
// that makes the call, and the status the call must return.
struct BadCallCase {
    const char* name;
    notify_status_t (*call)();
    notify_status_t expected;
};

// Null pointers give NULL_INPUT, whether the null is the name or the token out-parameter. Empty
// names give INVALID_NAME for both register and post. Tokens the fresh service never issued, such
// as 12345 or -1, give INVALID_TOKEN.
const BadCallCase kBadCalls[] = {
    {"null name to register",
     [] {
         int t;
         return notify_register_check(nullptr, &t);
     },
     NOTIFY_STATUS_NULL_INPUT},
    {"empty name to register",
     [] {
         int t;
         return notify_register_check("", &t);
     },
     NOTIFY_STATUS_INVALID_NAME},
    {"null token out-parameter", [] { return notify_register_check("x", nullptr); }, NOTIFY_STATUS_NULL_INPUT},
    {"state of an unknown token",
     [] {
         std::uint64_t s;
         return notify_get_state(12345, &s);
     },
     NOTIFY_STATUS_INVALID_TOKEN},
    {"cancel of token -1", [] { return notify_cancel(-1); }, NOTIFY_STATUS_INVALID_TOKEN},
    {"post of an empty name", [] { return notify_post(""); }, NOTIFY_STATUS_INVALID_NAME},
};

TEST_F(NotifyServiceTest, RefusesBadArguments) {
    for (const auto& c : kBadCalls) {
        // The trace puts the case label into any failure message, because the loop has no other
        // way to tell the cases apart.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.expected);
    }
}

TEST_F(NotifyServiceTest, InjectedFaultAnswersOnceWithoutSideEffects) {
    // The fault is one-shot: the next registerCheck returns the injected status 5 and leaves the
    // token at -1, and the call after it succeeds normally.
    notify_service::failCall(notify_service::Call::registerCheck, 5);
    int token = -1;
    EXPECT_EQ(notify_register_check("com.example.state", &token), 5u);
    EXPECT_EQ(token, -1);
    EXPECT_EQ(notify_register_check("com.example.state", &token), NOTIFY_STATUS_OK);

    // With always set, every getState call returns 7, not just the first.
    notify_service::failCall(notify_service::Call::getState, 7, /*always=*/true);
    std::uint64_t state = 0;
    EXPECT_EQ(notify_get_state(token, &state), 7u);
    EXPECT_EQ(notify_get_state(token, &state), 7u);

    // The journal holds all four calls in order, failed ones included: the faulted register, the
    // successful register, then the two faulted state reads. Each entry records the call, name,
    // status and executor, which here is main.
    const auto journal = notify_service::journal();
    ASSERT_EQ(journal.size(), 4u);
    EXPECT_EQ(journal[0].status, 5u);
    EXPECT_EQ(journal[0].name, "com.example.state");
    EXPECT_EQ(journal[0].executor, "main");
    EXPECT_EQ(journal[3].call, notify_service::Call::getState);
}

}  // namespace
