/*
 * Tests DispatchNotification against a scripted notify service. It covers a failed registration,
 * polling the state, callback delivery off the main queue once per post, error logging, and
 * teardown while deliveries are queued or running. SetUp resets the service so that states,
 * journals and injected failures do not carry from one test into the next.
 */
#include "core/DispatchNotification.h"

#include "platform/Notify.h"
#include "platform/UnifiedLog.h"
#include "tests/support/MachineTest.h"

#include <memory>
#include <string>
#include <vector>

namespace displays {
namespace {

class DispatchNotificationTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        notify_service::reset();
    }
};

TEST_F(DispatchNotificationTest, FailedRegistrationLeavesTheTokenUnsetAndLaterCallsQuiet) {
    // Makes the registration call fail, so the constructor leaves the token at -1.
    notify_service::failCall(notify_service::Call::registerCheck, 3);
    DispatchNotification notification("com.example.status");
    EXPECT_EQ(notification.token(), -1);
    clearLog();

    // With no token, check gives 0 and cancel does nothing: neither logs, and neither reaches the
    // service journal.
    EXPECT_EQ(notification.check(), 0u);
    notification.cancel();
    EXPECT_TRUE(capturedLines().empty());
    EXPECT_EQ(notify_service::journal().size(), 1u) << "only the failed registration reached the service";
}

TEST_F(DispatchNotificationTest, PollingRegistrationReadsTheStateAndLogsIt) {
    notify_service::setState("com.example.status", 42);
    DispatchNotification notification("com.example.status");
    // Posting and then draining the queues lets the registration see the state set above, so check
    // reads 42 and logs it at debug level from check().
    notify_post("com.example.status");
    runUntilIdle();

    EXPECT_EQ(notification.check(), 42u);
    const auto lines = capturedLines();
    ASSERT_FALSE(lines.empty());
    ASSERT_TRUE(lines.back().sourceLine);
    EXPECT_EQ(lines.back().level, ulog::Level::debug);
    EXPECT_EQ(lines.back().sourceLine->function, "check()");
    EXPECT_EQ(lines.back().sourceLine->message, "check com.example.status : 42");
}

TEST_F(DispatchNotificationTest, CallbackRunsOnTheGlobalQueueOncePerPost) {
    std::vector<bool> ranOnMain;
    DispatchNotification notification("com.example.ping", [&] { ranOnMain.push_back(runtime::isOnMain()); });
    notify_post("com.example.ping");
    notify_post("com.example.ping");
    runUntilIdle();
    // Two posts give two callback runs, and neither runs on the main queue.
    EXPECT_EQ(ranOnMain, (std::vector<bool>{false, false}));
}

TEST_F(DispatchNotificationTest, FailingStatusIsLoggedWithTheCallingFunction) {
    DispatchNotification notification("com.example.status");
    // The failure is injected after construction, so registration succeeds and only the state read
    // fails. The error line carries the file, the calling function and the status.
    notify_service::failCall(notify_service::Call::getState, 5);
    clearLog();
    notification.check();

    const auto errors = messages(ulog::Level::error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].ends_with(" check() 5")) << errors[0];
    EXPECT_TRUE(errors[0].starts_with("core/DispatchNotification.cpp:")) << errors[0];
    const auto lines = capturedLines();
    EXPECT_EQ(lines.front().sourceLine->function, "logIfError(_:function:file:line:check:)");
}

TEST_F(DispatchNotificationTest, TeardownDropsDeliveriesThatHaveNotStarted) {
    int calls = 0;
    auto notification = std::make_unique<DispatchNotification>("com.example.ping", [&] { ++calls; });
    notify_post("com.example.ping");
    // Destroying the object before the queue runs drops the pending delivery and removes the
    // registration, so the callback never runs.
    notification.reset();
    runUntilIdle();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(notify_service::registrationCount("com.example.ping"), 0u);
}

TEST_F(DispatchNotificationTest, DeliveryInFlightSurvivesTheOwnerTearingTheObjectDown) {
    std::unique_ptr<DispatchNotification> notification;
    std::string seen;
    const std::string expected = "still here after teardown";
    notification = std::make_unique<DispatchNotification>("com.example.ping", [&, text = expected] {
        notification.reset();  // the owner goes away while this delivery runs
        seen = text;           // reads the callback's own state afterwards
    });
    notify_post("com.example.ping");
    notify_post("com.example.ping");
    // The text captured by the callback stays usable while the callback runs, even though its
    // first step destroys the object that holds the callback.
    runUntilIdle();
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(notification, nullptr);
}

}  // namespace
}  // namespace displays
