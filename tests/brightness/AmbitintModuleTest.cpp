/*
 * Tests of the white-point module, driven through the simulated lucerny client. They cover which
 * displays get a module and when its toggle shows. They check that client notifications refresh
 * its state and that every write is journaled. They also check that a failed activation or a
 * missing client still leaves a usable module, and that dropping the display's modules releases
 * the module and deactivates the client.
 */
#include "tests/brightness/BrightnessFixture.h"
#include "tests/support/ChangeCounter.h"

#include <gtest/gtest.h>

namespace displays {
namespace {

// The client starts supported and available with enabled false, so the module's first read is
// visible as a change from its initial true.
constexpr std::string_view kAdapting =
    R"("lucerny": { "ambitint": { "supported": true, "available": true, "enabled": false } })";

TEST_F(BrightnessTest, OnlyTheBuiltInDisplayGetsAWhitePointModule) {
    EXPECT_NE(ambitint(1), nullptr);
    EXPECT_EQ(ambitint(2), nullptr);
    EXPECT_EQ(ambitint(3), nullptr);
}

TEST_F(BrightnessTest, TheWhitePointToggleShowsOnlyWhenSupportedAvailableAndWithoutDynamicGeometry) {
    struct Case {
        bool supported;
        bool available;
        bool dynamicGeometry;
        bool visible;
    };
    // Only the third row is visible; each other row turns off exactly one of the three conditions.
    const Case cases[] = {
        {false, true, false, false},
        {true, false, false, false},
        {true, true, false, true},
        {true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.supported << c.available << c.dynamicGeometry);
        // Each case edits the first display's dynamic geometry before starting a fresh fixture,
        // because that flag is only read from the scenario.
        auto edited = scenario(kAdapting);
        edited.displays[0].supportsDynamicGeometry = c.dynamicGeometry;
        startWith(edited);
        // Enabled stays true in every case, so visibility depends only on supported, available and
        // dynamic geometry.
        lucerny().changeAmbitint({.supported = c.supported, .available = c.available, .enabled = true});
        runUntilIdle();
        EXPECT_EQ(ambitint(1)->isVisible(), c.visible);
    }
}

TEST_F(BrightnessTest, AnyClientNotificationReadsAllThreeValuesAgain) {
    startWith(scenario(kAdapting));
    const auto module = ambitint(1);
    EXPECT_FALSE(module->ambitintEnabled()) << "the first read replaces the initial true";
    // The counter sees changes to isVisible only, so the first notification below leaves it at 0
    // and losing availability raises it to 1.
    ChangeCounter visible([&] { (void)module->isVisible(); });
    lucerny().changeAmbitint({.supported = true, .available = true, .enabled = true});
    runUntilIdle();
    EXPECT_TRUE(module->ambitintEnabled());
    EXPECT_EQ(visible.count(), 0) << "supported and available did not change";
    lucerny().changeAmbitint({.supported = true, .available = false, .enabled = true});
    runUntilIdle();
    EXPECT_EQ(visible.count(), 1);
    EXPECT_FALSE(module->isVisible());
}

TEST_F(BrightnessTest, EveryWriteOfTheToggleIsSent) {
    startWith(scenario(kAdapting));
    const auto module = ambitint(1);
    clearJournal();
    module->setAmbitintEnabled(false);
    // The first write repeats the current false value, yet the journal still records it.
    module->setAmbitintEnabled(true);
    EXPECT_EQ(journalArguments("YkAmbitintClient.setEnabled:"), (std::vector<std::string>{"false", "true"}));
    EXPECT_TRUE(module->ambitintEnabled());
}

TEST_F(BrightnessTest, AFailedActivationStillLeavesAWorkingModule) {
    auto edited = scenario(kAdapting);
    sim::FaultSpec fault;
    fault.call = "YkAmbitintClient.activate";
    // Activate answers false on every call, so each retry fails and logs.
    fault.answer = sim::FaultAnswer::of(sim::FaultKind::falseAnswer);
    fault.repeat = sim::FaultRepeat::always;
    edited.faults.push_back(fault);
    startWith(edited);
    EXPECT_GE(countMessages("YkAmbitintClient failed to activate"), 1u);
    EXPECT_TRUE(ambitint(1)->isVisible());
}

TEST_F(BrightnessTest, WithoutAnAdaptationClientTheModuleIsNeverVisible) {
    startWith(scenario(R"("lucerny": { "ambitint": { "client": false, "supported": true, "available": true } })"));
    const auto module = ambitint(1);
    ASSERT_NE(module, nullptr);
    EXPECT_FALSE(module->hasClient());
    EXPECT_FALSE(module->isVisible());
    module->setAmbitintEnabled(false);
    EXPECT_FALSE(module->ambitintEnabled());
}

TEST_F(BrightnessTest, AWhitePointModuleIsNotKeptByItsClientsHandler) {
    startWith(scenario(kAdapting));
    // A weak reference expires only if no handler or callback still holds the module.
    std::weak_ptr<AmbitintModule> weak = ambitint(1);
    display(1)->setTypeToModule({});
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(lucerny().ambitintCallbackCount(), 0u);
    EXPECT_EQ(journalCount("YkAmbitintClient.deactivate"), 1u);
}

}  // namespace
}  // namespace displays
