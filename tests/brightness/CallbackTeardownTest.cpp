/*
 * Stress-tests model teardown: a brightness, an evening-shift and an ambitint model for the same
 * display are made and dropped 150 times while a second thread keeps posting platform events.
 * SetUp switches the runtime to threaded mode and loads the scenario, and TearDown returns it to
 * deterministic mode for the tests that follow. The test counts callback tokens before it begins.
 * Once the poster has stopped and the queue has run dry, it checks that the last models ended,
 * that each token came back and that no platform registration is left.
 */
#include "brightness/AmbitintModule.h"
#include "brightness/BrightnessModule.h"
#include "brightness/CallbackTokens.h"
#include "brightness/DusklumeModule.h"

#include "core/Display.h"
#include "tests/support/MachineTest.h"

#include "platform/lucerny/LucernyPart.h"
#include "platform/lumentis/LumentisPart.h"
#include "platform/runtime/Executor.h"
#include "platform/sim/Machine.h"
#include "platform/sim/ScenarioLoader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// Platform callbacks racing the teardown of the models they are meant for, on real threads:
// a poster thread keeps the display services and the brightness framework delivering on their
// own queue while main makes and drops the models. Run under the address sanitizer, a
// callback that reached a model after its end would be caught here.
namespace displays {
namespace {

using namespace std::chrono_literals;

// Display 2 is the one with brightness-service entries and can change and reset ambient light, and
// ambitint is reported supported and available, so each of the three modules has registrations to
// make and take back.
constexpr std::string_view kScenario = R"({
  "displays": [ { "id": 1, "builtIn": true },
                { "id": 2, "name": "Studio 27", "origin": { "x": 1920, "y": 0 } } ],
  "menuBar": 1,
  "lumentis": { "displays": [ { "id": 2, "canChange": true, "canResetAmbientLight": true } ] },
  "lucerny": { "ambitint": { "supported": true, "available": true } }
})";

class CallbackTeardownTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Threaded mode lets deliveries posted from the poster thread land on the main queue while
        // the loop below runs.
        runtime::reset(runtime::Mode::threaded);
        runtime::adoptMainThread();
        auto scenario = sim::parseScenario(kScenario, "teardown.json");
        ASSERT_TRUE(scenario);
        ASSERT_TRUE(sim::Machine::reset(*scenario));
    }
    void TearDown() override {
        // Returning to deterministic mode here keeps the real threads of this test out of the next
        // one.
        runtime::reset(runtime::Mode::deterministic);
        sim::Machine::reset();
    }
};

TEST_F(CallbackTeardownTest, CallbacksThatArriveAfterTheirModelEndedTouchNothing) {
    const auto machine = sim::Machine::shared();
    const auto display = Display::make(MachineTest::panel(2));
    ASSERT_NE(display, nullptr);
    // Baselines taken before any model exists, so the end checks compare against whatever earlier
    // tests left, not against zero.
    const auto brightnessTokens = CallbackTokens<BrightnessModule>::shared().count();
    const auto dusklumeTokens = CallbackTokens<DusklumeModule>::shared().count();

    std::atomic<bool> stop{false};
    std::thread poster([&] {
        plist::Dictionary info;
        info.set("value", plist::Value(0.5));
        // The payload is built once on the poster thread and reused for every ambient-brightness
        // post.
        const plist::Value userInfo(info);
        while (!stop.load()) {
            machine->part<sim::LumentisPart>().postAmbientBrightness(2, userInfo);
            machine->part<sim::LumentisPart>().postHotPlug(2);
            machine->part<sim::LumentisPart>().postAmbientReset(2);
            machine->part<sim::LucernyPart>().postStatus();
            // Changing ambitint on each pass keeps ambitint callbacks arriving as well as status
            // reports.
            machine->part<sim::LucernyPart>().changeAmbitint({.supported = true, .available = true});
            std::this_thread::yield();
        }
    });

    // Weak pointers watch the last round's models without keeping them alive; the expiry checks
    // below rely on that.
    std::weak_ptr<BrightnessModule> lastBrightness;
    std::weak_ptr<DusklumeModule> lastDusklume;
    for (int round = 0; round < 150; ++round) {
        auto brightness = BrightnessModule::make(display);
        auto dusklume = DusklumeModule::make();
        auto ambitint = AmbitintModule::make(display);
        lastBrightness = brightness;
        lastDusklume = dusklume;
        // This drain runs deliveries while the models are alive, so their handlers really do run
        // before teardown.
        runtime::drainMain();
        brightness.reset();
        dusklume.reset();
        ambitint.reset();
        // This drain runs deliveries that were queued for models just dropped, the case the test
        // exists for.
        runtime::drainMain();
    }
    // The poster is stopped and joined before the final drain, so no new posts arrive while the
    // queue runs out.
    stop = true;
    poster.join();
    // Let every delivery already queued run out.
    for (int pass = 0; pass < 50; ++pass) {
        runtime::waitForMainWork(2ms);
        runtime::drainMain();
    }
    EXPECT_TRUE(lastBrightness.expired());
    EXPECT_TRUE(lastDusklume.expired());
    EXPECT_EQ(CallbackTokens<BrightnessModule>::shared().count(), brightnessTokens);
    EXPECT_EQ(CallbackTokens<DusklumeModule>::shared().count(), dusklumeTokens);
    // The hot-plug registration count is read for display 2 by name, and it must be zero once
    // every model is gone.
    EXPECT_EQ(machine->part<sim::LumentisPart>().registrationCount(2, "LumentisUSBHotPlug"), 0u);
    EXPECT_EQ(machine->part<sim::LucernyPart>().statusCallbackCount(), 0u);
    EXPECT_EQ(machine->part<sim::LucernyPart>().ambitintCallbackCount(), 0u);
}

}  // namespace
}  // namespace displays
