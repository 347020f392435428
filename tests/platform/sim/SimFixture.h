#pragma once

#include "platform/runtime/NotificationCenter.h"
#include "tests/support/MachineTest.h"
#include "tests/support/Scenarios.h"

#include <memory>
#include <string>
#include <vector>

// Records, in order, the notifications of the given names that reach the default centre.
class NotificationRecorder {
public:
    void observe(const std::vector<ZqNotificationName>& names);
    const std::vector<ZqNotificationName>& names() const { return *_names; }
    void clear() { _names->clear(); }

private:
    std::shared_ptr<std::vector<ZqNotificationName>> _names = std::make_shared<std::vector<ZqNotificationName>>();
    std::shared_ptr<int> _token = std::make_shared<int>(0);
};

// The machine fixture with a recorder of the display-panel model's and the toolkit's
// notifications.
class SimTest : public MachineTest {
protected:
    void SetUp() override;

    NotificationRecorder notifications;
};

// The bounds the window server reports, or the zero rect when the call fails.
JvRect boundsOf(std::int32_t displayID);
