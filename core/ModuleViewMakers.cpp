/*
 * A process-wide table of view makers, one slot per module type; registering overwrites the slot,
 * and asking yields none for an empty slot or a null module.
 */
#include "core/ModuleViewMakers.h"

#include <array>
#include <cstddef>

namespace displays {

namespace {

std::array<ModuleViewMaker, kAllModuleTypes.size()>& makers() {
    static std::array<ModuleViewMaker, kAllModuleTypes.size()> table;
    return table;
}

}  // namespace

void registerModuleViewMaker(ModuleType type, ModuleViewMaker maker) {
    // at() throws std::out_of_range for a type past the table's end.
    makers().at(static_cast<std::size_t>(type)) = std::move(maker);
}

std::optional<zentra::View> makeRegisteredModuleView(ModuleType type, const DisplayModuleRef& module) {
    const auto& maker = makers().at(static_cast<std::size_t>(type));
    if (!maker || !module) return std::nullopt;
    return maker(module);
}

}  // namespace displays
