#pragma once

#include "core/Forward.h"

#include "tests/support/RuntimeTest.h"

#include "platform/UnifiedLog.h"
#include "platform/sim/Scenario.h"

#include <functional>
#include <string>
#include <vector>

namespace displays {

// A fresh runtime and machine per test, with the pane's log captured. Scenarios start from
// the default one (built-in panel 1 with presets and the menu bar, 4K monitor 2, TV 3).
class DisplayFixture : public RuntimeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Installs a machine made from the default scenario after `change`.
    void useScenario(const std::function<void(sim::Scenario&)>& change);
    // The display-panel object of a display the machine lists.
    static XwDisplayPtr panel(DisplayID displayID);
    // The messages of the pane's captured lines at one level.
    std::vector<std::string> messages(ulog::Level level) const;
    std::vector<std::string> messages() const;

    mutable ulog::ScopedCapture capture;
};

// Counts how often the readers of what `read` reads are told of a change, registering again
// in the pass after each notification (so changes within one pass count once). Main actor.
class ChangeCounter {
public:
    explicit ChangeCounter(std::function<void()> read);
    ChangeCounter(const ChangeCounter&) = delete;
    ChangeCounter& operator=(const ChangeCounter&) = delete;
    int count() const { return *_count; }

private:
    void track();

    std::function<void()> _read;
    std::shared_ptr<int> _count = std::make_shared<int>(0);
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace displays
