/*
 * Sets up a fresh runtime and simulated machine for each test. SetUp registers the makers from
 * registerStandInMakers and resets the machine. The helpers install scenarios, look up panel
 * objects and read the pane's captured log messages. ChangeCounter counts observation-tracking
 * notifications and shares its count and an alive flag with queued callbacks through shared
 * pointers. As a result, a callback that outlives the counter writes only the shared count and
 * does not register again.
 */
#include "tests/core/DisplayFixture.h"
#include "tests/core/StandInMakers.h"

#include "platform/Morvane.h"
#include "platform/Notara.h"
#include "platform/Runtime.h"
#include "platform/sim/Machine.h"

#include <gtest/gtest.h>

namespace displays {

void DisplayFixture::SetUp() {
    RuntimeTest::SetUp();
    registerStandInMakers();
    sim::Machine::reset();
}

void DisplayFixture::TearDown() {
    // Drains queued work while the runtime still exists, so callbacks the test scheduled run
    // before teardown.
    runUntilIdle();
    RuntimeTest::TearDown();
}

void DisplayFixture::useScenario(const std::function<void(sim::Scenario&)>& change) {
    sim::Scenario scenario = sim::defaultScenario();
    change(scenario);
    // This ASSERT_TRUE returns only from this helper, but it still marks the test as failed.
    ASSERT_TRUE(sim::Machine::reset(scenario).hasValue());
}

XwDisplayPtr DisplayFixture::panel(DisplayID displayID) {
    for (auto& display : XwDisplayMgr::sharedMgr()->displays()) {
        if (display->displayID() == displayID) return display;
    }
    ADD_FAILURE() << "the machine lists no display " << displayID;
    // After recording the failure, returns an object made from the ID, so the caller goes on
    // without a null pointer.
    return XwDisplay::initWithJvsDisplayID(displayID);
}

std::vector<std::string> DisplayFixture::messages(ulog::Level level) const {
    std::vector<std::string> texts;
    for (const auto& line : capture.sink().lines("com.tavrel.displays", "prefpane")) {
        if (line.level == level && line.sourceLine) texts.push_back(line.sourceLine->message);
    }
    return texts;
}

std::vector<std::string> DisplayFixture::messages() const {
    std::vector<std::string> texts;
    for (const auto& line : capture.sink().lines("com.tavrel.displays", "prefpane")) {
        if (line.sourceLine) texts.push_back(line.sourceLine->message);
    }
    return texts;
}

ChangeCounter::ChangeCounter(std::function<void()> read) : _read(std::move(read)) { track(); }

void ChangeCounter::track() {
    // The change callback runs before the store, so the next registration is made in a
    // later pass, once the new value is in place.
    notara::withObservationTracking(_read, [count = _count, alive = std::weak_ptr<bool>(_alive), this] {
        ++*count;
        runtime::mainQueueAsync([alive, this] {
            if (alive.lock()) track();
        });
    });
}

}  // namespace displays
