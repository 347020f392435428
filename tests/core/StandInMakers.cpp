#include "tests/core/StandInMakers.h"
#include "tests/support/MachineTest.h"

#include "core/DisplayModule.h"
#include "core/ModuleMakers.h"
#include "core/ModuleType.h"

#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>

namespace displays {

namespace {

// Maps each kind to the class name the pane uses for that kind.
std::string_view moduleClassName(ModuleType type) {
    switch (type) {
        case ModuleType::modePicker: return "DisplayModePicker";
        case ModuleType::displayModes: return "DisplayModesModule";
        case ModuleType::resolution: return "ResolutionModule";
        case ModuleType::brightness: return "BrightnessModule";
        case ModuleType::ambitint: return "AmbitintModule";
        case ModuleType::colorProfile: return "ColorProfileModule";
        case ModuleType::presets: return "PresetsModule";
        case ModuleType::hdr: return "HDRModule";
        case ModuleType::hdrMode: return "HDRModeModule";
        case ModuleType::rotation: return "RotationModule";
        case ModuleType::underscan: return "UnderscanModule";
        case ModuleType::overscan: return "OverscanModule";
        case ModuleType::tandel: return "TandelModule";
        case ModuleType::tvDisplayModes: return "TVDisplayModesModule";
    }
    // Reached only for a value outside the listed enumerators.
    return "DisplayModule";
}

// One class per kind, so that modules of different kinds differ in type as the pane's do.
template <ModuleType kType>
class StandInModule final : public DisplayModule {
public:
    using DisplayModule::DisplayModule;
    // The name is chosen by the template argument, so two instances of the same kind always report
    // the same name.
    std::string_view typeName() const override { return moduleClassName(kType); }
};

// The fold expands to one `registerModuleMaker` call per index. Each lambda instantiates the class
// for `kAllModuleTypes[kIndex]`, which is why the list must be usable in a constant expression.
template <std::size_t... kIndex>
void registerModules(std::index_sequence<kIndex...>) {
    (registerModuleMaker(
         kAllModuleTypes[kIndex],
         [](const DisplayRef& display) { return std::make_shared<StandInModule<kAllModuleTypes[kIndex]>>(display); }),
     ...);
}

}  // namespace

void registerStandInMakers() {
    registerModules(std::make_index_sequence<kAllModuleTypes.size()>{});
    // Every display that asks gets its own fresh provider, so recorded delegates and intervals are
    // never shared.
    DesktopSnapshotProviderSlot::fill([](const DisplayRef&) { return std::make_shared<StandInSnapshotProvider>(); });
}

}  // namespace displays

// Core's tests build their displays with the stand-ins.
void registerTestMakers() { displays::registerStandInMakers(); }
