#pragma once

#include "platform/plist/Value.h"
#include "platform/runtime/Executor.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace sim {
class Machine;
}

// (type, value): the client's kind of change and its value, if any.
using YkAmbitintNotificationBlock = std::function<void(std::int64_t type, const plist::Value* value)>;

// The brightness framework's client of ambient white-point adaptation. Callable from any
// executor; its handler runs on the queue it was registered with. Backed by the simulated
// machine's Lucerny part.
class YkAmbitintClient {
public:
    // A new client, or none where the framework gives none.
    static std::shared_ptr<YkAmbitintClient> make();
    explicit YkAmbitintClient(std::weak_ptr<sim::Machine> machine);
    ~YkAmbitintClient();
    YkAmbitintClient(const YkAmbitintClient&) = delete;
    YkAmbitintClient& operator=(const YkAmbitintClient&) = delete;

    void registerNotificationCallbackBlock(YkAmbitintNotificationBlock block, runtime::Executor& queue);
    // Once it returns, the handler does not run any more.
    void unregisterNotificationCallbackBlock();
    void registerNotificationForType(std::int64_t type);
    bool activate();
    void deactivate();
    bool supported();
    bool available();
    bool enabled();
    void setEnabled(bool enabled);

private:
    std::weak_ptr<sim::Machine> _machine;
};
