/*
 * Exercises the Lumentis brightness calls against a simulated machine with three displays: a
 * built-in panel, a monitor that the scenario gives brightness controls, and a TV without them. It
 * checks that a write reads back at once but is committed only after the scenario's interval or an
 * explicit commit. It also checks what each call answers for each kind of display, that injected
 * statuses hit only their display, and how notifications are queued, replaced and cancelled.
 * state() reads the values the simulated part has stored, which only a committed write changes.
 */
#include "tests/support/DevicesTest.h"

#include "platform/Lucerny.h"
#include "platform/Lumentis.h"
#include "platform/lucerny/LucernyPart.h"
#include "platform/lumentis/LumentisPart.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace {

using namespace std::chrono_literals;

// The commit interval of 0.5 s sets the 499 ms and 1 ms steps below. Display 2 starts at
// brightness 0.4 with an increment of 0.0625.
constexpr std::string_view kLumentisScenario = R"({
  "displays": [ { "id": 1, "builtIn": true }, { "id": 2, "origin": { "x": 1920, "y": 0 } },
                { "id": 3, "tv": true, "origin": { "x": -1920, "y": 0 } } ],
  "lumentis": {
    "commitInterval": 0.5,
    "displays": [ { "id": 2, "brightness": 0.4, "increment": 0.0625, "canChange": true,
                    "canResetAmbientLight": true } ]
  }
})";

class LumentisTest : public DevicesTest {
protected:
    void SetUp() override {
        DevicesTest::SetUp();
        machine = load(kLumentisScenario);
    }

    // Copies the display's stored values while holding the machine lock. It dereferences the
    // result of find directly, so callers pass only ids that the scenario defines.
    sim::DisplayBrightness state(std::uint32_t display) {
        auto guard = machine->lock();
        return *machine->part<sim::LumentisPart>().find(display);
    }

    // Builds a callback that notes one event. The note holds the label, the notification name,
    // whether the observer pointer is this fixture's token, and the user info or "none".
    LumentisNotificationCallback noting(std::string what) {
        return [this, what](const void*, const void* observer, const std::string& name, const void*,
                            const plist::Value* userInfo) {
            std::string info = userInfo ? userInfo->description() : "none";
            note(what + " " + name + " " + (observer == &token ? "observer" : "stranger") + " " + info);
        };
    }

    std::shared_ptr<sim::Machine> machine;
    // Its address is the observer identity given to the register and unregister calls and compared
    // in noting.
    int token = 0;
};

TEST_F(LumentisTest, AWriteReadsBackAtOnceAndIsCommittedAfterTheInterval) {
    float brightness = -1.0f;
    ASSERT_EQ(LumentisSetBrightness(1, 0.3f), kLumentisSuccess);
    ASSERT_EQ(LumentisGetBrightness(1, &brightness), kLumentisSuccess);
    EXPECT_FLOAT_EQ(brightness, 0.3f);
    // The get answers 0.3 from the pending write, while the stored value is still the panel's
    // starting 0.75.
    EXPECT_FLOAT_EQ(state(1).brightness, 0.75f) << "waiting for its commit";

    // 499 ms is one millisecond short of the 0.5 s interval. The next millisecond reaches it and
    // commits the write.
    advance(499ms);
    EXPECT_FLOAT_EQ(state(1).brightness, 0.75f);
    advance(1ms);
    EXPECT_FLOAT_EQ(state(1).brightness, 0.3f);
    EXPECT_FALSE(state(1).pending);

    ASSERT_EQ(LumentisSetBrightnessWithType(2, 0.9f, 1), kLumentisSuccess);
    // The explicit commit stores 0.9 for display 2 at once, without advancing time.
    EXPECT_EQ(LumentisCommitSettings(2), kLumentisSuccess);
    EXPECT_FLOAT_EQ(state(2).brightness, 0.9f) << "committed without waiting";
    EXPECT_FLOAT_EQ(LumentisGetCommitInterval(), 0.5f);
}

TEST_F(LumentisTest, CallsAnswerForEachKindOfDisplay) {
    struct Case {
        const char* name;
        std::uint32_t display;
        LumentisStatus read;
        float value;  // what the read leaves in a float that held -1.0
        bool builtIn;
        bool canChange;
        bool canReset;
    };
    // Only the monitor can reset ambient light. The TV answers unsupported. Unknown ids, including
    // -1 cast to unsigned, answer no such display. In both of those cases the float keeps its
    // -1.0.
    const Case cases[] = {
        {"built-in panel", 1, kLumentisSuccess, 0.75f, true, true, false},
        {"monitor with controls", 2, kLumentisSuccess, 0.4f, false, true, true},
        {"TV without controls", 3, kLumentisErrorUnsupported, -1.0f, false, false, false},
        {"unknown display", 99, kLumentisErrorNoSuchDisplay, -1.0f, false, false, false},
        {"linked display's synthetic ID", static_cast<std::uint32_t>(-1), kLumentisErrorNoSuchDisplay, -1.0f, false,
         false, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        float brightness = -1.0f;
        EXPECT_EQ(LumentisGetBrightness(row.display, &brightness), row.read);
        EXPECT_FLOAT_EQ(brightness, row.value);
        EXPECT_EQ(LumentisIsBuiltInDisplay(row.display), row.builtIn);
        EXPECT_EQ(LumentisCanChangeBrightness(row.display), row.canChange);
        EXPECT_EQ(LumentisCanResetAmbientLight(row.display), row.canReset);
    }
    EXPECT_EQ(LumentisSetBrightness(3, 0.5f), kLumentisErrorUnsupported);
}

TEST_F(LumentisTest, InjectedStatusesAreAnsweredForTheirDisplayOnly) {
    struct Case {
        const char* call;
        std::function<LumentisStatus(std::uint32_t)> act;
    };
    float value = 0;
    const Case cases[] = {
        {"LumentisGetBrightness", [&](std::uint32_t display) { return LumentisGetBrightness(display, &value); }},
        {"LumentisSetBrightness", [](std::uint32_t display) { return LumentisSetBrightness(display, 0.5f); }},
        {"LumentisSetBrightnessWithType",
         [](std::uint32_t display) { return LumentisSetBrightnessWithType(display, 0.5f, 1); }},
        {"LumentisGetBrightnessIncrement",
         [&](std::uint32_t display) { return LumentisGetBrightnessIncrement(display, &value); }},
        {"LumentisCommitSettings", [](std::uint32_t display) { return LumentisCommitSettings(display); }},
        {"LumentisRegisterForNotification",
         [this](std::uint32_t display) {
             return LumentisRegisterForNotification(display, &token, kLumentisUSBHotPlugNotification, noting("x"));
         }},
        {"LumentisUnregisterForNotification",
         [this](std::uint32_t display) {
             return LumentisUnregisterForNotification(display, &token, kLumentisUSBHotPlugNotification);
         }},
    };
    // Any status can be injected; this one only has to differ from success and from the named
    // error statuses.
    constexpr LumentisStatus kRefused = -536870201;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.call);
        // The fault targets display 2 alone and repeats always, so display 1 keeps succeeding
        // while display 2 fails on both calls.
        machine->faults().inject({row.call, 2, sim::FaultAnswer::withStatus(kRefused), sim::FaultRepeat::always});
        EXPECT_EQ(row.act(1), kLumentisSuccess);
        EXPECT_EQ(row.act(2), kRefused);
        EXPECT_EQ(row.act(2), kRefused) << "an always-fault stays";
        // Clearing the fault after each row keeps one call's fault out of the next row.
        machine->faults().clear();
    }
    // Display 2 still holds its scenario brightness of 0.4, so neither the refused set nor the
    // refused commit changed it.
    EXPECT_FLOAT_EQ(state(2).brightness, 0.4f) << "no refused write took effect";
}

TEST_F(LumentisTest, AFailedReadLeavesTheValueOrWritesTheOneTheMachineIsSetTo) {
    machine->faults().inject(
        {"LumentisGetBrightness", std::nullopt, sim::FaultAnswer::withStatus(5), sim::FaultRepeat::always});
    float brightness = -1.0f;
    EXPECT_EQ(LumentisGetBrightness(1, &brightness), 5);
    EXPECT_FLOAT_EQ(brightness, -1.0f);

    // From here on, a failing read writes 0.25 into the caller's float while still returning the
    // fault status.
    machine->part<sim::LumentisPart>().setValueAfterFailedRead(0.25f);
    EXPECT_EQ(LumentisGetBrightness(1, &brightness), 5);
    EXPECT_FLOAT_EQ(brightness, 0.25f);
}

TEST_F(LumentisTest, RegisteredObserversGetTheDisplaysNotificationsOnTheFrameworkQueue) {
    ASSERT_EQ(LumentisRegisterForNotification(2, &token, kLumentisUSBHotPlugNotification, noting("plug")),
              kLumentisSuccess);
    ASSERT_EQ(LumentisRegisterForNotification(2, &token, kLumentisAmbientBrightnessNotification, noting("light")),
              kLumentisSuccess);
    auto& part = machine->part<sim::LumentisPart>();

    // The false argument leaves display 2 unable to change brightness, which is checked before the
    // queue is drained. The plug on display 1 reaches nobody, since only display 2 is registered.
    part.postHotPlug(2, false);
    part.postHotPlug(1);
    part.postAmbientBrightness(2, plist::Value(plist::Dictionary{{"value", plist::Value(0.5)}}));
    part.postAmbientBrightness(2, plist::Value(std::string("bright")));
    part.postAmbientBrightness(2, std::nullopt);
    EXPECT_FALSE(LumentisCanChangeBrightness(2)) << "the capability changed before the hot plug";
    // Nothing is delivered until the queue runs, and the events then arrive in the order they were
    // posted.
    runUntilIdle();

    EXPECT_EQ(events(), (std::vector<std::string>{
                            "plug LumentisUSBHotPlug observer none@sim.frameworkQueue",
                            R"(light LumentisAmbientBrightness observer {"value" = 0.5}@sim.frameworkQueue)",
                            R"(light LumentisAmbientBrightness observer "bright"@sim.frameworkQueue)",
                            "light LumentisAmbientBrightness observer none@sim.frameworkQueue",
                        }));
}

TEST_F(LumentisTest, NoCallbackRunsAfterUnregisterReturnsEvenWhenAlreadyQueued) {
    ASSERT_EQ(LumentisRegisterForNotification(2, &token, kLumentisAmbientResetNotification, noting("first")),
              kLumentisSuccess);
    ASSERT_EQ(LumentisRegisterForNotification(2, &token, kLumentisAmbientResetNotification, noting("second")),
              kLumentisSuccess);
    auto& part = machine->part<sim::LumentisPart>();
    // A second registration for the same display, observer and notification replaces the first, so
    // only "second" could be called.
    EXPECT_EQ(part.registrationCount(2, kLumentisAmbientResetNotification), 1u) << "registering again replaces";

    part.postAmbientReset(2);
    // The reset is queued before unregister returns, but it must not be delivered afterward.
    EXPECT_EQ(LumentisUnregisterForNotification(2, &token, kLumentisAmbientResetNotification), kLumentisSuccess);
    runUntilIdle();
    EXPECT_TRUE(events().empty());
    // The registration is already gone, so a second unregister answers not registered.
    EXPECT_EQ(LumentisUnregisterForNotification(2, &token, kLumentisAmbientResetNotification),
              kLumentisErrorNotRegistered);
}

TEST_F(LumentisTest, EveningShiftSupportFollowsTheScenario) {
    EXPECT_TRUE(YkEveglowClient::supportsEveglowReduction()) << "supported unless the scenario says otherwise";
    // Loading a scenario that only sets evening-shift support to false turns that support off.
    load(R"({ "lucerny": { "eveningShift": { "supported": false } } })");
    EXPECT_FALSE(YkEveglowClient::supportsEveglowReduction());
}

}  // namespace
