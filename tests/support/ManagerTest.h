#pragma once

#include "core/Display.h"
#include "core/DisplaysManager.h"
#include "tests/support/MachineTest.h"
#include "tests/support/Scenarios.h"

#include "platform/lattica/Geometry.h"

#include <chrono>
#include <memory>
#include <vector>

// The machine fixture with the displays manager on top. Nothing runs until the test starts
// the manager; each start is a fresh runtime, machine and log (see restart()).
class ManagerTest : public MachineTest {
protected:
    void TearDown() override;

    // Starts over on `scenario` and starts the manager; its first rebuild (both phases) has
    // run and the journal is empty.
    void startWith(const sim::Scenario& scenario);
    void start() { startWith(sim::defaultScenario()); }
    // Starts the manager of the current runtime and machine and lets it settle; for fixtures
    // that make other shared models first.
    void startManager();

    // Lets what the machine was told reach the models: moves the virtual clock on by `by`,
    // firing each due timer in order and running all the work it sets off (runtime::advance
    // also runs the queued work first and last). The default two seconds cover the
    // display-panel layer's reconfiguration delay (250 ms), the manager's update debounce
    // (500 ms), the rebuild it runs and a refresh 500 ms after that, so the pane has settled.
    void settle(runtime::Duration by = std::chrono::seconds(2)) { advance(by); }

    displays::DisplaysManager& manager() { return *_manager; }
    // A display of the manager's map, or null.
    displays::DisplayRef display(displays::DisplayID displayID) const;
    // The first display of a linked device in the map (negative IDs), or null.
    displays::DisplayRef firstLinkedDisplay() const;
    std::vector<displays::DisplayID> mapKeys() const;
    // The module of kind `type` of a display of the map, as `Module`; null when the display,
    // the module or the type is not there.
    template <class Module>
    std::shared_ptr<Module> module(displays::DisplayID displayID, displays::ModuleType type) const {
        const auto shown = display(displayID);
        if (!shown) return nullptr;
        const auto& modules = shown->typeToModule();
        const auto entry = modules.find(type);
        return entry == modules.end() ? nullptr : std::dynamic_pointer_cast<Module>(entry->second);
    }

    // A display rect moved to `origin` and recorded as the one to apply.
    void moveDisplay(displays::DisplayID displayID, JvPoint origin);
    // Saves every display's current rect, as the arrangement does before it writes new ones.
    void saveAllRects();

    std::shared_ptr<displays::DisplaysManager> _manager;
};
