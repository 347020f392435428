#pragma once

#include "platform/sim/FrameworkPart.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

// Kernova's system-wide notification centre: notifications that any process posts, handed
// to the observers of their name on the main thread. Backed by the simulated machine;
// callable from any thread.

struct JqNotificationCenter;
using JqNotificationCenterRef = JqNotificationCenter*;

// (centre, observer, name, object). The observer is the one registered, not owned.
using JqNotificationCallback = std::function<void(JqNotificationCenterRef center, const void* observer,
                                                  const std::string& name, const void* object)>;

inline constexpr int kJqNotificationSuspensionBehaviorDrop = 1;

JqNotificationCenterRef JqNotificationCenterGetDistributedCenter();
// One registration per observer and name; adding again replaces the callback.
void JqNotificationCenterAddObserver(JqNotificationCenterRef center, const void* observer,
                                     JqNotificationCallback callback, const std::string& name, const void* object,
                                     int suspensionBehavior);
// Once it returns, no callback of that registration runs.
void JqNotificationCenterRemoveObserver(JqNotificationCenterRef center, const void* observer, const std::string& name,
                                        const void* object);
void JqNotificationCenterPostNotification(JqNotificationCenterRef center, const std::string& name, const void* object);

namespace sim {

// The centre's observers. No scenario keys.
class SystemCenterPart : public FrameworkPart {
public:
    static constexpr std::string_view kSection = "systemNotifications";
    static std::unique_ptr<SystemCenterPart> fromScenario(const JsonNode& section, Machine& machine);
    static std::vector<FaultPoint> faultPoints() { return {}; }

    struct Registration {
        const void* observer;
        std::string name;
        JqNotificationCallback callback;
        std::recursive_mutex gate;
        bool isOpen = true;
    };
    std::vector<std::shared_ptr<Registration>> registrations;
    std::size_t observerCount(std::string_view name) const;
};

}  // namespace sim
