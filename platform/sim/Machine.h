#pragma once

#include "platform/plist/Expected.h"
#include "platform/runtime/Executor.h"
#include "platform/sim/Delivery.h"
#include "platform/sim/Faults.h"
#include "platform/sim/FrameworkPart.h"
#include "platform/sim/Journal.h"
#include "platform/sim/Scenario.h"
#include "platform/sim/ScenarioError.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>

namespace sim {

class DisplayWorld;
struct SystemState;

// The simulated machine: one object holding all simulated state (the display world and the
// window server's arrangement, the computer, input and workspace, and every framework's
// part), its call journal and its injected faults. The platform calls of every framework
// act on Machine::shared(); tests and the host make a fresh one from a scenario with
// reset(). Safe from any thread: all state sits behind one recursive mutex (lock());
// notifications and callbacks are delivered after the lock is released.
class Machine : public std::enable_shared_from_this<Machine> {
public:
    // Lifetime.
    // The machine the platform calls use; made from the default scenario on first use.
    static std::shared_ptr<Machine> shared();
    // A new machine for `scenario`, not installed; fails when the scenario contradicts
    // itself or a framework refuses its section.
    static plist::Expected<std::shared_ptr<Machine>, ScenarioError> load(const Scenario& scenario);
    // Installs a fresh machine (from the default scenario, or `scenario`) as the shared one.
    // A failed load leaves the installed machine as it was.
    static std::shared_ptr<Machine> reset();
    static plist::Expected<std::shared_ptr<Machine>, ScenarioError> reset(const Scenario& scenario);
    static void install(std::shared_ptr<Machine> machine);

    ~Machine();
    const Scenario& scenario() const { return _scenario; }

    // Locking: hold it while reading or writing any state; release it before posting.
    std::unique_lock<std::recursive_mutex> lock() const { return std::unique_lock(_mutex); }

    // Journal and faults.
    Journal& journal() { return _journal; }
    Faults& faults() { return _faults; }

    // Callbacks the platform delivers "on any thread".
    void setCallbackDelivery(CallbackDelivery delivery);
    CallbackDelivery callbackDelivery() const;
    // The executor for the next such callback.
    std::shared_ptr<runtime::Executor> callbackExecutor();

    // The core state: displays and the window server's arrangement; system settings,
    // computer identity, input and workspace.
    DisplayWorld& world() { return *_world; }
    SystemState& system() { return *_system; }

    // A framework's part (FrameworkPart.h), made on first use from the scenario's section.
    template <class Part>
    Part& part() {
        auto guard = lock();
        return static_cast<Part&>(partFor(Part::kSection, &makePart<Part>));
    }

    // One object of type T for this machine, made by `make` on first use: the shared
    // instances of platform classes (a fresh machine gives fresh ones).
    template <class T>
    std::shared_ptr<T> instance(const std::function<std::shared_ptr<T>()>& make) {
        auto guard = lock();
        auto& slot = _instances[std::type_index(typeid(T))];
        if (!slot) slot = make();
        return std::static_pointer_cast<T>(slot);
    }

private:
    explicit Machine(Scenario scenario);
    FrameworkPart& partFor(std::string_view key, const PartFactory& factory);
    void buildParts();
    // Applies the window server's arrangement rules to the displays as loaded.
    void settleLoadedArrangement();

    mutable std::recursive_mutex _mutex;
    Scenario _scenario;
    Journal _journal{_mutex};
    Faults _faults{_mutex};
    CallbackDelivery _delivery = CallbackDelivery::frameworkQueue;
    std::uint64_t _freshThreads = 0;
    std::shared_ptr<runtime::Executor> _frameworkQueue;
    std::unique_ptr<DisplayWorld> _world;
    std::unique_ptr<SystemState> _system;
    std::map<std::string, std::unique_ptr<FrameworkPart>, std::less<>> _parts;
    std::map<std::type_index, std::shared_ptr<void>> _instances;
};

}  // namespace sim
