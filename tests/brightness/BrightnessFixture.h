#pragma once

#include "tests/support/ManagerTest.h"

#include "brightness/AmbitintModule.h"
#include "brightness/BrightnessModule.h"

#include "core/Display.h"
#include "core/ModuleType.h"

#include "platform/lucerny/LucernyPart.h"
#include "platform/lumentis/LumentisPart.h"
#include "platform/processinfo/ZqProcessInfo.h"
#include "platform/sim/Scenario.h"

#include <memory>
#include <string>
#include <string_view>

namespace displays {

// The manager started on a small machine: built-in panel 1 with the menu bar (automatic
// brightness available and on), external monitor 2 "Studio 27" whose brightness can be
// changed and whose ambient light can be reset (automatic brightness available, off), and
// projector 3 "Beamer" whose brightness cannot be changed. Commit interval 0.5 s.
class BrightnessTest : public ManagerTest {
protected:
    void SetUp() override;

    // The scenario above with `extra` (a JSON object's members) merged into it (objects merge key by
    // key, other values replace).
    static sim::Scenario scenario(std::string_view extra = {});

    std::shared_ptr<BrightnessModule> brightness(DisplayID displayID) {
        return module<BrightnessModule>(displayID, ModuleType::brightness);
    }
    std::shared_ptr<AmbitintModule> ambitint(DisplayID displayID) {
        return module<AmbitintModule>(displayID, ModuleType::ambitint);
    }
    void select(DisplayID displayID) { manager().setSelectedDisplay(display(displayID)); }

    static sim::LucernyPart& lucerny() { return machine()->part<sim::LucernyPart>(); }
    static sim::LumentisPart& lumentis() { return machine()->part<sim::LumentisPart>(); }
    static sim::ProcessPart process() {
        auto guard = machine()->lock();
        return machine()->part<sim::ProcessPart>();
    }
    // The framework reports a property change of a display (to the clients that watch it).
    static void changeProperty(std::uint32_t display, const std::string& key, plist::Value value) {
        lucerny().changeProperty(display, key, std::move(value));
        runUntilIdle();
    }
    static void inject(const std::string& call, std::optional<std::int64_t> subject, sim::FaultAnswer answer);
};

}  // namespace displays
