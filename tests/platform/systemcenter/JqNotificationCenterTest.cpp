/*
 * Tests the simulated distributed notification centre. An observer registered for one name gets
 * only that name, on main, with its own observer pointer passed back. A delivery already posted is
 * dropped if the observer is removed before it runs.
 */
#include "tests/support/DevicesTest.h"

#include "platform/systemcenter/JqNotificationCenter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

class SystemCenterTest : public DevicesTest {
protected:
    void SetUp() override {
        DevicesTest::SetUp();
        load(R"({ "displays": [ { "id": 1 } ] })");
    }
};

TEST_F(SystemCenterTest, TheSystemWideCentreDeliversOnMainUntilTheObserverIsRemoved) {
    const auto center = JqNotificationCenterGetDistributedCenter();
    int token = 0;
    std::vector<std::string> seen;
    JqNotificationCenterAddObserver(
        center, &token,
        [&](JqNotificationCenterRef, const void* observer, const std::string& name, const void*) {
            // Records which observer pointer arrived and where the callback ran, so the
            // expectation checks both.
            seen.push_back(name + (observer == &token ? " token" : " other") + "@" + here());
        },
        "com.example.changed", nullptr, kJqNotificationSuspensionBehaviorDrop);
    JqNotificationCenterPostNotification(center, "com.example.other", nullptr);
    JqNotificationCenterPostNotification(center, "com.example.changed", nullptr);
    runUntilIdle();
    EXPECT_THAT(seen, ElementsAre("com.example.changed token@main"));
    // The post is queued, and the observer is removed before `runUntilIdle`, so the queued
    // delivery must not reach it.
    JqNotificationCenterPostNotification(center, "com.example.changed", nullptr);
    JqNotificationCenterRemoveObserver(center, &token, "com.example.changed", nullptr);
    runUntilIdle();
    EXPECT_EQ(seen.size(), 1u) << "a queued delivery is dropped once the observer is removed";
}

}  // namespace
