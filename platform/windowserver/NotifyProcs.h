#pragma once

#include "platform/windowserver/Jvs.h"

#include <memory>
#include <mutex>
#include <vector>

namespace sim {

class Machine;

// The window server's notify-proc registrations of one machine, by (callback, type,
// context), under the machine's lock. Owned by the machine (one instance each). Firing a
// type delivers one call per registration on the machine's callback queue. Each
// registration also has a guard held while its callback runs, which removal takes: removal
// waits for a running call, so after it returns no call for that registration runs.
class NotifyProcs {
public:
    static std::shared_ptr<NotifyProcs> of(Machine& machine);

    bool add(Machine& machine, JvsNotifyProc proc, JvsNotificationType type, void* context);
    bool remove(Machine& machine, JvsNotifyProc proc, JvsNotificationType type, void* context);
    // Delivers `type` with a copy of `payload` to each registration of it.
    void fire(Machine& machine, JvsNotificationType type, std::vector<std::uint8_t> payload);

private:
    struct Registration {
        JvsNotifyProc proc;
        JvsNotificationType type;
        void* context;
        std::recursive_mutex running;
        bool active = true;
    };

    std::vector<std::shared_ptr<Registration>> _registrations;
};

}  // namespace sim
