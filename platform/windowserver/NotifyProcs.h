#pragma once

#include "platform/windowserver/Jvs.h"

#include <memory>
#include <mutex>
#include <vector>

namespace sim {

class Machine;

// The window server's notify-proc registrations of one machine, by (callback, type,
// context). Owned by the machine (one instance each). Firing a type delivers one call per
// registration on the machine's callback queue; removal waits for a call that is running,
// so after removal no call for that registration runs.
class NotifyProcs {
public:
    static std::shared_ptr<NotifyProcs> of(Machine& machine);

    bool add(JvsNotifyProc proc, JvsNotificationType type, void* context);
    bool remove(JvsNotifyProc proc, JvsNotificationType type, void* context);
    std::size_t count(JvsNotificationType type);
    // Delivers `type` with a copy of `payload` to each registration of it.
    void fire(Machine& machine, JvsNotificationType type, std::vector<std::uint8_t> payload);

private:
    struct Registration {
        JvsNotifyProc proc;
        JvsNotificationType type;
        void* context;
        std::recursive_mutex callMutex;
        bool active = true;
    };

    std::mutex _mutex;
    std::vector<std::shared_ptr<Registration>> _registrations;
};

}  // namespace sim
