/*
 * Builds the built-in display from the simulated machine for each row and checks its rotation and
 * HDR modules, taking the facts from the scenario's launch modifier flags, model name and
 * window-server HDR flag and from a scoped build flavour. Each row resets the runtime and rewrites
 * the scenario before the display is made.
 */
#include "core/BuildFlavour.h"
#include "core/Display.h"
#include "tests/support/MachineTest.h"

#include "platform/sim/Scenario.h"

#include <gtest/gtest.h>

#include <string_view>

// The module table on the simulated machine: the facts come from the platform (the modifier
// keys held at launch, the computer's model, the window server's HDR support) rather than
// from a hand-filled record.
namespace displays {
namespace {

// Raw launch flags: the Shift bit in kOptionAndShift is masked away so it still counts as Option
// alone, while the Command bit stays and does not.
constexpr std::uint64_t kOption = 0x80000;
constexpr std::uint64_t kOptionAndShift = 0xA0000;
constexpr std::uint64_t kOptionAndCommand = 0x180000;

// A model text whose number cannot be read counts as an older model, so Option alone still allows
// rotation in that row.
struct TableCase {
    std::string_view name;
    std::uint64_t heldAtLaunch;
    std::string_view model;
    bool hdrSupported;
    BuildFlavour flavour;
    ModuleType type;
    bool wanted;
};

// The built-in panel (display 1) carries the menu bar, can turn, and stands upright.
constexpr TableCase kTableCases[] = {
    {"upright built-in panel, no keys held", 0, "Unitrex12,1", false, BuildFlavour::x86_64, ModuleType::rotation,
     false},
    {"upright built-in panel, Option held, older model", kOption, "Unitrex12,1", false, BuildFlavour::x86_64,
     ModuleType::rotation, true},
    {"Shift does not count against Option alone", kOptionAndShift, "Unitrex12,1", false, BuildFlavour::x86_64,
     ModuleType::rotation, true},
    {"Option with Command is not Option alone", kOptionAndCommand, "Unitrex12,1", false, BuildFlavour::x86_64,
     ModuleType::rotation, false},
    {"upright built-in panel, Option held, model 13", kOption, "Unitrex13,1", false, BuildFlavour::x86_64,
     ModuleType::rotation, false},
    {"upright built-in panel, Option held, unreadable model", kOption, "Unitrex,1", false, BuildFlavour::x86_64,
     ModuleType::rotation, true},
    {"HDR unsupported by the window server", kOption, "Unitrex12,1", false, BuildFlavour::x86_64, ModuleType::hdr,
     false},
    {"HDR supported, Option held, x86-64 build", kOption, "Unitrex12,1", true, BuildFlavour::x86_64, ModuleType::hdr,
     true},
    {"HDR supported, no keys held", 0, "Unitrex12,1", true, BuildFlavour::x86_64, ModuleType::hdr, false},
    {"HDR supported, Option held, arm64 build", kOption, "Unitrex12,1", true, BuildFlavour::arm64, ModuleType::hdr,
     false},
};

class ModuleTableTest : public MachineTest {};

TEST_F(ModuleTableTest, FollowsTheLaunchKeysTheModelAndTheBuild) {
    for (const auto& c : kTableCases) {
        SCOPED_TRACE(c.name);
        runtime::reset(runtime::Mode::deterministic);
        // The first scenario display is marked able to turn, so rotation rests only on the keys
        // held and the model.
        useScenario([&](sim::Scenario& scenario) {
            scenario.input.modifierFlags = c.heldAtLaunch;
            scenario.computer.modelName = std::string(c.model);
            scenario.windowServer.hdrSupported = c.hdrSupported;
            scenario.displays.front().canChangeOrientation = true;
        });
        // The flavour guard stands after the scenario is set and before the display is made, so
        // updateModules sees this row's flavour.
        ScopedBuildFlavour flavour(c.flavour);
        const auto builtIn = Display::make(panel(1));
        builtIn->updateModules();
        // The display counts as getting a module when its type is a key of the map after
        // updateModules.
        EXPECT_EQ(builtIn->typeToModule().contains(c.type), c.wanted);
    }
}

}  // namespace
}  // namespace displays
