#include "presets/Registration.h"

#include "presets/PresetsModule.h"
#include "presets/PresetsModuleView.h"

#include "core/ModuleMakers.h"
#include "core/ModuleViewMakers.h"

// The profile section keeps a place for the preset rows when its folder provides one.
#if __has_include("profiles/PresetsViewSlot.h")
#include "profiles/PresetsViewSlot.h"
#define PRESETS_PROFILE_SECTION_SLOT 1
#endif

#include <memory>

namespace displays {

void registerPresetsModules() {
    registerModuleMaker(ModuleType::presets,
                        [](const DisplayRef& display) { return PresetsModule::make(display); });
    registerPresetsModuleView();
#ifdef PRESETS_PROFILE_SECTION_SLOT
    registerPresetsViewMaker([](const DisplayModuleRef& module) {
        return makeRegisteredModuleView(ModuleType::presets, module).value_or(zentra::EmptyView());
    });
#endif
}

}  // namespace displays
