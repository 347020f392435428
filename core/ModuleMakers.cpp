/*
 * Keeps one process-wide table of module makers, indexed by each kind's raw value; registration
 * fills a slot and lookup reads it.
 */
#include "core/ModuleMakers.h"

#include <array>
#include <cstddef>

namespace displays {

namespace {

std::array<ModuleMaker, kAllModuleTypes.size()>& makers() {
    static std::array<ModuleMaker, kAllModuleTypes.size()> table;
    return table;
}

}  // namespace

void registerModuleMaker(ModuleType type, ModuleMaker maker) {
    // at() throws std::out_of_range for a value beyond the table.
    makers().at(static_cast<std::size_t>(type)) = std::move(maker);
}

DisplayModuleRef makeRegisteredModule(ModuleType type, const DisplayRef& display) {
    const auto& maker = makers().at(static_cast<std::size_t>(type));
    return maker ? maker(display) : nullptr;
}

}  // namespace displays
