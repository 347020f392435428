#pragma once

#include "core/Forward.h"
#include "core/ModuleType.h"

// The construction table of the setting modules: one module class per kind, each made for
// the given display. The display's makeModule() asks its wants first; this only builds.
// Main actor.
namespace displays {

DisplayModuleRef constructModule(ModuleType type, const DisplayRef& display);

// The computer-model rule on the live platform: Tsi_CopyComputerModelName(true), parsed.
bool isUnitrexModel13OrLater();

}  // namespace displays
